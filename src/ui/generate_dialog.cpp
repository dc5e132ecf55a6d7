// The Generate dialog. See generate_dialog.h.
#include "ui/generate_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/file_chooser.h"
#include "app/file_utils.h"
#include "app/generate_form.h"
#include "ui/code_options_dialog.h"
#include "ui/directories_dialog.h"
#include "ui/host_windows.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/report_options_dialog.h"
#include "ui/twips.h"

namespace tlx {

namespace {

// The QString of a field for bytes, and the bytes back: the bytes it was
// set from while the text is unchanged, the person's text otherwise.
void SetFieldBytes(QLineEdit* field, const std::string& bytes) { field->setText(ToQString(bytes)); }
// The bytes change only when the shown text differs from what they display as, so a path whose
// bytes do not survive the trip through QString stays exactly as it was loaded until the person
// actually edits it.
void KeepBytes(std::string& bytes, const QString& text) {
  if (text != ToQString(bytes)) bytes = FromQString(text);
}

}  // namespace

// Builds every control of both pages, then connects them; the default run_program_ starts the
// program detached through QProcess with no arguments and ignores whether it started, and
// setRunProgram can replace it.
GenerateDialog::GenerateDialog(App& app, Host& host, QWidget* parent)
    : HelpDialog(parent), app_(app), host_(host), run_program_([](const std::string& program) {
        QProcess::startDetached(ToQString(program), {});
      }) {
  setObjectName("frmGenerate");
  setWindowTitle(QStringLiteral("Generate Reports & Code"));
  // A top-level window with a minimize button, so the person can minimize it; changeEvent turns
  // that into the Minimized answer.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // Application modal: other windows take no input while it is shown, and ask still waits in its
  // own event loop.
  setWindowModality(Qt::ApplicationModal);
  // With WA_QuitOnClose off, closing this window is not counted when Qt decides whether the last
  // window has closed and the application should quit.
  setAttribute(Qt::WA_QuitOnClose, false);

  lblInfo_ = new QLabel(this);
  // Plain text, so the analysis message is shown as it stands and never read as rich text.
  lblInfo_->setTextFormat(Qt::PlainText);
  lblInfo_->setWordWrap(true);
  lblPlaces_ = new QLabel(this);
  lblPlaces_->setTextFormat(Qt::PlainText);
  tabs_ = new QTabBar(this);
  // Tab index 0 is the reports page and 1 the code page, the same numbering as page_, pages_ and
  // texts_.
  tabs_->addTab(QString::fromLatin1(GeneratePage(0).Tab));
  tabs_->addTab(QString::fromLatin1(GeneratePage(1).Tab));
  tabs_->setDrawBase(false);

  // The page: field 0, then what belongs to the page alone.
  auto* page = new QFrame(this);
  page->setFrameShape(QFrame::StyledPanel);
  auto* page_layout = new QVBoxLayout(page);
  lblField0_ = new QLabel(page);
  txtField0_ = new QLineEdit(page);
  lblField0_->setBuddy(txtField0_);
  cmdBrowse0_ = new QPushButton(QStringLiteral("..."), page);
  auto* field0_row = new QHBoxLayout;
  field0_row->addWidget(txtField0_, 1);
  field0_row->addWidget(cmdBrowse0_);
  page_layout->addWidget(lblField0_);
  page_layout->addLayout(field0_row);

  // The stacked widget holds the reports page at index 0 and the code page at index 1; showPage
  // switches it together with the tab.
  pages_ = new QStackedWidget(page);
  auto* reports = new QWidget(pages_);
  auto* reports_layout = new QVBoxLayout(reports);
  reports_layout->setContentsMargins(0, 0, 0, 0);
  fraExists_ = new QGroupBox(QStringLiteral("This File Exists!"), reports);
  auto* exists_layout = new QHBoxLayout(fraExists_);
  const char* const if_exists[] = {"Over&write", "&Append", "A&uto-Rename"};
  // The position of each button in the array is its IfExists value: 0 overwrite, 1 append, 2
  // auto-rename.
  for (int k = 0; k < 3; ++k) {
    auto* choice = new QRadioButton(QString::fromLatin1(if_exists[k]), fraExists_);
    optIfExists_[static_cast<std::size_t>(k)] = choice;
    exists_layout->addWidget(choice);
    // toggled fires for the button going off as well as for the one going on, so only on writes;
    // loading_ keeps load from writing the value it is showing back into the options.
    connect(choice, &QRadioButton::toggled, this, [this, k](bool on) {
      if (on && !loading_) app_.options.IfExists = k;
    });
  }
  reports_layout->addWidget(fraExists_);
  reports_layout->addStretch();

  auto* code = new QWidget(pages_);
  auto* code_layout = new QGridLayout(code);
  code_layout->setContentsMargins(0, 0, 0, 0);
  auto* lblInteraction = new QLabel(QStringLiteral("&Interaction with VB after Code Generation"), code);
  cboInteraction_ = new QComboBox(code);
  for (const std::string& name : app_.vocabulary.VBInteractionNames) cboInteraction_->addItem(ToQString(name));
  lblInteraction->setBuddy(cboInteraction_);
  auto* lblCommandLine = new QLabel(QStringLiteral("S&witches to use on VB Command Line "), code);
  txtCommandLine_ = new QLineEdit(code);
  lblCommandLine->setBuddy(txtCommandLine_);
  fraVersion_ = new QGroupBox(QStringLiteral("VB Version"), code);
  auto* version_layout = new QGridLayout(fraVersion_);
  // Button positions 0 to 3 stand for target versions 3 to 6 (3, 4-16, 4-32, 5), and position 4 is
  // Visual Basic 6.
  const char* const versions[] = {"Visual Basic &3", "Visual Basic &4-16", "&Visual Basic 4-32", "Visual Basic &5",
                                  "Visual Basic &6"};
  for (int k = 0; k < 5; ++k) {
    auto* choice = new QRadioButton(QString::fromLatin1(versions[k]), fraVersion_);
    optVersion_[static_cast<std::size_t>(k)] = choice;
    // Two buttons per grid row: k / 2 is the row and k % 2 the column, so the five buttons fill
    // rows 0, 0, 1, 1 and 2.
    version_layout->addWidget(choice, k / 2, k % 2);
    // VB6 reads and writes the project files of VB5: it is version 6 too.
    connect(choice, &QRadioButton::toggled, this, [this, k](bool on) {
      // Examples: k 0 gives version 3, k 2 gives 5 (4-32), k 3 gives 6 (VB5), and k 4 gives 6 with
      // the VB6 mark.
      if (on && !loading_) versionChosen(k == 4 ? 6 : k + 3, k == 4);
    });
  }
  auto* lblExe = new QLabel(QStringLiteral("New E&xecutable"), code);
  txtExe_ = new QLineEdit(code);
  lblExe->setBuddy(txtExe_);
  // The filter sends a double click on the executable field to runExecutable; see eventFilter.
  txtExe_->installEventFilter(this);
  cmdBrowseExe_ = new QPushButton(QStringLiteral("..."), code);
  chkPrompt_ = new QCheckBox(QStringLiteral("&Prompt before overwrite"), code);
  chkExeSize_ = new QCheckBox(QStringLiteral("Report New EXE &Size"), code);
  code_layout->addWidget(lblInteraction, 0, 0, 1, 2);
  code_layout->addWidget(cboInteraction_, 1, 0, 1, 2);
  code_layout->addWidget(lblCommandLine, 2, 0, 1, 2);
  code_layout->addWidget(txtCommandLine_, 3, 0, 1, 2);
  code_layout->addWidget(fraVersion_, 4, 0, 1, 2);
  code_layout->addWidget(lblExe, 5, 0, 1, 2);
  code_layout->addWidget(txtExe_, 6, 0);
  code_layout->addWidget(cmdBrowseExe_, 6, 1);
  code_layout->addWidget(chkPrompt_, 7, 0, 1, 2);
  code_layout->addWidget(chkExeSize_, 8, 0, 1, 2);
  code_layout->setColumnStretch(0, 1);
  pages_->addWidget(reports);
  pages_->addWidget(code);
  page_layout->addWidget(pages_, 1);
  // One box for both pages: showPage gives it the page's caption and links it to LoadViewer on
  // page 0 and RetainCode on page 1.
  chkOption_ = new QCheckBox(page);
  page_layout->addWidget(chkOption_);

  cmdGenerate_ = new QPushButton(this);
  // As the default button, Enter in the dialog presses Generate.
  cmdGenerate_->setDefault(true);
  cmdOptions_ = new QPushButton(QStringLiteral("Change &Options"), this);
  cmdDirectories_ = new QPushButton(QStringLiteral("C&hange Directories"), this);
  cmdHelp_ = new QPushButton(QStringLiteral("Help"), this);
  cmdDone_ = new QPushButton(QStringLiteral("&Done"), this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {cmdGenerate_, cmdOptions_, cmdDirectories_, cmdHelp_, cmdDone_})
    buttons->addWidget(button);
  buttons->addStretch();

  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->setSpacing(0);
  left->addWidget(tabs_);
  left->addWidget(page, 1);
  body->addLayout(left, 1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblInfo_);
  layout->addWidget(lblPlaces_);
  layout->addLayout(body, 1);
  // Room for about 48 average characters, so a full path is readable.
  txtField0_->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  for (QPushButton* browse : {cmdBrowse0_, cmdBrowseExe_})
    browse->setFixedWidth(fontMetrics().horizontalAdvance(browse->text()) + fontMetrics().averageCharWidth() * 4);

  // Every tab change reaches showPage, including the one load makes with setCurrentIndex.
  connect(tabs_, &QTabBar::currentChanged, this, &GenerateDialog::showPage);
  connect(txtField0_, &QLineEdit::textChanged, this, &GenerateDialog::field0Changed);
  connect(txtExe_, &QLineEdit::textChanged, this, &GenerateDialog::exeChanged);
  connect(txtCommandLine_, &QLineEdit::textChanged, this, &GenerateDialog::commandLineChanged);
  // The index is -1 when the list has no current item; interactionChanged ignores that.
  connect(cboInteraction_, &QComboBox::currentIndexChanged, this, &GenerateDialog::interactionChanged);
  connect(chkPrompt_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) app_.options.CodeOverWritePrompt = on ? 1 : 0;
  });
  connect(chkExeSize_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) app_.options.ReportEXESize = on ? 1 : 0;
  });
  connect(chkOption_, &QCheckBox::toggled, this, &GenerateDialog::optionToggled);
  connect(cmdBrowse0_, &QPushButton::clicked, this, [this] { browse(0); });
  connect(cmdBrowseExe_, &QPushButton::clicked, this, [this] { browse(1); });
  connect(cmdGenerate_, &QPushButton::clicked, this, &GenerateDialog::generate);
  connect(cmdHelp_, &QPushButton::clicked, this, &GenerateDialog::help);
  connect(cmdOptions_, &QPushButton::clicked, this, &GenerateDialog::changeOptions);
  connect(cmdDirectories_, &QPushButton::clicked, this, &GenerateDialog::changeDirectories);
  // The choice is set before reject, which goes through done(); done then keeps it and quits the
  // loop.
  connect(cmdDone_, &QPushButton::clicked, this, [this] {
    choice_ = GenerateChoice::Done;
    reject();
  });
  // Gives page 0 its captions and field before the first load.
  showPage(0);
}

