// Tests of the report viewer: loading, searching, sections, Go to Line, the
// Edit menu, the stored place and font, printing to PDF, and the Qt host's
// ShowReport. Run with QT_QPA_PLATFORM=offscreen; the printed pages are read
// back with pdftotext (poppler-utils).
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QKeyEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QAbstractButton>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "app/scripted_host.h"
#include "reports/printed_pages.h"
#include "ui/dialog_test_support.h"
#include "ui/qt_host.h"
#include "ui/qt_text.h"
#include "ui/report_viewer.h"
#include "ui/twips.h"

namespace {

using tlx::MsgResult;
using tlx::ReportViewer;

using tlx::test::OnNextDialog;

// The heading a report of ours starts with, after the viewer header. The
// first line is padded as the composer pads it (TextCols - 8 after the margin).
const std::string kHeading1 = "   Trimlex Pro Analysis 11-Dec-98 08:15 PM" + std::string(40, ' ');
// The four heading lines a report keeps for printing, each ended by CrLf, then one blank line;
// loadsAReport expects Heading[0] to be kHeading1 and Heading[3] to be the rule of ninety '='
// signs, so the blank line is not part of the kept heading.
const std::string kHeading =
    kHeading1 + "\r\n" +
    "   Project: Demo.vbp (/src/Demo.vbp)\r\n"
    "   Mode: Standard Mode (Internal References Only)\r\n"
    "   " + std::string(90, '=') + "\r\n"
    "\r\n";

// A report with three sections; "\xA7" is the section sign in Windows-1252.
std::string SmallReport(const std::string& header = "[TLX Viewer Info]\r\n0,\"DejaVu Sans Mono\",11\r\n") {
  // The header argument lets a test replace the viewer header; the default names a font of size
  // 11. The body holds three section titles, each with three spaces before the sign, so sections
  // and selectSection find exactly three marks.
  return header + kHeading +
         "   \xA7 Demo.vbp FILE SUMMARY\r\n"
         "   ======\r\n"
         "   Files: 2\r\n"
         "\r\n"
         "   \xA7 Procedures\r\n"
         "   Sub Main  Form1.frm\r\n"
         "   Sub Helper  Module1.bas\r\n"
         "\r\n"
         "   \xA7 Cross-Reference\r\n"
         "   Main calls Helper\r\n";
}

// Expected text goes through tlx::ToQString, the same conversion the tests use on the viewer's
// heading, so "\xA7" and other single bytes compare equal to what the viewer shows.
QString Shown(const std::string& text) { return tlx::ToQString(text); }
// As the text box gives its text back: lines separated by "\n".
QString ShownLines(const std::string& text) { return Shown(text).replace("\r\n", "\n"); }

// One viewer with its own directory, App and scripted host. Members are destroyed in reverse
// order, so the viewer, which holds references to app and host, goes first and the directory, with
// every file written into it, goes last.
class Fixture {
 public:
  Fixture() {
    app.machine.ProgramDir = dir.path().toStdString() + "/";  // the error log goes there
    // The Viewer font is set before the viewer is built because the constructor applies it; files
    // without a viewer header keep this family, as the "no header" rows of loadsAReport expect.
    app.options.ViewerFont.Name = "DejaVu Sans Mono";
    app.options.ViewerFont.Size = 9;
    // Built last, after the options it reads are in place.
    viewer = std::make_unique<ReportViewer>(app, host);
  }
  // Written in binary so CrLf, lone Cr and bytes such as "\xA7" reach the file unchanged; the
  // unnamed ofstream is flushed and closed at the end of the statement, before any caller opens
  // the path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A failed load only warns, so the test goes on and fails on its own checks of the text; the
  // path is returned for tests that compare it with the title or the PDF's name.
  std::string Load(const std::string& text, const std::string& name = "Demo.txt") {
    const std::string path = Write(name, text);
    if (!viewer->loadFile(path)) qWarning("not loaded: %s", path.c_str());
    return path;
  }
  QPlainTextEdit* Text() const { return viewer->textBox(); }
  QTextCursor Caret() const { return viewer->textBox()->textCursor(); }
  // The box hands out its cursor by value, so the copy is moved without KeepAnchor (which drops
  // any selection) and set back for the move to take effect.
  void SetCaret(int position) {
    QTextCursor caret = Caret();
    caret.setPosition(position);
    viewer->textBox()->setTextCursor(caret);
  }
  // Commands are found by object name; null when no action has that name, which
  // opensEmptyWithItsMenus checks before using it.
  QAction* Action(const char* name) const { return viewer->findChild<QAction*>(name); }

  QTemporaryDir dir;
  tlx::App app;
  tlx::ScriptedHost host;
  std::unique_ptr<ReportViewer> viewer;
};

// The text of each page of a PDF, read back with pdftotext.
QStringList PdfPages(const QString& pdf) {
  // An empty list is returned when the tool is absent, so page counts then compare unequal instead
  // of the test stopping.
  const QString tool = QStandardPaths::findExecutable("pdftotext");
  if (tool.isEmpty()) {
    qWarning("pdftotext (poppler-utils) is missing: tools/setup-packages.sh --tests installs it");
    return {};
  }
  QProcess process;
  // -layout keeps each line's columns, which the "+Page N" pattern at the end of the first heading
  // line needs; "-" sends the text to standard output.
  process.start(tool, {"-layout", pdf, "-"});
  process.waitForFinished(60000);
  // pdftotext ends every page with a form feed, so splitting on it leaves one piece per page plus
  // trailing blank pieces, which the loop below removes.
  QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
  while (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
  // A fixed Letter page makes the page's line count, and so every page count below, independent of
  // the machine's default paper.
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPageSize(QPageSize(QPageSize::Letter));
  printer->setOutputFileName(path);
  return printer;
}

}  // namespace

// Each private slot runs as a test; a slot ending in _data supplies the rows its namesake runs
// once per row with QFETCH.
class ReportViewerTest : public QObject {
  Q_OBJECT

