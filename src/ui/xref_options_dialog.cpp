// The cross-reference options dialog. See xref_options_dialog.h.
#include "ui/xref_options_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/item_settings_dialog.h"
#include "ui/qt_text.h"

namespace tlx {

namespace {

// Row order gives the row indices used in XRefNotApplicable (7 UserEvents, 8 Forms, 9 Controls, 10
// Classes) and in the flag numbers.
const char* const kRows[] = {"Constants", "Variables", "Type Defs", "Enums", "Declares",  "Procedures",
                             "PropProcs", "UserEvents", "Forms", "Controls", "Classes"};
constexpr int kRowCount = 11;
// Indices into the first dimension of a file kind's Cells.
constexpr int kPrivate = 0, kPublic = 1;
constexpr int kForm = 1, kClass = 5, kModule = 6;

}  // namespace

// Only the sections column of a specific file kind can be N/A; the All tab (0) never is. For
// example, Forms is N/A on every tab but Form, and Classes on every tab but Class.
bool XRefNotApplicable(int file_kind, int column, int row) {
  if (column != 1 || file_kind < 1) return false;
  switch (row) {
    case 7: return file_kind == kModule;  // a module raises no events
    case 8: return file_kind != kForm;
    case 9: return file_kind == kClass || file_kind == kModule;  // no controls to hold
    case 10: return file_kind != kClass;
    default: return false;
  }
}

XRefOptionsDialog::XRefOptionsDialog(App& app, Host& host, QWidget* parent)
    : OptionDialog(app, host, parent), grid_(app.options.CrossReference) {
  setObjectName("frmXRefOpt");
  setWindowTitle(QStringLiteral("Cross-Reference Reporting Options"));

  tabs_ = new QTabBar(this);
  // All tabs must exist before captions are set, since updateTabCaption addresses a tab by index.
  for (int k = 0; k < kGridFileKinds; ++k) tabs_->addTab(QString());
  for (int k = 0; k < kGridFileKinds; ++k) updateTabCaption(k);
  bodyLayout()->addWidget(tabs_);

  const char* const sections[] = {"Procedure (Refers TO) Sections", "Item (Referenced BY) Sections"};
  for (int d = 0; d < 2; ++d) {
    auto* box = new QCheckBox(QString::fromLatin1(sections[d]), this);
    sections_[static_cast<std::size_t>(d)] = box;
    bodyLayout()->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, d](bool on) {
      // Box d writes Sections slot d + 1 for the current tab; slot 0 is not touched here.
      grid_.Sections[static_cast<std::size_t>(kind())][static_cast<std::size_t>(d + 1)] = on ? 1 : 0;
    });
  }

  table_ = new QTableWidget(kRowCount, 2, this);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setHorizontalHeaderLabels({QStringLiteral("Report References to..."), QStringLiteral("Generate Sections for...")});
  QStringList rows;
  for (const char* row : kRows) rows << QString::fromLatin1(row);
  table_->setVerticalHeaderLabels(rows);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int r = 0; r < kRowCount; ++r)
    for (int c = 0; c < 2; ++c) table_->setItem(r, c, new QTableWidgetItem);
  FitRowsToGrid(table_);
  table_->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
  connect(table_, &QTableWidget::cellClicked, this, &XRefOptionsDialog::cellClicked);
  bodyLayout()->addWidget(table_);

  auto* set_all = new QHBoxLayout;
  for (int c = 0; c < 2; ++c) {
    auto* button = new QPushButton(QStringLiteral("Set All"), this);
    set_all_[static_cast<std::size_t>(c)] = button;
    set_all->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, c, button] {
      QMenu menu(this);
      // The menu lists the four scope names, each carrying its index, which setAll receives as the
      // choice.
      for (int i = 0; i < 4; ++i)
        menu.addAction(ToQString(app_.vocabulary.XRefScopeNames[static_cast<std::size_t>(i)]))->setData(i);
      if (QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height()))))
        setAll(c, chosen->data().toInt());
    });
  }
  bodyLayout()->addLayout(set_all);

  lblNote_ = new QLabel(QString::fromLatin1(kOverrideNote), this);
  lblNote_->setWordWrap(true);
  chkOverride_ = new QCheckBox(this);
  bodyLayout()->addWidget(lblNote_);
  bodyLayout()->addWidget(chkOverride_);
  connect(chkOverride_, &QCheckBox::toggled, this, [this](bool on) {
    const int k = kind();
    // The override applies only to a specific file kind; the box is hidden on the All tab.
    if (k < 1) return;
    grid_.Override[static_cast<std::size_t>(k)] = on ? 1 : 0;
    updateTabCaption(k);
  });

  // Switching tabs reloads the boxes and cells from grid_; the call below fills the first tab.
  connect(tabs_, &QTabBar::currentChanged, this, [this] { showTab(); });
  showTab();
}