GenerateDialog::~GenerateDialog() = default;

// Maps versions 3 to 6 onto button positions 0 to 3; any other number gives nullptr, and the VB6
// button is reached only through vb6Choice.
QRadioButton* GenerateDialog::versionChoice(int version) const {
  if (version < 3 || version > 6) return nullptr;
  return optVersion_[static_cast<std::size_t>(version - 3)];
}

// loading_ stays set while the controls are filled, so none of their change handlers writes into
// the options or reacts to what load itself shows.
void GenerateDialog::load(const GenerateForm& form) {
  loading_ = true;
  const Options& o = app_.options;
  texts_ = {form.PageText[0], form.PageText[1]};
  exe_ = form.ExePath;
  target_version_ = form.TargetVersion;
  // The VB6 mark counts only together with version 6; with any other version it is dropped.
  target_vb6_ = form.TargetVersion == 6 && form.TargetVb6;
  default_new_project_dir_ = form.DefaultNewProjectDir;
  string_matching_available_ = form.StringMatchingAvailable;
  lblInfo_->setText(ToQString(form.Info));
  showPlaces();
  SetFieldBytes(txtExe_, exe_);
  // An out-of-range VBInteraction shows item 0, and the option itself is not changed because
  // loading_ is set.
  cboInteraction_->setCurrentIndex(o.VBInteraction >= 0 && o.VBInteraction < cboInteraction_->count() ? o.VBInteraction
                                                                                                      : 0);
  SetFieldBytes(txtCommandLine_, o.VBCommandLine);
  // The command line can be edited only with item 1, "Command Line".
  txtCommandLine_->setEnabled(o.VBInteraction == 1);
  // For a version outside 3 to 6 without the VB6 mark, no version button is set here.
  if (QRadioButton* version = target_vb6_ ? vb6Choice() : versionChoice(target_version_)) version->setChecked(true);
  // An IfExists outside 0 to 2 sets none of the three buttons.
  if (o.IfExists >= 0 && o.IfExists < 3) optIfExists_[static_cast<std::size_t>(o.IfExists)]->setChecked(true);
  chkPrompt_->setChecked(o.CodeOverWritePrompt != 0);
  chkExeSize_->setChecked(o.ReportEXESize != 0);
  // Cleared so that choice() reports only what the person does after this load.
  choice_.reset();
  // loading_ is cleared before the page is shown; showPage guards the page's box by itself.
  loading_ = false;
  // Any Page other than 1 shows the reports page.
  const int shown = form.Page == 1 ? 1 : 0;
  // setCurrentIndex emits currentChanged only when the index changes, so with the same tab
  // showPage is called directly; either way field 0 shows the text just loaded.
  if (tabs_->currentIndex() != shown)
    tabs_->setCurrentIndex(shown);  // shows the page
  else
    showPage(shown);
}

