// The code options dialog. See code_options_dialog.h.
#include "ui/code_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

#include "app/file_chooser.h"
#include "app/file_utils.h"
#include "app/word_lists.h"
#include "text/numeric.h"
#include "ui/item_settings_dialog.h"
#include "ui/list_editor.h"
#include "ui/not_in_this_version.h"
#include "ui/qt_text.h"

namespace tlx {

namespace {

// Title of the input and message boxes in the debug-level prompts.
constexpr const char* kTitle = "Trimlex Pro";

// Each entry pairs a caption with the Options field it shows. The constructor and store() both
// walk this table by index, so its order fixes projectBox's indexes and which field each box
// writes. "&&" shows as a single '&'.
const OptionCheck kProjectChecks[] = {
    {"Remove Unused &Files", &Options::RemoveFiles},
    {"Remove Unused &Objects", &Options::RemoveObjects},
    {"Remove &Unused References", &Options::RemoveReferences},
    {"Fi&x Invalid Objects && References", &Options::FixBadRefs},
    {"&Query before Removing", &Options::QueryRemove},
};
// The first three entries sit in the grid beside their buttons and the rest go under Miscellany.
// There are eight entries, matching am_checks_.
const OptionCheck kAdvancedChecks[] = {
    {"Insert &Assertion Code", &Options::Assert},
    {"Perform &String Matching", &Options::StringMatching},
    {"&Indirect Referencing", &Options::IndirectMode},
    {"Add Trimlex &Comments", &Options::Annotate},
    {"Remove &Original Comments", &Options::RemoveComments},
    {"Prompt before over&write", &Options::CodeOverWritePrompt},
    {"Retain &new code after compile", &Options::RetainCode},
    {"Recreate Pro&ject Directory Tree", &Options::RecreateDirTree},
};

// A nonzero field checks the box. With a null layout the caller places the box itself.
QCheckBox* Check(const OptionCheck& def, const Options& o, QWidget* parent, QLayout* layout) {
  auto* box = new QCheckBox(QString::fromLatin1(def.Caption), parent);
  box->setChecked(o.*def.Field != 0);
  if (layout != nullptr) layout->addWidget(box);
  return box;
}

// N comes from the captions array, so the buttons and captions always agree in count. An
// out-of-range value leaves none checked, and checkedIndex then falls back to the value in copy_.
template <std::size_t N>
void Radios(std::array<QRadioButton*, N>& buttons, const char* const (&captions)[N], int value, QWidget* parent,
            QLayout* layout) {
  for (std::size_t k = 0; k < N; ++k) {
    buttons[k] = new QRadioButton(QString::fromLatin1(captions[k]), parent);
    layout->addWidget(buttons[k]);
  }
  if (value >= 0 && static_cast<std::size_t>(value) < N) buttons[static_cast<std::size_t>(value)]->setChecked(true);
}

void SetNotInThisVersion(QPushButton* button) {
  button->setEnabled(false);
  button->setToolTip(QString::fromLatin1(kNotInThisVersion));
}

}  // namespace

// Initial values come from copy_, which askDebugLevel edits and store() compares against. Nothing
// reaches app_.options until store() runs.
CodeOptionsDialog::CodeOptionsDialog(App& app, Host& host, const CodeOptionsSetup& setup, QWidget* parent)
    : OptionDialog(app, host, parent) {
  setObjectName("frmProcOpt");
  setWindowTitle(QStringLiteral("Code Options"));
  const Options& o = copy_;
  tabs_ = new QTabWidget(this);
  bodyLayout()->addWidget(tabs_);

  // Project
  auto* project = new QWidget(tabs_);
  auto* project_layout = new QVBoxLayout(project);
  auto* file = new QGroupBox(QStringLiteral("New Project File (mak/vbp)"), project);
  auto* file_layout = new QVBoxLayout(file);
  // project_checks_ and kProjectChecks both hold five entries, so index i pairs the table with its
  // box.
  for (std::size_t i = 0; i < project_checks_.size(); ++i)
    project_checks_[i] = Check(kProjectChecks[i], o, file, file_layout);
  project_layout->addWidget(file);
  fraMode_ = new QGroupBox(QStringLiteral("&Analysis Mode"), project);
  auto* mode_layout = new QVBoxLayout(fraMode_);
  const char* const modes[] = {"Auto-Select (Recommended)", "Standard Mode", "Server Mode"};
  Radios(optMode_, modes, o.AnalysisMode, fraMode_, mode_layout);
  // Opened from Generate, the whole analysis-mode frame is disabled, though its buttons still show
  // the current mode.
  fraMode_->setEnabled(!setup.FromGenerate);
  project_layout->addWidget(fraMode_);
  cmdHandling_ = new QPushButton(QStringLiteral("Unreferenced Item &Handling..."), project);
  project_layout->addWidget(cmdHandling_, 0, Qt::AlignLeft);
  project_layout->addStretch();
  tabs_->addTab(project, QStringLiteral("Project"));

  // VB Interaction
  auto* vb = new QWidget(tabs_);
  auto* vb_layout = new QVBoxLayout(vb);
  auto* lblInteraction = new QLabel(QStringLiteral("&Interaction with VB after Code Generation"), vb);
  cboInteraction_ = new QComboBox(vb);
  for (const std::string& name : app_.vocabulary.VBInteractionNames) cboInteraction_->addItem(ToQString(name));
  cboInteraction_->setCurrentIndex(o.VBInteraction);
  lblInteraction->setBuddy(cboInteraction_);
  auto* lblCommandLine = new QLabel(QStringLiteral("VB Command Line &Switches"), vb);
  txtCommandLine_ = new QLineEdit(ToQString(o.VBCommandLine), vb);
  lblCommandLine->setBuddy(txtCommandLine_);
  auto* binary = new QGroupBox(QStringLiteral("&Binary File Handling (VB3 Only)"), vb);
  auto* binary_layout = new QHBoxLayout(binary);
  const char* const binaries[] = {"Convert Copies", "Convert && Restore", "Convert && Leave"};
  Radios(optBinary_, binaries, o.BinaryFiles, binary, binary_layout);
  auto* exes = new QGroupBox(QStringLiteral("Full Paths to VB Executables (VB*.EXE)"), vb);
  auto* exes_layout = new QGridLayout(exes);
  const char* const exe_captions[] = {"VB &3", "VB 4  &16 Bit", "VB &4  32 Bit", "VB &5"};
  // The four executables occupy consecutive Files slots starting at FileVB3, one grid row each.
  for (int k = 0; k < 4; ++k) {
    auto* label = new QLabel(QString::fromLatin1(exe_captions[k]), exes);
    auto* field = new QLineEdit(ToQString(o.Files[static_cast<std::size_t>(FileVB3 + k)]), exes);
    field->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    label->setBuddy(field);
    auto* browse = new QPushButton(QStringLiteral("..."), exes);
    browse->setFixedWidth(fontMetrics().averageCharWidth() * 6);
    txtExe_[static_cast<std::size_t>(k)] = field;
    cmdExe_[static_cast<std::size_t>(k)] = browse;
    exes_layout->addWidget(label, k, 0);
    exes_layout->addWidget(field, k, 1);
    exes_layout->addWidget(browse, k, 2);
    // k is captured by value, so each browse button fills its own row. An empty choice leaves the
    // field as it was.
    connect(browse, &QPushButton::clicked, this, [this, k] {
      const std::string chosen = GetDirOrFile(app_, host_, 20 + k);
      if (!chosen.empty()) txtExe_[static_cast<std::size_t>(k)]->setText(ToQString(chosen));
    });
  }
  vb_layout->addWidget(lblInteraction);
  vb_layout->addWidget(cboInteraction_);
  vb_layout->addWidget(lblCommandLine);
  vb_layout->addWidget(txtCommandLine_);
  vb_layout->addWidget(binary);
  vb_layout->addWidget(exes);
  vb_layout->addStretch();
  tabs_->addTab(vb, QStringLiteral("VB Interaction"));

  // Reordering
  auto* reordering = new QWidget(tabs_);
  auto* reordering_layout = new QVBoxLayout(reordering);
  auto* order = new QGroupBox(QStringLiteral("Reordering of Declarations Section Code"), reordering);
  auto* order_layout = new QVBoxLayout(order);
  const char* const orders[] = {"&None", "By &Type", "By &Compile Condition", "&By Type by Compile Condition",
                                "By Compile Condition by Typ&e"};
  Radios(optReorder_, orders, o.Reorder, order, order_layout);
  reordering_layout->addWidget(order);
  chkOneGlobal_ = new QCheckBox(QStringLiteral("Consolidate \"&Globals\""), reordering);
  chkOneGlobal_->setChecked(o.OneGlobal != 0);
  reordering_layout->addWidget(chkOneGlobal_);
  reordering_layout->addWidget(
      new QLabel(QStringLiteral("(Move all module-public identifiers into a single new module)"), reordering));
  reordering_layout->addStretch();
  tabs_->addTab(reordering, QStringLiteral("Reordering"));
  // Connected after the box is preset, so loading the dialog never triggers the note.
  connect(chkOneGlobal_, &QCheckBox::toggled, this, &CodeOptionsDialog::consolidationToggled);

  // Debug Code
  auto* debug = new QWidget(tabs_);
  auto* debug_layout = new QVBoxLayout(debug);
  auto* statements = new QGroupBox(QStringLiteral("Debug Statements"), debug);
  auto* statements_layout = new QGridLayout(statements);
  auto* lblHandling = new QLabel(QStringLiteral("&Handling"), statements);
  cboDebug_ = new QComboBox(statements);
  // Only the first four handling names are offered.
  for (int k = 0; k < 4; ++k) cboDebug_->addItem(ToQString(app_.vocabulary.UnrefActionNames[static_cast<std::size_t>(k)]));
  cboDebug_->setCurrentIndex(o.ProcessDebugStatements);
  // The filter lets F10 on this list reach eventFilter before the combo box handles the key.
  cboDebug_->installEventFilter(this);
  lblHandling->setBuddy(cboDebug_);
  auto* lblMarking = new QLabel(QStringLiteral("&Marking String"), statements);
  txtDebugMarking_ = new QLineEdit(ToQString(o.DebugMarkingString), statements);
  lblMarking->setBuddy(txtDebugMarking_);
  cmdDebugList_ = new QPushButton(QStringLiteral("&Edit Debug Statement List"), statements);
  statements_layout->addWidget(lblHandling, 0, 0);
  statements_layout->addWidget(cboDebug_, 0, 1);
  statements_layout->addWidget(lblMarking, 1, 0);
  statements_layout->addWidget(txtDebugMarking_, 1, 1);
  statements_layout->addWidget(cmdDebugList_, 2, 0, 1, 2, Qt::AlignLeft);
  debug_layout->addWidget(statements);
  debug_layout->addStretch();
  tabs_->addTab(debug, QStringLiteral("Debug Code"));
  connect(cmdDebugList_, &QPushButton::clicked, this,
          [this] { RunListEditor(app_, host_, DebugStatementList, this); });

  // A & M
  auto* am = new QWidget(tabs_);
  auto* am_layout = new QVBoxLayout(am);
  auto* advanced = new QGroupBox(QStringLiteral("Advanced Code Options"), am);
  auto* advanced_layout = new QGridLayout(advanced);
  auto* misc = new QGroupBox(QStringLiteral("Miscellany"), am);
  auto* misc_layout = new QVBoxLayout(misc);
  // The first three boxes go into the grid below, beside their buttons.
  for (std::size_t i = 0; i < am_checks_.size(); ++i)
    am_checks_[i] = Check(kAdvancedChecks[i], o, i < 3 ? static_cast<QWidget*>(advanced) : misc,
                          i < 3 ? nullptr : misc_layout);
  cmdAssertion_ = new QPushButton(QStringLiteral("&Edit Assertion Code"), advanced);
  cmdMatching_ = new QPushButton(QStringLiteral("Se&t String Matching Parameters"), advanced);
  SetNotInThisVersion(cmdAssertion_);
  SetNotInThisVersion(cmdMatching_);
  advanced_layout->addWidget(am_checks_[0], 0, 0);
  advanced_layout->addWidget(cmdAssertion_, 0, 1);
  advanced_layout->addWidget(am_checks_[1], 1, 0);
  advanced_layout->addWidget(cmdMatching_, 1, 1);
  advanced_layout->addWidget(am_checks_[2], 2, 0);
  // The box is disabled only when opened from Generate for a project without string matching.
  // store() still writes its checked state.
  if (setup.FromGenerate && !setup.StringMatchingAvailable) am_checks_[1]->setEnabled(false);
  auto* lblSpacing = new QLabel(QStringLiteral("&Line Spacing"), misc);
  cboSpacing_ = new QComboBox(misc);
  cboSpacing_->addItems({QStringLiteral("As Is"), QStringLiteral("Single Spaced"), QStringLiteral("Double Spaced"),
                         QStringLiteral("Triple Spaced")});
  cboSpacing_->setCurrentIndex(o.LineSpacing);
  lblSpacing->setBuddy(cboSpacing_);
  misc_layout->addWidget(lblSpacing);
  misc_layout->addWidget(cboSpacing_);
  am_layout->addWidget(advanced);
  am_layout->addWidget(misc);
  am_layout->addStretch();
  tabs_->addTab(am, QStringLiteral("A && M"));

  // Opens the unreferenced-item handling settings with this dialog as parent.
  connect(cmdHandling_, &QPushButton::clicked, this, [this] {
    ItemSettingsDialog handling(app_, host_, ItemSettingsSetup::Handling, this);
    handling.run();
  });
}

// The topic follows the current tab: Project gives 1610 and A & M (index 4) gives 1614.
int CodeOptionsDialog::helpTopic() const { return 1610 + tabs_->currentIndex(); }

// Returns the index of the first checked button, or otherwise when none is checked.
int CodeOptionsDialog::checkedIndex(const QRadioButton* const* buttons, int count, int otherwise) const {
  for (int k = 0; k < count; ++k)
    if (buttons[k]->isChecked()) return k;
  return otherwise;
}

// Reorder values 0 and 2 ("None" and "By Compile Condition") are the choices without type
// ordering, and only they, on switching consolidation on, bring up the note. The beep follows the
// ErrorBeep option.
void CodeOptionsDialog::consolidationToggled(bool on) {
  const int reorder = checkedIndex(optReorder_.data(), 5, copy_.Reorder);
  if (!on || (reorder != 0 && reorder != 2)) return;
  if (app_.options.ErrorBeep) host_.Beep();
  host_.MessageBox("Note: It's a good idea to reorder by type when consolidating globals; otherwise you're apt to "
                   "get out-of-order dependency problems.   See Help for more info.",
                   MsgIcon::Information, MsgButtons::OK, "FYI");
}

// Consumes F10 on the debug list so the combo box never sees it. Every other event goes to the
// base filter.
bool CodeOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cboDebug_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10) {
    askDebugLevel();
    return true;
  }
  return OptionDialog::eventFilter(watched, event);
}

