// Tests of the own "Open" window, driven as a person would: names typed,
// Enter pressed, items double-clicked, drives chosen. Run with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "app/options.h"
#include "app/scripted_host.h"
#include "ui/open_window.h"
#include "ui/dialog_test_support.h"
#include "ui/qt_host.h"
#include "ui/qt_text.h"

namespace {

namespace fs = std::filesystem;
using tlx::FileRequest;
using tlx::OpenWindow;
using tlx::test::OnNextDialog;

// Each row's text is trimmed, so the comparisons below hold whether or not the window pads its
// entries; the order is the list's own display order.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text().trimmed();
  return items;
}

// Creates an empty file, or empties one that exists; a failed QVERIFY here returns only from this
// helper, so the calling test goes on running.
void Touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// Every test starts from this request: Kind 0, the same title, help topic 3000 and OwnWindow set;
// tests then change Kind, Save, Directory and the other fields they need.
FileRequest Request(const QString& start, const std::string& name, const std::string& filter) {
  FileRequest request;
  request.Kind = 0;
  request.Title = "Open a Visual Basic \xC2\xAE Project File";
  request.StartDir = tlx::FromQString(start);
  request.FileName = name;
  request.Filter = filter;
  request.HelpTopic = 3000;
  request.OwnWindow = true;
  return request;
}

// Types text into the name box as a person would and presses Enter.
void TypeAndEnter(OpenWindow& window, const QString& text) {
  // Selecting all first makes the typed text replace what the box held instead of being added
  // after it.
  window.nameBox()->selectAll();
  QTest::keyClicks(window.nameBox(), text);
  QTest::keyClick(window.nameBox(), Qt::Key_Return);
}

}  // namespace

// Each private slot is one test; init runs before each, so every test starts in a freshly built
// work directory.
class OpenWindowTest : public QObject {
  Q_OBJECT

 private:
  // temp_ lives as long as the test object, so all tests share one temporary root; dir_ is its
  // "work" folder, rebuilt in init.
  QTemporaryDir temp_;
  QString dir_;

 private slots:
  void init() {
    QVERIFY(temp_.isValid());
    dir_ = QDir(temp_.path()).absoluteFilePath("work");
    // Removing the folder clears what an earlier test left there, such as new files or the extra
    // directory of namesThatAreNotUtf8, so each test sees the same five files and Sub/Deeper.
    fs::remove_all(tlx::FromQString(dir_));
    QVERIFY(QDir().mkpath(dir_ + "/Sub/Deeper"));
    // Main.VBP has an upper-case extension on purpose: the lower-case pattern *.vbp must still
    // list it.
    for (const char* name : {"Main.VBP", "old.mak", "Util.bas", "Form1.frm", "notes.txt"})
      Touch(dir_ + "/" + name);
  }

  void showsTheRequestAndTheProjectsOfItsDirectory() {
    tlx::ScriptedHost host;
    OpenWindow window(host, nullptr, tlx::WinePrefix());
    // The request's FileName pattern goes into the name box; the filter is a description and a
    // pattern separated by '|'.
    window.prepare(Request(dir_, "*.mak;*.vbp", "VB Projects (*.mak; *.vbp)|*.mak; *.vbp"));
    window.show();
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Open a Visual Basic \xC2\xAE Project File"));
    QCOMPARE(window.nameBox()->text(), QString("*.mak;*.vbp"));
    // Main.VBP matches *.vbp, so the listing ignores case; the three other files match neither
    // pattern and are left out.
    QCOMPARE(Items(window.fileList()), (QStringList{"Main.VBP", "old.mak"}));
    QCOMPARE(window.directoryLabel()->text(), dir_);
    QVERIFY(Items(window.directoryList()).contains("Sub"));
    // With the default prefix the drive list starts on "/".
    QCOMPARE(window.driveList()->currentText(), QString("/"));
    // All four widgets show for an ordinary request; directoryChoices checks that HideFileList
    // hides these same four.
    for (QWidget* w : std::initializer_list<QWidget*>{window.nameBox(), window.fileList(), window.nameLabel(),
                                                     window.filesLabel()})
      QVERIFY(w->isVisible());
  }

