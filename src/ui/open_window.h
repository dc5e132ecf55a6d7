// The program's own "Open" window: a drive list, a directory list, a file
// list and a file-name box, for the directory choices and for every file
// request when the platform's dialog is not wanted.
//
// What it decides follows app/open_window_rules.h; this is how it looks and
// what the person does with it:
//
//   - Caption, first directory and the text of the name box come from the
//     request; a request for a directory alone (HideFileList) hides the name
//     box, the file list and their labels.
//   - A click on a file puts its name into the box; a double click, OK or
//     Enter on the list answers. Typing in the box unselects the list, so
//     the typed name counts. Enter in the box filters the list with a
//     pattern, goes to a directory or presses OK for an existing file.
//   - A double click (or Enter) on a directory goes there; choosing a drive
//     goes to its root. A drive that cannot be read is said with Retry and
//     Cancel; Cancel returns to the drive the window was on.
//   - Help and F1 open the request's help topic; Escape and Cancel answer
//     nothing.
//   - The window's size is kept in the options' second window record and
//     its controls follow the size.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/open_window_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tlx {

struct Options;

class OpenWindow : public QDialog {
  Q_OBJECT

 public:
  // host shows the drive error; options (may be nullptr) hold the window's
  // size and the ErrorBeep setting; prefix gives the drives.
  OpenWindow(Host& host, Options* options, const WinePrefix& prefix, QWidget* parent = nullptr);

  // Makes the window ready for a request; the window may serve several.
  void prepare(const FileRequest& request);
  // The answer after the window closed: a path, a directory with a
  // trailing "/", or "" when nothing was chosen.
  const std::string& result() const { return result_; }

  // Called by Help and F1 with the request's topic.
  void setHelp(std::function<void(int)> help) { help_ = std::move(help); }

  // Goes to dir (lists, drive and caption follow); false, with nothing
  // changed, when it cannot be read.
  bool goToDirectory(const std::string& dir);
  const std::string& currentDirectory() const { return dir_; }
  const std::string& pattern() const { return pattern_; }

  QLineEdit* nameBox() const { return txtFileName; }
  QListWidget* fileList() const { return lstFiles; }
  QListWidget* directoryList() const { return lstDirs; }
  QComboBox* driveList() const { return cboDrives; }
  QLabel* nameLabel() const { return lblFileName; }
  QLabel* filesLabel() const { return lblFiles; }
  QLabel* directoryLabel() const { return lblDir; }
  QPushButton* okButton() const { return cmdOK; }
  QPushButton* cancelButton() const { return cmdCancel; }
  QPushButton* helpButton() const { return cmdHelp; }

 public slots:
  void done(int r) override;  // keeps the size in the options

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;  // Enter in the name box
  void keyPressEvent(QKeyEvent* event) override;                // F1

 private:
  int enterDirectory(const std::string& dir);  // 0, or why dir cannot be read
  void ok();
  void nameBoxEnter();
  void driveChosen(int index);
  void refreshFiles();
  void fillFiles(const std::vector<std::string>& files);
  void fillDirectories(const std::vector<std::string>& subdirs);

  Host& host_;
  Options* options_;
  std::vector<DriveEntry> drives_;
  std::size_t drive_ = 0;
  std::string dir_;
  std::string pattern_ = "*.*";
  bool directory_choice_ = false;
  int help_topic_ = 0;
  std::string result_;
  std::function<void(int)> help_;

  QLabel* lblFileName = nullptr;
  QLineEdit* txtFileName = nullptr;
  QLabel* lblFiles = nullptr;
  QListWidget* lstFiles = nullptr;
  QLabel* lblDirs = nullptr;
  QLabel* lblDir = nullptr;
  QListWidget* lstDirs = nullptr;
  QLabel* lblDrives = nullptr;
  QComboBox* cboDrives = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdHelp = nullptr;
};

}  // namespace tlx