 private slots:
  void opensEmptyWithItsMenus();
  void loadsAReport_data();
  void loadsAReport();
  void loadsTextInPiecesWhileTheWindowLives();
  void openAsksForAReport();
  void closingWhileLoadingStopsTheLoad();
  void refusesWhatItCannotShow();
  void findAndFindNext();
  void findProposesTheSelection();
  void findPrevGoesBack();
  void sections();
  void selectSection();
  void goToLine_data();
  void goToLine();
  void editMenuEnabling();
  void storedPlaceAndFont();
  void printsPagesWithHeadingAndLabel();
  void printsAPageRangeAndTheSelection();
  void printDialogWritesThePdfBesideTheFile();
  void escapeAsksToKillThePrintJob_data();
  void escapeAsksToKillThePrintJob();
  void missingPrinterFontStopsPrinting();
  void printerSetup();
  void hostShowsReports();
};

// Before any load: the window name, title, a status for one line, the font from the options, and
// every command with its caption and shortcut.
void ReportViewerTest::opensEmptyWithItsMenus() {
  Fixture f;
  QCOMPARE(f.viewer->objectName(), QString("frmViewer"));
  QCOMPARE(f.viewer->windowTitle(), QString("TLX Viewer"));
  QCOMPARE(f.viewer->statusText(), QString("Line 1   of  1 "));
  QCOMPARE(f.Text()->font().family(), QString("DejaVu Sans Mono"));
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence keys;
  };
  const Item items[] = {
      {"mnuOpen", "&Open...", QKeySequence("Ctrl+O")},
      {"mnuPrint", "&Print...", QKeySequence("Ctrl+P")},
      {"mnuPrinterSetup", "Printer &Setup...", QKeySequence()},
      {"mnuClose", "&Close", QKeySequence("Ctrl+F4")},
      {"mnuUndo", "&Undo", QKeySequence()},
      {"mnuCut", "Cu&t", QKeySequence("Ctrl+X")},
      {"mnuCopy", "&Copy", QKeySequence("Ctrl+C")},
      {"mnuPaste", "&Paste", QKeySequence("Ctrl+V")},
      {"mnuDelete", "&Delete", QKeySequence("Del")},
      {"mnuSelectSection", "&Select Section", QKeySequence("Ctrl+L")},
      {"mnuSelectAll", "Select &All", QKeySequence("Ctrl+A")},
      {"mnuSetFont", "&Set Font...", QKeySequence()},
      {"mnuFind", "&Find...", QKeySequence("Ctrl+F")},
      {"mnuFindNext", "Find &Next", QKeySequence("F3")},
      {"mnuFindPrev", "Find &Prev", QKeySequence("Shift+F3")},
      {"mnuNextSection", "Next &Section", QKeySequence("Ctrl+S")},
      {"mnuPrevSection", "Prev S&ection", QKeySequence("Ctrl+E")},
      {"mnuGoToLine", "&Go to Line...", QKeySequence("Ctrl+G")},
      {"mnuHelp", "&Help", QKeySequence()},
  };
  // QVERIFY2 first, so a missing action stops the test with its name instead of dereferencing
  // null.
  for (const Item& item : items) {
    QAction* action = f.Action(item.name);
    QVERIFY2(action != nullptr, item.name);
    QCOMPARE(action->text(), QString(item.caption));
    QCOMPARE(action->shortcut(), item.keys);
  }
  // Find Prev exists as a command but is hidden and disabled in the menu; findPrevGoesBack calls
  // findPrev directly.
  QVERIFY(!f.Action("mnuFindPrev")->isVisible());
  QVERIFY(!f.Action("mnuFindPrev")->isEnabled());
  QStringList menus;
  for (QAction* action : f.viewer->menuBar()->actions()) menus << action->text();
  // The top-level captions carry trailing spaces and are compared exactly, spaces included.
  QCOMPARE(menus, (QStringList{"&File      ", "&Edit       ", "F&onts       ", "&Search        ", "&Help"}));

  // With help available and a help directory set, the Help command sends one request to the host,
  // whose second member is compared.
  f.app.HelpAvailable = true;
  f.app.HelpDir = "/opt/tlx/";
  f.Action("mnuHelp")->trigger();
  QCOMPARE(f.host.help_topics.size(), std::size_t{1});
  QCOMPARE(f.host.help_topics[0].second, 1500);
}

