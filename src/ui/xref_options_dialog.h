// The cross-reference options dialog, "Cross-Reference Reporting Options"
// (section CrossReference): the same file-type tabs and override rule as
// the item settings; whether the "Procedure (Refers TO)" and "Item
// (Referenced BY)" sections are made; and for eleven item kinds, in a
// "Report References to..." column (flags 1 to 11) and a "Generate
// Sections for..." column (flags 12 to 22), the scopes taken
// (XRefScopeNames: None, Public, Private, Public and Private). Sections of
// a kind that files of the tab's type cannot hold show "N/A"
// (XRefNotApplicable). "Set All" sets a whole column.
#pragma once

#include <array>

#include "ui/option_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace tlx {

// Whether the cell of item kind row (0 Constants ... 10 Classes) in column
// (0 references, 1 sections) cannot occur for file_kind (0 All to 6 Module).
bool XRefNotApplicable(int file_kind, int column, int row);

class XRefOptionsDialog : public OptionDialog {
  Q_OBJECT

 public:
  XRefOptionsDialog(App& app, Host& host, QWidget* parent = nullptr);

  const CrossRefGrid& grid() const { return grid_; }

  QTabBar* fileTabs() const { return tabs_; }
  // 0 "Procedure (Refers TO) Sections", 1 "Item (Referenced BY) Sections".
  QCheckBox* sectionBox(int index) const { return sections_[static_cast<std::size_t>(index)]; }
  QTableWidget* table() const { return table_; }
  QPushButton* setAllButton(int column) const { return set_all_[static_cast<std::size_t>(column)]; }
  QCheckBox* overrideBox() const { return chkOverride_; }
  QLabel* noteLabel() const { return lblNote_; }

  QString cellText(int column, int row) const;
  // What choosing XRefScopeNames entry choice from a cell's list does;
  // false for an "N/A" cell.
  bool choose(int column, int row, int choice);
  void setAll(int column, int choice);

 protected:
  bool store() override;
  int helpTopic() const override { return 2400; }

 private:
  int kind() const;
  int value(int column, int row) const;
  void showTab();
  void updateTabCaption(int kind);
  void cellClicked(int row, int column);

  CrossRefGrid grid_;
  QTabBar* tabs_ = nullptr;
  std::array<QCheckBox*, 2> sections_{};
  QTableWidget* table_ = nullptr;
  std::array<QPushButton*, 2> set_all_{};
  QCheckBox* chkOverride_ = nullptr;
  QLabel* lblNote_ = nullptr;
};

}  // namespace tlx