// The hidden way to the debug level: F10 on the handling list.
void CodeOptionsDialog::askDebugLevel() {
  // Cancelling this first prompt leaves the level and both files as they were.
  const std::optional<std::string> answer = host_.InputBox(
      "Enter debug mode level (0=Off, 1=log problems, 3=log complete parse)", kTitle, std::to_string(copy_.DebugMode));
  if (!answer) return;
  // The typed text becomes a whole number through Val and CIntRound. A level of zero or below
  // skips the path prompts and just reports deactivation.
  const int level = CIntRound(Val(*answer));
  std::string failed;
  if (level > 0) {
    const std::optional<std::string> output =
        host_.InputBox("Debug mode active;enter output path/file", kTitle, copy_.Files[FileDebugOutput]);
    // The batch path is asked for only after the output path validates. Cancelling either prompt
    // counts as a failure, and level and files are saved together only when both paths pass.
    const bool output_valid = output && ValidatePath(app_, host_, *output, true);
    std::optional<std::string> batch;
    if (output_valid)
      batch = host_.InputBox("Enter batchmode output path/file", kTitle, copy_.Files[FileBatchDebugOutput]);
    if (output_valid && batch && ValidatePath(app_, host_, *batch, true)) {
      copy_.Files[FileDebugOutput] = *output;
      copy_.Files[FileBatchDebugOutput] = *batch;
      copy_.DebugMode = level;
      return;
    }
    failed = "Invalid path/file; ";
  }
  // Every path that reaches here turns debugging off, while the stored file paths in copy_ stay
  // untouched.
  host_.MessageBox(failed + "Debug Mode Deactivated", MsgIcon::Information, MsgButtons::OK, kTitle);
  copy_.DebugMode = 0;
}

