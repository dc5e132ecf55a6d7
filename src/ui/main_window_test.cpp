// Tests of the main window, the Qt host, the text boundary and the twips
// conversion. Run with QT_QPA_PLATFORM=offscreen.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/file_utils.h"
#include "app/recent_files.h"
#include "app/vocabulary.h"
#include "ui/dialog_test_support.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/qt_text.h"
#include "ui/report_viewer.h"
#include "ui/twips.h"

namespace tlx {
// QTest finds this overload by argument-dependent lookup in tlx and uses it to print both sides of
// a failed QCOMPARE on TwipsRect. The string comes from QTest::toString, which QTest frees after
// printing.
char* toString(const TwipsRect& r) {
  return QTest::toString(QStringLiteral("{%1, %2, %3, %4}").arg(r.Left).arg(r.Top).arg(r.Width).arg(r.Height));
}
}  // namespace tlx

// These declarations let the types pass through QTest::addColumn and QFETCH, which keep each row's
// values in QVariant; without them the data-driven place, message box and input box tests would
// not compile.
Q_DECLARE_METATYPE(tlx::TwipsRect)
Q_DECLARE_METATYPE(tlx::WindowRect)
Q_DECLARE_METATYPE(std::optional<tlx::TwipsRect>)
Q_DECLARE_METATYPE(tlx::MsgButtons)
Q_DECLARE_METATYPE(tlx::MsgResult)
Q_DECLARE_METATYPE(tlx::MsgIcon)
Q_DECLARE_METATYPE(std::optional<std::string>)

namespace {

using tlx::MsgButtons;
using tlx::MsgResult;
using tlx::TwipsRect;
using tlx::WindowRect;

using tlx::test::OnNextDialog;

// Pixels at the primary screen's dpi, for expectations stated in twips.
QRect PixelsOf(const TwipsRect& twips) {
  // Converts through the same RectFromTwips the window uses, at the primary screen's dpi, so
  // expectations written in twips compare with pos() and size() in pixels. At 96 dpi, 15 twips
  // make one pixel, so {1500, 1200, 9000, 6000} becomes position (100, 80) and size 600 by 400.
  return tlx::RectFromTwips(twips, tlx::DpiOf(QGuiApplication::primaryScreen()));
}

// The window's place before the stored place is applied, in the rule's table.
constexpr TwipsRect kCurrentPlace{1500, 3000, 6000, 4500};

// A Qt host that records what it was asked to show instead of showing it.
class RecordingHost : public tlx::QtHost {
 public:
  // Every path handed to the report viewer, in order; droppedFiles compares it with the one path
  // it expects or with an empty list.
  std::vector<std::string> reports;
  // One entry per help request; the help button and F1 each add one.
  std::vector<int> help_topics;
  // The text of every message box, kept even when an answer is queued; tests look for a message by
  // its start with find(...) == 0.
  std::vector<std::string> messages;
  // Returns true without opening anything, so the window carries on as if the viewer had shown the
  // report.
  bool ShowReport(const std::string& path, bool) override {
    reports.push_back(path);
    return true;
  }
  void ShowHelp(const std::string&, int topic) override { help_topics.push_back(topic); }
  // Takes answers from the front and removes each one used, so a test can script a sequence of
  // replies.
  MsgResult MessageBox(const std::string& text, tlx::MsgIcon, tlx::MsgButtons, const std::string&) override {
    messages.push_back(text);
    if (answers.empty()) return MsgResult::OK;
    const MsgResult answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  // Files chosen in turn; then nothing.
  std::vector<std::string> chosen;
  // An empty string is what the window gets from a cancelled file dialog, so an exhausted queue
  // behaves as a cancel.
  std::string ChooseFile(const tlx::FileRequest&) override {
    if (chosen.empty()) return "";
    std::string path = chosen.front();
    chosen.erase(chosen.begin());
    return path;
  }
  std::vector<MsgResult> answers;  // given in turn to the message boxes; then OK
};

// A small VB5 project in a temporary directory: a form and a module.
struct ProjectDir {
  // The directory and its files go when the ProjectDir is destroyed, so each test that needs the
  // project builds its own copy.
  QTemporaryDir temp;
  std::string path(const QString& name) const { return tlx::FromQString(QDir(temp.path()).filePath(name)); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile file(QDir(temp.path()).filePath(name));
    // QVERIFY in a void member returns early on failure, so a file that cannot be opened stops the
    // write and marks the running test failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  ProjectDir() {
    // The project file names the form directly and the module as "Mod1; Mod1.bas", with CRLF
    // endings; both files are written beside it so every reference points at a file that exists.
    write("Proj.vbp", "Type=Exe\r\nForm=Form1.frm\r\nModule=Mod1; Mod1.bas\r\nName=\"Proj\"\r\n");
    write("Form1.frm", "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n"
                       "Private Sub Form_Load()\r\n  Mod1.Hello\r\nEnd Sub\r\n");
    // The module's five lines include a comment line and a blank line, and the form has seven;
    // blocksComeAndGo expects their total of 12.
    write("Mod1.bas", "Attribute VB_Name = \"Mod1\"\r\nPublic Sub Hello()\r\n  ' say it\r\n\r\nEnd Sub\r\n");
  }
};

// An App as start-up leaves it for the window.
void PrepareApp(tlx::App& app) {
  // Runs on the App before any window is built on it. ShownWindow and most command tests call it
  // first; tests that check only loading build the window on a default App.
  tlx::FillVocabulary(app.vocabulary);
  app.options.Yield = 0;
  app.options.ErrorBeep = 0;
  app.options.GeneralShowPaths = 0;
}

// The main window, shown, and the project of a ProjectDir beside it.
struct ShownWindow {
  // Members are destroyed in reverse order, so the window goes before the host and App it refers
  // to, and the project directory goes last.
  ProjectDir dir;
  tlx::App app;
  tlx::QtHost host;
  std::unique_ptr<tlx::MainWindow> window;

  // The window is built here, not in the constructor, so PrepareApp and any option a test sets on
  // app run before the window loads. Returns false when the window is never exposed, and the
  // caller's QVERIFY turns that into a failure.
  bool show() {
    PrepareApp(app);
    window = std::make_unique<tlx::MainWindow>(app, host);
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
  }
  // Short-circuits: openProject runs only on a shown window, and the result is true only when the
  // project file was read.
  bool open() { return show() && window->openProject(dir.path("Proj.vbp")); }
};

// Reads back the texts the widget shows, after the core bytes were decoded, so comparisons are on
// what a person sees.
QStringList ShownLines(QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

// Both events share one QMimeData carrying the file as a local URL. sendEvent delivers them
// synchronously, so the window has handled the drop when DropOn returns and the caller can check
// the outcome at once.
void DropOn(QWidget* target, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Answers the next file dialog with a name typed into its name field, or
// cancels it when name is null.
void AnswerFileDialog(const QString& name, QString* title = nullptr) {
  // Hooks the next QFileDialog that opens. The name field is the line edit named "fileNameEdit";
  // when it is not found, or the name is null, the dialog is rejected and the command sees a
  // cancel.
  OnNextDialog<QFileDialog>([name, title](QFileDialog* dialog) {
    if (title != nullptr) *title = dialog->windowTitle();
    auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name.isNull() || field == nullptr) {
      dialog->reject();
      return;
    }
    field->setText(name);
    // accept is invoked through the meta-object so the dialog applies its own checks to the typed
    // name. If the dialog is still open afterwards because it did not take the name, rejecting it
    // keeps the test from waiting on a modal dialog.
    QMetaObject::invokeMethod(dialog, "accept");
    if (dialog->isVisible()) dialog->reject();
  });
}

// At 96 logical dpi one pixel is exactly 15 twips, which workAreaInTwips needs for its
// multiplications; at any other dpi that test is skipped.
bool PrimaryScreenAt96Dpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && screen->logicalDotsPerInchX() == 96 && screen->logicalDotsPerInchY() == 96;
}

}  // namespace

// Each private slot is a test function that QTest runs in declaration order. A slot ending in
// _data fills a table, and the slot of the same name runs once per row, reading the row with
// QFETCH.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Questions of the viewer while the main window is hidden.
  void viewerQuestionsKeepTheProgramRunning();
  void loadedOptionsWithMissingDirectories();
  // Text at the Qt boundary.
  void coreTextBecomesQString_data();
  void coreTextBecomesQString();
  void qStringBecomesUtf8();

  // Twips.
  void twipsConversion_data();
  void twipsConversion();

  // Main window.
  void loadShowsEmptyInformation();
  void caption_data();
  void caption();
  void storedPlaceRule_data();
  void storedPlaceRule();
  void loadMovesToStoredPlace();
  void listBoxFont();
  void closeStoresPlaceThenCallsBack_data();
  void closeStoresPlaceThenCallsBack();