// Rows give the file's bytes, the text the box should show, the font family in use after loading,
// and the first and fourth heading lines kept for printing.
void ReportViewerTest::loadsAReport_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("font");
  QTest::addColumn<QString>("heading1");
  QTest::addColumn<QString>("heading4");

  const std::string body = "line one\r\nline \xA7 two\r\n";
  // With a viewer header, its lines are not shown and its font replaces the Viewer font; the
  // heading lines follow it.
  QTest::newRow("header") << QByteArray::fromStdString("[TLX Viewer Info]\r\n0,\"DejaVu Serif\",14\r\n" + kHeading + body)
                          << ShownLines(kHeading + body) << "DejaVu Serif" << Shown(kHeading1)
                          << Shown("   " + std::string(90, '='));
  // The header is recognised in upper case and with a first value of 1 as well as 0.
  QTest::newRow("header in upper case")
      << QByteArray::fromStdString("[TLX VIEWER INFO]\r\n1,\"DejaVu Serif\",14\r\n" + kHeading + body)
      << ShownLines(kHeading + body) << "DejaVu Serif" << Shown(kHeading1) << Shown("   " + std::string(90, '='));
  // Without a header the first four lines still become the heading, so Heading[3] is "Four"; the
  // font stays the Viewer font.
  QTest::newRow("no header") << QByteArray("One\r\nTwo\r\nThree\r\nFour\r\nFive\r\n")
                             << QString("One\nTwo\nThree\nFour\nFive\n") << "DejaVu Sans Mono" << "One" << "Four";
  // Lf, Cr and CrLf each end one line; with no final line end there is no trailing "\n".
  QTest::newRow("line ends of every kind") << QByteArray("a\nb\rc\r\nd") << QString("a\nb\nc\nd")
                                           << "DejaVu Sans Mono" << "a" << "d";
  // Well-formed UTF-8 is decoded as UTF-8; the file has a single line, so the fourth heading line
  // is empty.
  QTest::newRow("utf-8") << QByteArray("Tipo A\xC3\xA7\xC3\xA3o\n") << QString::fromUtf8(u8"Tipo Ação\n")
                         << "DejaVu Sans Mono" << QString::fromUtf8(u8"Tipo Ação") << "";
  // An empty file gives an empty text and an empty heading.
  QTest::newRow("empty") << QByteArray() << QString() << "DejaVu Sans Mono" << "" << "";
}

void ReportViewerTest::loadsAReport() {
  QFETCH(QByteArray, file);
  QFETCH(QString, shown);
  QFETCH(QString, font);
  QFETCH(QString, heading1);
  QFETCH(QString, heading4);
  Fixture f;
  f.app.AbortFlag = true;  // left by an earlier run; a load does not look at it
  const std::string path = f.Write("Report.txt", file.toStdString());
  QVERIFY(f.viewer->loadFile(path));
  // Paragraphs come back with "\n" between them.
  QCOMPARE(f.Text()->toPlainText(), shown);
  QCOMPARE(f.Text()->font().family(), font);
  QCOMPARE(tlx::ToQString(f.viewer->head().Heading[0]), heading1);
  QCOMPARE(tlx::ToQString(f.viewer->head().Heading[3]), heading4);
  // The title is the full path followed by " - TLX Viewer".
  QCOMPARE(f.viewer->windowTitle(), QString::fromStdString(path + " - TLX Viewer"));
  QCOMPARE(f.Caret().position(), 0);
  const int lines = f.Text()->document()->blockCount();
  // The status counts the document's blocks; a text ending in a line end has one more, empty
  // block, e.g. "One..Five\n" gives 6.
  QCOMPARE(f.viewer->statusText(), QString("Line 1   of  %1 ").arg(lines));
  // The load itself is not undoable, so Undo cannot empty the loaded report.
  QVERIFY(!f.Text()->document()->isUndoAvailable());
}

// A file of several megabytes is read in pieces, the window's events (here
// a timer) running between them, and arrives whole.
void ReportViewerTest::loadsTextInPiecesWhileTheWindowLives() {
  Fixture f;
  std::string text;
  // Each line is about 45 bytes, so 40000 lines make about 1.8 MB, roughly seven pieces of 256 KB,
  // with room for at least three ticks between them.
  for (int i = 0; i < 40000; ++i) text += "   Sub Routine" + std::to_string(i) + "  Form1.frm  \xA7 referenced\r\n";
  const std::string path = f.Write("Large.txt", text);
  int ticks = 0;
  QStringList statuses;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    statuses << f.viewer->statusText();
  });
  // A zero-interval timer fires whenever the event loop runs, so ticks counts the breaks the load
  // takes between pieces.
  timer.start(0);
  QVERIFY(f.viewer->loadFile(path));
  timer.stop();
  QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
  // The first tick already sees the loading status, built from the path and the file's size.
  QCOMPARE(statuses.front(), tlx::ToQString(tlx::LoadingStatusLine(path, static_cast<std::int64_t>(text.size()))));
  // 40000 lines each ended by CrLf give 40001 blocks, the last one empty; block 39999 is the last
  // text line, with "\xA7" shown as the section sign.
  QCOMPARE(f.Text()->document()->blockCount(), 40001);
  QCOMPARE(f.Text()->document()->findBlockByNumber(39999).text(),
           QString::fromUtf8(u8"   Sub Routine39999  Form1.frm  § referenced"));
  // The line count is written with a thousands separator.
  QCOMPARE(f.viewer->statusText(), QString("Line 1   of  40,001 "));
}

void ReportViewerTest::openAsksForAReport() {
  Fixture f;
  const std::string path = f.Write("Other.txt", "Other report\r\n");
  // Answers are taken in order: the first Open gets the path, the second an empty string, which
  // the viewer treats as cancelled.
  f.host.file_answers = {path, ""};
  f.Action("mnuOpen")->trigger();
  QCOMPARE(f.host.file_requests.size(), std::size_t{1});
  QCOMPARE(f.host.file_requests[0].Kind, 1);
  QCOMPARE(f.Text()->toPlainText(), QString("Other report\n"));
  // Cancelled: the text stays.
  f.Action("mnuOpen")->trigger();
  QCOMPARE(f.Text()->toPlainText(), QString("Other report\n"));
  QCOMPARE(f.viewer->windowTitle(), QString::fromStdString(path + " - TLX Viewer"));
}

