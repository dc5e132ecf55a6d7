// The general options dialog. See general_options_dialog.h.
#include "ui/general_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/file_chooser.h"
#include "ui/qt_text.h"

namespace tlx {

namespace {

// Pairs each caption with an int member of Options. store() reads checks_[3] as GeneralShowPaths,
// so the order of these rows must stay fixed.
const OptionCheck kChecks[] = {
    {"Beep on &Errors && for Attention", &Options::ErrorBeep},
    {"&Log Errors to Error Log File (tlxerror.log)", &Options::ErrorLogging},
    {"&Yield while Running (Cooperative multitasking)", &Options::Yield},
    {"Include &Paths on Recent File List", &Options::GeneralShowPaths},
    {"Position Help &Window", &Options::PositionHelp},
    {"&Slide Calling Window", &Options::SlideCallingWindow},
    {"&Always use Windows common dialogs", &Options::UseCommonDialogs},
};

// For example, 25 gives "25% of Screen".
QString HelpWidthText(int value) { return QStringLiteral("%1% of Screen").arg(value); }

}  // namespace

GeneralOptionsDialog::GeneralOptionsDialog(App& app, Host& host, QWidget* parent) : OptionDialog(app, host, parent) {
  setObjectName("frmGenOpt");
  setWindowTitle(QStringLiteral("General Options"));
  // Values are read from copy_, while store() writes to app_.options.
  const Options& o = copy_;

  auto* grid = new QGridLayout;
  auto* lblUpdating = new QLabel(QStringLiteral("Status Window &Updating"), this);
  cboUpdating_ = new QComboBox(this);
  cboUpdating_->addItems({QStringLiteral("Minimal"), QStringLiteral("Less Frequent"), QStringLiteral("Normal")});
  // An out-of-range StatusUpdating shows as Normal (2), but store() leaves the stored value as it
  // was unless the list is changed.
  cboUpdating_->setCurrentIndex(o.StatusUpdating >= 0 && o.StatusUpdating <= 2 ? o.StatusUpdating : 2);
  lblUpdating->setBuddy(cboUpdating_);
  auto* lblRecent = new QLabel(QStringLiteral("Si&ze of Recent File List"), this);
  cboRecent_ = new QComboBox(this);
  for (int n = 0; n <= kMaxRecentFiles; ++n) cboRecent_->addItem(QStringLiteral("%1 Files").arg(n));
  // An out-of-range size shows index 4 ("4 Files").
  cboRecent_->setCurrentIndex(o.NumRecentFiles >= 0 && o.NumRecentFiles <= kMaxRecentFiles ? o.NumRecentFiles : 4);
  lblRecent->setBuddy(cboRecent_);
  grid->addWidget(lblUpdating, 0, 0);
  grid->addWidget(cboUpdating_, 1, 0);
  grid->addWidget(lblRecent, 0, 1);
  grid->addWidget(cboRecent_, 1, 1);
  bodyLayout()->addLayout(grid);

  for (std::size_t i = 0; i < checks_.size(); ++i) {
    checks_[i] = new QCheckBox(QString::fromLatin1(kChecks[i].Caption), this);
    // Any nonzero option value shows as ticked.
    checks_[i]->setChecked(o.*kChecks[i].Field != 0);
    bodyLayout()->addWidget(checks_[i]);
  }

  auto* lblWidth = new QLabel(QStringLiteral("&Minimum Help Window Width"), this);
  hsbHelpWidth_ = new QScrollBar(Qt::Horizontal, this);
  hsbHelpWidth_->setRange(1, 100);
  hsbHelpWidth_->setPageStep(5);
  hsbHelpWidth_->setFocusPolicy(Qt::StrongFocus);
  // setValue clamps to the range 1 to 100, and the "shown" property records that clamped value.
  hsbHelpWidth_->setValue(o.MinHelpWidth);
  lblWidth->setBuddy(hsbHelpWidth_);
  lblHelpWidth_ = new QLabel(HelpWidthText(hsbHelpWidth_->value()), this);
  connect(hsbHelpWidth_, &QScrollBar::valueChanged, this,
          [this](int value) { lblHelpWidth_->setText(HelpWidthText(value)); });
  auto* width_row = new QHBoxLayout;
  width_row->addWidget(hsbHelpWidth_, 1);
  width_row->addWidget(lblHelpWidth_);
  bodyLayout()->addWidget(lblWidth);
  bodyLayout()->addLayout(width_row);

  auto* debug = new QGroupBox(QStringLiteral("Debug Mode"), this);
  auto* debug_layout = new QGridLayout(debug);
  const char* const levels[] = {"&Off", "Level &1", "Level &2", "Level &3"};
  for (int k = 0; k < 4; ++k) {
    optDebug_[static_cast<std::size_t>(k)] = new QRadioButton(QString::fromLatin1(levels[k]), debug);
    debug_layout->addWidget(optDebug_[static_cast<std::size_t>(k)], 0, k);
  }
  // A DebugMode outside 0 to 3 leaves every level unchecked, and store() then keeps the stored
  // level.
  if (o.DebugMode >= 0 && o.DebugMode <= 3) optDebug_[static_cast<std::size_t>(o.DebugMode)]->setChecked(true);
  const char* const files[] = {"&Debug info output file", "&Batch mode output file"};
  for (int k = 0; k < 2; ++k) {
    auto* label = new QLabel(QString::fromLatin1(files[k]), debug);
    auto* field = new QLineEdit(ToQString(o.Files[k == 0 ? FileDebugOutput : FileBatchDebugOutput]), debug);
    field->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    label->setBuddy(field);
    auto* button = new QPushButton(QStringLiteral("..."), debug);
    button->setFixedWidth(fontMetrics().averageCharWidth() * 6);
    (k == 0 ? txtDebug_ : txtBatchDebug_) = field;
    (k == 0 ? cmdBrowseDebug_ : cmdBrowseBatch_) = button;
    debug_layout->addWidget(label, 1 + 2 * k, 0, 1, 4);
    debug_layout->addWidget(field, 2 + 2 * k, 0, 1, 3);
    debug_layout->addWidget(button, 2 + 2 * k, 3);
    connect(button, &QPushButton::clicked, this, [this, k] { browse(k); });
  }
  bodyLayout()->addWidget(debug);

  // Each "shown" property records the value first displayed; store() overwrites an option only
  // when its control differs from that value.
  for (QWidget* shown : std::initializer_list<QWidget*>{cboUpdating_, cboRecent_})
    shown->setProperty("shown", static_cast<QComboBox*>(shown)->currentIndex());
  hsbHelpWidth_->setProperty("shown", hsbHelpWidth_->value());
  // The Help button is enabled only when app_.HelpAvailable is set.
  helpButton()->setEnabled(app_.HelpAvailable);
}

void GeneralOptionsDialog::browse(int index) {
  const std::string chosen = GetDirOrFile(app_, host_, index == 0 ? 13 : 14);
  // An empty result leaves the field as it was.
  if (!chosen.empty()) debugFileField(index)->setText(ToQString(chosen));
}

bool GeneralOptionsDialog::store() {
  Options& o = app_.options;
  // The level starts from the stored value, so with no level checked DebugMode is unchanged.
  int level = o.DebugMode;
  for (int k = 0; k < 4; ++k)
    if (optDebug_[static_cast<std::size_t>(k)]->isChecked()) level = k;
  const int recent = cboRecent_->currentIndex();
  const bool show_paths = checks_[3]->isChecked();
  // recent_changed_ is set when the list size moved or the path setting on the recent list flips;
  // debug_changed_ is set when the level differs from the stored one.
  recent_changed_ = recent != cboRecent_->property("shown").toInt() || (o.GeneralShowPaths != 0) != show_paths;
  debug_changed_ = level != o.DebugMode;

  // A list or bar left where it was set leaves its option as read, even a
  // value outside its range.
  if (cboUpdating_->currentIndex() != cboUpdating_->property("shown").toInt())
    o.StatusUpdating = cboUpdating_->currentIndex();
  // ProgressLevel always follows StatusUpdating, even when that value was kept out of range.
  o.ProgressLevel = o.StatusUpdating;
  if (recent != cboRecent_->property("shown").toInt()) o.NumRecentFiles = recent;
  for (std::size_t i = 0; i < checks_.size(); ++i) {
    int& field = o.*kChecks[i].Field;
    // A value kept as it was read unless the box changed.
    if ((field != 0) != checks_[i]->isChecked()) field = checks_[i]->isChecked() ? 1 : 0;
  }
  // The width is written only if the bar was moved, so an out-of-range stored width survives an
  // untouched bar.
  if (hsbHelpWidth_->value() != hsbHelpWidth_->property("shown").toInt()) o.MinHelpWidth = hsbHelpWidth_->value();
  o.DebugMode = level;
  // keep writes only when the text differs from the stored string.
  auto keep = [](std::string& stored, const QLineEdit* field) {
    if (field->text() != ToQString(stored)) stored = FromQString(field->text());
  };
  keep(o.Files[FileDebugOutput], txtDebug_);
  keep(o.Files[FileBatchDebugOutput], txtBatchDebug_);
  // Nothing here can fail, so store() always reports success.
  return true;
}

}  // namespace tlx