  // Menus, buttons and commands.
  void menuItems_data();
  void menuItems();
  void hintUntilAProjectIsShown();
  void openProjectFillsListAndMenus();
  void openFromMenuWithKeys();
  void droppedFiles_data();
  void droppedFiles();
  void recentFiles();
  void badProjectPaths();
  void missingRecentFile();
  void popupMenuOnRightRelease();
  void blocksComeAndGo();
  void showPathsRebuilds();
  void linesFromElsewhere();
  void listFontChosen();
  void dumps();
  void printsPages();
  void optionsLoadAndSave();
  void analyzeWithoutProjectAsksFirst();
  void helpButtonAndF1();
  void minimumSizeAndTabStops();

  // Qt host.
  void hostFillsProjectList();
  void hostForgetsDestroyedWindow();
  void workAreaInTwips();
  void messageBoxButtons_data();
  void messageBoxButtons();
  void messageBoxShowsTextAsWritten();
  void inputBox_data();
  void inputBox();
  void chooseFile_data();
  void chooseFile();
};

// Columns: the raw bytes handed to ToQString and the text expected back.
void MainWindowTest::coreTextBecomesQString_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");

  QTest::newRow("ascii") << QByteArray("Form1.frm") << QString("Form1.frm");
  // Valid UTF-8 of two, three and four bytes decodes as UTF-8.
  QTest::newRow("utf-8 path") << QByteArray("/home/me/Ação/\xE2\x82\xAC.vbp")
                              << QString::fromUtf8(u8"/home/me/Ação/€.vbp");
  QTest::newRow("utf-8 four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8(u8"😀");
  QTest::newRow("1252 letters") << QByteArray("TipoA\xE7\xE3o") << QString::fromUtf8(u8"TipoAção");
  // Bytes 0x80 to 0x9F follow the Windows-1252 table, so they become printable signs rather than
  // C1 control characters.
  QTest::newRow("1252 0x80-0x9F") << QByteArray("\x80\x82\x8A\x8C\x93\x94\x96\x97\x99\x9F")
                                  << QString::fromUtf8(u8"€‚ŠŒ“”–—™Ÿ");
  // These five bytes have no Windows-1252 meaning, and each is kept as the code point with the
  // same value.
  QTest::newRow("1252 undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                        << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);
  // The upper half from 0xA0 matches Latin-1, so 0xA0 stays U+00A0.
  QTest::newRow("1252 high half") << QByteArray("\xA0\xA9\xDF\xFF")
                                  << QString(QChar(0xA0)) + QString::fromUtf8(u8"©ßÿ");
  // One invalid sequence makes the whole text Windows-1252.
  QTest::newRow("utf-8 then a 1252 byte") << QByteArray("\xC3\xA9 \xE9") << QString::fromUtf8(u8"Ã© é");
  // Overlong forms, surrogates, values above U+10FFFF, a sequence cut short and a lone
  // continuation byte are all refused as UTF-8, so each of these rows decodes byte by byte as
  // Windows-1252.
  QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QString::fromUtf8(u8"À¯");
  QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << QString::fromUtf8(u8"à€¯");
  QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf8(u8"í") + QChar(0xA0) + QString::fromUtf8(u8"€");
  QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString::fromUtf8(u8"ô") + QChar(0x90) + QString::fromUtf8(u8"€€");
  QTest::newRow("cut short") << QByteArray("ab\xE2\x82") << QString::fromUtf8(u8"abâ‚");
  QTest::newRow("lone continuation") << QByteArray("\xA9 2024") << QString::fromUtf8(u8"© 2024");
}

void MainWindowTest::coreTextBecomesQString() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, expected);
  // The std::string gets an explicit size, so every byte of the row reaches ToQString, zeros
  // included.
  QCOMPARE(tlx::ToQString(std::string(bytes.constData(), bytes.size())), expected);
}

void MainWindowTest::qStringBecomesUtf8() {
  // The first check turns a QString into UTF-8 bytes. The second shows that a UTF-8 path decoded
  // for display converts back to the same bytes, so a path taken from a widget still names the
  // same file.
  QCOMPARE(tlx::FromQString(QString::fromUtf8(u8"/tmp/Ação €")), std::string("/tmp/A\xC3\xA7\xC3\xA3o \xE2\x82\xAC"));
  std::string path = "/home/me/Projekte/Gr\xC3\xB6\xC3\x9F" "e.vbp";
  QCOMPARE(tlx::FromQString(tlx::ToQString(path)), path);
}

void MainWindowTest::twipsConversion_data() {
  QTest::addColumn<int>("pixels");
  QTest::addColumn<double>("dpi");
  QTest::addColumn<int>("twips");

  // Twips per pixel are 1440 divided by dpi: 15 at 96, 12 at 120, 10 at 144 and 20 at 72. So 279
  // pixels at 144 dpi are 2790 twips.
  QTest::newRow("96 dpi") << 1 << 96.0 << 15;
  QTest::newRow("96 dpi, negative") << -10 << 96.0 << -150;
  QTest::newRow("120 dpi") << 100 << 120.0 << 1200;
  QTest::newRow("144 dpi") << 279 << 144.0 << 2790;
  QTest::newRow("72 dpi") << 3 << 72.0 << 60;
}

void MainWindowTest::twipsConversion() {
  QFETCH(int, pixels);
  QFETCH(double, dpi);
  QFETCH(int, twips);
  // Each row is checked both ways, so the two conversions are exact inverses at these dpi values.
  QCOMPARE(tlx::PixelsToTwips(pixels, dpi), twips);
  QCOMPARE(tlx::TwipsToPixels(twips, dpi), pixels);
  // A twips value between two pixels goes to the nearer.
  QCOMPARE(tlx::TwipsToPixels(twips + 7 * (twips < 0 ? -1 : 1), 96.0), tlx::TwipsToPixels(twips, 96.0));
  // 8 twips are 0.53 pixel at 96 dpi, past the midpoint, so they round up to one pixel.
  QCOMPARE(tlx::TwipsToPixels(8, 96.0), 1);
}

// The window is built without show(), so isHidden shows the list was hidden explicitly rather than
// merely not shown yet. The constructor also registers the window with the host.
void MainWindowTest::loadShowsEmptyInformation() {
  tlx::App app;
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  QVERIFY(window.projectList()->isHidden());
  QCOMPARE(window.informationLabel()->text(), QString("Project Information"));
  QCOMPARE(host.mainWindow(), &window);
}

void MainWindowTest::caption_data() {
  QTest::addColumn<int>("debugMode");
  QTest::addColumn<QString>("expected");

  QTest::newRow("no debug mode") << 0 << "Trimlex Pro 6.01.32";
  QTest::newRow("level 2") << 2 << "Trimlex Pro 6.01.32 (DebugMode=2)";
  QTest::newRow("level -1") << -1 << "Trimlex Pro 6.01.32 (DebugMode=-1)";
}

void MainWindowTest::caption() {
  QFETCH(int, debugMode);
  QFETCH(QString, expected);
  tlx::App app;
  app.options.DebugMode = debugMode;
  tlx::QtHost host;
  // The caption is set while the window is built, so windowTitle can be read straight after
  // construction.
  tlx::MainWindow window(app, host);
  QCOMPARE(window.windowTitle(), expected);
}

void MainWindowTest::storedPlaceRule_data() {
  QTest::addColumn<WindowRect>("stored");
  QTest::addColumn<std::optional<TwipsRect>>("expected");

  // The current place is kCurrentPlace in every row.
  QTest::newRow("nothing stored") << WindowRect{0, 0, 0, 0, 0} << std::optional<TwipsRect>();
  // A stored place the same size as the current one changes nothing, even at another position: a
  // stored place applies only when it changes the width or height.
  QTest::newRow("same size elsewhere") << WindowRect{9000, 9000, 6000, 4500, 0} << std::optional<TwipsRect>();
  QTest::newRow("same width, no height") << WindowRect{9000, 9000, 6000, 0, 0} << std::optional<TwipsRect>();
  // Sizes not above 0 never count as a stored place.
  QTest::newRow("negative size") << WindowRect{9000, 9000, -1, -1, 0} << std::optional<TwipsRect>();
  QTest::newRow("all differ") << WindowRect{750, 600, 9000, 7200, 0}
                              << std::optional<TwipsRect>(TwipsRect{750, 600, 9000, 7200});
  QTest::newRow("only the height differs") << WindowRect{750, 600, 6000, 7200, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 6000, 7200});
  // The width 9000 differs, so the place applies, but the stored height 0 keeps the current 4500.
  QTest::newRow("width differs, height 0") << WindowRect{750, 600, 9000, 0, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 9000, 4500});
  QTest::newRow("height differs, width 0") << WindowRect{750, 600, 0, 7200, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 6000, 7200});
  // Left and top of 0 read as unset and keep 1500 and 3000. A negative left is not 0, so it
  // replaces the current value, as the next row shows.
  QTest::newRow("left and top 0 keep the current") << WindowRect{0, 0, 9000, 7200, 0}
                                                   << std::optional<TwipsRect>(TwipsRect{1500, 3000, 9000, 7200});
  QTest::newRow("negative left") << WindowRect{-300, 600, 9000, 7200, 0}
                                 << std::optional<TwipsRect>(TwipsRect{-300, 600, 9000, 7200});
}

