// Tests of the Generate dialog, driven as a person would: tabs clicked,
// fields typed, buttons pressed. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "app/vocabulary.h"
#include "ui/code_options_dialog.h"
#include "ui/dialog_test_support.h"
#include "ui/directories_dialog.h"
#include "ui/generate_dialog.h"
#include "ui/report_options_dialog.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/qt_text.h"

namespace {

using tlx::GenerateChoice;
using tlx::GenerateDialog;
using tlx::GenerateForm;

// A click on a choice or box, on its indicator.
void ClickOn(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Replaces the whole text: select all, delete, then one key event per character, so each keystroke
// emits textChanged the way typing does.
void TypeInto(QLineEdit* field, const QString& text) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

// Shows core bytes the way the dialog shows them, for comparing with field and label texts.
QString Text(const std::string& bytes) { return tlx::ToQString(bytes); }

}  // namespace

// QtTest calls init before every test, so each test starts with fresh options, a fresh scripted
// host and new paths in the same temporary directory.
class GenerateDialogTest : public QObject {
  Q_OBJECT

  tlx::App app;
  // The scripted host records messages, file chooser requests and help requests, and answers file
  // choosers from file_answers.
  tlx::ScriptedHost host;
  QTemporaryDir dir;
  std::string report, project, exe;

  // A form for the given page with the report, project and executable paths from init and a fixed
  // message for the info label.
  GenerateForm Form(int page = 0) const {
    GenerateForm form;
    form.Page = page;
    form.PageText[0] = report;
    form.PageText[1] = project;
    form.ExePath = exe;
    form.Info = "Trimlex Pro has completed its analysis (elapsed time = 5 seconds).";
    return form;
  }

 private slots:
  void init() {
    app = tlx::App{};
    tlx::FillVocabulary(app.vocabulary);
    host = tlx::ScriptedHost{};
    const std::string base = tlx::FromQString(dir.path());
    report = base + "/Sample.txt";
    project = base + "/new/Sample.vbp";
    exe = base + "/App.exe";
    // The report and executable are removed again before each test, since the exists frame and the
    // double click both depend on whether these files are there.
    QFile::remove(QString::fromStdString(report));
    QFile::remove(QString::fromStdString(exe));
    // The directory the project path points into.
    QDir(dir.path()).mkpath("new");
  }

  void showsItsControlsWithTheirCaptions() {
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    QCOMPARE(dialog.windowTitle(), QString("Generate Reports & Code"));
    QCOMPARE(dialog.infoLabel()->text(), QString("Trimlex Pro has completed its analysis (elapsed time = 5 seconds)."));
    QCOMPARE(dialog.tabs()->tabText(0), QString("Generate &Reports"));
    QCOMPARE(dialog.tabs()->tabText(1), QString("Generate &Code"));
    QCOMPARE(dialog.fieldLabel()->text(), QString("&Name of Report File to Generate"));
    QCOMPARE(dialog.generateButton()->text(), QString("&Generate Report"));
    QCOMPARE(dialog.pageOptionBox()->text(), QString("Load R&eport Viewer when done"));
    QCOMPARE(dialog.field(0)->text(), Text(report));
    QCOMPARE(dialog.existsFrame()->title(), QString("This File Exists!"));
    QCOMPARE(dialog.ifExistsChoice(2)->text(), QString("A&uto-Rename"));
    QCOMPARE(dialog.interactionList()->count(), 5);
    QCOMPARE(dialog.interactionList()->itemText(1), QString("Command Line"));
    QCOMPARE(dialog.versionChoice(5)->text(), QString("&Visual Basic 4-32"));
    QCOMPARE(dialog.versionFrame()->title(), QString("VB Version"));
    QCOMPARE(dialog.doneButton()->text(), QString("&Done"));
    QVERIFY(dialog.optionsButton()->isEnabled());
    QVERIFY(dialog.directoriesButton()->isEnabled());
    QCOMPARE(dialog.optionsButton()->text(), QString("Change &Options"));
    QCOMPARE(dialog.directoriesButton()->text(), QString("C&hange Directories"));

    dialog.show();
    // Changing the tab emits currentChanged, which rebuilds the captions and field 0 for the code
    // page.
    dialog.tabs()->setCurrentIndex(1);
    QCOMPARE(dialog.fieldLabel()->text(), QString("&New Project Directory && File"));
    QCOMPARE(dialog.generateButton()->text(), QString("&Generate Code"));
    QCOMPARE(dialog.pageOptionBox()->text(), QString("R&etain new code after compile"));
    QCOMPARE(dialog.field(0)->text(), Text(project));
    QVERIFY(dialog.field(1)->isVisible());
    QVERIFY(!dialog.existsFrame()->isVisible());
    // The form leaves TargetVersion unset, and the dialog shows the Visual Basic 5 button (version
    // 6) checked.
    QVERIFY(dialog.versionChoice(6)->isChecked());
    // Alt and the tab's access key go back to the reports page.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // "Generate &Reports" gives the first tab the access key R.
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(dialog.page(), 0);
    QVERIFY(!dialog.field(1)->isVisible());
  }