// The window closes once the load has stopped, and keeps its place.
void ReportViewerTest::closingWhileLoadingStopsTheLoad() {
  Fixture f;
  std::string text;
  // The same size of file as above, so the load is still running when the close arrives.
  for (int i = 0; i < 40000; ++i) text += "   Sub Routine" + std::to_string(i) + "  Form1.frm  referenced\r\n";
  const std::string path = f.Write("Large.txt", text);
  f.viewer->show();
  // The single shot runs in the first break between pieces, so the window is closed while it is
  // busy; the close is held until the load has stopped.
  QTimer::singleShot(0, [&f] { f.viewer->close(); });
  // A load stopped by the close reports false, and the window is hidden and no longer busy
  // afterwards.
  QVERIFY(!f.viewer->loadFile(path));
  QVERIFY(!f.viewer->isVisible());
  QVERIFY(!f.viewer->busy());
  // A width above zero shows the close stored the window's place even though it came during the
  // load.
  QVERIFY(f.app.options.Windows[tlx::WinViewer].Width > 0);
  QVERIFY(f.Text()->document()->blockCount() < 40001);
}

void ReportViewerTest::refusesWhatItCannotShow() {
  Fixture f;
  // A file that cannot be opened goes to the error trap.
  f.host.message_answers = {MsgResult::Ignore};
  QVERIFY(!f.viewer->loadFile(f.dir.filePath("Missing.txt").toStdString()));
  QCOMPARE(f.host.messages.size(), std::size_t{1});
  QVERIFY(f.host.messages[0].Text.find("\"MyOpen\"") != std::string::npos);
  QVERIFY(f.host.messages[0].Title.find("Whoops!") == 0);
  QVERIFY(!f.viewer->busy());

  // A directory too.
  f.host.message_answers = {MsgResult::Ignore};
  // A directory opens but cannot be read as a file, and it also reaches the error trap, giving a
  // second message.
  QVERIFY(!f.viewer->loadFile(f.dir.path().toStdString()));
  QCOMPARE(f.host.messages.size(), std::size_t{2});

  // A file larger than the viewer takes is refused before it is read (a
  // sparse file costs no disk).
  const std::string huge = f.Write("Huge.txt", "");
  // One byte over the limit, as a sparse file, so nothing has to be written to disk.
  QCOMPARE(::truncate(huge.c_str(), tlx::kViewerMaxBytes + 1), 0);
  QVERIFY(!f.viewer->loadFile(huge));
  QCOMPARE(f.host.messages.size(), std::size_t{3});
  // The size and the limit are written with thousands separators; 268,435,456 is 256 << 20,
  // kViewerMaxBytes.
  QCOMPARE(QString::fromStdString(f.host.messages[2].Text),
           QString::fromStdString(huge + " is too large for the viewer: 268,435,457 bytes (at most 268,435,456)."));
  // The refused file leaves the box as it was, here still empty.
  QCOMPARE(f.Text()->toPlainText(), QString());
}

void ReportViewerTest::findAndFindNext() {
  Fixture f;
  f.Load(SmallReport());
  const QString text = f.Text()->toPlainText();
  // Find asks, then searches from the caret without regard to case.
  f.host.input_answers = {std::string("sub")};
  f.Action("mnuFind")->trigger();
  QCOMPARE(f.host.inputs.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(f.host.inputs[0].Prompt), QString("Enter text to search for:"));
  QCOMPARE(QString::fromStdString(f.host.inputs[0].Title), QString("Search"));
  // "sub" finds "Sub" because case is ignored, and the match is selected.
  QCOMPARE(f.Caret().selectedText(), QString("Sub"));
  QCOMPARE(f.Caret().selectionStart(), text.indexOf("Sub Main"));
  // Find Next goes on after the last match, whatever the caret does.
  f.SetCaret(0);
  f.Action("mnuFindNext")->trigger();
  QCOMPARE(f.Caret().selectionStart(), text.indexOf("Sub Helper"));
  QCOMPARE(f.host.inputs.size(), std::size_t{1});
  // No further match: the status line says so.
  f.Action("mnuFindNext")->trigger();
  // The failed search quotes its text in the status and leaves last_found_ at -1.
  QCOMPARE(f.viewer->statusText(), QString("    \"sub\" not found"));
  // Find Next after a failed search asks again, proposing the last text.
  f.host.input_answers = {std::string("Helper")};
  f.SetCaret(0);
  // After a failure Find Next asks again, proposing the last search text as the default.
  f.Action("mnuFindNext")->trigger();
  QCOMPARE(f.host.inputs.size(), std::size_t{2});
  QCOMPARE(QString::fromStdString(f.host.inputs[1].Default), QString("sub"));
  QCOMPARE(f.Caret().selectionStart(), text.indexOf("Helper"));
  // An empty answer or Cancel searches nothing.
  f.host.input_answers = {std::string(""), std::nullopt};
  const int before = f.Caret().position();
  f.Action("mnuFind")->trigger();
  f.Action("mnuFind")->trigger();
  QCOMPARE(f.Caret().position(), before);
}

void ReportViewerTest::findProposesTheSelection() {
  Fixture f;
  f.Load(SmallReport());
  QTextCursor selection = f.Caret();
  const int at = f.Text()->toPlainText().indexOf("Module1");
  selection.setPosition(at);
  selection.setPosition(at + 7, QTextCursor::KeepAnchor);
  f.Text()->setTextCursor(selection);
  f.Action("mnuFind")->trigger();  // cancelled: nothing queued
  // With nothing searched yet, the selection "Module1" is proposed as the default.
  QCOMPARE(QString::fromStdString(f.host.inputs.at(0).Default), QString("Module1"));
}