void MainWindowTest::storedPlaceRule() {
  QFETCH(WindowRect, stored);
  QFETCH(std::optional<TwipsRect>, expected);
  // kCurrentPlace stands for the window's place before loading, so each row checks the rule on its
  // own, with no widget involved.
  QCOMPARE(tlx::StoredMainWindowPlace(stored, kCurrentPlace), expected);
}

void MainWindowTest::loadMovesToStoredPlace() {
  tlx::QtHost host;
  const TwipsRect designed{0, 0, tlx::kMainDesignWidth, tlx::kMainDesignHeight};
  {
    tlx::App app;
    // The size differs from the designed one, so the stored place applies during construction and
    // the window is moved and resized before it is ever shown.
    app.options.Windows[tlx::WinMain] = {1500, 1200, 9000, 6000, 0};
    tlx::MainWindow window(app, host);
    QCOMPARE(QRect(window.pos(), window.size()), PixelsOf({1500, 1200, 9000, 6000}));
  }
  {
    // The designed size stored elsewhere: the window stays where it is.
    tlx::App app;
    // The stored width and height equal the designed size, which is the window's size at load.
    // StoredMainWindowPlace gives nullopt, so the stored position 1500, 1200 is ignored as well.
    app.options.Windows[tlx::WinMain] = {1500, 1200, designed.Width, designed.Height, 0};
    tlx::MainWindow window(app, host);
    QCOMPARE(QRect(window.pos(), window.size()), PixelsOf(designed));
  }
}

void MainWindowTest::listBoxFont() {
  tlx::QtHost host;
  {
    tlx::App app;
    // Fields in order: name, point size, then bold, italic, strike-out and underline, where -1
    // means set and 0 means clear. The asserts below check them on the window and on the list.
    app.options.ListBoxFont = {"DejaVu Sans Mono", 11.5, -1, 0, -1, 0};
    tlx::MainWindow window(app, host);
    for (QWidget* widget : {static_cast<QWidget*>(&window), static_cast<QWidget*>(window.projectList())}) {
      QFont font = widget->font();
      QCOMPARE(font.family(), QString("DejaVu Sans Mono"));
      QCOMPARE(font.pointSizeF(), 11.5);
      QVERIFY(font.bold());
      QVERIFY(!font.italic());
      QVERIFY(font.strikeOut());
      QVERIFY(!font.underline());
    }
  }
  {
    // No font named: the window keeps the fonts it was built with, whatever
    // the other fields say.
    tlx::App app;
    // Size 30 and every style flag set, yet the empty name leaves both fonts at their defaults:
    // the window keeps the application font and the list keeps the font of a fresh QListWidget.
    app.options.ListBoxFont = {"", 30, -1, -1, -1, -1};
    tlx::MainWindow window(app, host);
    QListWidget plain_list;
    QCOMPARE(window.font(), QApplication::font(&window));
    QCOMPARE(window.projectList()->font(), plain_list.font());
  }
}

void MainWindowTest::closeStoresPlaceThenCallsBack_data() {
  QTest::addColumn<Qt::WindowState>("state");
  QTest::addColumn<bool>("stores");

  QTest::newRow("normal") << Qt::WindowNoState << true;
  QTest::newRow("maximized") << Qt::WindowMaximized << false;
  QTest::newRow("minimized") << Qt::WindowMinimized << false;
}

void MainWindowTest::closeStoresPlaceThenCallsBack() {
  QFETCH(Qt::WindowState, state);
  QFETCH(bool, stores);

  tlx::App app;
  // Only the fifth field is set before the close. The comparison then shows both that the four
  // place values are written in the normal state and that the fifth keeps its 2.
  const WindowRect before{0, 0, 0, 0, 2};
  app.options.Windows[tlx::WinMain] = before;
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  // The place is given in twips and converted to pixels, so the values the window stores after
  // converting back can be compared exactly.
  const TwipsRect place{1800, 1350, 6000, 4500};
  QRect pixels = PixelsOf(place);
  window.move(pixels.topLeft());
  window.resize(pixels.size());
  window.show();
  window.setWindowState(state);
  // A minimized window may never be exposed, so that row goes on without the wait.
  QVERIFY(QTest::qWaitForWindowExposed(&window) || state == Qt::WindowMinimized);

  int calls = 0;
  WindowRect seen_by_callback;
  // The callback copies the stored place when it runs. An equal copy shows the place was stored
  // before the callback was called.
  window.setOnClose([&] {
    ++calls;
    seen_by_callback = app.options.Windows[tlx::WinMain];
  });
  // close() returns true only when the close event was accepted.
  QVERIFY(window.close());

  QCOMPARE(calls, 1);
  // State is not the window's to store; the four places are, when normal.
  WindowRect expected = stores ? WindowRect{place.Left, place.Top, place.Width, place.Height, 2} : before;
  QCOMPARE(app.options.Windows[tlx::WinMain], expected);
  QCOMPARE(seen_by_callback, expected);
}

void MainWindowTest::menuItems_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("shortcut");
  QTest::addColumn<bool>("enabled");

  // Each row names an action by its object name, with its caption, its shortcut text and whether
  // it starts enabled.
  const struct {
    const char *name, *caption, *shortcut;
    bool enabled;
  } items[] = {
      {"mnuFileOpen", "&Open VB Project", "Ctrl+O", true},
      {"mnuFileOpenReport", "Open TLX &Report", "Ctrl+T", true},
      {"mnuFileExit", "&Exit", "", true},
      {"mnuBatchProject", "&Analyze", "", false},
      {"mnuBatchDirectory", "Analyze All In &Directory...", "", true},
      {"mnuBatchList", "Analyze All In &List File...", "", true},
      {"mnuOptGeneral", "&General Options...", "Ctrl+G", false},
      {"mnuOptCode", "&Code Options...", "Ctrl+C", false},
      {"mnuOptUnref", "&Unref Item Handling...", "Ctrl+H", false},
      {"mnuOptReport", "&Report Options...", "Ctrl+R", false},
      {"mnuOptItems", "&Item Reporting...", "Ctrl+I", false},
      {"mnuOptXRef", "&XRef Reporting...", "Ctrl+X", false},
      {"mnuOptDirs", "&Default Directories...", "Ctrl+D", false},
      {"mnuOptLoad", "&Load Options...", "Ctrl+L", true},
      {"mnuOptSaveAs", "Save Options &As...", "Ctrl+S", true},
      {"mnuVB3", "Run VB&3", "F3", false},
      {"mnuVB4_16", "Run VB&4 16", "F4", false},
      {"mnuVB4_32", "Run &VB4 32", "Ctrl+V", false},
      {"mnuVB5", "Run VB&5", "F5", false},
      {"mnuVBAsciiSave", "&ASCII Save", "", false},
      {"mnuVBBinarySave", "&Binary Save", "", false},
      {"mnuVBReservedWords", "Reserved &Words...", "Ctrl+W", true},
      {"mnuHelpContents", "&Contents", "", true},
      {"mnuHelpSearch", "&Search Help For...", "", true},
      {"mnuHelpSupport", "&Technical Support", "", true},
      {"mnuHelpUsing", "Using &Help", "", true},
      {"mnuHelpAbout", "&About Trimlex Pro...", "", true},
  };
  // Rows are named after the action, so a failure names the menu item.
  for (const auto& item : items)
    QTest::newRow(item.name) << item.name << item.caption << item.shortcut << item.enabled;
}

void MainWindowTest::menuItems() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, shortcut);
  QFETCH(bool, enabled);
  tlx::App app;
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  // toLatin1 is enough here because every object name in the table is ASCII.
  QAction* item = window.action(name.toLatin1().constData());
  QVERIFY(item != nullptr);
  QCOMPARE(item->text(), caption);
  QCOMPARE(item->shortcut().toString(), shortcut);
  QCOMPARE(item->isEnabled(), enabled);
  // Items of later versions say so; the Analyze batch waits for a project.
  const bool later = !enabled && name != "mnuBatchProject";
  // Every disabled item except the Analyze batch carries the not-in-this-version tooltip, and no
  // enabled item does.
  QCOMPARE(item->toolTip() == QString(tlx::kNotInThisVersion), later);
}

void MainWindowTest::hintUntilAProjectIsShown() {
  ShownWindow shown;
  QVERIFY(shown.show());
  tlx::MainWindow& window = *shown.window;
  ProjectDir& dir = shown.dir;
  // isVisible, unlike isHidden, needs the window to be shown, which ShownWindow::show has done.
  QVERIFY(window.hintFrame()->isVisible());
  QCOMPARE(window.hintFrame()->frameShadow(), QFrame::Sunken);
  auto* hint = window.hintFrame()->findChild<QLabel*>("lblHint");
  QVERIFY(hint != nullptr && hint->isVisible());
  QCOMPARE(hint->text(), QString("Open a VB project from the file menu."));
  QVERIFY(!window.projectList()->isVisible());

  // Opening a project hides the hint frame and shows the list in its place.
  QVERIFY(window.openProject(dir.path("Proj.vbp")));
  QVERIFY(!window.hintFrame()->isVisible());
  QVERIFY(window.projectList()->isVisible());
}

