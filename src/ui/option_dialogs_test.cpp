// Tests of the option dialogs, driven as a person would: fields typed,
// boxes clicked, OK or Cancel pressed. What OK stores is read back from the
// options file. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <set>
#include <sstream>

#include "app/app_state.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "app/vocabulary.h"
#include "ui/code_options_dialog.h"
#include "ui/directories_dialog.h"
#include "ui/general_options_dialog.h"
#include "ui/item_settings_dialog.h"
#include "ui/report_options_dialog.h"
#include "ui/xref_options_dialog.h"
#include "ui/qt_text.h"

namespace {

using tlx::App;
using tlx::Options;

// A click on a choice or box, on its indicator.
void ClickOn(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Focus comes first so focus-following dialogs see the field as current; select and Delete empty
// it before the new text is typed.
void TypeInto(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// Read in binary so line ends arrive as written; FileLines strips any '\r'.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// init rebuilds app, host and options before every slot, so no test sees another's changes.
class OptionDialogsTest : public QObject {
  Q_OBJECT

  App app;
  // The scripted host records messages, beeps, file requests, inputs and help topics, and answers
  // from its queued lists.
  tlx::ScriptedHost host;
  QTemporaryDir dir;
  std::string base;
  // before holds the options as init read them, the baseline for "nothing changed" and for Stored.
  Options before;

  // The lines of the options file written from options: "[Section]Key=value".
  std::set<std::string> FileLines(const Options& options) {
    // The options are written from a copy because GetPut_CFG takes a non-const record.
    const std::string ini = base + "/written.ini";
    QFile::remove(QString::fromStdString(ini));
    Options copy = options;
    if (!tlx::GetPut_CFG(tlx::CfgMode::Write, ini, copy, app.machine)) return {};
    std::set<std::string> lines;
    std::string section;
    std::istringstream in(ReadText(ini));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // A section header is remembered and put in front of each later line, giving entries such as
      // "[General]ErrorBeep=Yes".
      if (!line.empty() && line.front() == '[') section = line;
      else if (!line.empty()) lines.insert(section + line);
    }
    return lines;
  }

  // What the options file holds now that it did not hold before the dialog,
  // read back: the options are written, read into a fresh record and
  // written again, so only what survives the file counts.
  std::set<std::string> Stored() {
    // Write, read into a fresh record, write again: a value the file cannot keep drops out; the
    // marker strings tell a failed write or read apart from an empty change set.
    const std::string ini = base + "/stored.ini";
    QFile::remove(QString::fromStdString(ini));
    Options written = app.options;
    if (!tlx::GetPut_CFG(tlx::CfgMode::Write, ini, written, app.machine)) return {"(not written)"};
    Options read;
    if (!tlx::GetPut_CFG(tlx::CfgMode::Read, ini, read, app.machine)) return {"(not read)"};
    const std::set<std::string> old_lines = FileLines(before), new_lines = FileLines(read);
    std::set<std::string> changed;
    for (const std::string& line : new_lines)
      if (!old_lines.count(line)) changed.insert(line);
    return changed;
  }

 private slots:
  void init() {
    // A fresh App with its vocabulary filled, so the captions the tests compare come from the same
    // vocabulary.
    app = App{};
    tlx::FillVocabulary(app.vocabulary);
    host = tlx::ScriptedHost{};
    base = tlx::FromQString(dir.path());
    for (const char* sub : {"prog/odf", "start", "temp", "other"}) QDir(dir.path()).mkpath(sub);
    app.machine.ProgramDir = base + "/prog/";
    app.machine.StartDir = base + "/start/";
    app.machine.TempDir = base + "/temp/";
    const std::string ini = base + "/TRIMLX.INI";
    QFile::remove(QString::fromStdString(ini));
    // The INI is removed first, so this read must succeed and leave app.options at their defaults.
    QVERIFY(tlx::GetPut_CFG(tlx::CfgMode::Read, ini, app.options, app.machine));
    // Turned off before before is taken, so dialogs open centred and this setting never shows up
    // as a change.
    app.options.SlideCallingWindow = 0;
    before = app.options;
  }

  // --- Default directories ---

  void directoriesShowTheirCaptionsAndFollowTheFocus() {
    tlx::DirectoriesDialog dialog(app, host);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Set Default Directories"));
    QCOMPARE(dialog.fieldLabel(2)->text(), QString("New E&xecutable"));
    QCOMPARE(dialog.noteLabel()->text(),
             QString("Note: \"$PROJECT\" works as an alias for the directory of the project being analyzed."));
    QCOMPARE(dialog.field(0)->text(), QString::fromStdString(base + "/temp/"));
    // Making the dialog active lets focus changes reach it under the offscreen platform.
    QApplication::setActiveWindow(&dialog);
    dialog.field(3)->setFocus();
    // The list follows the field with the focus: field 3 holds the temp directory, shown without
    // its trailing separator.
    QCOMPARE(dialog.listLabel()->text(), QString("Set Report Directory"));
    QCOMPARE(dialog.shownDirectory(), base + "/temp");
    QVERIFY(dialog.freeLabel()->text().endsWith(" KB Free"));
    // The list goes into the directory and puts it into the field.
    const QList<QListWidgetItem*> other = dialog.directoryList()->findItems("other", Qt::MatchExactly);
    QVERIFY(other.isEmpty());  // temp has no subdirectory
    dialog.directoryList()->setCurrentRow(0);
    // The signal is emitted directly; item 0, "..", moves up to base and writes base plus a
    // separator into field 3.
    emit dialog.directoryList()->itemActivated(dialog.directoryList()->item(0));  // ".."
    QCOMPARE(dialog.shownDirectory(), base);
    QCOMPARE(dialog.field(3)->text(), QString::fromStdString(base + "/"));
    // A field with the alias leaves the lists where they are.
    TypeInto(dialog.field(1), "$Project/out");
    dialog.field(0)->setFocus();
    QCOMPARE(dialog.listLabel()->text(), QString("Set Temp Directory"));
    QCOMPARE(dialog.shownDirectory(), base + "/temp");
    dialog.field(1)->setFocus();
    QCOMPARE(dialog.listLabel()->text(), QString("Set New Project Directory"));
    QCOMPARE(dialog.shownDirectory(), base + "/temp");
  }

  void directoriesCancelLeavesTheOptions() {
    tlx::DirectoriesDialog dialog(app, host);
    dialog.show();
    TypeInto(dialog.field(0), QString::fromStdString(base + "/other"));
    // The field was edited, yet Cancel leaves every option equal to the baseline.
    ClickOn(dialog.cancelButton());
    QVERIFY(!dialog.isVisible());
    QVERIFY(app.options == before);
  }

  void directoriesOkStoresWithASeparator() {
    tlx::DirectoriesDialog dialog(app, host);
    dialog.show();
    TypeInto(dialog.field(3), QString::fromStdString(base + "/other"));
    TypeInto(dialog.field(1), "$Project/new");
    ClickOn(dialog.okButton());
    QVERIFY(!dialog.isVisible());
    // In the options the directories end in a separator; the stored lines below are written
    // without it.
    QCOMPARE(app.options.Dirs[tlx::DirReport], base + "/other/");
    QCOMPARE(app.options.Dirs[tlx::DirNewProject], std::string("$Project/new/"));
    QCOMPARE(Stored(), (std::set<std::string>{"[Files&Directories]NewProject=$Project/new",
                                              "[Files&Directories]Report=" + base + "/other"}));
    QVERIFY(host.messages.empty());
  }

  void aDirectoryThatFailsKeepsTheFocus() {
    tlx::DirectoriesDialog dialog(app, host);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The dialog must be active before Tab, or leaving the field would not run its check.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Leaving a field for a directory that does not exist asks to create
    // it; No keeps the focus on the field.
    host.message_answers = {tlx::MsgResult::No};
    TypeInto(dialog.field(2), QString::fromStdString(base + "/missing"));
    // Tab leaves the field, which asks about the missing directory; QTRY lets the event loop
    // deliver the message.
    QTest::keyClick(dialog.field(2), Qt::Key_Tab);
    QTRY_COMPARE(host.messages.size(), std::size_t{1});
    QCOMPARE(host.messages[0].Text, base + "/missing does not exist; attempt to create it?");
    QTRY_VERIFY(dialog.field(2)->hasFocus());
    // Illegal characters are refused on OK: the field gets its stored
    // directory back and the focus, and the dialog stays.
    dialog.field(2)->setText(QString::fromStdString(base + "/other"));
    dialog.field(0)->setText(QString::fromStdString(base + "/bad*name"));
    host.messages.clear();
    ClickOn(dialog.okButton());
    // Queued focus changes settle before the dialog's state is checked.
    QCoreApplication::processEvents();
    QVERIFY(dialog.isVisible());
    QCOMPARE(host.messages.size(), std::size_t{1});
    QCOMPARE(host.messages[0].Text, base + "/bad*name contains illegal characters.");
    // The refused field gets the directory stored for it back, temp with its separator.
    QCOMPARE(dialog.field(0)->text(), QString::fromStdString(base + "/temp/"));
    QVERIFY(dialog.field(0)->hasFocus());
    // Even field 2's valid change is not stored: a refused OK stores nothing at all.
    QVERIFY(app.options == before);
    // Yes creates the directory, and OK stores it.
    dialog.field(2)->setText(QString::fromStdString(base + "/missing"));
    // Yes answers the create question on OK, so the directory is made and stored.
    host.message_answers = {tlx::MsgResult::Yes};
    ClickOn(dialog.okButton());
    QVERIFY(!dialog.isVisible());
    QVERIFY(QDir(QString::fromStdString(base + "/missing")).exists());
    QCOMPARE(app.options.Dirs[tlx::DirNewEXE], base + "/missing/");
  }

  // --- General options ---

  void generalOptionsShowTheOptions() {
    // Set before the dialog is built, because it reads its copy at construction.
    app.options.NumRecentFiles = 7;
    app.options.MinHelpWidth = 35;
    tlx::GeneralOptionsDialog dialog(app, host);
    QCOMPARE(dialog.windowTitle(), QString("General Options"));
    // Eleven entries, 0 through 10 files; 7 is shown as "7 Files".
    QCOMPARE(dialog.recentSizeList()->count(), 11);
    QCOMPARE(dialog.recentSizeList()->itemText(10), QString("10 Files"));
    QCOMPARE(dialog.recentSizeList()->currentText(), QString("7 Files"));
    QCOMPARE(dialog.updatingList()->currentText(), QString("Normal"));
    // "&&" shows one ampersand; a single "&" marks the shortcut letter.
    QCOMPARE(dialog.checkBox(0)->text(), QString("Beep on &Errors && for Attention"));
    QCOMPARE(dialog.checkBox(6)->text(), QString("&Always use Windows common dialogs"));
    QCOMPARE(dialog.helpWidthLabel()->text(), QString("35% of Screen"));
    QCOMPARE(dialog.helpWidthBar()->minimum(), 1);
    QCOMPARE(dialog.helpWidthBar()->pageStep(), 5);
    // The label follows the bar as it moves.
    dialog.helpWidthBar()->setValue(40);
    QCOMPARE(dialog.helpWidthLabel()->text(), QString("40% of Screen"));
    QVERIFY(dialog.debugChoice(0)->isChecked());
    // Without the help file there is no help.
    QVERIFY(!dialog.helpButton()->isEnabled());
    app.HelpAvailable = true;
    tlx::GeneralOptionsDialog helped(app, host);
    QVERIFY(helped.helpButton()->isEnabled());
  }

  void generalOptionsCancelAndOk() {
    {
      tlx::GeneralOptionsDialog dialog(app, host);
      dialog.show();
      ClickOn(dialog.checkBox(0));
      dialog.recentSizeList()->setCurrentIndex(9);
      ClickOn(dialog.debugChoice(2));
      ClickOn(dialog.cancelButton());
      QVERIFY(app.options == before);
    }
    tlx::GeneralOptionsDialog dialog(app, host);
    dialog.show();
    ClickOn(dialog.checkBox(0));             // ErrorBeep on
    ClickOn(dialog.checkBox(3));             // ShowPaths off
    dialog.updatingList()->setCurrentIndex(0);
    dialog.recentSizeList()->setCurrentIndex(9);
    dialog.helpWidthBar()->setValue(60);
    ClickOn(dialog.debugChoice(2));
    TypeInto(dialog.debugFileField(1), QString::fromStdString(base + "/b.txt"));
    ClickOn(dialog.okButton());
    QVERIFY(!dialog.isVisible());
    // These flags tell the caller what needs redoing after OK.
    QVERIFY(dialog.recentFilesChanged());
    QVERIFY(dialog.debugModeChanged());
    // Index 0 of the updating list stores ProgressLevel 0, written as StatusUpdating=Minimal.
    QCOMPARE(app.options.ProgressLevel, 0);
    // Only keys that differ from the baseline appear; NumRecentFiles=9 comes from index 9.
    QCOMPARE(Stored(), (std::set<std::string>{
                           "[General]StatusUpdating=Minimal", "[General]ErrorBeep=Yes", "[General]ShowPaths=No",
                           "[General]MinHelpWidth=60", "[General]DebugMode=2", "[General]NumRecentFiles=9",
                           "[Files&Directories]BatchDebugOutput=" + base + "/b.txt"}));
  }

  void generalOptionsOkWithoutChangesChangesNothing() {
    tlx::GeneralOptionsDialog dialog(app, host);
    dialog.show();
    ClickOn(dialog.okButton());
    QVERIFY(!dialog.recentFilesChanged());
    QVERIFY(!dialog.debugModeChanged());
    // No control changed, so each Store helper leaves its option as read.
    QVERIFY(app.options == before);
  }

  void generalOptionsBrowseForTheDebugFile() {
    host.file_answers = {base + "/dbg.txt"};
    tlx::GeneralOptionsDialog dialog(app, host);
    dialog.show();
    // Browse asks the host for a file with its own title and puts the answer in the field; the
    // options stay as they were until OK.
    ClickOn(dialog.browseButton(0));
    QCOMPARE(host.file_requests.size(), std::size_t{1});
    QCOMPARE(host.file_requests[0].Title, std::string("Debug Output File"));
    QCOMPARE(dialog.debugFileField(0)->text(), QString::fromStdString(base + "/dbg.txt"));
    QVERIFY(app.options == before);
  }

  // --- Code options ---

  void codeOptionsTabsAndHelp() {
    // The default setup enables the analysis mode frame and disables the assertion button.
    tlx::CodeOptionsDialog dialog(app, host, tlx::CodeOptionsSetup{});
    QCOMPARE(dialog.windowTitle(), QString("Code Options"));
    const QStringList tabs = {"Project", "VB Interaction", "Reordering", "Debug Code", "A && M"};
    QCOMPARE(dialog.tabs()->count(), 5);
    for (int i = 0; i < 5; ++i) QCOMPARE(dialog.tabs()->tabText(i), tabs[i]);
    QCOMPARE(dialog.projectBox(3)->text(), QString("Fi&x Invalid Objects && References"));
    QCOMPARE(dialog.binaryFiles(1)->text(), QString("Convert && Restore"));
    QCOMPARE(dialog.debugHandlingList()->count(), 4);
    QCOMPARE(dialog.debugHandlingList()->itemText(3), QString("Remove"));
    QCOMPARE(dialog.lineSpacingList()->itemText(3), QString("Triple Spaced"));
    QVERIFY(dialog.analysisModeFrame()->isEnabled());
    QVERIFY(!dialog.assertionButton()->isEnabled());
    dialog.show();
    // Help opens the topic of the current tab: tab 2 gives 1612.
    dialog.tabs()->setCurrentIndex(2);
    ClickOn(dialog.helpButton());
    QCOMPARE(host.help_topics.back().second, 1612);
    // From the Generate dialog: no analysis mode, and string matching only
    // when the project has strings.
    tlx::CodeOptionsSetup generate;
    generate.FromGenerate = true;
    generate.StringMatchingAvailable = false;
    tlx::CodeOptionsDialog from_generate(app, host, generate);
    QVERIFY(!from_generate.analysisModeFrame()->isEnabled());
    QVERIFY(!from_generate.advancedBox(1)->isEnabled());
  }

  void codeOptionsCancelAndOk() {
    {
      tlx::CodeOptionsDialog dialog(app, host, tlx::CodeOptionsSetup{});
      dialog.show();
      ClickOn(dialog.projectBox(0));
      dialog.lineSpacingList()->setCurrentIndex(2);
      ClickOn(dialog.cancelButton());
      QVERIFY(app.options == before);
    }
    tlx::CodeOptionsDialog dialog(app, host, tlx::CodeOptionsSetup{});
    dialog.show();
    ClickOn(dialog.projectBox(0));
    // Controls are set directly here instead of clicked; only OK is clicked.
    dialog.analysisMode(2)->setChecked(true);
    dialog.interactionList()->setCurrentIndex(2);
    dialog.binaryFiles(2)->setChecked(true);
    dialog.exeField(6)->setText(QString::fromStdString(base + "/vb5.exe"));
    dialog.reorder(1)->setChecked(true);
    dialog.consolidateBox()->setChecked(true);
    dialog.debugHandlingList()->setCurrentIndex(3);
    dialog.debugMarkingField()->setText("DBG");
    dialog.advancedBox(3)->setChecked(false);
    dialog.lineSpacingList()->setCurrentIndex(1);
    ClickOn(dialog.okButton());
    QVERIFY(!dialog.isVisible());
    QVERIFY(host.messages.empty());  // reordered by type: no advice
    QVERIFY(!dialog.debugModeChanged());
    // Indices become words in the file: analysis mode 2 is Server, interaction 2 LoadProject,
    // binary files 2 Convert&Leave, reorder 1 ByType, line spacing 1 Single, while debug handling
    // 3 stays a number.
    QCOMPARE(Stored(), (std::set<std::string>{
                           "[ProcessOptions]RemoveFiles=Yes", "[ProcessOptions]AnalysisMode=Server",
                           "[ProcessOptions]VBInteraction=LoadProject", "[ProcessOptions]BinaryFiles=Convert&Leave",
                           "[Files&Directories]VB5=" + base + "/vb5.exe", "[ProcessOptions]Reorder=ByType",
                           "[ProcessOptions]OneGlobal=Yes", "[ProcessOptions]DebugStatements=3",
                           "[ProcessOptions]DebugMarkingString=DBG", "[ProcessOptions]Annotate=No",
                           "[ProcessOptions]LineSpacing=Single"}));
  }

  void consolidatingWithoutReorderingByTypeAdvises() {
    app.options.ErrorBeep = 1;
    tlx::CodeOptionsDialog dialog(app, host, tlx::CodeOptionsSetup{});
    dialog.show();
    // Consolidating with reorder 2 brings one FYI message, with a beep because ErrorBeep is 1.
    dialog.reorder(2)->setChecked(true);
    dialog.consolidateBox()->setChecked(true);
    QCOMPARE(host.messages.size(), std::size_t{1});
    QCOMPARE(host.messages[0].Title, std::string("FYI"));
    QVERIFY(host.messages[0].Text.rfind("Note: It's a good idea to reorder by type when consolidating globals;", 0) == 0);
    QCOMPARE(host.beeps, 1);
    dialog.consolidateBox()->setChecked(false);
    // Consolidating again, with reorder 3, adds no further message.
    dialog.reorder(3)->setChecked(true);
    dialog.consolidateBox()->setChecked(true);
    QCOMPARE(host.messages.size(), std::size_t{1});
  }

  void functionKeyTenSetsTheDebugLevel() {
    tlx::CodeOptionsDialog dialog(app, host, tlx::CodeOptionsSetup{});
    dialog.show();
    dialog.tabs()->setCurrentIndex(3);
    // Three answers in order: the level, the debug output path and the batch output path.
    host.input_answers = {"2", base + "/d.txt", base + "/bd.txt"};
    QTest::keyClick(dialog.debugHandlingList(), Qt::Key_F10);
    QCOMPARE(host.inputs.size(), std::size_t{3});
    QCOMPARE(host.inputs[0].Prompt, std::string("Enter debug mode level (0=Off, 1=log problems, 3=log complete parse)"));
    QCOMPARE(host.inputs[0].Title, std::string("Trimlex Pro"));
    QCOMPARE(host.inputs[0].Default, std::string("0"));
    QCOMPARE(host.inputs[1].Prompt, std::string("Debug mode active;enter output path/file"));
    QCOMPARE(host.inputs[2].Prompt, std::string("Enter batchmode output path/file"));
    QVERIFY(app.options == before);  // only OK stores it
    ClickOn(dialog.okButton());
    QVERIFY(dialog.debugModeChanged());
    QCOMPARE(Stored(), (std::set<std::string>{"[General]DebugMode=2",
                                              "[Files&Directories]DebugOutput=" + base + "/d.txt",
                                              "[Files&Directories]BatchDebugOutput=" + base + "/bd.txt"}));
    // A path that fails turns debugging off.
    tlx::CodeOptionsDialog again(app, host, tlx::CodeOptionsSetup{});
    again.show();
    host.inputs.clear();
    // Level 1 with a path that has an illegal character: debugging is turned off, so OK stores
    // DebugMode 0.
    host.input_answers = {"1", base + "/bad*.txt"};
    QTest::keyClick(again.debugHandlingList(), Qt::Key_F10);
    QCOMPARE(host.messages.back().Text, std::string("Invalid path/file; Debug Mode Deactivated"));
    ClickOn(again.okButton());
    QCOMPARE(app.options.DebugMode, 0);
    QVERIFY(again.debugModeChanged());
  }

  // --- Item settings ---

  void itemHandlingGridAndCaptions() {
    // In cellText and choose the first index is the scope (0 private, 1 public, 2 local, going by
    // the tests' own notes) and the second the item kind; choose also takes the choice.
    tlx::ItemSettingsDialog dialog(app, host, tlx::ItemSettingsSetup::Handling);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Handling"));
    QVERIFY(dialog.introLabel()->text().startsWith(
        "These options determine how TLX handles unreferenced items when it creates new copies of your VB code.  "
        "Configure them to ignore, mark, comment out or remove unreferenced items by type and scope.  Select an item"));
    QCOMPARE(dialog.fileTabs()->count(), 7);
    QCOMPARE(dialog.fileTabs()->tabText(0), QString("All Files"));
    QCOMPARE(dialog.fileTabs()->tabText(4), QString("DocObject"));
    QCOMPARE(dialog.localTable()->rowCount(), 3);
    QCOMPARE(dialog.moduleTable()->verticalHeaderItem(6)->text(), QString("Property Procedures"));
    QVERIFY(dialog.markingField()->isVisible());
    QCOMPARE(dialog.markingLabel()->text(), QString("Unreferenced Item Marking String"));
    QVERIFY(dialog.noteLabel()->isVisible());
    QVERIFY(!dialog.overrideBox()->isVisible());
    // The All tab has no N/A cell.
    QCOMPARE(dialog.cellText(0, 7), QString("Remove"));
    QCOMPARE(dialog.moduleTable()->item(0, 0)->text(), QString("Remove"));
    // Module: the public user events cannot occur; Form: public constants.
    dialog.fileTabs()->setCurrentIndex(6);
    QCOMPARE(dialog.cellText(1, 7), QString("N/A"));
    QCOMPARE(dialog.cellText(0, 7), QString("N/A"));
    QCOMPARE(dialog.cellText(1, 0), QString("Remove"));
    // A cell shown as N/A cannot be chosen; choose returns false.
    QVERIFY(!dialog.choose(1, 7, 0));
    QCOMPARE(dialog.overrideBox()->text(),
             QString("Override the \"All File\" settings with these settings when rewriting module files."));
    dialog.fileTabs()->setCurrentIndex(1);
    QCOMPARE(dialog.cellText(1, 0), QString("N/A"));
    QCOMPARE(dialog.moduleTable()->item(0, 0)->text(), QString("N/A"));
    QCOMPARE(dialog.cellText(1, 2), QString("N/A"));
    QCOMPARE(dialog.cellText(1, 4), QString("N/A"));
    QCOMPARE(dialog.cellText(1, 7), QString("Remove"));
    QCOMPARE(dialog.cellText(0, 0), QString("Remove"));
    // Labels are never commented out.
    QVERIFY(!dialog.choose(2, 2, 2));
    QCOMPARE(host.messages.back().Text, std::string("Labels cannot be commented, as code on the same line would be lost."));
    QCOMPARE(dialog.cellText(2, 2), QString("Remove"));
    // Local constants of the All tab accept Comment Out, shown in the local table's first row.
    QVERIFY(dialog.choose(2, 0, 2));
    QCOMPARE(dialog.localTable()->item(0, 0)->text(), QString("Comment Out"));
    // The override box marks the tab.
    dialog.overrideBox()->setChecked(true);
    // The star before the tab name marks a file type whose override is on.
    QCOMPARE(dialog.fileTabs()->tabText(1), QString("*Form"));
    // Set All leaves the N/A cells and the labels as they are.
    host.messages.clear();
    // Set All makes one labels refusal message and leaves the N/A cells at 3.
    dialog.setAll(2);
    QCOMPARE(dialog.cellText(0, 3), QString("Comment Out"));
    QCOMPARE(dialog.cellText(2, 2), QString("Remove"));
    QCOMPARE(host.messages.size(), std::size_t{1});
    QCOMPARE(dialog.grid().Cells[1][1][1], 3);  // Public constants of forms, N/A
  }

  void itemHandlingCancelAndOk() {
    {
      tlx::ItemSettingsDialog dialog(app, host, tlx::ItemSettingsSetup::Handling);
      dialog.show();
      dialog.setAll(0);
      dialog.markingField()->setText("XX");
      ClickOn(dialog.cancelButton());
      QVERIFY(app.options == before);
    }
    tlx::ItemSettingsDialog dialog(app, host, tlx::ItemSettingsSetup::Handling);
    dialog.show();
    dialog.fileTabs()->setCurrentIndex(1);
    dialog.overrideBox()->setChecked(true);
    QVERIFY(dialog.choose(0, 1, 0));  // private variables of forms: Ignore
    dialog.fileTabs()->setCurrentIndex(0);
    QVERIFY(dialog.choose(2, 2, 1));  // labels: Leave and Mark
    dialog.markingField()->setText("XX");
    ClickOn(dialog.okButton());
    // Each grid is stored as one digit per item kind: choose(0, 1, 0) puts 0 at position 1 of
    // FormPrivate, choose(2, 2, 1) puts 1 at position 2 of AllLocal.
    QCOMPARE(Stored(), (std::set<std::string>{"[UnrefAction]FormOverride=Yes", "[UnrefAction]FormPrivate=30333333333",
                                              "[UnrefAction]AllLocal=33133333333", "[UnrefAction]MarkingString=XX"}));
  }

  void itemReportingGrid() {
    tlx::ItemSettingsDialog dialog(app, host, tlx::ItemSettingsSetup::Reporting);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Reporting"));
    QVERIFY(dialog.introLabel()->text().startsWith(
        "These options determine which items are listed by name in the detail sections when TLX generates reports. "
        "You can specify item by type, by scope, and by whether they are referenced or unreferenced.  Select"));
    QVERIFY(!dialog.markingField()->isVisible());
    QCOMPARE(dialog.localTable()->rowCount(), 7);
    QCOMPARE(dialog.localTable()->verticalHeaderItem(5)->text(), QString("$ Literals"));
    // The reporting grid offers other choices than the handling one; its item 4 has only No and
    // Yes.
    QCOMPARE(dialog.cellText(2, 3), QString("Unref Only"));
    QCOMPARE(dialog.cellText(2, 4), QString("No"));
    QCOMPARE(dialog.choices(2, 4), (QStringList{"No", "Yes"}));
    QVERIFY(dialog.choose(2, 5, 1));
    QCOMPARE(dialog.cellText(2, 5), QString("Yes"));
    // Comment Out is no choice here: labels may be listed any way.
    QVERIFY(dialog.choose(2, 2, 3));
    dialog.fileTabs()->setCurrentIndex(5);
    QCOMPARE(dialog.overrideBox()->text(),
             QString("Override the \"All File\" settings with these settings when reporting about class files."));
    ClickOn(dialog.okButton());
    // The two choices show in the one changed string: position 2 holds 3 and position 5 holds 1.
    QCOMPARE(Stored(), (std::set<std::string>{"[ReportItems]AllLocal=22320102222"}));
  }

  // --- Report options ---

  void reportOptionsControls() {
    tlx::ReportOptionsDialog dialog(app, host);
    QCOMPARE(dialog.windowTitle(), QString("Report Options"));
    QCOMPARE(dialog.sectionTabs()->count(), 3);
    QCOMPARE(dialog.sectionTabs()->tabText(2), QString("Procedure Sections"));
    QCOMPARE(dialog.sectionBox(2)->text(), QString("Ref/Unref &Details (Name Lists)"));
    // ProjectSection 6: the summary table and the name lists.
    QVERIFY(!dialog.sectionBox(0)->isChecked());
    QVERIFY(dialog.sectionBox(1)->isChecked());
    QVERIFY(dialog.sectionBox(2)->isChecked());
    dialog.sectionTabs()->setCurrentIndex(1);
    QVERIFY(!dialog.sectionBox(1)->isChecked());
    // Each bar step is a quarter inch: 2 shows 0.5", 3 shows 0.75", the maximum of 10 is 2.5".
    QCOMPARE(dialog.marginLabel(0)->text(), QString("0.5\""));
    dialog.marginBar(1)->setValue(3);
    QCOMPARE(dialog.marginLabel(1)->text(), QString("0.75\""));
    QCOMPARE(dialog.marginBar(0)->maximum(), 10);
    QCOMPARE(dialog.namingList(7)->currentText(), QString("Automatic"));
    QCOMPARE(dialog.namingList(1)->currentText(), QString("Never Show"));
    QCOMPARE(dialog.orientationList()->itemText(1), QString("Landscape"));
  }

  void reportOptionsCancelAndOkWithThePageFromThePrinter() {
    host.printer.Present = true;
    host.printer.Name = "Office";
    host.printer.FontAvailable = true;
    // 0.1 inch per character and 6 lines an inch let the stored columns and rows below be worked
    // out by hand.
    host.printer.CharWidth = 0.1;  // 10 characters an inch
    host.printer.LineHeight = 1.0 / 6;
    host.printer.PrintableWidth = 8;
    host.printer.PrintableHeight = 10.5;
    host.printer.PaperWidth = 8.5;
    host.printer.PaperHeight = 11;
    {
      tlx::ReportOptionsDialog dialog(app, host);
      dialog.show();
      dialog.compactBox()->setChecked(true);
      dialog.orientationList()->setCurrentIndex(1);
      ClickOn(dialog.cancelButton());
      QVERIFY(app.options == before);
    }
    tlx::ReportOptionsDialog dialog(app, host);
    dialog.show();
    dialog.contentBox(1)->setChecked(true);
    dialog.sectionTabs()->setCurrentIndex(1);
    dialog.sectionBox(3)->setChecked(true);
    dialog.sectionTabs()->setCurrentIndex(2);
    dialog.sectionBox(0)->setChecked(true);
    dialog.sectionBox(4)->setChecked(true);
    dialog.compactBox()->setChecked(true);
    dialog.namingList(3)->setCurrentIndex(1);
    // Landscape on an upright page: width and height change places.
    dialog.orientationList()->setCurrentIndex(1);
    ClickOn(dialog.okButton());
    QVERIFY(host.messages.empty());
    QCOMPARE(app.options.TextCols, 95);  // 10.5 inches less two margins of 5 columns
    QCOMPARE(app.options.MarginText, std::string(5, ' '));
    // Module box 3 gives 8; local boxes 0 and 4 give 1 + 16 = 17; naming list 3 at index 1 puts 1
    // in the third digit. Half-inch margins are 5 columns and 3 rows; the landscape height of 8
    // inches gives 48 lines, 42 after the margins.
    QCOMPARE(Stored(), (std::set<std::string>{
                           "[ReportOptions]ProjectFileDetails=Yes", "[ReportOptions]ModuleSection=8",
                           "[ReportOptions]LocalSection=17", "[ReportOptions]Compact=Yes",
                           "[ReportOptions]Naming=0010002", "[ReportOptions]Orientation=Landscape",
                           "[Viewer]MargCols=5", "[Viewer]MargRows=3", "[Viewer]TextCols=95", "[Viewer]TextRows=42",
                           "[Viewer]LinesPerPage=48", "[Viewer]LastDefaultPrinter=Office", "[Viewer]MinMargin=1"}));
  }

  void aFontThePrinterCannotSetIsChosenFirst() {
    host.printer.Present = true;
    host.printer.Name = "Office";
    host.printer.CharWidth = 0.1;
    host.printer.LineHeight = 1.0 / 6;
    host.printer.PrintableWidth = 8;
    host.printer.PrintableHeight = 10.5;
    tlx::ReportOptionsDialog dialog(app, host);
    int asked = 0;
    // The printer cannot set the font at first, so OK asks this chooser; the chosen font then
    // makes FontAvailable true.
    dialog.setFontChooser([&](const tlx::FontSpec& current) -> std::optional<tlx::FontSpec> {
      ++asked;
      tlx::FontSpec chosen = current;
      chosen.Name = "DejaVu Sans Mono";
      host.printer.FontAvailable = true;
      return chosen;
    });
    dialog.show();
    ClickOn(dialog.okButton());
    QCOMPARE(asked, 1);
    QCOMPARE(app.options.ViewerFont.Name, std::string("DejaVu Sans Mono"));
    // Upright this time: 8 inches give 80 columns, less two margins of 5, which is 70.
    QCOMPARE(app.options.TextCols, 70);
    QVERIFY(host.messages.empty());
  }

  // --- Cross-reference options ---

  void xrefOptions() {
    {
      tlx::XRefOptionsDialog dialog(app, host);
      dialog.show();
      // setAll(0, 3) sets every row of column 0; Cancel must drop that too.
      dialog.setAll(0, 3);
      ClickOn(dialog.cancelButton());
      QVERIFY(app.options == before);
    }
    tlx::XRefOptionsDialog dialog(app, host);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Cross-Reference Reporting Options"));
    QCOMPARE(dialog.table()->horizontalHeaderItem(0)->text(), QString("Report References to..."));
    QCOMPARE(dialog.table()->verticalHeaderItem(6)->text(), QString("PropProcs"));
    QCOMPARE(dialog.sectionBox(0)->text(), QString("Procedure (Refers TO) Sections"));
    QVERIFY(dialog.sectionBox(0)->isChecked());
    // AllPublic is set, AllPrivate not.
    QCOMPARE(dialog.cellText(0, 0), QString("Public"));
    QCOMPARE(dialog.cellText(1, 10), QString("Public"));
    dialog.fileTabs()->setCurrentIndex(6);
    QCOMPARE(dialog.cellText(1, 7), QString("N/A"));
    QCOMPARE(dialog.cellText(1, 8), QString("N/A"));
    QCOMPARE(dialog.cellText(0, 7), QString("None"));
    // The N/A rows of the Module tab refuse a choice.
    QVERIFY(!dialog.choose(1, 8, 1));
    dialog.overrideBox()->setChecked(true);
    QCOMPARE(dialog.fileTabs()->tabText(6), QString("*Module"));
    dialog.sectionBox(1)->setChecked(true);
    // Choice 3 stands for both scopes; it shows in column 1, row 0 of the table.
    QVERIFY(dialog.choose(1, 0, 3));  // sections for constants, both scopes
    QCOMPARE(dialog.table()->item(0, 1)->text(), QString("Public and Private"));
    dialog.fileTabs()->setCurrentIndex(0);
    dialog.setAll(0, 2);  // references to every kind: Private only
    QCOMPARE(dialog.cellText(0, 4), QString("Private"));
    ClickOn(dialog.okButton());
    // Each string holds 11 digits for the reference column, then 11 for the section column:
    // setAll(0, 2) fills the first half of AllPrivate with 1s and of AllPublic with 0s, and the
    // module constants choice puts 1 at position 11 of both module strings.
    QCOMPARE(Stored(), (std::set<std::string>{"[CrossReference]ModuleOverride=Yes", "[CrossReference]ModuleSections=01",
                                              "[CrossReference]ModulePublic=0000000000010000000000",
                                              "[CrossReference]ModulePrivate=0000000000010000000000",
                                              "[CrossReference]AllPublic=0000000000011111111111",
                                              "[CrossReference]AllPrivate=1111111111100000000000"}));
  }
};

// QTEST_MAIN runs every private slot, each after init.
QTEST_MAIN(OptionDialogsTest)
#include "option_dialogs_test.moc"