void ReportViewerTest::findPrevGoesBack() {
  Fixture f;
  f.Load(SmallReport());
  const QString text = f.Text()->toPlainText();
  f.host.input_answers = {std::string("Sub")};
  f.Action("mnuFind")->trigger();
  // findNext and findPrev are called directly; the Find Prev command itself is hidden.
  f.viewer->findNext();
  QCOMPARE(f.Caret().selectionStart(), text.indexOf("Sub Helper"));
  // findPrev searches back from the last match and selects "Sub Main"; a second findPrev finds
  // nothing before it.
  f.viewer->findPrev();
  QCOMPARE(f.Caret().selectionStart(), text.indexOf("Sub Main"));
  f.viewer->findPrev();
  QCOMPARE(f.viewer->statusText(), QString("    \"Sub\" not found"));
}

void ReportViewerTest::sections() {
  Fixture f;
  f.Load(SmallReport());
  const QString text = f.Text()->toPlainText();
  const QChar mark(0xA7);
  // The positions of the three section signs in the shown text, each searched after the one
  // before.
  const int first = text.indexOf(mark), second = text.indexOf(mark, first + 1), third = text.indexOf(mark, second + 1);
  QVERIFY(first > 0 && second > first && third > second);

  // Prev Section at the start of the text leaves the caret there.
  f.Action("mnuPrevSection")->trigger();
  QCOMPARE(f.Caret().position(), 0);
  // Next Section: one position after each mark; none further: it stays.
  f.Action("mnuNextSection")->trigger();
  QCOMPARE(f.Caret().position(), first + 1);
  f.Action("mnuNextSection")->trigger();
  QCOMPARE(f.Caret().position(), second + 1);
  // Find Next now looks for the section sign.
  f.Action("mnuFindNext")->trigger();
  // After Next Section the search text is the section sign, so Find Next selects the third sign
  // itself, starting at third.
  QCOMPARE(f.Caret().selectionStart(), third);
  f.Action("mnuNextSection")->trigger();
  QCOMPARE(f.Caret().position(), third + 1);
  f.Action("mnuNextSection")->trigger();
  QCOMPARE(f.Caret().position(), third + 1);
  // Prev Section: one position before the mark.
  f.Action("mnuPrevSection")->trigger();
  // From third + 1, Prev Section lands one position before the mark, at third - 1; the next Prev
  // Section lands at second - 1.
  QCOMPARE(f.Caret().position(), third - 1);
  f.Action("mnuPrevSection")->trigger();
  QCOMPARE(f.Caret().position(), second - 1);
  // Section moves never ask for text.
  QCOMPARE(f.host.inputs.size(), std::size_t{0});

  // A mark among the first two positions keeps the caret on it.
  Fixture g;
  g.Load("x\xA7 One\r\nText\r\n");
  // The mark is at position 1 and the caret at 5, inside "One", so Prev Section finds the mark at
  // 1.
  g.SetCaret(5);
  g.Action("mnuPrevSection")->trigger();
  QCOMPARE(g.Caret().position(), 1);
}

void ReportViewerTest::selectSection() {
  Fixture f;
  // A margin of three columns matches the three spaces before each title, so the selected section
  // starts at its title line's first column.
  f.app.options.MargCols = 3;
  f.Load(SmallReport());
  const QString text = f.Text()->toPlainText();
  f.SetCaret(text.indexOf("Sub Helper"));
  f.Action("mnuSelectSection")->trigger();
  const int start = text.indexOf(Shown("   \xA7 Procedures"));
  // Searching from start + 4 skips the current sign at start + 3, so the selection ends at the
  // next section's sign.
  const int next = text.indexOf(QChar(0xA7), start + 4);
  QCOMPARE(f.Caret().selectionStart(), start);
  QCOMPARE(f.Caret().selectionEnd(), next);
  // The last section runs to the end of the text.
  f.SetCaret(text.indexOf("Main calls"));
  f.Action("mnuSelectSection")->trigger();
  QCOMPARE(f.Caret().selectionStart(), text.indexOf(Shown("   \xA7 Cross")));
  // With no later sign the selection runs to the text's size.
  QCOMPARE(f.Caret().selectionEnd(), text.size());
}

void ReportViewerTest::goToLine_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("line");  // 0: nothing happens
  QTest::newRow("a line") << "3" << 3;
  QTest::newRow("the last line") << "5" << 5;
  QTest::newRow("zero") << "0" << 0;
  // Six is above the five lines, so it is refused like 0 and text.
  QTest::newRow("above the count") << "6" << 0;
  QTest::newRow("text") << "three" << 0;
}

void ReportViewerTest::goToLine() {
  QFETCH(QString, answer);
  QFETCH(int, line);
  Fixture f;
  // Five lines with no final line end make exactly five blocks.
  f.Load("one\r\ntwo\r\nthree\r\nfour\r\nfive");
  // The caret at 1 lets a refused answer be seen as an unchanged position with no selection.
  f.SetCaret(1);
  f.host.input_answers = {answer.toStdString()};
  f.Action("mnuGoToLine")->trigger();
  QCOMPARE(QString::fromStdString(f.host.inputs.at(0).Prompt), QString("Line Number:"));
  QCOMPARE(QString::fromStdString(f.host.inputs.at(0).Title), QString("Go To Line"));
  if (line == 0) {
    QCOMPARE(f.Caret().position(), 1);
    QVERIFY(!f.Caret().hasSelection());
    return;
  }
  const QString words[] = {"one", "two", "three", "four", "five"};
  // An accepted line is selected whole, and the status shows its number out of 5.
  QCOMPARE(f.Caret().selectedText(), words[line - 1]);
  QCOMPARE(f.viewer->statusText(), QString("Line %1   of  5 ").arg(line));
}