void MainWindowTest::openProjectFillsListAndMenus() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  tlx::App& app = opened.app;
  ProjectDir& dir = opened.dir;

  QCOMPARE(window.informationLabel()->text(), QString("Proj.vbp Project Information"));
  // The Project directory is the path with the eight characters of "Proj.vbp" removed, so it keeps
  // its trailing separator.
  QCOMPARE(app.options.Dirs[tlx::DirProject], dir.path("Proj.vbp").substr(0, dir.path("Proj.vbp").size() - 8));
  const QStringList shown = ShownLines(window.projectList());
  // One widget item per core line: nothing is merged or split when the list is shown.
  QCOMPARE(shown.size(), static_cast<int>(window.listLines().size()));
  QCOMPARE(shown.front(), QString::fromUtf8(u8"§ Proj.vbp is a VB5 Exe project."));
  QVERIFY(shown.contains(QString::fromUtf8(u8"§ File\tExt\tLines \tKB \tDate")));
  QVERIFY(shown.contains(" >> Right click for more options <<"));
  // Five tab stops, one per column of the file table heading: File, Ext, Lines, KB and Date.
  QCOMPARE(window.listTabStops().size(), std::size_t{5});

  // Once a project is loaded, the Analyze item names the project and is enabled.
  QCOMPARE(window.action("mnuBatchProject")->text(), QString("&Analyze Proj"));
  QVERIFY(window.action("mnuBatchProject")->isEnabled());
  QVERIFY(!window.action("mnuVBAsciiSave")->isVisible());  // VB5 files are never binary
  // The opened file becomes the first recent entry. With GeneralShowPaths at 0, its item shows
  // only the file name after the accelerator "&1".
  QCOMPARE(app.options.RecentFiles[0], dir.path("Proj.vbp"));
  QVERIFY(window.action("mnuRecent0")->isVisible());
  QCOMPARE(window.action("mnuRecent0")->text(), QString("&1 Proj.vbp"));
  QVERIFY(window.action("mnuRecentSeparator")->isVisible());

  // A VB3 project shows the save items with the project's name.
  dir.write("OLD.MAK", "UTIL.BAS\r\nProjWinSize=1,2,3,4\r\n");
  dir.write("UTIL.BAS", "Sub A ()\r\nEnd Sub\r\n");
  QVERIFY(window.openProject(dir.path("OLD.MAK")));
  QVERIFY(window.action("mnuVBAsciiSave")->isVisible());
  QCOMPARE(window.action("mnuVBAsciiSave")->text(), QString("&ASCII Save OLD"));
  QCOMPARE(window.action("mnuVBBinarySave")->text(), QString("&Binary Save OLD"));
  // The project opened earlier moved down to the second recent entry.
  QCOMPARE(app.options.RecentFiles[1], dir.path("Proj.vbp"));
}

void MainWindowTest::openFromMenuWithKeys() {
  ProjectDir dir;
  tlx::App app;
  PrepareApp(app);
  // The file dialog starts in the Project directory, so the bare name typed into it resolves to
  // the project in the temporary directory.
  app.options.Dirs[tlx::DirProject] = dir.path("");
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  window.show();
  // A shortcut reaches only the active window, so the wait is for activation rather than exposure.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QString title;
  AnswerFileDialog("Proj.vbp", &title);
  // Ctrl+O opens the modal file dialog, which the hook answers. QTRY_VERIFY keeps processing
  // events until the project is loaded or the timeout passes.
  QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
  QTRY_VERIFY(window.projectLoaded());
  QCOMPARE(title, QString::fromUtf8(u8"Open a Visual Basic ® Project File"));
  QCOMPARE(window.project().Spec.FileName, std::string("Proj.vbp"));
}

void MainWindowTest::viewerQuestionsKeepTheProgramRunning() {
  // The viewer is a window of the main window's; with the main window hidden
  // an input box without an owner was the program's only window of its own,
  // and closing it ended the program.
  ProjectDir dir;
  // The report holds the word the find step searches for and enough lines for the go-to-line step.
  dir.write("Report.txt", "Files: 2\r\nProcedures\r\nCross-Reference\r\n");
  ShownWindow shown;
  QVERIFY(shown.show());
  shown.host.attachApp(&shown.app);
  int last_closed = 0;
  // Counts each emission of lastWindowClosed, which by Qt's default ends the event loop. Any count
  // above 0 would mean the program had ended.
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&] { ++last_closed; });
  QVERIFY(shown.host.ShowReport(dir.path("Report.txt"), false));
  tlx::ReportViewer* viewer = shown.host.reportViewer();
  QVERIFY(viewer != nullptr);
  // The main window is hidden only after the viewer is up, so the viewer is the only visible
  // window when the input boxes open.
  shown.window->hide();
  QVERIFY(QTest::qWaitForWindowExposed(viewer));

  // Each step triggers a viewer action, types into the box and answers with a key: Return accepts
  // and Escape cancels.
  struct Step { const char* action; const char* typed; int key; };
  const Step steps[] = {{"mnuFind", "Procedures", Qt::Key_Return},
                        {"mnuGoToLine", "2", Qt::Key_Return},
                        {"mnuFind", "", Qt::Key_Escape}};
  for (const Step& step : steps) {
    QWidget* owner = nullptr;
    // The hook records the box's parent before answering, because the box is gone once the action
    // returns.
    OnNextDialog<QInputDialog>([&](QInputDialog* box) {
      owner = box->parentWidget();
      box->setTextValue(step.typed);
      QTest::keyClick(box, static_cast<Qt::Key>(step.key));
    });
    viewer->findChild<QAction*>(step.action)->trigger();
    QVERIFY2(owner != nullptr, step.action);
    // The box's owner must sit in the viewer itself. After every step the viewer stays visible and
    // no last-window signal has come.
    QCOMPARE(owner->window(), static_cast<QWidget*>(viewer));
    QVERIFY(viewer->isVisible());
    QCOMPARE(last_closed, 0);
  }
  // The viewer is closed while the host still exists.
  shown.host.closeReportViewer();
}

void MainWindowTest::loadedOptionsWithMissingDirectories() {
  // Options loaded from the menu that name a directory that does not exist:
  // the person is asked to create it, and told which directory stands in
  // when it is not created.
  ProjectDir dir;
  // Two levels below the temporary directory, so neither level exists when the options are loaded.
  const std::string missing = dir.path("reports/new");
  // The options file sets the Report directory to the missing path with a trailing slash, in the
  // [Files&Directories] section.
  dir.write("other.ini", QByteArray::fromStdString("[Files&Directories]\r\nReport=" + missing + "/\r\n"));
  for (const bool create : {false, true}) {
    tlx::App app;
    PrepareApp(app);
    app.options.Dirs[tlx::DirTemp] = tlx::AddBackslash(tlx::FromQString(dir.temp.path()));
    RecordingHost host;
    // The Load Options file dialog is answered with other.ini, and the one question about creating
    // the directory with Yes or No, depending on the pass.
    host.chosen = {dir.path("other.ini")};
    host.answers = {create ? MsgResult::Yes : MsgResult::No};
    tlx::MainWindow window(app, host);
    window.action("mnuOptLoad")->trigger();
    QVERIFY(!host.messages.empty());
    QVERIFY(host.messages[0].find(missing + " does not exist; attempt to create it?") == 0);
    // Yes creates the whole missing path, both levels; No creates nothing.
    QCOMPARE(std::filesystem::is_directory(missing), create);
    const auto notes = std::count_if(host.messages.begin(), host.messages.end(), [&](const std::string& m) {
      return m.find("The Report directory " + missing + " does not exist; ") == 0;
    });
    QCOMPARE(notes, create ? 0 : 1);
    // Only after a refusal does the note naming the Report directory appear, and then the option
    // keeps a value other than the loaded path.
    QCOMPARE(app.options.Dirs[tlx::DirReport] == missing + "/", create);
  }
}

void MainWindowTest::droppedFiles_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("opens");
  QTest::addColumn<bool>("views");

  // Extensions match in any letter case, so .VBP opens and .TXT goes to the viewer.
  QTest::newRow("project in upper case") << "PROJ2.VBP" << true << false;
  QTest::newRow("report in upper case") << "REPORT.TXT" << false << true;
  QTest::newRow("a form") << "Form1.frm" << false << false;
  // Only the extension counts: odd.ma holds a project line yet is ignored.
  QTest::newRow("ends in ma") << "odd.ma" << false << false;
  // A directory named like a project and a path that does not exist are neither opened nor viewed.
  QTest::newRow("a directory named like a project") << "Dir.vbp" << false << false;
  QTest::newRow("missing") << "Gone.vbp" << false << false;
}

