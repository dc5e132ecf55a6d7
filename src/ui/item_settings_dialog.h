// The item settings dialog, in one of two set-ups: "Handling" edits how
// code generation treats unreferenced items (UnrefAction, with the marking
// string), "Reporting" which items the reports list by name (ReportItems).
//
// A row of file-type tabs ("All Files", then Form to Module; a tab whose
// file type overrides the "All" settings is marked "*") chooses the row of
// settings shown in two grids: item kinds by "Public" and "Private" scope,
// and the local kinds. Each cell shows its choice word (UnrefActionNames,
// ItemReportNames, or "Yes"/"No" for the implicit variables and literals
// in the Reporting set-up); clicking it opens the list of choices over it,
// and "Set All" gives one choice to every cell of the tab. Cells of items a
// file type cannot hold show "N/A" and cannot be chosen (NotApplicable).
// Labels cannot be commented out: that choice is refused with a message.
// Below the grids, the "All" tab tells how to override; a file type's tab
// has its override box.
#pragma once

#include <array>
#include <string>

#include "ui/option_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace tlx {

enum class ItemSettingsSetup { Handling, Reporting };

// Whether the cell of kind row (0 Constants ... 7 User Events) and scope
// (0 Private, 1 Public) cannot occur in files of file_kind (0 All to
// 6 Module).
bool NotApplicable(int file_kind, int scope, int row);

// The override box's caption for file kind (1 to 6).
std::string OverrideCaption(ItemSettingsSetup setup, const std::string& kind_name);

// The caption of file kind's tab (0 "All Files", then the kind's name),
// marked "*" when the kind overrides the "All" settings.
std::string FileTabCaption(const Vocabulary& vocabulary, int kind, bool override);

// What the "All" tab says below its grid.
inline constexpr const char* kOverrideNote =
    "Note: You can override these settings for specific file types; select a file type above and check the "
    "override box.";

class ItemSettingsDialog : public OptionDialog {
  Q_OBJECT

 public:
  ItemSettingsDialog(App& app, Host& host, ItemSettingsSetup setup, QWidget* parent = nullptr);

  // The grid being edited.
  const ItemGrid& grid() const { return grid_; }

  QLabel* introLabel() const { return lblIntro_; }
  QTabBar* fileTabs() const { return tabs_; }
  QTableWidget* moduleTable() const { return module_table_; }
  QTableWidget* localTable() const { return local_table_; }
  QPushButton* setAllButton() const { return cmdSetAll_; }
  QCheckBox* overrideBox() const { return chkOverride_; }
  QLabel* noteLabel() const { return lblNote_; }
  QLineEdit* markingField() const { return txtMarking_; }
  QLabel* markingLabel() const { return lblMarking_; }

  // The text of a cell of the current tab: scope 0 Private, 1 Public,
  // 2 Local; row as listed.
  QString cellText(int scope, int row) const;
  // The choices a cell offers, in the order of their codes.
  QStringList choices(int scope, int row) const;
  // What choosing from a cell's list does; false when the choice was
  // refused or the cell is "N/A".
  bool choose(int scope, int row, int choice);
  // "Set All": the choice for every cell of the current tab that offers it.
  void setAll(int choice);

 protected:
  bool store() override;
  int helpTopic() const override { return setup_ == ItemSettingsSetup::Handling ? 1800 : 2300; }

 private:
  int kind() const;
  int localRows() const;
  bool isYesNo(int scope, int row) const;
  void showTab();
  void updateTabCaption(int kind);
  void cellClicked(QTableWidget* table, int row, int column);
  void setAllClicked();
  int& cell(int scope, int row);

  ItemSettingsSetup setup_;
  ItemGrid grid_;
  QLabel* lblIntro_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QTableWidget* module_table_ = nullptr;
  QTableWidget* local_table_ = nullptr;
  QPushButton* cmdSetAll_ = nullptr;
  QCheckBox* chkOverride_ = nullptr;
  QLabel* lblNote_ = nullptr;
  QLabel* lblMarking_ = nullptr;
  QLineEdit* txtMarking_ = nullptr;
};

}  // namespace tlx