  void generateWithAnEmptyReportNameKeepsTheDialogOpen() {
    GenerateDialog dialog(app, host);
    GenerateForm form = Form();
    form.PageText[0].clear();
    dialog.load(form);
    dialog.show();
    QTest::mouseClick(dialog.generateButton(), Qt::LeftButton);
    // The refusal leaves no choice and the dialog open, with one message shown and the focus back
    // in the report field.
    QVERIFY(!dialog.choice().has_value());
    QVERIFY(dialog.isVisible());
    QCOMPARE(host.messages.size(), std::size_t{1});
    QCOMPARE(Text(host.messages[0].Text), QString("Please specify a directory and file name."));
    QCOMPARE(dialog.focusWidget(), dialog.field(0));

    // With a real name the same button answers Reports, and accept hides the dialog.
    TypeInto(dialog.field(0), Text(report));
    QTest::mouseClick(dialog.generateButton(), Qt::LeftButton);
    QCOMPARE(dialog.choice(), std::optional<GenerateChoice>(GenerateChoice::Reports));
    QVERIFY(!dialog.isVisible());
    dialog.store(form);
    QCOMPARE(form.PageText[0], report);
  }

  // On the code page the executable is checked only when VB is driven
  // afterwards.
  void theExecutableIsCheckedOnlyWhenVBIsDriven() {
    // Interaction 0 leaves VB alone and 1 drives it through the command line; only 1 refuses the
    // empty executable path.
    for (int interaction : {0, 1}) {
      host.messages.clear();
      app.options.VBInteraction = interaction;
      GenerateDialog dialog(app, host);
      GenerateForm form = Form(1);
      form.ExePath.clear();
      dialog.load(form);
      dialog.show();
      QTest::mouseClick(dialog.generateButton(), Qt::LeftButton);
      if (interaction == 0) {
        QCOMPARE(dialog.choice(), std::optional<GenerateChoice>(GenerateChoice::Code));
        QVERIFY(host.messages.empty());
      } else {
        QVERIFY(!dialog.choice().has_value());
        QCOMPARE(host.messages.size(), std::size_t{1});
        QCOMPARE(dialog.focusWidget(), dialog.field(1));
      }
    }
  }

  void makeOnTheCommandLineNamesTheProjectForVB3() {
    GenerateDialog dialog(app, host);
    dialog.load(Form(1));
    dialog.show();
    // With the interaction option not yet set to 1, load leaves the command line disabled.
    QVERIFY(!dialog.commandLineField()->isEnabled());
    // Changing the list raises interactionChanged, which writes the option and enables the field.
    dialog.interactionList()->setCurrentIndex(1);
    QCOMPARE(app.options.VBInteraction, 1);
    QVERIFY(dialog.commandLineField()->isEnabled());
    ClickOn(dialog.versionChoice(3));
    // Pasted: typed, "/m" is completed before the rest of "/make" comes.
    TypeInto(dialog.commandLineField(), "");
    // insert gives a single textChanged carrying all of "/make", which is completed at once.
    dialog.commandLineField()->insert("/make");
    // "$Project" appears literally in the expected line, followed by the executable path.
    const QString made = "/make $Project " + Text(exe);
    QCOMPARE(dialog.commandLineField()->text(), made);
    QCOMPARE(Text(app.options.VBCommandLine), made);

    // Choosing VB3 after typing "/m" completes it as well; other versions
    // leave it alone and VB4 sets the VB4 bits.
    TypeInto(dialog.commandLineField(), "");
    // The VB4-16 button stores 4 in VB4Bits.
    ClickOn(dialog.versionChoice(4));
    QCOMPARE(app.options.VB4Bits, 4);
    // With VB4 chosen, "/m" stays as typed.
    QTest::keyClicks(dialog.commandLineField(), "/m");
    QCOMPARE(dialog.commandLineField()->text(), QString("/m"));
    // Choosing VB3 runs the completion on the line already present.
    ClickOn(dialog.versionChoice(3));
    QCOMPARE(dialog.commandLineField()->text(), "/m $Project " + Text(exe));
    GenerateForm form;
    dialog.store(form);
    // The store records the last version chosen, 3.
    QCOMPARE(form.TargetVersion, 3);
  }