// Only the dialog's own state goes back to the form; option values were already written to
// app_.options as each control changed.
void GenerateDialog::store(GenerateForm& form) const {
  form.Page = page_;
  form.PageText[0] = texts_[0];
  form.PageText[1] = texts_[1];
  form.ExePath = exe_;
  form.TargetVersion = target_version_;
  form.TargetVb6 = target_vb6_;
  form.DefaultNewProjectDir = default_new_project_dir_;
  form.StringMatchingAvailable = string_matching_available_;
}

// Loads the form, brings the window back from minimized and to the front, then blocks in a local
// event loop that done() or a minimize quits.
GenerateChoice GenerateDialog::ask(GenerateForm& form) {
  load(form);
  // Clears only the minimized flag, leaving any other window state as it was.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  txtField0_->setFocus();
  // loop_ points at this loop only while it runs, so done() and changeEvent can quit it and do
  // nothing at other times.
  QEventLoop loop;
  loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  store(form);
  // Answers Done when the loop ended without any choice being recorded.
  return choice_.value_or(GenerateChoice::Done);
}

// Every way of closing ends here: accept from Generate, reject from Done or Escape, and the close
// button; a close that set no choice answers Done.
void GenerateDialog::done(int result) {
  if (!choice_) choice_ = GenerateChoice::Done;
  QDialog::done(result);
  // The loop is quit after the dialog has hidden, so ask returns with the window already gone.
  if (loop_ != nullptr) loop_->quit();
}

