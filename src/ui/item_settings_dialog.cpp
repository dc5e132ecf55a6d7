// The item settings dialog. See item_settings_dialog.h.
#include "ui/item_settings_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "ui/qt_text.h"

namespace tlx {

namespace {

// Row labels of the module grid; a label's index is the row number that NotApplicable and cell()
// take, and cell() stores row r at Cells index r + 1.
const char* const kModuleRows[] = {"Constants", "Variables", "Type Definitions", "Enums",
                                   "Declares",  "Procedures", "Property Procedures", "User Events"};
// The Handling set-up shows only the first three of these rows (localRows), and the Reporting
// set-up shows all seven; from row 4 on, the Reporting set-up offers only "Yes"/"No".
const char* const kLocalRows[] = {"Constants", "Variables", "Labels", "Arguments", "Imp Vars", "$ Literals", "# Literals"};
// Must equal the number of labels in kModuleRows, since the table is built with this many rows and
// each row is filled from that array.
constexpr int kModuleRowCount = 8;
// Scope codes, used as the second index into grid_.Cells; kColumnScopes maps module-grid columns
// onto the first two.
constexpr int kPrivate = 0, kPublic = 1, kLocal = 2;
// Index of "Labels" in kLocalRows.
constexpr int kLabelRow = 2;
// The choice code that the Handling set-up refuses for the Labels row, in both choose() and
// setAll().
constexpr int kCommentOut = 2;
// The module grid's columns: Public, then Private.
constexpr int kColumnScopes[] = {kPublic, kPrivate};

// Shown both by choose() and, at most once per call, by setAll().
constexpr const char* kLabelsRefused = "Labels cannot be commented, as code on the same line would be lost.";

}  // namespace

// Kind 0 (All), kinds outside 1 to 6 and every local cell are always applicable. Otherwise Private
// row 7 is N/A; kind 6 adds Public row 7, and kinds 1 to 5 add Public rows 0, 2 and 4. For
// example, kind 3 with Public row 2 gives true, and kind 6 with Public row 2 gives false.
bool NotApplicable(int file_kind, int scope, int row) {
  if (file_kind < 1 || file_kind > 6 || scope == kLocal) return false;
  if (row == 7 && scope == kPrivate) return true;
  if (file_kind == 6) return row == 7 && scope == kPublic;
  return scope == kPublic && (row == 0 || row == 2 || row == 4);
}

// For "Form" in the Handling set-up this gives: Override the "All File" settings with these
// settings when rewriting form files. The cast to unsigned char keeps tolower defined for bytes
// above 127.
std::string OverrideCaption(ItemSettingsSetup setup, const std::string& kind_name) {
  std::string files = kind_name + " Files";
  std::transform(files.begin(), files.end(), files.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::string("Override the \"All File\" settings with these settings when ") +
         (setup == ItemSettingsSetup::Handling ? "rewriting" : "reporting about") + " " + files + ".";
}

// Kind 0 never takes the "*" mark, whatever override says; for example, an overriding kind named
// "Class" gives "*Class".
std::string FileTabCaption(const Vocabulary& vocabulary, int kind, bool override) {
  if (kind == 0) return vocabulary.FileKindNames[0] + " Files";
  return (override ? "*" : "") + vocabulary.FileKindNames[static_cast<std::size_t>(kind)];
}

// grid_ starts from the stored grid of the chosen set-up, and every edit changes grid_ alone until
// store() assigns it back.
ItemSettingsDialog::ItemSettingsDialog(App& app, Host& host, ItemSettingsSetup setup, QWidget* parent)
    : OptionDialog(app, host, parent),
      setup_(setup),
      grid_(setup == ItemSettingsSetup::Handling ? app.options.UnrefAction : app.options.ReportItems) {
  setObjectName("frmURAction");
  const bool handling = setup == ItemSettingsSetup::Handling;
  setWindowTitle(handling ? QStringLiteral("Handling") : QStringLiteral("Reporting"));

  lblIntro_ = new QLabel(this);
  lblIntro_->setWordWrap(true);
  const char* const last = "  Select an item to change it or use \"Set All\" to change all at once.";
  lblIntro_->setText(QString::fromLatin1(
      handling ? std::string("These options determine how TLX handles unreferenced items when it creates ") +
                     "new copies of your VB code.  Configure them to ignore, mark, " +
                     "comment out or remove unreferenced items by type and scope." + last
               : std::string("These options determine which items are listed by name in the detail ") +
                     "sections when TLX generates reports. You can specify item by type, " +
                     "by scope, and by whether they are referenced or unreferenced." + last));
  bodyLayout()->addWidget(lblIntro_);

  tabs_ = new QTabBar(this);
  // The tabs must exist before updateTabCaption can set their text, hence two loops.
  for (int k = 0; k < kGridFileKinds; ++k) tabs_->addTab(QString());
  for (int k = 0; k < kGridFileKinds; ++k) updateTabCaption(k);
  bodyLayout()->addWidget(tabs_);

  // Cells are read-only and are changed only through the click menu. Each cell gets an item up
  // front, because showTab calls item(r, c)->setText without a null check. The table is passed on
  // so cellClicked can tell Local from module scope.
  auto table = [this](int rows, int columns) {
    auto* t = new QTableWidget(rows, columns, this);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) t->setItem(r, c, new QTableWidgetItem);
    connect(t, &QTableWidget::cellClicked, this, [this, t](int r, int c) { cellClicked(t, r, c); });
    return t;
  };
  module_table_ = table(kModuleRowCount, 2);
  module_table_->setHorizontalHeaderLabels({QStringLiteral("Public"), QStringLiteral("Private")});
  QStringList module_rows;
  for (const char* row : kModuleRows) module_rows << QString::fromLatin1(row);
  module_table_->setVerticalHeaderLabels(module_rows);
  // Three rows in the Handling set-up and seven in the Reporting one.
  local_table_ = table(localRows(), 1);
  local_table_->setHorizontalHeaderLabels({QStringLiteral("Local")});
  QStringList local_rows;
  for (int r = 0; r < localRows(); ++r) local_rows << QString::fromLatin1(kLocalRows[r]);
  local_table_->setVerticalHeaderLabels(local_rows);
  FitRowsToGrid(module_table_);
  FitRowsToGrid(local_table_);
  module_table_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
  local_table_->setMinimumWidth(fontMetrics().averageCharWidth() * 28);
  // The local kinds beside the module-level ones, level with their top.
  auto* grids = new QHBoxLayout;
  grids->addWidget(module_table_, 2, Qt::AlignTop);
  grids->addWidget(local_table_, 1, Qt::AlignTop);
  bodyLayout()->addLayout(grids);
  cmdSetAll_ = new QPushButton(QStringLiteral("Set All"), this);
  bodyLayout()->addWidget(cmdSetAll_, 0, Qt::AlignLeft);
  connect(cmdSetAll_, &QPushButton::clicked, this, &ItemSettingsDialog::setAllClicked);

  lblNote_ = new QLabel(QString::fromLatin1(kOverrideNote), this);
  lblNote_->setWordWrap(true);
  chkOverride_ = new QCheckBox(this);
  bodyLayout()->addWidget(lblNote_);
  bodyLayout()->addWidget(chkOverride_);
  // Index 0 is the All tab, which has no override of its own. After storing the flag, the tab
  // caption is refreshed so its "*" follows the box.
  connect(chkOverride_, &QCheckBox::toggled, this, [this](bool on) {
    const int k = kind();
    if (k < 1) return;
    grid_.Override[static_cast<std::size_t>(k)] = on ? 1 : 0;
    updateTabCaption(k);
  });

  lblMarking_ = new QLabel(QStringLiteral("Unreferenced Item Marking String"), this);
  txtMarking_ = new QLineEdit(ToQString(copy_.MarkingString), this);
  lblMarking_->setBuddy(txtMarking_);
  bodyLayout()->addWidget(lblMarking_);
  bodyLayout()->addWidget(txtMarking_);
  // The marking string belongs only to the Handling set-up, and store() reads it only there.
  lblMarking_->setVisible(handling);
  txtMarking_->setVisible(handling);

  // The first showTab fills the cells and the note or override box for tab 0.
  connect(tabs_, &QTabBar::currentChanged, this, [this] { showTab(); });
  showTab();
}

// currentIndex is -1 when no tab is current; that case is treated as the All tab.
int ItemSettingsDialog::kind() const { return std::max(0, tabs_->currentIndex()); }

int ItemSettingsDialog::localRows() const { return setup_ == ItemSettingsSetup::Handling ? 3 : 7; }

// True for Imp Vars, $ Literals and # Literals in the Reporting set-up.
bool ItemSettingsDialog::isYesNo(int scope, int row) const {
  return setup_ == ItemSettingsSetup::Reporting && scope == kLocal && row >= 4;
}

// Returns a reference into grid_ for the current tab, so assigning to it edits the grid; row is
// shifted by one into Cells.
int& ItemSettingsDialog::cell(int scope, int row) {
  return grid_.Cells[static_cast<std::size_t>(kind())][static_cast<std::size_t>(scope)][static_cast<std::size_t>(row + 1)];
}

void ItemSettingsDialog::updateTabCaption(int k) {
  tabs_->setTabText(k, ToQString(FileTabCaption(app_.vocabulary, k, grid_.Override[static_cast<std::size_t>(k)] != 0)));
}

// A choice's position in the list is its stored code, and both menus use that position as the
// action data.
QStringList ItemSettingsDialog::choices(int scope, int row) const {
  QStringList list;
  if (isYesNo(scope, row)) return {QStringLiteral("No"), QStringLiteral("Yes")};
  if (setup_ == ItemSettingsSetup::Handling)
    for (const std::string& name : app_.vocabulary.UnrefActionNames) list << ToQString(name);
  else
    for (const std::string& name : app_.vocabulary.ItemReportNames) list << ToQString(name);
  return list;
}

// Order matters: N/A is checked before the stored code is read. A code outside the list shows as
// its number rather than failing.
QString ItemSettingsDialog::cellText(int scope, int row) const {
  if (NotApplicable(kind(), scope, row)) return QStringLiteral("N/A");
  const int code = grid_.Cells[static_cast<std::size_t>(kind())][static_cast<std::size_t>(scope)]
                              [static_cast<std::size_t>(row + 1)];
  // The implicit variables and the literals are listed when bit 1 asks
  // for the referenced ones.
  if (isYesNo(scope, row)) return (code & 1) != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
  const QStringList list = choices(scope, row);
  return code >= 0 && code < list.size() ? list[code] : QString::number(code);
}

// Choices 0 and 1 of a Yes/No cell store 0 and 1, so bit 1 then matches what cellText reads back.
// A refused choice leaves the cell unchanged and does not redraw.
bool ItemSettingsDialog::choose(int scope, int row, int choice) {
  if (NotApplicable(kind(), scope, row) || choice < 0 || choice >= choices(scope, row).size()) return false;
  if (setup_ == ItemSettingsSetup::Handling && scope == kLocal && row == kLabelRow && choice == kCommentOut) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(kLabelsRefused, MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return false;
  }
  cell(scope, row) = choice;
  showTab();
  return true;
}

// Module cells that are N/A keep their value. Local Yes/No cells are skipped, as the choice comes
// from the regular list; the Labels cell is skipped when the choice would comment it out. For
// example, in the Handling set-up kCommentOut goes to Constants and Variables, Labels keeps its
// old choice, and one message follows the redraw.
void ItemSettingsDialog::setAll(int choice) {
  bool refused = false;
  for (int r = 0; r < kModuleRowCount; ++r)
    for (int scope : kColumnScopes)
      if (!NotApplicable(kind(), scope, r)) cell(scope, r) = choice;
  for (int r = 0; r < localRows(); ++r) {
    if (isYesNo(kLocal, r)) continue;
    if (setup_ == ItemSettingsSetup::Handling && r == kLabelRow && choice == kCommentOut) {
      refused = true;
      continue;
    }
    cell(kLocal, r) = choice;
  }
  showTab();
  if (refused) {
    if (app_.options.ErrorBeep) host_.Beep();
    host_.MessageBox(kLabelsRefused, MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
  }
}

// Rewrites every visible cell from grid_ for the current tab; it is called after each edit and
// each tab change.
void ItemSettingsDialog::showTab() {
  const int k = kind();
  for (int r = 0; r < kModuleRowCount; ++r)
    for (int c = 0; c < 2; ++c) module_table_->item(r, c)->setText(cellText(kColumnScopes[c], r));
  for (int r = 0; r < localRows(); ++r) local_table_->item(r, 0)->setText(cellText(kLocal, r));
  lblNote_->setVisible(k == 0);
  chkOverride_->setVisible(k != 0);
  if (k != 0) {
    // Keeps setChecked from running the toggled handler, which would write Override back and
    // recaption the tab.
    const QSignalBlocker block(chkOverride_);
    chkOverride_->setText(ToQString(OverrideCaption(setup_, app_.vocabulary.FileKindNames[static_cast<std::size_t>(k)])));
    chkOverride_->setChecked(grid_.Override[static_cast<std::size_t>(k)] != 0);
  }
}

void ItemSettingsDialog::cellClicked(QTableWidget* table, int row, int column) {
  // Column 0 is Public and column 1 is Private, following kColumnScopes.
  const int scope = table == local_table_ ? kLocal : kColumnScopes[column];
  if (NotApplicable(kind(), scope, row)) return;
  QMenu menu(this);
  const QStringList list = choices(scope, row);
  for (int i = 0; i < list.size(); ++i) menu.addAction(list[i])->setData(i);
  const QRect rect = table->visualItemRect(table->item(row, column));
  // exec blocks until the menu closes, and it gives nullptr when the menu is dismissed without a
  // choice.
  QAction* chosen = menu.exec(table->viewport()->mapToGlobal(rect.topLeft()));
  if (chosen != nullptr) choose(scope, row, chosen->data().toInt());
}

void ItemSettingsDialog::setAllClicked() {
  QMenu menu(this);
  // Public row 0 is never a Yes/No cell, so this is the full list of choice names.
  const QStringList list = choices(kPublic, 0);
  for (int i = 0; i < list.size(); ++i) menu.addAction(list[i])->setData(i);
  QAction* chosen = menu.exec(cmdSetAll_->mapToGlobal(QPoint(0, cmdSetAll_->height())));
  if (chosen != nullptr) setAll(chosen->data().toInt());
}

// Always succeeds; the marking field is stored only in the Handling set-up, the one that shows it.
bool ItemSettingsDialog::store() {
  if (setup_ == ItemSettingsSetup::Handling) {
    app_.options.UnrefAction = grid_;
    StoreText(app_.options.MarkingString, txtMarking_);
  } else {
    app_.options.ReportItems = grid_;
  }
  return true;
}

}  // namespace tlx