void ReportViewerTest::editMenuEnabling() {
  Fixture f;
  f.Load("alpha beta\r\n");
  // The clipboard is emptied so Paste starts disabled.
  QGuiApplication::clipboard()->clear();
  // No selection, empty clipboard and nothing to undo: every Edit item is off.
  f.viewer->updateEditMenu();
  for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete", "mnuPaste", "mnuUndo"})
    QVERIFY2(!f.Action(name)->isEnabled(), name);

  QTextCursor selection = f.Caret();
  selection.setPosition(0);
  // Selects "alpha", positions 0 to 5.
  selection.setPosition(5, QTextCursor::KeepAnchor);
  f.Text()->setTextCursor(selection);
  f.viewer->updateEditMenu();
  for (const char* name : {"mnuCut", "mnuCopy", "mnuDelete"}) QVERIFY2(f.Action(name)->isEnabled(), name);
  QVERIFY(!f.Action("mnuPaste")->isEnabled());

  // Copy puts "alpha" on the clipboard; Delete then removes the selection without touching the
  // clipboard.
  f.Action("mnuCopy")->trigger();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("alpha"));
  f.Action("mnuDelete")->trigger();
  QCOMPARE(f.Text()->toPlainText(), QString(" beta\n"));
  f.viewer->updateEditMenu();
  QVERIFY(f.Action("mnuPaste")->isEnabled());
  QVERIFY(f.Action("mnuUndo")->isEnabled());
  // After Delete nothing is selected, so Copy is off while Paste (clipboard filled) and Undo are
  // on.
  QVERIFY(!f.Action("mnuCopy")->isEnabled());
  f.Action("mnuUndo")->trigger();
  QCOMPARE(f.Text()->toPlainText(), QString("alpha beta\n"));
  // The text is "alpha beta\n", 11 characters, so the caret goes to 10, just before the line end.
  f.SetCaret(f.Text()->toPlainText().size() - 1);
  f.Action("mnuPaste")->trigger();
  QCOMPARE(f.Text()->toPlainText(), QString("alpha betaalpha\n"));

  // Select All then Delete blanks the view, and Undo (Ctrl+Z too) brings
  // the whole report back; the file itself is never written.
  f.Load("first line\r\nsecond line\r\nthird line\r\n");
  f.Action("mnuSelectAll")->trigger();
  f.viewer->updateEditMenu();  // as the menu does when it opens
  f.Action("mnuDelete")->trigger();
  QCOMPARE(f.Text()->toPlainText(), QString());
  // Ctrl+Z is handled by the text box itself, undoing the Delete from the menu.
  QTest::keyClick(f.Text(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f.Text()->toPlainText(), QString("first line\nsecond line\nthird line\n"));
}

void ReportViewerTest::storedPlaceAndFont() {
  tlx::App app;
  tlx::ScriptedHost host;
  // Left, top, width and height in twips, then the window state.
  app.options.Windows[tlx::WinViewer] = {1500, 1200, 9000, 6000, 0};
  app.options.ViewerFont = {"DejaVu Sans Mono", 12, 0, 0, 0, 0};
  {
    ReportViewer viewer(app, host);
    // The stored twips are turned into pixels at the window's screen resolution.
    const QRect expected = tlx::RectFromTwips({1500, 1200, 9000, 6000}, tlx::DpiOf(viewer.screen()));
    QCOMPARE(viewer.pos(), expected.topLeft());
    QCOMPARE(viewer.size(), expected.size());
    QCOMPARE(viewer.textBox()->font().pointSizeF(), 12.0);
    viewer.show();
    // Moving and resizing make the place stored at close differ from the one read at start.
    viewer.move(viewer.pos() + QPoint(30, 15));
    viewer.resize(viewer.size() + QSize(60, 45));
    QFont font = viewer.textBox()->font();
    font.setPointSizeF(10);
    font.setBold(true);
    // The font dialog is answered with a 10-point bold font and accepted.
    OnNextDialog<QFontDialog>([font](QFontDialog* dialog) {
      dialog->setCurrentFont(font);
      dialog->accept();
    });
    viewer.setTextFont();
    QCOMPARE(viewer.textBox()->font().pointSizeF(), 10.0);
    // Choosing a font stores it in the options at once; Bold is stored as -1.
    QCOMPARE(app.options.ViewerFont.Bold, -1);
    // The stored font is cleared so the checks after close show that closing writes it again.
    app.options.ViewerFont = {};
    viewer.close();
    // The expected place is the window's pixel rectangle converted back to twips.
    const tlx::TwipsRect place = tlx::RectToTwips(QRect(viewer.pos(), viewer.size()), tlx::DpiOf(viewer.screen()));
    const tlx::WindowRect& stored = app.options.Windows[tlx::WinViewer];
    QCOMPARE(stored.Left, place.Left);
    QCOMPARE(stored.Width, place.Width);
    QCOMPARE(stored.Height, place.Height);
    QCOMPARE(stored.State, 0);
    QCOMPARE(QString::fromStdString(app.options.ViewerFont.Name), QString("DejaVu Sans Mono"));
    QCOMPARE(app.options.ViewerFont.Size, 10.0);
  }
  // Width and height of 0 keep the window's own place; a state is applied.
  app.options.Windows[tlx::WinViewer] = {1500, 1200, 0, 6000, 2};
  ReportViewer viewer(app, host);
  QVERIFY(viewer.windowState() & Qt::WindowMaximized);
  // The size the window falls back to is 9600 by 7200 twips at the screen's resolution.
  QCOMPARE(viewer.size(), tlx::RectFromTwips({0, 0, 9600, 7200}, tlx::DpiOf(viewer.screen())).size());
}

