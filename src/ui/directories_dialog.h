// The default directories dialog, "Set Default Directories": the Temp,
// NewProject, NewEXE and Report directories (Files&Directories).
//
// Four fields, each with its label; beside them a list of the mounted file
// systems with the free space of the chosen one ("#,# KB Free") and a list
// of directories: ".." and the subdirectories of the directory shown, which
// a double click enters and puts into the field last in focus. When a field
// gets the focus, the label above the lists becomes "Set <label> Directory"
// and the lists go to the field's directory (not for a field that begins
// with the alias "$Project", the analysed project's directory).
//
// A field that does not begin with "$Project" must pass ValidatePath as a
// directory: when the focus leaves it (the focus comes back to a field that
// fails), and on OK, where a failing field is reset to its stored directory
// and gets the focus. Valid fields are stored with a trailing separator.
#pragma once

#include <array>
#include <string>

#include "ui/option_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace tlx {

// Whether a directory field holds the "$Project" alias (any letter case).
bool IsProjectAlias(const std::string& text);

class DirectoriesDialog : public OptionDialog {
  Q_OBJECT

 public:
  DirectoriesDialog(App& app, Host& host, QWidget* parent = nullptr);

  // Field 0 Temp, 1 New Project, 2 New Executable, 3 Report.
  QLineEdit* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  QLabel* fieldLabel(int index) const { return labels_[static_cast<std::size_t>(index)]; }
  QLabel* listLabel() const { return lblSet_; }
  QLabel* freeLabel() const { return lblFree_; }
  QComboBox* driveList() const { return cboDrive_; }
  QListWidget* directoryList() const { return lstDirs_; }
  QLabel* noteLabel() const { return lblNote_; }
  // The directory the directory list shows.
  const std::string& shownDirectory() const { return shown_; }

 protected:
  bool store() override;
  int helpTopic() const override { return 800; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fieldEntered(int index);
  void checkLeftField(int index);
  void showDirectory(const std::string& dir);
  void driveChosen(int index);
  void directoryOpened(const QString& name);

  std::array<QLineEdit*, 4> fields_{};
  std::array<QLabel*, 4> labels_{};
  std::array<std::string, 4> checked_;  // the text each field last passed with
  int current_ = 0;
  bool checking_ = false;
  std::string shown_;
  QLabel* lblSet_ = nullptr;
  QComboBox* cboDrive_ = nullptr;
  QLabel* lblFree_ = nullptr;
  QListWidget* lstDirs_ = nullptr;
  QLabel* lblNote_ = nullptr;
};

}  // namespace tlx