  void returningToAPageRestoresItsText() {
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    dialog.show();
    // The edit on page 0 must survive the change to page 1 and back.
    TypeInto(dialog.field(0), "/tmp/mine.txt");
    dialog.tabs()->setCurrentIndex(1);
    QCOMPARE(dialog.field(0)->text(), Text(project));
    TypeInto(dialog.field(0), "/tmp/copy/Mine.vbp");
    dialog.tabs()->setCurrentIndex(0);
    QCOMPARE(dialog.field(0)->text(), QString("/tmp/mine.txt"));
    dialog.tabs()->setCurrentIndex(1);
    QCOMPARE(dialog.field(0)->text(), QString("/tmp/copy/Mine.vbp"));
    GenerateForm form;
    dialog.store(form);
    QCOMPARE(form.Page, 1);
    QCOMPARE(form.PageText[0], std::string("/tmp/mine.txt"));
    QCOMPARE(form.PageText[1], std::string("/tmp/copy/Mine.vbp"));
  }

  // A path that is not UTF-8 comes back as the same bytes.
  void bytesThatAreNotUtf8ComeBackUnchanged() {
    GenerateDialog dialog(app, host);
    GenerateForm form = Form();
    // The escaped bytes are not valid UTF-8, and the field shows them as a different, readable
    // string.
    form.PageText[0] = "/tmp/Relat\xF3rio.txt";
    form.ExePath = "/tmp/Programa\xE7\xE3o.exe";
    dialog.load(form);
    dialog.show();
    // Going to the other page and back sets field 0 again from the stored bytes, and the check is
    // that this does not replace them.
    dialog.tabs()->setCurrentIndex(1);
    dialog.tabs()->setCurrentIndex(0);
    QCOMPARE(dialog.field(0)->text(), QString::fromUtf8("/tmp/Relat\xC3\xB3rio.txt"));
    GenerateForm back;
    dialog.store(back);
    // store gives back the loaded bytes because neither field was edited.
    QCOMPARE(back.PageText[0], form.PageText[0]);
    QCOMPARE(back.ExePath, form.ExePath);
  }

  void theExistsFrameFollowsTheReportField() {
    // Writes the report so that it exists when the dialog loads.
    std::ofstream(report) << "an earlier report\r\n";
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    dialog.show();
    QVERIFY(dialog.existsFrame()->isVisible());
    // One extra character names a file that does not exist; Backspace brings back the existing
    // one.
    QTest::keyClick(dialog.field(0), Qt::Key_X);
    QVERIFY(!dialog.existsFrame()->isVisible());
    QTest::keyClick(dialog.field(0), Qt::Key_Backspace);
    QVERIFY(dialog.existsFrame()->isVisible());
    // The second button stores IfExists 1 at once.
    ClickOn(dialog.ifExistsChoice(1));
    QCOMPARE(app.options.IfExists, 1);
    // The exists frame never shows on the code page.
    dialog.tabs()->setCurrentIndex(1);
    QVERIFY(!dialog.existsFrame()->isVisible());
  }

  // Every option changes as soon as its control does; the page's box is
  // LoadViewer on the reports page and RetainCode on the code page.
  void optionsChangeAtOnce() {
    // Every option starts at 1, so each click shows up as a 0.
    app.options.LoadViewer = 1;
    app.options.RetainCode = 1;
    app.options.CodeOverWritePrompt = 1;
    app.options.ReportEXESize = 1;
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    dialog.show();
    // On the reports page the page box changes LoadViewer and leaves RetainCode alone.
    ClickOn(dialog.pageOptionBox());
    QCOMPARE(app.options.LoadViewer, 0);
    QCOMPARE(app.options.RetainCode, 1);
    dialog.tabs()->setCurrentIndex(1);
    // After the switch the same box shows RetainCode, which is still 1.
    QVERIFY(dialog.pageOptionBox()->isChecked());
    ClickOn(dialog.pageOptionBox());
    QCOMPARE(app.options.RetainCode, 0);
    ClickOn(dialog.promptBox());
    ClickOn(dialog.exeSizeBox());
    QCOMPARE(app.options.CodeOverWritePrompt, 0);
    QCOMPARE(app.options.ReportEXESize, 0);
    // The VB4-32 button stores 5 in VB4Bits.
    ClickOn(dialog.versionChoice(5));
    QCOMPARE(app.options.VB4Bits, 5);
    dialog.tabs()->setCurrentIndex(0);
    // Back on the reports page the box shows the LoadViewer just cleared.
    QVERIFY(!dialog.pageOptionBox()->isChecked());
  }

