// Tests of the main window, the Qt host, the text boundary and the twips
// conversion. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tlx {
char* toString(const TwipsRect& r) {
  return QTest::toString(QStringLiteral("{%1, %2, %3, %4}").arg(r.Left).arg(r.Top).arg(r.Width).arg(r.Height));
}
}  // namespace tlx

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

// Runs action on the next dialog of type D once it is shown modal. Used to
// answer the dialogs that the host opens and waits for.
template <typename D>
void OnNextDialog(std::function<void(D*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

// Pixels at the primary screen's dpi, for expectations stated in twips.
QRect PixelsOf(const TwipsRect& twips) {
  return tlx::RectFromTwips(twips, tlx::DpiOf(QGuiApplication::primaryScreen()));
}

// The window's place before the stored place is applied, in the rule's table.
constexpr TwipsRect kCurrentPlace{1500, 3000, 6000, 4500};

bool PrimaryScreenAt96Dpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && screen->logicalDotsPerInchX() == 96 && screen->logicalDotsPerInchY() == 96;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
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

void MainWindowTest::coreTextBecomesQString_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("expected");

  QTest::newRow("ascii") << QByteArray("Form1.frm") << QString("Form1.frm");
  QTest::newRow("utf-8 path") << QByteArray("/home/me/Ação/\xE2\x82\xAC.vbp")
                              << QString::fromUtf8(u8"/home/me/Ação/€.vbp");
  QTest::newRow("utf-8 four bytes") << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8(u8"😀");
  QTest::newRow("1252 letters") << QByteArray("TipoA\xE7\xE3o") << QString::fromUtf8(u8"TipoAção");
  QTest::newRow("1252 0x80-0x9F") << QByteArray("\x80\x82\x8A\x8C\x93\x94\x96\x97\x99\x9F")
                                  << QString::fromUtf8(u8"€‚ŠŒ“”–—™Ÿ");
  QTest::newRow("1252 undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                        << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D);
  QTest::newRow("1252 high half") << QByteArray("\xA0\xA9\xDF\xFF")
                                  << QString(QChar(0xA0)) + QString::fromUtf8(u8"©ßÿ");
  // One invalid sequence makes the whole text Windows-1252.
  QTest::newRow("utf-8 then a 1252 byte") << QByteArray("\xC3\xA9 \xE9") << QString::fromUtf8(u8"Ã© é");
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
  QCOMPARE(tlx::ToQString(std::string(bytes.constData(), bytes.size())), expected);
}

void MainWindowTest::qStringBecomesUtf8() {
  QCOMPARE(tlx::FromQString(QString::fromUtf8(u8"/tmp/Ação €")), std::string("/tmp/A\xC3\xA7\xC3\xA3o \xE2\x82\xAC"));
  std::string path = "/home/me/Projekte/Gr\xC3\xB6\xC3\x9F" "e.vbp";
  QCOMPARE(tlx::FromQString(tlx::ToQString(path)), path);
}

void MainWindowTest::twipsConversion_data() {
  QTest::addColumn<int>("pixels");
  QTest::addColumn<double>("dpi");
  QTest::addColumn<int>("twips");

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
  QCOMPARE(tlx::PixelsToTwips(pixels, dpi), twips);
  QCOMPARE(tlx::TwipsToPixels(twips, dpi), pixels);
  // A twips value between two pixels goes to the nearer.
  QCOMPARE(tlx::TwipsToPixels(twips + 7 * (twips < 0 ? -1 : 1), 96.0), tlx::TwipsToPixels(twips, 96.0));
  QCOMPARE(tlx::TwipsToPixels(8, 96.0), 1);
}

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
  tlx::MainWindow window(app, host);
  QCOMPARE(window.windowTitle(), expected);
}

void MainWindowTest::storedPlaceRule_data() {
  QTest::addColumn<WindowRect>("stored");
  QTest::addColumn<std::optional<TwipsRect>>("expected");

  // The current place is kCurrentPlace in every row.
  QTest::newRow("nothing stored") << WindowRect{0, 0, 0, 0, 0} << std::optional<TwipsRect>();
  QTest::newRow("same size elsewhere") << WindowRect{9000, 9000, 6000, 4500, 0} << std::optional<TwipsRect>();
  QTest::newRow("same width, no height") << WindowRect{9000, 9000, 6000, 0, 0} << std::optional<TwipsRect>();
  QTest::newRow("negative size") << WindowRect{9000, 9000, -1, -1, 0} << std::optional<TwipsRect>();
  QTest::newRow("all differ") << WindowRect{750, 600, 9000, 7200, 0}
                              << std::optional<TwipsRect>(TwipsRect{750, 600, 9000, 7200});
  QTest::newRow("only the height differs") << WindowRect{750, 600, 6000, 7200, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 6000, 7200});
  QTest::newRow("width differs, height 0") << WindowRect{750, 600, 9000, 0, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 9000, 4500});
  QTest::newRow("height differs, width 0") << WindowRect{750, 600, 0, 7200, 0}
                                           << std::optional<TwipsRect>(TwipsRect{750, 600, 6000, 7200});
  QTest::newRow("left and top 0 keep the current") << WindowRect{0, 0, 9000, 7200, 0}
                                                   << std::optional<TwipsRect>(TwipsRect{1500, 3000, 9000, 7200});
  QTest::newRow("negative left") << WindowRect{-300, 600, 9000, 7200, 0}
                                 << std::optional<TwipsRect>(TwipsRect{-300, 600, 9000, 7200});
}