void GenerateDialog::showPage(int page) {
  page_ = page == 1 ? 1 : 0;
  const GeneratePageTexts& texts = GeneratePage(page_);
  lblField0_->setText(QString::fromLatin1(texts.FieldCaption));
  cmdGenerate_->setText(QString::fromLatin1(texts.GenerateCaption));
  // showPage also runs inside load, where loading_ is already set, so the earlier value is
  // restored instead of being cleared.
  const bool was_loading = loading_;
  loading_ = true;
  chkOption_->setText(QString::fromLatin1(texts.OptionCaption));
  // loading_ keeps optionToggled from writing this value back into the options.
  chkOption_->setChecked((page_ == 1 ? app_.options.RetainCode : app_.options.LoadViewer) != 0);
  loading_ = was_loading;
  pages_->setCurrentIndex(page_);
  // page_ is updated before the text is set, so the textChanged this causes lands in field0Changed
  // for the right page's slot and leaves its bytes unchanged.
  SetFieldBytes(txtField0_, texts_[static_cast<std::size_t>(page_)]);
  // Called here as well because textChanged does not fire when the new page's text equals the old
  // one.
  updateExistsFrame();
}

void GenerateDialog::field0Changed(const QString& text) {
  // Saves the edit into the current page's slot and checks again whether the report file exists.
  KeepBytes(texts_[static_cast<std::size_t>(page_)], text);
  updateExistsFrame();
}