void MainWindowTest::droppedFiles() {
  QFETCH(QString, name);
  QFETCH(bool, opens);
  QFETCH(bool, views);
  ProjectDir dir;
  // The copy sits beside the form and module, so the files it names are found from there.
  QFile::copy(QString::fromStdString(dir.path("Proj.vbp")), QString::fromStdString(dir.path("PROJ2.VBP")));
  dir.write("REPORT.TXT", "report\r\n");
  dir.write("odd.ma", "Form=Form1.frm\r\n");
  QVERIFY(QDir(dir.temp.path()).mkdir("Dir.vbp"));
  tlx::App app;
  PrepareApp(app);
  RecordingHost host;
  tlx::MainWindow window(app, host);
  // The drop goes straight to the window, which is never shown here; sendEvent does not need it to
  // be.
  DropOn(&window, QString::fromStdString(dir.path(name)));
  QCOMPARE(window.projectLoaded(), opens);
  // Only a report drop reaches the viewer, with the full path as it was dropped.
  QCOMPARE(host.reports, views ? std::vector<std::string>{dir.path(name)} : std::vector<std::string>{});
  if (!opens) QVERIFY(!window.projectList()->isVisible());
  // What is neither opened nor viewed is said, with its name.
  QCOMPARE(host.messages.size(), std::size_t(opens || views ? 0 : 1));
  // The message starts with the dropped path.
  if (!host.messages.empty()) QVERIFY(host.messages[0].find(dir.path(name)) == 0);
}

void MainWindowTest::recentFiles() {
  ProjectDir dir;
  dir.write("Other.vbp", "Type=Exe\r\nModule=Mod1; Mod1.bas\r\n");
  tlx::App app;
  PrepareApp(app);
  // Only four recent items are kept, though six entries are filled.
  app.options.NumRecentFiles = 4;
  app.options.GeneralShowPaths = 0;
  // These paths do not exist; loading fills the menu without checking them.
  for (int i = 0; i < 6; ++i) app.options.RecentFiles[i] = "/nowhere/P" + std::to_string(i) + ".vbp";
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  // At load: four items, the other entries cleared.
  for (int i = 0; i < 10; ++i) QCOMPARE(window.action(("mnuRecent" + std::to_string(i)).c_str())->isVisible(), i < 4);
  // Index 4, the fifth entry, was cleared at load because it lies beyond the four kept.
  QCOMPARE(app.options.RecentFiles[4], std::string());

  // Each open goes to the top and pushes the rest down, dropping what falls past four. After these
  // two opens the entries are Proj, Other, P0, P1.
  QVERIFY(window.openProject(dir.path("Other.vbp")));
  QVERIFY(window.openProject(dir.path("Proj.vbp")));
  QCOMPARE(window.action("mnuRecent0")->text(), QString("&1 Proj.vbp"));
  QCOMPARE(window.action("mnuRecent1")->text(), QString("&2 Other.vbp"));
  QCOMPARE(window.action("mnuRecent3")->text(), QString("&4 P1.vbp"));

  // Choosing the second item opens that project and moves it up.
  window.action("mnuRecent1")->trigger();
  // The item opens the project of its entry. That project moves to the top and Proj.vbp moves down
  // to second.
  QCOMPARE(window.project().Spec.FileName, std::string("Other.vbp"));
  QCOMPARE(window.action("mnuRecent0")->text(), QString("&1 Other.vbp"));
  QCOMPARE(window.action("mnuRecent1")->text(), QString("&2 Proj.vbp"));
}

void MainWindowTest::badProjectPaths() {
  ShownWindow shown;
  QVERIFY(shown.show());
  tlx::MainWindow& window = *shown.window;
  const std::string root = tlx::FromQString(shown.dir.temp.path()) + "/";

  // A directory whose name is not UTF-8: the project opens, its name shows
  // as Windows-1252 and it is remembered byte for byte.
  const std::string odd = root + "Caf\xE9";
  QVERIFY(std::filesystem::create_directory(odd));
  for (const char* name : {"Proj.vbp", "Form1.frm", "Mod1.bas"})
    std::filesystem::copy_file(root + name, odd + "/" + name);
  QVERIFY(window.openProject(odd + "/Proj.vbp"));
  // The recent entry keeps the path's raw bytes, not a re-encoded form.
  QCOMPARE(shown.app.options.RecentFiles[0], odd + "/Proj.vbp");
  // With paths shown, the item's text is the whole path; the project is opened again so the menu
  // is rebuilt in that mode.
  shown.app.options.GeneralShowPaths = 1;
  QVERIFY(window.openProject(odd + "/Proj.vbp"));
  QVERIFY(window.action("mnuRecent0")->text().endsWith(QString::fromUtf8(u8"/Café/Proj.vbp")));

  // A file of gigabytes named like a project is refused at once, with a
  // reason in the list.
  const std::string huge = root + "Huge.vbp";
  QVERIFY(QFile(QString::fromStdString(huge)).open(QIODevice::WriteOnly));
  // The file is extended to 1 GiB without the test writing its content. The window must refuse it
  // by its size alone, before reading it.
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
  QElapsedTimer timer;
  timer.start();
  DropOn(&window, QString::fromStdString(huge));
  QVERIFY(timer.elapsed() < 5000);
  QVERIFY(!window.projectLoaded());
  // The reason is the last list line and names the full path.
  QCOMPARE(window.listLines().back(), huge + " is too large to be a project file.");
  // A refused file does not enter the recent files, and the Analyze item stays disabled because no
  // project is loaded.
  QCOMPARE(shown.app.options.RecentFiles[0], odd + "/Proj.vbp");
  QVERIFY(!window.action("mnuBatchProject")->isEnabled());
  std::filesystem::remove_all(odd);  // a name QTemporaryDir cannot spell
}

void MainWindowTest::missingRecentFile() {
  tlx::App app;
  PrepareApp(app);
  // Only the first entry is set; the file does not exist and the window is never shown.
  app.options.RecentFiles[0] = "/nowhere/Gone.vbp";
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  // A recent item whose file is missing must not load a project.
  window.action("mnuRecent0")->trigger();
  QVERIFY(!window.projectLoaded());
  // The reason is in the list; the entry stays where it was.
  const QStringList shown = ShownLines(window.projectList());
  // QVERIFY2 prints every list line when the check fails.
  QVERIFY2(shown.join('\n').contains("Gone.vbp"), qPrintable(shown.join('\n')));
  QCOMPARE(app.options.RecentFiles[0], std::string("/nowhere/Gone.vbp"));
  // The failed open leaves the Analyze item disabled.
  QVERIFY(!window.action("mnuBatchProject")->isEnabled());
}

void MainWindowTest::popupMenuOnRightRelease() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  ProjectDir& dir = opened.dir;
  const std::string hint = " >> Right click for more options <<";
  // The hint line appears exactly once after opening.
  QCOMPARE(std::count(window.listLines().begin(), window.listLines().end(), hint), 1);

  QWidget* popup = nullptr;
  QStringList captions;
  // A timer polls every 10 ms for the active popup, reads the menu's captions and closes the
  // popup. This works whether or not showing the popup blocks in its own event loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    timer->stop();
    // deleteLater rather than delete, because the timer is still inside its own timeout handler.
    timer->deleteLater();
    for (QAction* item : window.popupMenu()->actions()) captions << item->text();
    popup->close();
  });
  timer->start();
  // Only the release of the right button is sent, on the list's viewport, which is the widget that
  // gets a list's mouse events.
  QTest::mouseRelease(window.projectList()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  // popup is the widget the timer found, so this checks that the window's own popup menu was the
  // one that opened.
  QCOMPARE(popup, static_cast<QWidget*>(window.popupMenu()));
  QCOMPARE(captions, QStringList({"&Show Paths...", "Include &Project Settings on List",
                                  "Include &Code by Category Info on List", "Listbox &Font", "Dump List..."}));
  // The hint has gone, also from the next project opened.
  QCOMPARE(std::count(window.listLines().begin(), window.listLines().end(), hint), 0);
  QVERIFY(window.openProject(dir.path("Proj.vbp")));
  QCOMPARE(std::count(window.listLines().begin(), window.listLines().end(), hint), 0);
}

void MainWindowTest::blocksComeAndGo() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  window.toggleProjectSpecs();  // the first use takes the hint away
  window.toggleProjectSpecs();
  // before holds the list with the hint gone and no blocks. Every removal below must lead back to
  // it.
  const std::vector<std::string> before = window.listLines();

  window.toggleProjectSpecs();
  QVERIFY(window.action("mnuIncludeSpecs")->isChecked());
  // Each block starts with a section line marked by the byte 0xA7, kept as raw bytes in listLines.
  QCOMPARE(window.listLines()[window.projectSpecsBlock().Start], std::string("\xA7 Project Specs"));
  window.toggleCodeByCategory();
  QVERIFY(window.action("mnuIncludeCategories")->isChecked());
  const tlx::ListBlock categories = window.codeByCategoryBlock();
  QCOMPARE(window.listLines()[categories.Start], std::string("\xA7 Lines of Code By Category"));
  // The form has 7 lines and the module 5.
  const QStringList shown = ShownLines(window.projectList());
  // Exactly one line carries the total of 12, right-aligned with leading blanks before the tab.
  QVERIFY2(shown.filter(QRegularExpression("^ +12\\tTotal")).size() == 1, qPrintable(shown.join('\n')));
  // Adding a block leaves nothing selected and scrolls so that the new block's first line is at
  // the top of the view.
  QCOMPARE(window.projectList()->selectedItems().size(), 0);
  QCOMPARE(window.projectList()->indexAt(QPoint(2, 2)).row(), categories.Start);

  window.toggleProjectSpecs();
  QVERIFY(!window.action("mnuIncludeSpecs")->isChecked());
  // Removing the specs block, which sat before the category block, moves the category block up to
  // start where the base list ends.
  QCOMPARE(window.codeByCategoryBlock().Start, static_cast<int>(before.size()));
  window.toggleCodeByCategory();
  // Removing both gives back the base list exactly, in the core lines and in the widget.
  QCOMPARE(window.listLines(), before);
  QCOMPARE(ShownLines(window.projectList()).size(), static_cast<int>(before.size()));
  QVERIFY(window.isEnabled());
}