// currentIndex is −1 when the bar has no current tab; it is clamped to 0 so the grid index stays
// valid.
int XRefOptionsDialog::kind() const { return std::max(0, tabs_->currentIndex()); }

// The cell's XRefScopeNames index: bit 1 Public, bit 2 Private.
int XRefOptionsDialog::value(int column, int row) const {
  const auto& cells = grid_.Cells[static_cast<std::size_t>(kind())];
  // Flag = column × 11 + row + 1: column 0 gives 1 to 11, column 1 gives 12 to 22 (Classes in
  // column 1 is flag 22). Public alone gives 1, Private alone gives 2, and both give 3.
  const std::size_t flag = static_cast<std::size_t>(column * kRowCount + row + 1);
  return (cells[kPublic][flag] != 0 ? 1 : 0) | (cells[kPrivate][flag] != 0 ? 2 : 0);
}

QString XRefOptionsDialog::cellText(int column, int row) const {
  if (XRefNotApplicable(kind(), column, row)) return QStringLiteral("N/A");
  return ToQString(app_.vocabulary.XRefScopeNames[static_cast<std::size_t>(value(column, row))]);
}

bool XRefOptionsDialog::choose(int column, int row, int choice) {
  if (XRefNotApplicable(kind(), column, row) || choice < 0 || choice > 3) return false;
  auto& cells = grid_.Cells[static_cast<std::size_t>(kind())];
  const std::size_t flag = static_cast<std::size_t>(column * kRowCount + row + 1);
  // Flags are held as -1 when set.
  cells[kPublic][flag] = (choice & 1) != 0 ? -1 : 0;
  cells[kPrivate][flag] = (choice & 2) != 0 ? -1 : 0;
  // Only the one cell's text is refreshed; the grid is the source of truth.
  table_->item(row, column)->setText(cellText(column, row));
  return true;
}

void XRefOptionsDialog::setAll(int column, int choice) {
  // N/A rows are skipped silently, because choose returns false for them.
  for (int r = 0; r < kRowCount; ++r) choose(column, r, choice);
}

void XRefOptionsDialog::updateTabCaption(int k) {
  tabs_->setTabText(k, ToQString(FileTabCaption(app_.vocabulary, k, grid_.Override[static_cast<std::size_t>(k)] != 0)));
}

void XRefOptionsDialog::showTab() {
  const int k = kind();
  for (int d = 0; d < 2; ++d) {
    // Blocks toggled while the box is loaded, so loading does not run the lambda that writes back
    // into grid_.
    const QSignalBlocker block(sections_[static_cast<std::size_t>(d)]);
    sections_[static_cast<std::size_t>(d)]->setChecked(grid_.Sections[static_cast<std::size_t>(k)][static_cast<std::size_t>(d + 1)] != 0);
  }
  for (int r = 0; r < kRowCount; ++r)
    for (int c = 0; c < 2; ++c) table_->item(r, c)->setText(cellText(c, r));
  // The note shows only on the All tab and the override box only on the others, so exactly one of
  // them is visible.
  lblNote_->setVisible(k == 0);
  chkOverride_->setVisible(k != 0);
  if (k != 0) {
    // Blocked for the same reason: loading the box must not rewrite Override or the tab caption.
    const QSignalBlocker block(chkOverride_);
    chkOverride_->setText(ToQString(
        OverrideCaption(ItemSettingsSetup::Reporting, app_.vocabulary.FileKindNames[static_cast<std::size_t>(k)])));
    chkOverride_->setChecked(grid_.Override[static_cast<std::size_t>(k)] != 0);
  }
}

void XRefOptionsDialog::cellClicked(int row, int column) {
  // N/A cells open no menu.
  if (XRefNotApplicable(kind(), column, row)) return;
  QMenu menu(this);
  for (int i = 0; i < 4; ++i) menu.addAction(ToQString(app_.vocabulary.XRefScopeNames[static_cast<std::size_t>(i)]))->setData(i);
  // The cell rect is in viewport coordinates, so it is mapped from the viewport to place the menu
  // at the cell's top left.
  const QRect rect = table_->visualItemRect(table_->item(row, column));
  if (QAction* chosen = menu.exec(table_->viewport()->mapToGlobal(rect.topLeft()))) choose(column, row, chosen->data().toInt());
}

bool XRefOptionsDialog::store() {
  // The whole edited grid replaces the options at once; storing always succeeds.
  app_.options.CrossReference = grid_;
  return true;
}

}  // namespace tlx