void GenerateDialog::exeChanged(const QString& text) { KeepBytes(exe_, text); }

// The frame is shown only on the reports page and only while a file exists at the report path; on
// page 1 it is always hidden.
void GenerateDialog::updateExistsFrame() { fraExists_->setVisible(page_ == 0 && FileExists(texts_[0])); }

void GenerateDialog::commandLineChanged(const QString& text) {
  // Text set by load or changeOptions is not stored back into the options.
  if (loading_) return;
  KeepBytes(app_.options.VBCommandLine, text);
  adjustCommandLine();
}

// When AdjustedCommandLine changes the text, setting the field re-enters commandLineChanged, which
// stores the new text and calls this again; that repeats until the result equals the stored line,
// for example "/m" with VB3 becoming "/m $Project" followed by the executable.
void GenerateDialog::adjustCommandLine() {
  const Options& o = app_.options;
  const std::string adjusted = AdjustedCommandLine(o.VBCommandLine, o.VBInteraction, target_version_, exe_);
  if (adjusted != o.VBCommandLine) SetFieldBytes(txtCommandLine_, adjusted);  // stored by the change it makes
}

void GenerateDialog::interactionChanged(int index) {
  // Nothing is written while loading, or for the -1 index of an empty list.
  if (loading_ || index < 0) return;
  app_.options.VBInteraction = index;
  txtCommandLine_->setEnabled(index == 1);
}

void GenerateDialog::versionChosen(int version, bool vb6) {
  target_version_ = version;
  target_vb6_ = vb6;
  // Only the two VB4 buttons (4 for 16-bit, 5 for 32-bit) record VB4Bits; the other versions leave
  // it as it was.
  if (version == 4 || version == 5) app_.options.VB4Bits = version;
  // Only choosing VB3 completes the command line; other versions leave it alone.
  if (version == 3) adjustCommandLine();
}

void GenerateDialog::optionToggled(bool checked) {
  if (loading_) return;
  (page_ == 1 ? app_.options.RetainCode : app_.options.LoadViewer) = checked ? 1 : 0;
}

void GenerateDialog::browse(int index) {
  // The dialog's frame rectangle is converted to twips at its screen's DPI, and its left and top
  // position the chooser.
  const TwipsRect place = RectToTwips(frameGeometry(), DpiOf(screen()));
  // A reference to the executable path or to the current page's text, so the chosen path is stored
  // in place.
  std::string& text = index == 1 ? exe_ : texts_[static_cast<std::size_t>(page_)];
  const int kind = index == 1 ? kExeBrowseKind : GeneratePage(page_).BrowseKind;
  // Only the file name part of the current text is proposed; an empty answer means the person
  // cancelled, and the field is left as it was.
  const std::string chosen = GetDirOrFileProposing(app_, host_, kind, FileNamePart(text), place.Left, place.Top);
  if (chosen.empty()) return;
  text = chosen;
  // Setting the field raises textChanged, and KeepBytes then finds the text equal to the stored
  // bytes.
  SetFieldBytes(field(index), chosen);
}

void GenerateDialog::generate() {
  // The check runs on a copy of the current fields, so a refusal changes nothing in the dialog's
  // state.
  GenerateForm form;
  store(form);
  const int refused = RefusedGenerateField(app_, host_, form);
  // A refused index names the field (0 or 1, through field()) that gets the focus; the dialog
  // stays open and records no choice.
  if (refused >= 0) {
    field(refused)->setFocus();
    return;
  }
  // The answer depends on the page, and accept closes through done(), which quits ask's loop.
  choice_ = page_ == 1 ? GenerateChoice::Code : GenerateChoice::Reports;
  accept();
}