void MainWindowTest::showPathsRebuilds() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  tlx::App& app = opened.app;
  ProjectDir& dir = opened.dir;
  QVERIFY(window.action("mnuShowPaths0")->isChecked());
  // Choosing the third item stores 2 in ReportShowPaths and moves the check mark, so the items act
  // as one exclusive group.
  window.action("mnuShowPaths2")->trigger();
  QCOMPARE(app.options.ReportShowPaths, 2);
  QVERIFY(!window.action("mnuShowPaths0")->isChecked());
  QVERIFY(window.action("mnuShowPaths2")->isChecked());
  // With choice 2, the form's line starts with its full path without the extension, and the
  // extension follows in its own column.
  const QString full = QString::fromStdString(dir.path("Form1")) + "\t.frm\t";
  QVERIFY(ShownLines(window.projectList()).filter(full).size() == 1);
}

void MainWindowTest::linesFromElsewhere() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  window.toggleProjectSpecs();
  QVERIFY(window.projectSpecsBlock().Present);

  // A batch writes its own lines and forgets the current project file.
  opened.host.SetProjectList({"Begin batch  @ 13-Dec-26 08:00 PM", ""});
  opened.app.CurrentProjectFile.clear();
  // The specs block is dropped and its item unchecked, because the lines it pointed into are gone.
  QVERIFY(!window.projectSpecsBlock().Present);
  QVERIFY(!window.action("mnuIncludeSpecs")->isChecked());
  // No tab stops are set for lines that did not come from a project.
  QVERIFY(window.listTabStops().empty());
  QCOMPARE(ShownLines(window.projectList()).front(), QString("Begin batch  @ 13-Dec-26 08:00 PM"));

  // The project's list comes back from its own file.
  window.setShowPaths(1);
  QVERIFY(window.projectLoaded());
  QCOMPARE(ShownLines(window.projectList()).front(), QString::fromUtf8(u8"§ Proj.vbp is a VB5 Exe project."));
  // Blocks can be added again to the rebuilt list.
  window.toggleProjectSpecs();
  QCOMPARE(window.listLines()[window.projectSpecsBlock().Start], std::string("\xA7 Project Specs"));
}

void MainWindowTest::listFontChosen() {
  ShownWindow opened;
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  // The list paints through a TabStopDelegate, whose stops are in pixels.
  auto* delegate = qobject_cast<tlx::TabStopDelegate*>(window.projectList()->itemDelegate());
  QVERIFY(delegate != nullptr);
  const QList<qreal> stops = delegate->tabStops();
  QCOMPARE(stops.size(), 5);

  // The hook doubles the point size of the font the dialog shows and accepts it.
  OnNextDialog<QFontDialog>([](QFontDialog* dialog) {
    QFont font = dialog->currentFont();
    font.setPointSizeF(font.pointSizeF() * 2);
    dialog->setCurrentFont(font);
    dialog->accept();
  });
  const qreal size = window.projectList()->font().pointSizeF();
  window.chooseListFont();
  const tlx::FontSpec& chosen = opened.app.options.ListBoxFont;
  QCOMPARE(chosen.Name, tlx::FromQString(window.projectList()->font().family()));
  // The stored size is exactly the doubled point size, and Bold is stored as -1 for set and 0 for
  // clear.
  QCOMPARE(chosen.Size, size * 2);
  QCOMPARE(chosen.Bold, window.projectList()->font().bold() ? -1 : 0);
  QCOMPARE(window.projectList()->font().pointSizeF(), size * 2);
  // The list was built again in the new font: its first column is wider.
  QCOMPARE(delegate->tabStops().size(), stops.size());
  QVERIFY(delegate->tabStops()[0] > stops[0] * 1.5);

  // Cancelled: nothing changes.
  OnNextDialog<QFontDialog>([](QFontDialog* dialog) { dialog->reject(); });
  window.chooseListFont();
  QCOMPARE(opened.app.options.ListBoxFont, chosen);
}

void MainWindowTest::dumps() {
  ShownWindow opened;
  opened.app.options.MarginText = "";
  QVERIFY(opened.open());
  tlx::MainWindow& window = *opened.window;
  ProjectDir& dir = opened.dir;

  // The clipboard never asks.
  window.dumpToClipboard();
  // The dump starts with a heading underlined by 19 '=' signs, its own length, then a blank line,
  // then each shown line after a CRLF. The clipboard gets the lines with their tabs.
  QString expected = "Project Information\r\n===================\r\n";
  for (const QString& line : ShownLines(window.projectList())) expected += "\r\n" + line;
  QCOMPARE(QGuiApplication::clipboard()->text(), expected);
  // The section line reaches the clipboard decoded as it is shown, between CRLF pairs.
  QVERIFY(expected.contains(QString::fromUtf8(u8"\r\n§ Proj.vbp is a VB5 Exe project.\r\n")));

  // Cancel at the question: no file is asked for, nothing written.
  QString question;
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    // Cancel at the question ends the dump before any file dialog opens.
    box->button(QMessageBox::Cancel)->click();
  });
  window.dumpToFile();
  QCOMPARE(question, QString("Replace tabs with spaces prior to dump?\n\nNote: This is recommended for proper column alignment."));
  // Only the three project files are in the directory, so nothing was written.
  QCOMPARE(QDir(dir.temp.path()).entryList(QDir::Files).size(), 3);

  // Yes: the lines aligned with blanks go to the file chosen.
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    box->button(QMessageBox::Yes)->click();
    // This hook is set inside the message box hook, so it catches the file dialog that opens after
    // Yes.
    AnswerFileDialog(QString::fromStdString(dir.path("dump.txt")));
  });
  window.dumpToFile();
  QFile dumped(QString::fromStdString(dir.path("dump.txt")));
  QVERIFY(dumped.open(QIODevice::ReadOnly));
  const QByteArray text = dumped.readAll();
  // The file gets the core bytes, so the section marker is the single byte 0xA7, not its UTF-8
  // form.
  QVERIFY(text.startsWith("Project Information\r\n===================\r\n\r\n\xA7 Proj.vbp is a VB5"));
  // Yes turned every tab into blanks.
  QVERIFY(!text.contains('\t'));
  const QList<QByteArray> dumped_lines = text.split('\n');
  auto line_of = [&](const QByteArray& start) {
    for (const QByteArray& line : dumped_lines)
      if (line.startsWith(start)) return line;
    return QByteArray();
  };
  const QByteArray form_line = line_of("Form1 "), module_line = line_of("Mod1 ");
  QVERIFY(!form_line.isEmpty() && !module_line.isEmpty());
  // The two file lines have their extensions at the same column and the same length, as padding to
  // the tab stops gives.
  QCOMPARE(form_line.indexOf(".frm"), module_line.indexOf(".bas"));
  QCOMPARE(form_line.size(), module_line.size());

  // The printer: the same question, then the print dialog; cancelled there,
  // nothing is printed.
  bool print_dialog = false;
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    box->button(QMessageBox::Yes)->click();
    // The print dialog hook is set only once the question has been answered, so it catches the
    // dialog that follows.
    OnNextDialog<QPrintDialog>([&](QPrintDialog* dialog) {
      print_dialog = true;
      dialog->reject();
    });
  });
  window.dumpToPrinter();
  // Yes leads to the print dialog. Rejected there, nothing prints; only the dialog's appearance is
  // checked.
  QVERIFY(print_dialog);

  // The dump never takes the place of a file of the project, even when the
  // person agrees to replace it in the file dialog.
  QString refusal_text;
  // The handler captures itself by reference so it can hook the next box again. A box with a Yes
  // button is the file dialog's replace question and gets Yes; the next box has no Yes and is the
  // refusal, whose text is kept.
  std::function<void(QMessageBox*)> answer_refusal = [&](QMessageBox* box) {
    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {  // the file dialog's "replace it?"
      yes->click();
      OnNextDialog<QMessageBox>(answer_refusal);
      return;
    }
    refusal_text = box->text();
    box->button(QMessageBox::Ok)->click();
  };
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    box->button(QMessageBox::No)->click();
    // Mod1.bas exists, so the file dialog asks about replacing it before it returns the name.
    AnswerFileDialog(QString::fromStdString(dir.path("Mod1.bas")));
    OnNextDialog<QMessageBox>(answer_refusal);
  });
  window.dumpToFile();
  // The refusal names both the chosen file and the project it belongs to.
  QCOMPARE(refusal_text, QString::fromStdString(dir.path("Mod1.bas") + " is a file of the project Proj.vbp; the list was not written."));
  QFile module(QString::fromStdString(dir.path("Mod1.bas")));
  QVERIFY(module.open(QIODevice::ReadOnly));
  // The module still starts with its first line, so it was not overwritten.
  QVERIFY(module.readAll().startsWith("Attribute VB_Name"));
}