  void aVb6ProjectOffersVisualBasic6() {
    GenerateForm form = Form(1);
    form.TargetVersion = 6;
    form.TargetVb6 = true;
    GenerateDialog dialog(app, host);
    dialog.load(form);
    dialog.show();
    QCOMPARE(dialog.vb6Choice()->text(), QString("Visual Basic &6"));
    QVERIFY(dialog.vb6Choice()->isChecked());
    // The VB5 button (version 6) is not checked when the VB6 mark is set.
    QVERIFY(!dialog.versionChoice(6)->isChecked());
    // VB6 takes the project file of VB5: version 6, marked as VB6.
    GenerateForm back;
    dialog.store(back);
    QCOMPARE(back.TargetVersion, 6);
    QVERIFY(back.TargetVb6);
    // Choosing VB5 keeps version 6 and drops the VB6 mark.
    ClickOn(dialog.versionChoice(6));
    dialog.store(back);
    QCOMPARE(back.TargetVersion, 6);
    QVERIFY(!back.TargetVb6);
    // Going through VB3 and back to VB6 sets version 6 and the mark again.
    ClickOn(dialog.versionChoice(3));
    ClickOn(dialog.vb6Choice());
    dialog.store(back);
    QCOMPARE(back.TargetVersion, 6);
    QVERIFY(back.TargetVb6);
    // A VB5 project shows VB5 chosen.
    dialog.load(Form(1));
    QVERIFY(dialog.versionChoice(6)->isChecked());
    QVERIFY(!dialog.vb6Choice()->isChecked());
  }

  void changeOptionsOpensThePagesOptions() {
    GenerateForm form = Form(1);
    form.StringMatchingAvailable = false;
    GenerateDialog dialog(app, host);
    dialog.load(form);
    dialog.show();
    // Page 1: the code options, without the analysis mode and, with no
    // strings extracted, without string matching; what they store shows.
    tlx::test::OnNextDialog<tlx::CodeOptionsDialog>([](tlx::CodeOptionsDialog* options) {
      QVERIFY(!options->analysisModeFrame()->isEnabled());
      QVERIFY(!options->advancedBox(1)->isEnabled());
      options->interactionList()->setCurrentIndex(1);
      options->advancedBox(6)->setChecked(false);  // RetainCode
      options->okButton()->click();
    });
    // After OK, changeOptions sets the shared controls from the stored options.
    dialog.optionsButton()->click();
    QCOMPARE(app.options.VBInteraction, 1);
    QCOMPARE(dialog.interactionList()->currentIndex(), 1);
    QVERIFY(dialog.commandLineField()->isEnabled());
    QVERIFY(!dialog.pageOptionBox()->isChecked());
    // Page 0: the report options; Cancel changes nothing.
    dialog.tabs()->setCurrentIndex(0);
    // A full copy of the options, compared with operator== after the cancel.
    const tlx::Options before = app.options;
    tlx::test::OnNextDialog<tlx::ReportOptionsDialog>([](tlx::ReportOptionsDialog* options) {
      options->compactBox()->setChecked(true);
      options->cancelButton()->click();
    });
    dialog.optionsButton()->click();
    QVERIFY(app.options == before);
  }