void ReportViewerTest::printsPagesWithHeadingAndLabel() {
  Fixture f;
  std::string body;
  // 150 body lines with the report exceed one page, since a page holds fewer than 150 body lines.
  for (int i = 1; i <= 150; ++i) body += "   Body line " + std::to_string(i) + "\r\n";
  // A line of 400 'W' is wider than the page, so its end, "END", is cut off.
  body += "   " + std::string(400, 'W') + "END\r\n";
  f.Load(SmallReport() + body);
  const QString pdf = f.dir.filePath("All.pdf");
  auto printer = PdfPrinter(pdf);
  // Body lines per page come from the page's text lines and the margin rows, as printed_pages.h
  // counts them for the printout.
  const int body_lines = tlx::BodyLinesPerPage(f.viewer->pageLines(*printer), f.app.options.MargRows);
  // A range of 21 to 149 ensures several pages and a last page different from the first.
  QVERIFY2(body_lines > 20 && body_lines < 150, qPrintable(QString::number(body_lines)));
  QVERIFY(f.viewer->printTo(*printer, ReportViewer::PrintRange::All));
  QCOMPARE(f.viewer->statusText(), QString("Line 1   of  %1 ").arg(f.Text()->document()->blockCount()));
  const QStringList pages = PdfPages(pdf);
  // Pages expected: the block count split into pages of body_lines.
  QCOMPARE(pages.size(), tlx::PageCount(f.Text()->document()->blockCount(), body_lines));
  for (int i = 0; i < pages.size(); ++i) {
    const QString& page = pages[i];
    // The heading once at the top, the label at the end of its first line.
    QVERIFY2(page.contains(QRegularExpression("Trimlex Pro Analysis 11-Dec-98 08:15 PM +Page " +
                                              QString::number(i + 1) + "\\n")),
             qPrintable(page));
    QCOMPARE(page.count("Trimlex Pro Analysis"), 1);
    QCOMPARE(page.count("Project: Demo.vbp"), 1);
  }
  QVERIFY(pages[0].contains(QString::fromUtf8(u8"§ Demo.vbp FILE SUMMARY")));
  QVERIFY(pages[0].contains("Body line 1\n"));
  QVERIFY(pages.back().contains("Body line 150"));
  // The long line is cut to the page's width.
  QVERIFY(pages.back().contains("WWWW"));
  QVERIFY(!pages.back().contains("END"));
  // Only the finished PDF remains; Hidden also lists files whose names begin with a dot.
  QCOMPARE(QDir(f.dir.path()).entryList({"*.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"All.pdf"});
}

void ReportViewerTest::printsAPageRangeAndTheSelection() {
  Fixture f;
  std::string body;
  for (int i = 1; i <= 300; ++i) body += "   Body line " + std::to_string(i) + "\r\n";
  f.Load(SmallReport() + body);
  auto printer = PdfPrinter(f.dir.filePath("Range.pdf"));
  const int body_lines = tlx::BodyLinesPerPage(f.viewer->pageLines(*printer), f.app.options.MargRows);
  // Pages 2 to 3 only, so two PDF pages carrying the labels of pages 2 and 3.
  QVERIFY(f.viewer->printTo(*printer, ReportViewer::PrintRange::Pages, 2, 3));
  QStringList pages = PdfPages(f.dir.filePath("Range.pdf"));
  QCOMPARE(pages.size(), 2);
  QVERIFY(pages[0].contains(QRegularExpression("Page 2\\n")));
  QVERIFY(pages[1].contains(QRegularExpression("Page 3\\n")));
  // Page 2 holds the lines after page 1's: the text's line body_lines + 1 on.
  const int first_line = body_lines + 1;
  const QString first_text = f.Text()->document()->findBlockByNumber(first_line - 1).text().trimmed();
  QVERIFY2(pages[0].contains(first_text + "\n"), qPrintable(first_text));

  // The selection: from the line of its start to the line of its end.
  QTextCursor selection = f.Caret();
  const QString text = f.Text()->toPlainText();
  selection.setPosition(text.indexOf("Body line 10\n") + 5);
  selection.setPosition(text.indexOf("Body line 12\n") + 2, QTextCursor::KeepAnchor);
  f.Text()->setTextCursor(selection);
  printer->setOutputFileName(f.dir.filePath("Selection.pdf"));
  QVERIFY(f.viewer->printTo(*printer, ReportViewer::PrintRange::Selection));
  pages = PdfPages(f.dir.filePath("Selection.pdf"));
  QCOMPARE(pages.size(), 1);
  // A printed selection is labelled "Selected Text: Page 1".
  QVERIFY2(pages[0].contains(QRegularExpression("Selected Text: Page 1\\n")), qPrintable(pages[0]));
  QVERIFY(pages[0].contains("Body line 10\n") && pages[0].contains("Body line 11\n") &&
          pages[0].contains("Body line 12\n"));
  QVERIFY(!pages[0].contains("Body line 9\n") && !pages[0].contains("Body line 13\n"));
}

void ReportViewerTest::printDialogWritesThePdfBesideTheFile() {
  // With a printer present the dialog would print to it instead of writing the PDF, so the test is
  // skipped.
  if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a printer");
  Fixture f;
  const std::string path = f.Load(SmallReport());
  int page_count = 0;
  // maxPage is the page count the dialog is given; accepting it prints.
  OnNextDialog<QPrintDialog>([&page_count](QPrintDialog* dialog) {
    page_count = dialog->maxPage();
    dialog->accept();
  });
  f.Action("mnuPrint")->trigger();
  QCOMPARE(page_count, 1);
  // The PDF is the shown file's path with ".txt" replaced by ".pdf".
  const QString pdf = QString::fromStdString(path).replace(".txt", ".pdf");
  QVERIFY(QFile::exists(pdf));
  QCOMPARE(PdfPages(pdf).size(), 1);
}

void ReportViewerTest::escapeAsksToKillThePrintJob_data() {
  QTest::addColumn<bool>("kill");
  QTest::newRow("yes") << true;
  QTest::newRow("no") << false;
}

void ReportViewerTest::escapeAsksToKillThePrintJob() {
  QFETCH(bool, kill);
  Fixture f;
  f.Load(SmallReport());
  const QString pdf = f.dir.filePath("Esc.pdf");
  auto printer = PdfPrinter(pdf);
  f.host.message_answers = {kill ? MsgResult::Yes : MsgResult::No};
  // The posted ESC waits in the queue until printing lets events run, and then asks whether to
  // kill the job.
  QCoreApplication::postEvent(f.Text(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  // Yes stops the job and printTo returns false; No lets the job finish and returns true.
  QCOMPARE(f.viewer->printTo(*printer, ReportViewer::PrintRange::All), !kill);
  QCOMPARE(f.host.messages.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(f.host.messages[0].Text), QString("Kill current print job?"));
  QCOMPARE(f.host.messages[0].Buttons, tlx::MsgButtons::YesNo);
  QCOMPARE(QFile::exists(pdf), !kill);
  // Nothing is left behind under a temporary name.
  QCOMPARE(QDir(f.dir.path()).entryList({"*Esc.pdf*"}, QDir::Files | QDir::Hidden).size(), kill ? 0 : 1);
  QVERIFY(!f.viewer->busy());
}

void ReportViewerTest::missingPrinterFontStopsPrinting() {
  Fixture f;
  // The header names a face no font system has.
  f.Load("[TLX Viewer Info]\r\n0,\"No Such Proportional Face\",9\r\nText\r\n");
  QFont font = f.Text()->font();
  // A sans-serif hint makes the fallback proportional; where the fallback is fixed-pitch
  // regardless, the check cannot happen and the test is skipped.
  font.setStyleHint(QFont::SansSerif);
  f.Text()->setFont(font);
  if (QFontInfo(font).fixedPitch()) QSKIP("the font system stands in a fixed-pitch font for every family");
  f.Action("mnuPrint")->trigger();
  QCOMPARE(f.host.messages.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(f.host.messages[0].Text),
           QString("No Such Proportional Face font not available; please select a different printer font."));
  // Refusing to print leaves the text as loaded.
  QCOMPARE(f.Text()->toPlainText(), QString("Text\n"));
}

void ReportViewerTest::printerSetup() {
  Fixture f;
  QString title;
  // The page setup dialog is rejected after its title is read.
  OnNextDialog<QPageSetupDialog>([&title](QPageSetupDialog* dialog) {
    title = dialog->windowTitle();
    dialog->reject();
  });
  f.Action("mnuPrinterSetup")->trigger();
  QCOMPARE(title, QString("Printer Setup"));
}

void ReportViewerTest::hostShowsReports() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Shown.txt").toStdString();
  std::ofstream(path, std::ios::binary) << SmallReport();
  tlx::App app;
  {
    tlx::QtHost host;
    // A host with no App attached shows nothing and returns false.
    QVERIFY(!host.ShowReport(path, false));  // no App: no viewer
    host.attachApp(&app);
    QVERIFY(host.ShowReport(path, false));
    // QPointer becomes null when the viewer is deleted, which the modal case below waits for.
    QPointer<ReportViewer> viewer = host.reportViewer();
    QVERIFY(viewer != nullptr && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), QString::fromStdString(path + " - TLX Viewer"));
    // The same viewer takes the next file.
    QVERIFY(host.ShowReport(path, false));
    // A second ShowReport reuses the open viewer rather than making another.
    QCOMPARE(host.reportViewer(), viewer.data());
    // Modal: the call returns once the viewer is closed.
    QTimer::singleShot(50, [viewer] { viewer->close(); });
    QVERIFY(host.ShowReport(path, true));
    // QTRY_VERIFY keeps processing events until the closed viewer has been deleted.
    QTRY_VERIFY(viewer == nullptr);
    QVERIFY(app.options.Windows[tlx::WinViewer].Width > 0);
  }
  // A file that cannot be read closes the new viewer again.
  tlx::QtHost host;
  host.attachApp(&app);
  app.machine.ProgramDir = dir.path().toStdString() + "/";  // the error log goes there
  // The error trap's message box is answered Ignore, so the failed load returns and the new viewer
  // is closed.
  OnNextDialog<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ignore)->click(); });
  QVERIFY(!host.ShowReport(dir.filePath("Missing.txt").toStdString(), true));
  QTRY_VERIFY(host.reportViewer() == nullptr);
}

// QTEST_MAIN builds the application and runs each slot; the included .moc file supplies the
// meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(ReportViewerTest)
#include "report_viewer_test.moc"