// Writes each widget back into app_.options. Radio groups with nothing checked keep the copy_
// value, and it always returns true.
bool CodeOptionsDialog::store() {
  Options& o = app_.options;
  // Walks the same table as the constructor, so box i writes the field it was read from.
  for (std::size_t i = 0; i < project_checks_.size(); ++i) StoreCheck(o.*kProjectChecks[i].Field, project_checks_[i]);
  StoreChoice(o.AnalysisMode, copy_.AnalysisMode, checkedIndex(optMode_.data(), 3, copy_.AnalysisMode));
  StoreChoice(o.VBInteraction, copy_.VBInteraction, cboInteraction_->currentIndex());
  StoreText(o.VBCommandLine, txtCommandLine_);
  StoreChoice(o.BinaryFiles, copy_.BinaryFiles, checkedIndex(optBinary_.data(), 3, copy_.BinaryFiles));
  for (int k = 0; k < 4; ++k) StoreText(o.Files[static_cast<std::size_t>(FileVB3 + k)], txtExe_[static_cast<std::size_t>(k)]);
  StoreChoice(o.Reorder, copy_.Reorder, checkedIndex(optReorder_.data(), 5, copy_.Reorder));
  StoreCheck(o.OneGlobal, chkOneGlobal_);
  StoreChoice(o.ProcessDebugStatements, copy_.ProcessDebugStatements, cboDebug_->currentIndex());
  StoreText(o.DebugMarkingString, txtDebugMarking_);
  for (std::size_t i = 0; i < am_checks_.size(); ++i) StoreCheck(o.*kAdvancedChecks[i].Field, am_checks_[i]);
  StoreChoice(o.LineSpacing, copy_.LineSpacing, cboSpacing_->currentIndex());
  // The debug level and its files, when F10 set them.
  debug_changed_ = copy_.DebugMode != o.DebugMode;
  o.DebugMode = copy_.DebugMode;
  // The debug files are copied back even when F10 was never pressed; copy_ then still holds their
  // earlier values.
  o.Files[FileDebugOutput] = copy_.Files[FileDebugOutput];
  o.Files[FileBatchDebugOutput] = copy_.Files[FileBatchDebugOutput];
  return true;
}

}  // namespace tlx