  void changeDirectoriesMovesTheFieldsThatWereInTheDefault() {
    const std::string base = tlx::FromQString(dir.path());
    QDir(dir.path()).mkpath("reports");
    QDir(dir.path()).mkpath("exe");
    QDir(dir.path()).mkpath("other");
    // The temporary and new-executable directories are both exe/.
    for (int d : {tlx::DirTemp, tlx::DirNewEXE}) app.options.Dirs[static_cast<std::size_t>(d)] = base + "/exe/";
    app.options.Dirs[tlx::DirReport] = base + "/";
    // The NewProject entry is other/ while the form's default is new/; changeDirectories puts new/
    // back before the dialog opens.
    app.options.Dirs[tlx::DirNewProject] = base + "/other/";
    GenerateForm form = Form(0);
    form.DefaultNewProjectDir = base + "/new/";
    form.ExePath = base + "/new/App.exe";
    app.options.Files[tlx::FileCurrentINI] = base + "/TRIMLX.INI";
    GenerateDialog dialog(app, host);
    dialog.load(form);
    dialog.show();
    // The places label is the options file and the temporary directory, one per line, the
    // directory shown without its trailing slash.
    QCOMPARE(dialog.placesLabel()->text(),
             QString::fromStdString("Options file: " + base + "/TRIMLX.INI\nTemporary files: " + base + "/exe"));
    // The report was in the Report directory: it moves with it.
    tlx::test::OnNextDialog<tlx::DirectoriesDialog>([base](tlx::DirectoriesDialog* dirs) {
      // Field 3 of the directories dialog is the report directory; it is typed without a trailing
      // slash and stored with one.
      dirs->field(3)->setText(QString::fromStdString(base + "/reports"));
      dirs->okButton()->click();
    });
    dialog.directoriesButton()->click();
    QCOMPARE(app.options.Dirs[tlx::DirReport], base + "/reports/");
    QCOMPARE(dialog.field(0)->text(), Text(base + "/reports/Sample.txt"));
    // Page 1: the dialog shows the default new-project directory, not the
    // one code generation pointed at; the project and the executable were
    // in it and move.
    dialog.tabs()->setCurrentIndex(1);
    tlx::test::OnNextDialog<tlx::DirectoriesDialog>([base](tlx::DirectoriesDialog* dirs) {
      // The directories dialog shows new/, the default from the form.
      QCOMPARE(dirs->field(1)->text(), QString::fromStdString(base + "/new/"));
      dirs->field(1)->setText(QString::fromStdString(base + "/other"));
      dirs->okButton()->click();
    });
    dialog.directoriesButton()->click();
    QCOMPARE(dialog.field(0)->text(), Text(base + "/other/Sample.vbp"));
    // The executable was in new/ and moves to the new-executable directory, exe/.
    QCOMPARE(dialog.field(1)->text(), Text(base + "/exe/App.exe"));
    QVERIFY(dialog.placesLabel()->text().endsWith(QString::fromStdString("Temporary files: " + base + "/exe")));
    GenerateForm back;
    dialog.store(back);
    // The new default is handed back in the form for the next round.
    QCOMPARE(back.DefaultNewProjectDir, base + "/other/");
    // Cancel moves nothing.
    tlx::test::OnNextDialog<tlx::DirectoriesDialog>([](tlx::DirectoriesDialog* dirs) { dirs->cancelButton()->click(); });
    // Cancel leaves the fields where the last move put them.
    dialog.directoriesButton()->click();
    QCOMPARE(dialog.field(0)->text(), Text(base + "/other/Sample.vbp"));
  }

  void browsingProposesTheFieldsFileName() {
    // The first chooser gets a path and the second gets an empty answer, which acts as a cancel.
    host.file_answers = {"/tmp/other/Else.txt", ""};
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    dialog.show();
    QTest::mouseClick(dialog.browseButton(0), Qt::LeftButton);
    QCOMPARE(dialog.field(0)->text(), QString("/tmp/other/Else.txt"));
    dialog.tabs()->setCurrentIndex(1);
    QTest::mouseClick(dialog.browseButton(1), Qt::LeftButton);  // cancelled: the field stays
    QCOMPARE(dialog.field(1)->text(), Text(exe));
    // Both requests are recorded, the cancelled one too, each with its kind and the proposed file
    // name.
    QCOMPARE(host.file_requests.size(), std::size_t{2});
    QCOMPARE(host.file_requests[0].Kind, 3);
    // Only the file name of the field is proposed, not its directory.
    QCOMPARE(Text(host.file_requests[0].FileName), QString("Sample.txt"));
    QCOMPARE(host.file_requests[1].Kind, 4);
    QCOMPARE(Text(host.file_requests[1].FileName), QString("App.exe"));
  }

  void helpOpensThePagesTopic() {
    app.HelpAvailable = true;
    app.HelpDir = "/opt/trimlex/";
    GenerateDialog dialog(app, host);
    dialog.load(Form());
    dialog.show();
    // F1 on the reports page asks for topic 2200, and the Help button on the code page for 2100.
    QTest::keyClick(&dialog, Qt::Key_F1);
    dialog.tabs()->setCurrentIndex(1);
    QTest::mouseClick(dialog.helpButton(), Qt::LeftButton);
    QCOMPARE(host.help_topics.size(), std::size_t{2});
    QCOMPARE(host.help_topics[0].second, 2200);
    QCOMPARE(host.help_topics[1].second, 2100);
    QCOMPARE(Text(host.help_topics[0].first), QString("/opt/trimlex/TRIMLX.HLP"));
  }