void MainWindowTest::storedPlaceRule() {
  QFETCH(WindowRect, stored);
  QFETCH(std::optional<TwipsRect>, expected);
  QCOMPARE(tlx::StoredMainWindowPlace(stored, kCurrentPlace), expected);
}

void MainWindowTest::loadMovesToStoredPlace() {
  tlx::QtHost host;
  const TwipsRect designed{0, 0, tlx::kMainDesignWidth, tlx::kMainDesignHeight};
  {
    tlx::App app;
    app.options.Windows[tlx::WinMain] = {1500, 1200, 9000, 6000, 0};
    tlx::MainWindow window(app, host);
    QCOMPARE(QRect(window.pos(), window.size()), PixelsOf({1500, 1200, 9000, 6000}));
  }
  {
    // The designed size stored elsewhere: the window stays where it is.
    tlx::App app;
    app.options.Windows[tlx::WinMain] = {1500, 1200, designed.Width, designed.Height, 0};
    tlx::MainWindow window(app, host);
    QCOMPARE(QRect(window.pos(), window.size()), PixelsOf(designed));
  }
}

void MainWindowTest::listBoxFont() {
  tlx::QtHost host;
  {
    tlx::App app;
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
  const WindowRect before{0, 0, 0, 0, 2};
  app.options.Windows[tlx::WinMain] = before;
  tlx::QtHost host;
  tlx::MainWindow window(app, host);
  const TwipsRect place{1800, 1350, 6000, 4500};
  QRect pixels = PixelsOf(place);
  window.move(pixels.topLeft());
  window.resize(pixels.size());
  window.show();
  window.setWindowState(state);
  QVERIFY(QTest::qWaitForWindowExposed(&window) || state == Qt::WindowMinimized);

  int calls = 0;
  WindowRect seen_by_callback;
  window.setOnClose([&] {
    ++calls;
    seen_by_callback = app.options.Windows[tlx::WinMain];
  });
  QVERIFY(window.close());

  QCOMPARE(calls, 1);
  // State is not the window's to store; the four places are, when normal.
  WindowRect expected = stores ? WindowRect{place.Left, place.Top, place.Width, place.Height, 2} : before;
  QCOMPARE(app.options.Windows[tlx::WinMain], expected);
  QCOMPARE(seen_by_callback, expected);
}

void MainWindowTest::hostFillsProjectList() {
  tlx::App app;
  tlx::QtHost host;
  // Without a main window the lines have nowhere to go.
  host.SetProjectList({"lost"});

  tlx::MainWindow window(app, host);
  host.SetProjectList({"Form1\t.frm", "TipoA\xE7\xE3o\t.bas", "/home/me/A\xC3\xA7\xC3\xA3o"});
  host.AddProjectListLine("\x93quoted\x94");
  QListWidget* list = window.projectList();
  QVERIFY(!list->isHidden());
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  QCOMPARE(shown, QStringList({"Form1\t.frm", QString::fromUtf8(u8"TipoAção\t.bas"),
                               QString::fromUtf8(u8"/home/me/Ação"), QString::fromUtf8(u8"“quoted”")}));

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
  QCOMPARE(host.mainWindow(), nullptr);
  host.SetProjectList({"no window"});
  host.AddProjectListLine("still none");
}

void MainWindowTest::workAreaInTwips() {
  if (!PrimaryScreenAt96Dpi()) QSKIP("the primary screen is not at 96 dpi");
  tlx::QtHost host;
  QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QVERIFY(available.width() > 0);
  QCOMPARE(host.WorkArea(), (TwipsRect{available.x() * 15, available.y() * 15, available.width() * 15,
                                       available.height() * 15}));
}

void MainWindowTest::messageBoxButtons_data() {
  QTest::addColumn<MsgButtons>("buttons");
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
                          << false << MsgResult::Yes;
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
  std::sort(seen_buttons.begin(), seen_buttons.end());
  std::sort(shown.begin(), shown.end());
  QCOMPARE(seen_buttons, shown);

  // Escape answers Cancel or OK, or leaves the box open for a button.
  bool open_after_escape = false;
  OnNextDialog<QMessageBox>([&](QMessageBox* box) {
    QTest::keyClick(box, Qt::Key_Escape);
    open_after_escape = box->isVisible();
    if (open_after_escape) {
      box->close();  // the title bar's close button does nothing either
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

  QTest::newRow("default accepted") << true << QString() << std::optional<std::string>("DEFAULTS");
  QTest::newRow("typed") << true << QString::fromUtf8(u8"/tmp/Ação.ini")
                         << std::optional<std::string>("/tmp/A\xC3\xA7\xC3\xA3o.ini");
  QTest::newRow("emptied") << true << QString("") << std::optional<std::string>("");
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

  QTest::newRow("open a project") << false << false << QString("Proj.VBP") << QFileDialog::ExistingFile
                                  << QFileDialog::AcceptOpen;
  QTest::newRow("save a report") << false << true << QString("new report.txt") << QFileDialog::AnyFile
                                 << QFileDialog::AcceptSave;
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
  QCOMPARE(chosen, choice.isNull() ? std::string() : tlx::FromQString(start.filePath(choice)));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