void MainWindowTest::printsPages() {
  QTemporaryDir temp;
  QPrinter printer(QPrinter::HighResolution);
  // PDF output writes the pages to a file, so no printer device is needed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(temp.filePath("list.pdf"));
  // 150 copies of one tab-separated line, with a section line first; the check below needs them to
  // fill more than one page.
  std::vector<std::string> lines(150, "File\tExt");
  lines.front() = "\xA7 Project Information";
  tlx::PrintLines(printer, lines);
  QFile pdf(temp.filePath("list.pdf"));
  QVERIFY(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  QVERIFY(bytes.startsWith("%PDF"));
  // Page objects appear as "/Type /Page" followed by a separator. Requiring the separator keeps
  // "/Type /Pages" out of the count.
  QVERIFY(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ") >= 2);
}

void MainWindowTest::optionsLoadAndSave() {
  ProjectDir dir;
  tlx::App app;
  PrepareApp(app);
  // Before any load or save, the current and the start-up options file are both start.ini.
  app.options.Files[tlx::FileCurrentINI] = dir.path("start.ini");
  app.options.Files[tlx::FileOrigINI] = dir.path("start.ini");
  app.options.NumRecentFiles = 4;
  app.options.RecentFiles[0] = "/p/Saved.vbp";
  app.options.Dirs[tlx::DirOLELibrary] = TLX_SOURCE_DIR "/data/odf/";
  tlx::QtHost host;
  tlx::MainWindow window(app, host);

  AnswerFileDialog(QString::fromStdString(dir.path("other.ini")));
  // Save As writes the options to the chosen file and makes it the current options file.
  window.action("mnuOptSaveAs")->trigger();
  QCOMPARE(app.options.Files[tlx::FileCurrentINI], dir.path("other.ini"));
  QVERIFY(QFile::exists(QString::fromStdString(dir.path("other.ini"))));

  // Loading it back: the recent items follow the file; the start-up file
  // stays the one the exit compares with.
  app.options.RecentFiles[0] = "/p/Changed.vbp";
  AnswerFileDialog(QString::fromStdString(dir.path("other.ini")));
  window.action("mnuOptLoad")->trigger();
  QCOMPARE(app.options.RecentFiles[0], std::string("/p/Saved.vbp"));
  // The recent menu is rebuilt from the loaded entries.
  QCOMPARE(window.action("mnuRecent0")->text(), QString("&1 Saved.vbp"));
  QCOMPARE(app.options.Files[tlx::FileCurrentINI], dir.path("other.ini"));
  QCOMPARE(app.options.Files[tlx::FileOrigINI], dir.path("start.ini"));

  // Cancelled: nothing changes.
  AnswerFileDialog(QString());
  // A cancelled load keeps the current options file.
  window.action("mnuOptLoad")->trigger();
  QCOMPARE(app.options.Files[tlx::FileCurrentINI], dir.path("other.ini"));
}

void MainWindowTest::analyzeWithoutProjectAsksFirst() {
  tlx::App app;
  PrepareApp(app);
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QString title;
  AnswerFileDialog(QString(), &title);
  // With no project loaded, Analyze first asks for a project file in the same dialog as File >
  // Open. The dialog is cancelled here, so no project loads.
  QTest::mouseClick(window.analyzeButton(), Qt::LeftButton);
  QCOMPARE(title, QString::fromUtf8(u8"Open a Visual Basic ® Project File"));
  QVERIFY(!window.projectLoaded());
  // The & marks each caption's accelerator letter; Help has none.
  QCOMPARE(window.analyzeButton()->text(), QString("&Analyze"));
  QCOMPARE(window.helpButton()->text(), QString("Help"));
  QCOMPARE(window.exitButton()->text(), QString("E&xit"));
}

void MainWindowTest::helpButtonAndF1() {
  tlx::App app;
  RecordingHost host;
  tlx::MainWindow window(app, host);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTest::mouseClick(window.helpButton(), Qt::LeftButton);
  QTest::keyClick(&window, Qt::Key_F1);
  // The button and F1 both ask for help topic 900.
  QCOMPARE(host.help_topics, (std::vector<int>{900, 900}));

  int closed = 0;
  window.setOnClose([&] { ++closed; });
  // Exit closes the window the normal way, so the close callback runs once and the window is
  // hidden.
  QTest::mouseClick(window.exitButton(), Qt::LeftButton);
  QCOMPARE(closed, 1);
  QVERIFY(!window.isVisible());
}

void MainWindowTest::minimumSizeAndTabStops() {
  ShownWindow shown;
  QVERIFY(shown.show());
  tlx::MainWindow& window = *shown.window;
  ProjectDir& dir = shown.dir;
  // The smallest size allowed is the designed size, in pixels.
  const QSize smallest = PixelsOf({0, 0, tlx::kMainDesignWidth, tlx::kMainDesignHeight}).size();
  window.resize(50, 50);
  // QTRY_COMPARE, because the window system may apply the size limit after resize returns.
  QTRY_COMPARE(window.size(), smallest);

  QVERIFY(window.openProject(dir.path("Proj.vbp")));
  const std::vector<int> narrow = window.listTabStops();
  // Three times as wide, so the table's stops spread over the wider list.
  window.resize(smallest.width() * 3, smallest.height() * 2);
  QTRY_VERIFY(window.listTabStops() != narrow);
  const std::vector<int> wide = window.listTabStops();
  QCOMPARE(wide.size(), narrow.size());
  // The first stop stays where it was and every later stop grows.
  QCOMPARE(wide.front(), narrow.front());
  for (std::size_t i = 1; i < wide.size(); ++i) QVERIFY(wide[i] > narrow[i]);
  // The buttons share the width in thirds.
  QVERIFY(qAbs(window.analyzeButton()->width() - window.exitButton()->width()) <= 1);
  // Each button takes about a third of the width: three widths together exceed 90 per cent of the
  // window's.
  QVERIFY(window.analyzeButton()->width() * 3 > window.width() * 9 / 10);
}

void MainWindowTest::hostFillsProjectList() {
  tlx::App app;
  tlx::QtHost host;
  // Without a main window the lines have nowhere to go.
  host.SetProjectList({"lost"});

  tlx::MainWindow window(app, host);
  // Each line goes through ListLineText on its own, so a Windows-1252 line and a UTF-8 line can
  // sit in one list, each decoded as its bytes allow.
  host.SetProjectList({"Form1\t.frm", "TipoA\xE7\xE3o\t.bas", "/home/me/A\xC3\xA7\xC3\xA3o"});
  // Adding a line appends it and shows the list, which was hidden at construction.
  host.AddProjectListLine("\x93quoted\x94");
  QListWidget* list = window.projectList();
  QVERIFY(!list->isHidden());
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  QCOMPARE(shown, QStringList({"Form1\t.frm", QString::fromUtf8(u8"TipoAção\t.bas"),
                               QString::fromUtf8(u8"/home/me/Ação"), QString::fromUtf8(u8"“quoted”")}));

  // SetProjectList replaces the lines rather than appending to them.
  host.SetProjectList({"only"});
  QCOMPARE(list->count(), 1);
}

void MainWindowTest::hostForgetsDestroyedWindow() {
  tlx::App app;
  tlx::QtHost host;
  {
    tlx::MainWindow window(app, host);
    QCOMPARE(host.mainWindow(), &window);
  }
  // The window's destructor detaches it from the host.
  QCOMPARE(host.mainWindow(), nullptr);
  // With no window, both calls do nothing and must not reach the destroyed one.
  host.SetProjectList({"no window"});
  host.AddProjectListLine("still none");
}

void MainWindowTest::workAreaInTwips() {
  if (!PrimaryScreenAt96Dpi()) QSKIP("the primary screen is not at 96 dpi");
  tlx::QtHost host;
  QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY(available.width() > 0);
  // At 96 dpi each pixel is 15 twips, so the available geometry times 15 is the work area in
  // twips.
  QCOMPARE(host.WorkArea(), (TwipsRect{available.x() * 15, available.y() * 15, available.width() * 15,
                                       available.height() * 15}));
}

void MainWindowTest::messageBoxButtons_data() {
  QTest::addColumn<MsgButtons>("buttons");
  // Kept as int so the buttons can be sorted and compared, whatever order the style lays them out
  // in.
  QTest::addColumn<QList<int>>("shown");  // QMessageBox::StandardButton
  QTest::addColumn<MsgResult>("onEnter");
  QTest::addColumn<bool>("escapeAnswers");
  QTest::addColumn<MsgResult>("onEscape");

  QTest::newRow("OK") << MsgButtons::OK << QList<int>{QMessageBox::Ok} << MsgResult::OK << true << MsgResult::OK;
  QTest::newRow("OK/Cancel") << MsgButtons::OKCancel << QList<int>{QMessageBox::Ok, QMessageBox::Cancel}
                             << MsgResult::OK << true << MsgResult::Cancel;
  QTest::newRow("Abort/Retry/Ignore")
      << MsgButtons::AbortRetryIgnore << QList<int>{QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}
      << MsgResult::Retry << false << MsgResult::Retry;
  QTest::newRow("Yes/No/Cancel") << MsgButtons::YesNoCancel
                                 << QList<int>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}
                                 << MsgResult::Yes << true << MsgResult::Cancel;
  QTest::newRow("Yes/No") << MsgButtons::YesNo << QList<int>{QMessageBox::Yes, QMessageBox::No} << MsgResult::Yes
                          << true << MsgResult::No;
  QTest::newRow("Retry/Cancel") << MsgButtons::RetryCancel << QList<int>{QMessageBox::Retry, QMessageBox::Cancel}
                                << MsgResult::Retry << true << MsgResult::Cancel;
}

void MainWindowTest::messageBoxButtons() {
  QFETCH(MsgButtons, buttons);
  QFETCH(QList<int>, shown);
  QFETCH(MsgResult, onEnter);
  QFETCH(bool, escapeAnswers);
  QFETCH(MsgResult, onEscape);
  tlx::QtHost host;

  // Enter answers the default button.
  QList<int> seen_buttons;
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) seen_buttons << box->standardButton(button);
    QTest::keyClick(box, Qt::Key_Return);
  });
  QCOMPARE(host.MessageBox("text", tlx::MsgIcon::None, buttons, "title"), onEnter);
  // Button order depends on the platform style, so both lists are sorted before they are compared.
  std::sort(seen_buttons.begin(), seen_buttons.end());
  std::sort(shown.begin(), shown.end());
  QCOMPARE(seen_buttons, shown);

  // Escape answers Cancel or OK, or leaves the box open for a button.
  bool open_after_escape = false;
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    // Escape leaves the box open only when no button answers it; the row says whether that should
    // happen.
    open_after_escape = box->isVisible();
    if (open_after_escape) {
      box->close();  // the title bar's close button does nothing either
      // If close() is refused too, Return gives the default answer so the call can return.
      if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
    }
  });
  QCOMPARE(host.MessageBox("text", tlx::MsgIcon::None, buttons, "title"), onEscape);
  QCOMPARE(open_after_escape, !escapeAnswers);
}