  // Enter with a pattern filters the list and leaves the window open; with
  // a directory it goes there; with an existing file it answers.
  void enterInTheNameBox() {
    tlx::ScriptedHost host;
    OpenWindow window(host, nullptr, tlx::WinePrefix());
    // FileName is empty, so the list follows the first filter entry: *.txt lists notes.txt alone.
    window.prepare(Request(dir_, "", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    window.show();
    QCOMPARE(Items(window.fileList()), QStringList{"notes.txt"});

    // A typed pattern replaces the filter, and it stays in the box afterwards.
    TypeAndEnter(window, "*.bas");
    QVERIFY(window.isVisible());
    QCOMPARE(Items(window.fileList()), QStringList{"Util.bas"});
    QCOMPARE(window.nameBox()->text(), QString("*.bas"));

    // A directory name moves the window there, but the box keeps the last pattern "*.bas", not the
    // typed "Sub".
    TypeAndEnter(window, "Sub");
    QVERIFY(window.isVisible());
    QCOMPARE(tlx::ToQString(window.currentDirectory()), dir_ + "/Sub");
    QCOMPARE(window.nameBox()->text(), QString("*.bas"));
    QVERIFY(Items(window.directoryList()).contains("Deeper"));

    // A relative path ending in a pattern goes up one level and applies the pattern in the same
    // step.
    TypeAndEnter(window, "../*.frm");
    QCOMPARE(tlx::ToQString(window.currentDirectory()), dir_);
    QCOMPARE(Items(window.fileList()), QStringList{"Form1.frm"});

    // A name that is neither a pattern, a directory nor an existing file leaves both the window
    // and the directory as they were.
    TypeAndEnter(window, "no such place");
    QVERIFY(window.isVisible());
    QCOMPARE(tlx::ToQString(window.currentDirectory()), dir_);

    // An existing file closes the window, and the result is the full path: the current directory,
    // a separator and the name.
    TypeAndEnter(window, "notes.txt");
    QVERIFY(!window.isVisible());
    QCOMPARE(tlx::ToQString(window.result()), dir_ + "/notes.txt");
  }

  // A new name that can be made answers its path and leaves no file; one
  // that cannot keeps the window open, although the list holds one file.
  void aNewNameIsTriedAndNotLeftBehind() {
    // ChooseFile does not return until the window has answered, so the typing and clicks are
    // handed to OnNextDialog beforehand and their outcome (stayed_open) is checked afterwards.
    tlx::QtHost host;
    FileRequest request = Request(dir_, "", "Text Files (*.txt)|*.txt");
    // Save with MustExist off lets a name that does not exist yet be answered.
    request.Save = true;
    request.MustExist = false;
    bool stayed_open = false;
    OnNextDialog<OpenWindow>([&](OpenWindow* window) {
      window->nameBox()->clear();
      // The directory "missing dir" does not exist, so this name cannot be made and the OK click
      // must leave the window visible.
      QTest::keyClicks(window->nameBox(), "missing dir/x.txt");
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
      stayed_open = window->isVisible();
      window->nameBox()->clear();
      QTest::keyClicks(window->nameBox(), "new report.txt");
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    const std::string chosen = host.ChooseFile(request);
    QVERIFY(stayed_open);
    QCOMPARE(tlx::ToQString(chosen), dir_ + "/new report.txt");
    // The new name's path is answered, yet no file by that name remains on disk afterwards.
    QVERIFY(!QFile::exists(dir_ + "/new report.txt"));
  }

  void filesAreChosenByClickOrDoubleClick() {
    tlx::ScriptedHost host;
    OpenWindow window(host, nullptr, tlx::WinePrefix());
    // "*.*" with no filter lists all five files.
    window.prepare(Request(dir_, "*.*", ""));
    window.show();
    QListWidget* files = window.fileList();
    // The item's rectangle is taken once and used for both the click and the double click; that
    // holds only while the list neither scrolls nor re-sorts.
    const QRect util = files->visualItemRect(files->findItems("Util.bas", Qt::MatchExactly).front());
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, util.center());
    QCOMPARE(window.nameBox()->text(), QString("Util.bas"));
    // What is typed counts over what was clicked.
    window.nameBox()->setFocus();
    // Backspace and "x" turn "Util.bas" into "Util.bax"; editing the box by hand clears the list's
    // selection.
    QTest::keyClick(window.nameBox(), Qt::Key_Backspace);
    QTest::keyClicks(window.nameBox(), "x");
    QVERIFY(files->selectedItems().isEmpty());
    // The double click on the item answers Util.bas, not the "Util.bax" in the box.
    QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, util.center());
    QVERIFY(!window.isVisible());
    QCOMPARE(tlx::ToQString(window.result()), dir_ + "/Util.bas");
  }

  // Names that are not UTF-8 show decoded and come back as they are on disk.
  void namesThatAreNotUtf8() {
    // Paths are built as byte strings and made with std::filesystem and fopen, so the names on
    // disk keep bytes that are not UTF-8.
    const std::string dir = tlx::FromQString(dir_);
    fs::create_directories(dir + "/Ma\xEEtre");
    std::FILE* file = std::fopen((dir + "/Ma\xEEtre/caf\xE9.vbp").c_str(), "w");
    QVERIFY(file != nullptr);
    std::fclose(file);
    tlx::ScriptedHost host;
    OpenWindow window(host, nullptr, tlx::WinePrefix());
    window.prepare(Request(dir_, "*.vbp", ""));
    window.show();
    QListWidget* dirs = window.directoryList();
    // The list shows the name decoded; MatchEndsWith lets the entry carry text before the name.
    QListWidgetItem* maitre = dirs->findItems(QString::fromUtf8("Ma\xC3\xAEtre"), Qt::MatchEndsWith).front();
    dirs->setCurrentItem(maitre);
    QTest::keyClick(dirs, Qt::Key_Return);
    // currentDirectory keeps the bytes found on disk, not the decoded text the list shows.
    QCOMPARE(window.currentDirectory(), dir + "/Ma\xEEtre");
    QCOMPARE(Items(window.fileList()), QStringList{QString::fromUtf8("caf\xC3\xA9.vbp")});
    window.fileList()->setCurrentRow(0);
    QTest::keyClick(window.fileList(), Qt::Key_Return);
    // The result, too, is the name's bytes as they are on disk, so the caller can open that very
    // file.
    QCOMPARE(window.result(), dir + "/Ma\xEEtre/caf\xE9.vbp");
  }

  // The Temp directory is chosen without name box and file list; the batch
  // directory with the projects shown, and its window stays loaded.
  void directoryChoices() {
    // The Temp choice is Kind 7 with Directory and HideFileList set; with QtHost the window runs
    // modal inside ChooseFile.
    tlx::QtHost host;
    FileRequest temp = Request(dir_, "", "");
    temp.Kind = 7;
    temp.Directory = true;
    temp.HideFileList = true;
    bool hidden = false;
    OnNextDialog<OpenWindow>([&](OpenWindow* window) {
      // hidden is read while the window is up and checked after ChooseFile has returned.
      hidden = window->nameBox()->isHidden() && window->fileList()->isHidden() && window->nameLabel()->isHidden() &&
               window->filesLabel()->isHidden();
      QListWidget* dirs = window->directoryList();
      QListWidgetItem* sub = dirs->findItems("Sub", Qt::MatchEndsWith).front();
      dirs->scrollToItem(sub);
      // A double click begins with a click, as a person's does.
      QTest::mouseClick(dirs->viewport(), Qt::LeftButton, {}, dirs->visualItemRect(sub).center());
      // The double click enters Sub; OK then answers the current directory with a trailing
      // separator.
      QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, dirs->visualItemRect(sub).center());
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    QCOMPARE(tlx::ToQString(host.ChooseFile(temp)), dir_ + "/Sub/");

    QVERIFY(hidden);
    // Without KeepLoaded the host keeps no window after the answer.
    QVERIFY(host.keptOpenWindow() == nullptr);

    // Enter on a directory goes there and leaves the window open.
    bool closed_by_enter = true;
    OnNextDialog<OpenWindow>([&](OpenWindow* window) {
      QListWidget* dirs = window->directoryList();
      dirs->setFocus();
      dirs->setCurrentItem(dirs->findItems("Deeper", Qt::MatchEndsWith).front());
      QTest::keyClick(dirs, Qt::Key_Return);
      closed_by_enter = window->isHidden();
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    // The second run starts in Sub, so Enter on Deeper moves to Sub/Deeper and OK answers that
    // directory.
    temp.StartDir = tlx::FromQString(dir_ + "/Sub");
    QCOMPARE(tlx::ToQString(host.ChooseFile(temp)), dir_ + "/Sub/Deeper/");
    QVERIFY(!closed_by_enter);

    // The batch choice is Kind 6 with Directory and KeepLoaded; its file list still shows the
    // projects matching the pattern.
    FileRequest batch = Request(dir_, "*.mak;*.vbp", "");
    batch.Kind = 6;
    batch.Directory = true;
    batch.KeepLoaded = true;
    QStringList shown;
    OnNextDialog<OpenWindow>([&](OpenWindow* window) {
      shown = Items(window->fileList());
      QTest::keyClick(window->nameBox(), Qt::Key_Return);  // the pattern: stays open
      QTest::mouseClick(window->okButton(), Qt::LeftButton);
    });
    // Nothing moved the window, so the answer is the start directory with a separator.
    QCOMPARE(tlx::ToQString(host.ChooseFile(batch)), dir_ + "/");
    QCOMPARE(shown, (QStringList{"Main.VBP", "old.mak"}));
    // With KeepLoaded the host holds on to the window, hidden, after it has answered.
    OpenWindow* kept = host.keptOpenWindow();
    QVERIFY(kept != nullptr && !kept->isVisible());
    // The next ChooseFile with the same request shows that very window again; rejecting it answers
    // an empty string.
    OnNextDialog<OpenWindow>([&](OpenWindow* window) {
      QVERIFY(window == kept);
      window->reject();
    });
    QCOMPARE(host.ChooseFile(batch), std::string());
  }

  // A drive that cannot be read is said with Retry and Cancel; Cancel goes
  // back to the drive the window was on.
  void aDriveThatCannotBeRead() {
    // A separate prefix whose dosdevices/d: links to a cdrom directory; WinePrefix of it gives the
    // drive list two entries, "/" and d:.
    const QString prefix = QDir(temp_.path()).absoluteFilePath("prefix");
    QVERIFY(QDir().mkpath(prefix + "/dosdevices"));
    QVERIFY(QDir().mkpath(prefix + "/cdrom"));
    QVERIFY(QFile::link(prefix + "/cdrom", prefix + "/dosdevices/d:"));
    tlx::ScriptedHost host;
    // The scripted answers are Retry, then Cancel, so the message shows twice: once for the first
    // attempt and once after Retry.
    host.message_answers = {tlx::MsgResult::Retry, tlx::MsgResult::Cancel};
    tlx::Options options;
    // ErrorBeep 1 makes each message beep: two messages, two beeps.
    options.ErrorBeep = 1;
    OpenWindow window(host, &options, tlx::WinePrefix(tlx::FromQString(prefix)));
    QCOMPARE(window.driveList()->count(), 2);
    window.prepare(Request(dir_, "", ""));
    window.show();
    // The link target is removed only after the window is built and shown, so d: is listed but
    // reading it now fails.
    QVERIFY(QDir(prefix + "/cdrom").removeRecursively());
    window.driveList()->setFocus();
    // Down moves the drive list from index 0 to d:.
    QTest::keyClick(window.driveList(), Qt::Key_Down);  // d:, chosen by key
    QCOMPARE(host.messages.size(), std::size_t{2});
    // The text gives the error, the drive and, in brackets, the path the link points to.
    QCOMPARE(tlx::ToQString(host.messages[0].Text),
             "No such file or directory d: [" + QFileInfo(prefix + "/dosdevices/d:").symLinkTarget() + "]");
    QVERIFY(host.messages[0].Buttons == tlx::MsgButtons::RetryCancel);
    QCOMPARE(host.beeps, 2);
    // After Cancel the drive list is back on index 0 and the directory is unchanged.
    QCOMPARE(window.driveList()->currentIndex(), 0);
    QCOMPARE(tlx::ToQString(window.currentDirectory()), dir_);
  }

  // The size is kept in the second window record and comes back.
  void theSizeIsKeptInTheOptions() {
    tlx::ScriptedHost host;
    tlx::Options options;
    {
      OpenWindow window(host, &options, tlx::WinePrefix());
      window.prepare(Request(dir_, "", ""));
      window.show();
      window.resize(700, 420);
      window.reject();
    }
    // The file window's size goes into the Windows entry at WinFileOpen.
    const tlx::WindowRect stored = options.Windows[tlx::WinFileOpen];
    QVERIFY(stored.Width > 0 && stored.Height > 0);
    // A new window built from the same options takes the stored 700 by 420 at once, before prepare
    // or show.
    OpenWindow again(host, &options, tlx::WinePrefix());
    QCOMPARE(again.size(), QSize(700, 420));
  }

  void helpOpensTheRequestsTopic() {
    tlx::ScriptedHost host;
    OpenWindow window(host, nullptr, tlx::WinePrefix());
    QList<int> topics;
    // The callback takes the place of real help and records each topic asked for.
    window.setHelp([&](int topic) { topics << topic; });
    window.prepare(Request(dir_, "", ""));
    window.show();
    QTest::mouseClick(window.helpButton(), Qt::LeftButton);
    // The Help button and F1 on the file list both open the request's HelpTopic, 3000 from
    // Request.
    QTest::keyClick(window.fileList(), Qt::Key_F1);
    QCOMPARE(topics, (QList<int>{3000, 3000}));
    QVERIFY(window.isVisible());
    // Escape closes the window as Cancel does, leaving the result empty.
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), std::string());
  }
};

// QTEST_MAIN builds the application and runs each private slot in turn; the .moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(OpenWindowTest)
#include "open_window_test.moc"