// The options of the page: the code options (without the analysis mode,
// which the analysis has used) or the report options. The controls that
// show options the dialog shares follow what was stored.
void GenerateDialog::changeOptions() {
  bool debug_changed = false;
  if (page_ == 1) {
    CodeOptionsSetup setup;
    setup.FromGenerate = true;
    setup.StringMatchingAvailable = string_matching_available_;
    CodeOptionsDialog dialog(app_, host_, setup, this);
    // A cancelled options dialog leaves every control as it was.
    if (!dialog.run()) return;
    debug_changed = dialog.debugModeChanged();
  } else {
    ReportOptionsDialog dialog(app_, host_, this);
    if (!dialog.run()) return;
  }
  const Options& o = app_.options;
  // While the shared controls take the stored values, loading_ stops their handlers from writing
  // those values back.
  loading_ = true;
  cboInteraction_->setCurrentIndex(o.VBInteraction >= 0 && o.VBInteraction < cboInteraction_->count() ? o.VBInteraction
                                                                                                      : 0);
  SetFieldBytes(txtCommandLine_, o.VBCommandLine);
  txtCommandLine_->setEnabled(o.VBInteraction == 1);
  chkPrompt_->setChecked(o.CodeOverWritePrompt != 0);
  chkOption_->setChecked((page_ == 1 ? o.RetainCode : o.LoadViewer) != 0);
  loading_ = false;
  // Only a HostWindows host with a main window gets its caption refreshed; with any other host a
  // changed debug mode shows nothing here.
  if (debug_changed)
    if (auto* windows = dynamic_cast<HostWindows*>(&host_); windows != nullptr && windows->mainWindow() != nullptr)
      windows->mainWindow()->showCaption();
}

// The default directories, then the fields that were in the page's
// default directory move to its new one.
void GenerateDialog::changeDirectories() {
  Options& o = app_.options;
  // Code generation points NewProject at the copy it made; the dialog
  // shows the person's default.
  if (!default_new_project_dir_.empty()) o.Dirs[DirNewProject] = default_new_project_dir_;
  // Page 1 tracks the new project directory and page 0 the report directory.
  const int dir = page_ == 1 ? DirNewProject : DirReport;
  // Resolves a directory entry against the Project directory, so the comparison and the new path
  // both use full directories.
  auto resolved = [&](int index) { return ResolveProjectDir(o.Dirs[DirProject], o.Dirs[static_cast<std::size_t>(index)]); };
  // Taken before the dialog opens, because after OK the entry holds the new directory.
  const std::string remembered = resolved(dir);
  DirectoriesDialog dialog(app_, host_, this);
  if (!dialog.run()) return;
  // Keeps the new project directory the person chose after OK, so store hands it back in the form.
  default_new_project_dir_ = o.Dirs[DirNewProject];
  showPlaces();
  std::string& text = texts_[static_cast<std::size_t>(page_)];
  // A text is moved only when it starts with the old directory; then the new directory is joined
  // with its file name, for example base/Sample.txt with old base/ and new base/reports/ becomes
  // base/reports/Sample.txt.
  if (!remembered.empty() && text.compare(0, remembered.size(), remembered) == 0) {
    text = resolved(dir) + FileNamePart(text);
    SetFieldBytes(txtField0_, text);
  }
  // The executable is moved on page 1 only, when it was in the old new-project directory, and it
  // goes to the NewEXE directory rather than the page's directory.
  if (page_ == 1 && !remembered.empty() && exe_.compare(0, remembered.size(), remembered) == 0) {
    exe_ = resolved(DirNewEXE) + FileNamePart(exe_);
    SetFieldBytes(txtExe_, exe_);
  }
}

void GenerateDialog::showPlaces() {
  QStringList lines;
  for (const std::string& line : GeneratePlacesLines(app_.options)) lines << ToQString(line);
  // One line per entry, so the label shows the options file and the temporary directory on
  // separate lines.
  lblPlaces_->setText(lines.join('\n'));
}

void GenerateDialog::help() {
  // Without a help file the request does nothing; the topic depends on the current page.
  if (app_.HelpAvailable) host_.ShowHelp(app_.HelpDir + "TRIMLX.HLP", GeneratePage(page_).HelpTopic);
}

void GenerateDialog::runExecutable() {
  // Nothing starts for an empty path or for a file that does not exist, and nothing is said.
  if (!exe_.empty() && FileExists(exe_)) run_program_(exe_);
}

void GenerateDialog::changeEvent(QEvent* event) {
  // The base handler runs first; a minimize during ask then answers Minimized and quits the loop
  // without hiding the dialog, while outside ask loop_ is null and nothing else happens.
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && loop_ != nullptr) {
    choice_ = GenerateChoice::Minimized;
    loop_->quit();
  }
}

bool GenerateDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event is still passed on after the program starts, so the line edit handles the double
  // click as usual.
  if (watched == txtExe_ && event->type() == QEvent::MouseButtonDblClick) runExecutable();
  return QDialog::eventFilter(watched, event);
}

}  // namespace tlx