  // The executable starts only when it exists.
  void aDoubleClickStartsTheExecutableWhenItExists() {
    std::vector<std::string> started;
    GenerateDialog dialog(app, host);
    // The program is recorded instead of being started.
    dialog.setRunProgram([&](const std::string& program) { started.push_back(program); });
    dialog.load(Form(1));
    dialog.show();
    // The executable does not exist yet, so nothing starts.
    QTest::mouseDClick(dialog.field(1), Qt::LeftButton);
    QVERIFY(started.empty());
    // Creating the file lets the next double click start it.
    std::ofstream(exe) << "MZ";
    QTest::mouseDClick(dialog.field(1), Qt::LeftButton);
    QCOMPARE(started, std::vector<std::string>{exe});
  }

  // The host's question: the dialog waits for the person; Done, Escape and
  // the close button answer Done; minimizing answers Minimized and leaves
  // the dialog minimized until it is restored.
  void theHostAsksUntilTheDialogAnswers() {
    // The host keeps one Generate dialog, reached through generateDialog() and reused by each
    // AskGenerate.
    tlx::QtHost qt_host;
    GenerateForm form = Form();
    // A zero-delay timer runs inside the dialog's event loop, after the dialog has shown.
    QTimer::singleShot(0, [&] {
      tlx::GenerateDialog* dialog = qt_host.generateDialog();
      TypeInto(dialog->field(0), "/tmp/typed.txt");
      QTest::mouseClick(dialog->doneButton(), Qt::LeftButton);
    });
    QCOMPARE(qt_host.AskGenerate(app, form), GenerateChoice::Done);
    // The text typed before Done comes back in the form.
    QCOMPARE(form.PageText[0], std::string("/tmp/typed.txt"));
    QVERIFY(!qt_host.generateDialog()->isVisible());

    // Escape rejects the dialog, which answers Done.
    QTimer::singleShot(0, [&] { QTest::keyClick(qt_host.generateDialog(), Qt::Key_Escape); });
    QCOMPARE(qt_host.AskGenerate(app, form), GenerateChoice::Done);

    // Minimizing answers Minimized, and GenerateMinimized holds until the window is restored.
    QTimer::singleShot(0, [&] { qt_host.generateDialog()->setWindowState(Qt::WindowMinimized); });
    QCOMPARE(qt_host.AskGenerate(app, form), GenerateChoice::Minimized);
    QVERIFY(qt_host.GenerateMinimized());
    qt_host.generateDialog()->setWindowState(Qt::WindowNoState);
    QVERIFY(!qt_host.GenerateMinimized());

    // The close button also answers Done; CloseGenerate then destroys the dialog.
    QTimer::singleShot(0, [&] { qt_host.generateDialog()->close(); });
    QCOMPARE(qt_host.AskGenerate(app, form), GenerateChoice::Done);
    qt_host.CloseGenerate();
    QVERIFY(qt_host.generateDialog() == nullptr);
  }

  // During a run the host hides the main window and brings it back, shows
  // the busy pointer once however often it is asked, lets events run when
  // a pass yields, and runs them while a held run waits.
  void theHostDuringARun() {
    tlx::QtHost qt_host;
    tlx::MainWindow window(app, qt_host);
    window.show();
    // The three states: hidden, shown minimized, and shown normally.
    qt_host.ShowMainWindow(tlx::MainWindowShow::Hidden);
    QVERIFY(!window.isVisible());
    qt_host.ShowMainWindow(tlx::MainWindowShow::Minimized);
    QVERIFY(window.isVisible() && window.isMinimized());
    qt_host.ShowMainWindow(tlx::MainWindowShow::Normal);
    QVERIFY(window.isVisible() && !window.isMinimized());

    // Asked twice but undone by one call: the busy pointer is set only once.
    qt_host.SetBusyPointer(true);
    qt_host.SetBusyPointer(true);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    qt_host.SetBusyPointer(false);
    QVERIFY(QApplication::overrideCursor() == nullptr);

    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Pause lets queued events run, so the zero-delay timer fires.
    qt_host.Pause(10);
    QVERIFY(ran);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // Wait runs queued events as well.
    qt_host.Wait(1);
    QVERIFY(ran);
  }
};

// Creates the application and runs every private slot as a test.
QTEST_MAIN(GenerateDialogTest)
#include "generate_dialog_test.moc"