void MainWindowTest::messageBoxShowsTextAsWritten() {
  tlx::QtHost host;
  struct IconCase {
    tlx::MsgIcon icon;
    QMessageBox::Icon expected;
  };
  // Each MsgIcon maps to a QMessageBox icon; Exclamation maps to Warning.
  for (IconCase c : {IconCase{tlx::MsgIcon::None, QMessageBox::NoIcon},
                     IconCase{tlx::MsgIcon::Critical, QMessageBox::Critical},
                     IconCase{tlx::MsgIcon::Question, QMessageBox::Question},
                     IconCase{tlx::MsgIcon::Exclamation, QMessageBox::Warning},
                     IconCase{tlx::MsgIcon::Information, QMessageBox::Information}}) {
    QMessageBox::Icon icon{};
    Qt::TextFormat format{};
    QString text, title;
    OnNextDialog<QMessageBox>([&](QMessageBox* box) {
      icon = box->icon();
      text = box->text();
      title = box->windowTitle();
      format = box->textFormat();
      box->button(QMessageBox::Ok)->click();
    });
    // The text holds markup, Windows-1252 bytes and CRLF breaks. It must show as plain text, with
    // the bytes decoded and each CRLF turned into one line break.
    host.MessageBox("<b>TipoA\xE7\xE3o</b> not found!\r\n\r\nNext line", c.icon, MsgButtons::OK, "Whoops!");
    QCOMPARE(icon, c.expected);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(text, QString::fromUtf8(u8"<b>TipoAção</b> not found!\n\nNext line"));
    QCOMPARE(title, QString("Whoops!"));
  }
}

void MainWindowTest::inputBox_data() {
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("typed");  // null: leave the default
  QTest::addColumn<std::optional<std::string>>("expected");

  // A null typed value leaves the default in the box, so accepting returns "DEFAULTS".
  QTest::newRow("default accepted") << true << QString() << std::optional<std::string>("DEFAULTS");
  QTest::newRow("typed") << true << QString::fromUtf8(u8"/tmp/Ação.ini")
                         << std::optional<std::string>("/tmp/A\xC3\xA7\xC3\xA3o.ini");
  // An accepted empty field gives an empty string, which differs from nullopt; only a cancel gives
  // nullopt.
  QTest::newRow("emptied") << true << QString("") << std::optional<std::string>("");
  // Text typed before a reject is dropped; the answer is still nullopt.
  QTest::newRow("cancelled") << false << QString("ignored") << std::optional<std::string>();
}

void MainWindowTest::inputBox() {
  QFETCH(bool, accept);
  QFETCH(QString, typed);
  QFETCH(std::optional<std::string>, expected);
  tlx::QtHost host;

  QString label, title, shown_default;
  OnNextDialog<QInputDialog>([&](QInputDialog* dialog) {
    label = dialog->labelText();
    title = dialog->windowTitle();
    shown_default = dialog->textValue();
    if (!typed.isNull()) dialog->setTextValue(typed);
    accept ? dialog->accept() : dialog->reject();
  });
  // The prompt's CRLF breaks reach the box's label as LF.
  std::optional<std::string> answer = host.InputBox("x.ini not found\r\n\r\nEnter a new ini file", "Whoops!", "DEFAULTS");
  QCOMPARE(answer, expected);
  QCOMPARE(label, QString("x.ini not found\n\nEnter a new ini file"));
  QCOMPARE(title, QString("Whoops!"));
  QCOMPARE(shown_default, QString("DEFAULTS"));
}

void MainWindowTest::chooseFile_data() {
  QTest::addColumn<bool>("directory");
  QTest::addColumn<bool>("save");
  QTest::addColumn<QString>("choice");  // relative to the start directory; null: cancel
  QTest::addColumn<QFileDialog::FileMode>("fileMode");
  QTest::addColumn<QFileDialog::AcceptMode>("acceptMode");

  // Proj.VBP exists in the start directory, as an ExistingFile dialog needs.
  QTest::newRow("open a project") << false << false << QString("Proj.VBP") << QFileDialog::ExistingFile
                                  << QFileDialog::AcceptOpen;
  // A save may name a file that does not exist yet.
  QTest::newRow("save a report") << false << true << QString("new report.txt") << QFileDialog::AnyFile
                                 << QFileDialog::AcceptSave;
  // Directory mode returns the Sub directory made below.
  QTest::newRow("directory") << true << false << QString("Sub") << QFileDialog::Directory
                             << QFileDialog::AcceptOpen;
  QTest::newRow("cancelled") << false << false << QString() << QFileDialog::ExistingFile
                             << QFileDialog::AcceptOpen;
}

void MainWindowTest::chooseFile() {
  QFETCH(bool, directory);
  QFETCH(bool, save);
  QFETCH(QString, choice);
  QFETCH(QFileDialog::FileMode, fileMode);
  QFETCH(QFileDialog::AcceptMode, acceptMode);

  QTemporaryDir temp;
  QVERIFY(temp.isValid());
  QDir start(temp.path());
  QVERIFY(start.mkdir("Sub"));
  QFile project(start.filePath("Proj.VBP"));
  QVERIFY(project.open(QIODevice::WriteOnly));
  project.close();

  // The request carries the title, the start directory and a filter written as
  // "description|patterns"; Directory and Save choose the dialog's modes.
  tlx::FileRequest request;
  request.Title = "Choose";
  request.StartDir = tlx::FromQString(start.path());
  request.Filter = "Projects (*.vbp *.mak)|*.vbp;*.mak";
  request.Directory = directory;
  request.Save = save;

  QString title, shown_dir;
  QFileDialog::FileMode mode{};
  QFileDialog::AcceptMode accept_mode{};
  OnNextDialog<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    // The dialog must open in the start directory given.
    shown_dir = dialog->directory().absolutePath();
    mode = dialog->fileMode();
    accept_mode = dialog->acceptMode();
    if (choice.isNull()) {
      dialog->reject();
      return;
    }
    // Typed into the name field, as a person would.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (name != nullptr) {
      name->setText(choice);
      QMetaObject::invokeMethod(dialog, "accept");
    }
    if (dialog->isVisible()) dialog->reject();  // refused: the comparison below fails
  });
  tlx::QtHost host;
  std::string chosen = host.ChooseFile(request);

  QCOMPARE(title, QString("Choose"));
  QCOMPARE(shown_dir, start.absolutePath());
  QCOMPARE(mode, fileMode);
  QCOMPARE(accept_mode, acceptMode);
  // A chosen name comes back as an absolute path under the start directory, in UTF-8 bytes; a
  // cancel gives an empty string.
  QCOMPARE(chosen, choice.isNull() ? std::string() : tlx::FromQString(start.filePath(choice)));
}

// QTEST_MAIN creates the QApplication and runs every private slot of MainWindowTest; the moc
// include below supplies the meta-object those slots need.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
