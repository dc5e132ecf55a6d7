// Tests of the list editor, driven as a person would drive it, with the
// questions answered by a scripted host. Run with QT_QPA_PLATFORM=offscreen.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/scripted_host.h"
#include "ui/list_editor.h"
#include "ui/qt_text.h"

namespace {

using tlx::ListEditor;
using tlx::MsgResult;

// Returns the file's bytes exactly as stored, or "<missing>" when it cannot be opened. A test can
// therefore prove that a file such as ResWords.BAK was never written by comparing against that
// marker.
std::string ReadBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll().toStdString();
}

// QVERIFY in a void helper records a failed open and returns from this helper only, so the calling
// test goes on with a file that was never written.
void WriteBytes(const std::string& path, const std::string& bytes) {
  QFile f(QString::fromStdString(path));
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Collects the shown texts in row order, so a whole list can be checked in one QCOMPARE against a
// QStringList.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Clicks the centre of the row's rectangle on the viewport, as a mouse would, so the editor's own
// selection handling fills the entry field and switches buttons on; the row must be on screen for
// its rectangle to be usable.
void ClickRow(ListEditor& editor, int row) {
  QListWidget* list = editor.listBox();
  QRect rect = list->visualItemRect(list->item(row));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

class ListEditorTest : public QObject {
  Q_OBJECT

 private:
  // One directory serves every test function of this object, so files a test leaves behind stay
  // there for the next one unless removed.
  QTemporaryDir dir_;
  // Open replaces both app_ and host_ each time it is called, so a test reads messages, beeps and
  // answers only from the host of its latest Open.
  std::unique_ptr<tlx::App> app_;
  std::unique_ptr<tlx::ScriptedHost> host_;

  // Joins the directory and a bare file name with "/", giving the full paths the editor and the
  // options are expected to hold.
  std::string Path(const char* name) const { return dir_.path().toStdString() + "/" + name; }

  // A fresh program state whose reserved-word list was read from a file
  // written in no particular order.
  std::unique_ptr<ListEditor> Open(tlx::WordListKind which = tlx::ReservedWordList) {
    // The list file is written in mixed case and in no order. The tests expect the editor to show
    // "App Object" as "app object" in sorted order, while the backup keeps the original bytes.
    app_ = std::make_unique<tlx::App>();
    host_ = std::make_unique<tlx::ScriptedHost>();
    app_->machine.ProgramDir = dir_.path().toStdString() + "/";
    WriteBytes(Path("ResWords.lst"), "print\r\nApp Object\r\nleft$\r\nabs\r\nscreen object\r\nleft\r\n");
    WriteBytes(Path("Debug.lst"), "stop\r\ndebug.print\r\n");
    app_->options.Files[tlx::FileReservedWords] = Path("ResWords.lst");
    app_->options.Files[tlx::FileDebugStatements] = Path("Debug.lst");
    tlx::GetPut_Reserved(*app_, *host_, tlx::ListMode::Read, tlx::ReservedWordList);
    tlx::GetPut_Reserved(*app_, *host_, tlx::ListMode::Read, tlx::DebugStatementList);
    // The backups and Other.lst from an earlier test would otherwise make a later "<missing>"
    // check, or a check of a freshly written file, pass or fail for the wrong reason.
    for (const char* leftover : {"ResWords.BAK", "Debug.BAK", "Other.lst"}) QFile::remove(dir_.filePath(leftover));
    auto editor = std::make_unique<ListEditor>(*app_, *host_, which);
    editor->show();
    // Only a warning, so the remaining checks still run and report their own failures if the
    // window never appears.
    if (!QTest::qWaitForWindowExposed(editor.get())) qWarning("the editor was not exposed");
    return editor;
  }

  void Type(ListEditor& editor, const char* text) {
    // Typed over the whole text, as a person would: emptying the field first
    // would switch Replace and Delete off.
    editor.entryField()->selectAll();
    QTest::keyClicks(editor.entryField(), text);
  }

 private slots:
  void findRulesWithoutAWindow() {
    const std::vector<std::string> entries = {"abs", "left", "left$", "leftb", "lenb", "print"};
    struct Press {
      const char* text;
      int expected;
    };
    // Each row is one press of Find, in order, sharing what Find remembers.
    const std::vector<Press> presses = {
        {"left", 1},  // the first entry beginning with the text
        {"left", 2},  // the same text goes on after it
        {"left", 3},
        {"left", 4},  // nothing more begins with "left": "lef", then "le" from there on
        {"left", -1},  // nothing after it begins with "le" or "l"
        {"left", 1},   // after a miss the search starts from the top again
        {"LEFTB", 3},  // changed text: from the top, ignoring case
        {"lexx", 1},  // shortened to "le"
        {"zzz", -1},
        {"pq", 5},
        {"", -1},
    };
    // One ListFind carries across all presses; with a fresh state per press, every "left" would
    // give row 1. The list is sorted (abs 0, left 1, left$ 2, leftb 3, lenb 4, print 5), so "pq"
    // falls back to "p" and finds print at 5.
    tlx::ListFind state;
    for (const Press& p : presses)
      QCOMPARE(tlx::FindListEntry(entries, p.text, state), p.expected);
    // Searching from row 2 without regard to case: "LE" first matches left$ at row 2. With no
    // start given, "x" matches nothing and gives -1.
    QCOMPARE(tlx::FirstEntryStartingWith(entries, "LE", 2), 2);
    QCOMPARE(tlx::FirstEntryStartingWith(entries, "x"), -1);
  }

  // The window title and the file caption follow the kind of list, and the "&" in the caption
  // marks its access key. With the entry field empty, all four list buttons start off.
  void opensSortedWithItsCaptions() {
    auto editor = Open();
    QCOMPARE(editor->windowTitle(), QString("Reserved Word List"));
    QCOMPARE(editor->fileLabel()->text(), QString("Reserved Word F&ile"));
    QCOMPARE(editor->fileField()->text(), QString::fromStdString(Path("ResWords.lst")));
    QCOMPARE(Items(editor->listBox()),
             QStringList({"abs", "app object", "left", "left$", "print", "screen object"}));
    for (QPushButton* b : {editor->addButton(), editor->replaceButton(), editor->deleteButton(), editor->findButton()})
      QVERIFY(!b->isEnabled());
    // Open leaves HelpAvailable as a fresh App has it, and with that the Help button is expected
    // to be off.
    QVERIFY(!editor->helpButton()->isEnabled());
    QVERIFY(editor->confirmBox()->isChecked());

    auto debug = Open(tlx::DebugStatementList);
    QCOMPARE(debug->windowTitle(), QString("Debug Statement List"));
    QCOMPARE(debug->fileLabel()->text(), QString("Debug Statement F&ile"));
    QCOMPARE(Items(debug->listBox()), QStringList({"debug.print", "stop"}));
  }

  void typingLowerCasesAndEnablesButtons() {
    auto editor = Open();
    // Typed capitals arrive in lower case. Add and Find come on for any non-blank text, but
    // Replace stays off because no row is selected yet.
    QTest::keyClicks(editor->entryField(), "PrInT #");
    QCOMPARE(editor->entryField()->text(), QString("print #"));
    QVERIFY(editor->addButton()->isEnabled());
    QVERIFY(editor->findButton()->isEnabled());
    QVERIFY(!editor->replaceButton()->isEnabled());

    // Clicking row 1 copies its entry into the field and enables Replace and Delete, which need a
    // selected row.
    ClickRow(*editor, 1);
    QCOMPARE(editor->entryField()->text(), QString("app object"));
    QVERIFY(editor->replaceButton()->isEnabled());
    QVERIFY(editor->deleteButton()->isEnabled());

    // A lone blank counts as no text for Add and Find. Replace stays on because the field is not
    // empty and a row is still selected.
    editor->entryField()->selectAll();
    QTest::keyClick(editor->entryField(), Qt::Key_Space);  // blank: nothing to add or find
    QVERIFY(!editor->addButton()->isEnabled());
    QVERIFY(!editor->findButton()->isEnabled());
    QVERIFY(editor->replaceButton()->isEnabled());
    QTest::keyClick(editor->entryField(), Qt::Key_Backspace);  // emptied: all four off
    for (QPushButton* b : {editor->addButton(), editor->replaceButton(), editor->deleteButton(), editor->findButton()})
      QVERIFY(!b->isEnabled());
  }

  void addAsksAndKeepsTheOrder() {
    auto editor = Open();
    // With ErrorBeep on, each question and each notice beeps: the mid$ question, the zzz question
    // and the "already on the list" notice make the three beeps checked later.
    app_->options.ErrorBeep = 1;
    // Answers are used in order, one per question: Yes for "mid$", then No for "zzz".
    host_->message_answers = {MsgResult::Yes, MsgResult::No};
    Type(*editor, "Mid$");
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    QCOMPARE(host_->messages.size(), size_t(1));
    QCOMPARE(host_->messages[0].Text, std::string("Add \"mid$\" to list?"));
    QCOMPARE(host_->messages[0].Title, std::string("Please Confirm"));
    QCOMPARE(host_->messages[0].Buttons, tlx::MsgButtons::YesNo);
    QCOMPARE(host_->beeps, 1);
    QCOMPARE(Items(editor->listBox()),
             QStringList({"abs", "app object", "left", "left$", "mid$", "print", "screen object"}));
    QCOMPARE(editor->entryField()->text(), QString());

    Type(*editor, "zzz");  // answered No
    // Return in the entry field acts as Add, which is why the No answer is used here.
    QTest::keyClick(editor->entryField(), Qt::Key_Return);
    QCOMPARE(editor->listBox()->count(), 7);
    QCOMPARE(editor->entryField()->text(), QString());

    Type(*editor, "LEFT");  // already there: "left" is the first entry beginning with it
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    QCOMPARE(host_->messages.back().Text, std::string("\"left\" is already on the list."));
    QCOMPARE(host_->messages.back().Title, std::string("Pointless!"));
    QCOMPARE(host_->messages.back().Icon, tlx::MsgIcon::Information);
    QCOMPARE(host_->beeps, 3);
    QCOMPARE(editor->entryField()->text(), QString());

    // With confirmation off, no question is asked. "lef" sorts before "left", so it lands at row 2
    // of abs, app object, lef, left, and so on.
    editor->confirmBox()->setChecked(false);  // no question
    size_t asked = host_->messages.size();
    Type(*editor, "lef");  // "left" begins with it but is not it
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    QCOMPARE(host_->messages.size(), asked);
    QCOMPARE(editor->listBox()->item(2)->text(), QString("lef"));
  }

  // The rows start as abs 0, app object 1, left 2, left$ 3, print 4, screen object 5, so row 4 is
  // print. After print is replaced by beep, row 3 holds left.
  void replaceAndDelete() {
    auto editor = Open();
    host_->message_answers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
    ClickRow(*editor, 4);  // print
    Type(*editor, "beep");
    QTest::mouseClick(editor->replaceButton(), Qt::LeftButton);
    QCOMPARE(host_->messages[0].Text, std::string("Replace \"print\" with \"beep\" on list?"));
    QCOMPARE(Items(editor->listBox()), QStringList({"abs", "app object", "beep", "left", "left$", "screen object"}));

    // The Delete key on the list asks the same question as the Delete button: the No answer keeps
    // six rows, and the third answer, Yes, lets the button remove "left".
    ClickRow(*editor, 3);  // left: Delete key on the list, answered No, then Yes
    editor->listBox()->setFocus();
    QTest::keyClick(editor->listBox(), Qt::Key_Delete);
    QCOMPARE(host_->messages[1].Text, std::string("Delete \"left\" from list?"));
    QCOMPARE(editor->listBox()->count(), 6);
    QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    QCOMPARE(Items(editor->listBox()), QStringList({"abs", "app object", "beep", "left$", "screen object"}));
    // After a deletion no row stays selected, so Delete goes off.
    QVERIFY(!editor->deleteButton()->isEnabled());

    // Nothing selected: only a beep.
    int beeps = host_->beeps;
    // With no row selected the key only beeps; no question is added to the three already asked.
    QTest::keyClick(editor->listBox(), Qt::Key_Delete);
    QCOMPARE(host_->beeps, beeps + 1);
    QCOMPARE(host_->messages.size(), size_t(3));
  }

  void findSelectsWithoutTakingTheField() {
    auto editor = Open();
    // "lefx" matches nothing, so Find falls back to "lef" and selects left at row 2. The second
    // press goes on to left$ at row 3, and the field keeps the typed text throughout.
    Type(*editor, "lefx");
    QTest::mouseClick(editor->findButton(), Qt::LeftButton);
    QCOMPARE(editor->listBox()->currentRow(), 2);
    QTest::mouseClick(editor->findButton(), Qt::LeftButton);
    QCOMPARE(editor->listBox()->currentRow(), 3);
    QCOMPARE(editor->entryField()->text(), QString("lefx"));
  }

  void okWritesTheSortedListWithABackup() {
    auto editor = Open();
    editor->confirmBox()->setChecked(false);
    Type(*editor, "clipboard object");
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QCOMPARE(ReadBytes(Path("ResWords.lst")),
             std::string("abs\r\napp object\r\nclipboard object\r\nleft\r\nleft$\r\nprint\r\nscreen object\r\n"));
    // The backup holds the file's earlier bytes unchanged, in their original order and case.
    QCOMPARE(ReadBytes(Path("ResWords.BAK")),
             std::string("print\r\nApp Object\r\nleft$\r\nabs\r\nscreen object\r\nleft\r\n"));
    // The word table is read back from the written list. Reserved[7] is the last of seven sorted
    // entries, so its entries count from 1. The entries "clipboard object" and "screen object"
    // appear as their first word with the second member true.
    QCOMPARE(app_->words.ReservedCount(), 7);
    QCOMPARE(app_->words.Reserved[3], (tlx::ReservedWord{"clipboard", true}));
    QCOMPARE(app_->words.Reserved[7], (tlx::ReservedWord{"screen", true}));
  }

  void okNeedsAFileNameAndLeavesAnEmptiedFileAlone() {
    auto editor = Open(tlx::DebugStatementList);
    editor->fileField()->clear();
    // With no file name, OK refuses with a message and a beep, and the window stays open.
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QCOMPARE(host_->messages.back().Text, std::string("Please supply a filename."));
    QCOMPARE(host_->beeps, 1);

    editor->confirmBox()->setChecked(false);
    editor->fileField()->setText(QString::fromStdString(Path("Debug.lst")));
    // Row 0 is deleted twice, which empties the two-entry debug list.
    for (int i = 0; i < 2; ++i) {
      ClickRow(*editor, 0);
      QTest::mouseClick(editor->deleteButton(), Qt::LeftButton);
    }
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(app_->words.DebugCount(), 0);
    // An emptied list leaves the word table empty but does not overwrite the file on disk.
    QCOMPARE(ReadBytes(Path("Debug.lst")), std::string("stop\r\ndebug.print\r\n"));

    // A list unchanged but given another file name is written there.
    editor = Open(tlx::DebugStatementList);
    // Nothing in the list changed, yet a new file name alone makes OK write the list there and
    // record the name in the options.
    editor->fileField()->setText(QString::fromStdString(Path("Other.lst")));
    QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    QCOMPARE(app_->options.Files[tlx::FileDebugStatements], Path("Other.lst"));
    QCOMPARE(ReadBytes(Path("Other.lst")), std::string("debug.print\r\nstop\r\n"));
  }

  // Cancel with nothing changed closes at once, with no question.
  void cancelAsksOnlyWhenSomethingChanged() {
    auto editor = Open();
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QVERIFY(host_->messages.empty());

    editor = Open();
    app_->options.ErrorBeep = 1;
    editor->confirmBox()->setChecked(false);
    Type(*editor, "rnd");
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    // The first Cancel is answered No and the window stays open. Escape then asks again, is
    // answered Yes, and closes it.
    host_->message_answers = {MsgResult::No, MsgResult::Yes};
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QCOMPARE(host_->messages[0].Text, std::string("Lose your changes?"));
    QCOMPARE(host_->messages[0].Title, std::string("Changes Made"));
    QCOMPARE(host_->beeps, 1);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    // The added "rnd" is dropped from the word table, and no backup is written.
    QCOMPARE(app_->words.ReservedCount(), 6);  // the change was dropped
    QCOMPARE(ReadBytes(Path("ResWords.BAK")), std::string("<missing>"));
  }

  void rereadFillsTheWindowAnew() {
    auto editor = Open();
    WriteBytes(Path("Small.lst"), "Err Object\r\nbeep\r\n");
    editor->confirmBox()->setChecked(false);
    Type(*editor, "rnd");
    QTest::mouseClick(editor->addButton(), Qt::LeftButton);
    // A bare name is resolved against ProgramDir, which Open set to the test directory.
    editor->fileField()->setText("Small.lst");  // a bare name: the program's directory
    QTest::mouseClick(editor->rereadButton(), Qt::LeftButton);
    QCOMPARE(Items(editor->listBox()), QStringList({"beep", "err object"}));
    QCOMPARE(editor->fileField()->text(), QString::fromStdString(Path("Small.lst")));
    QCOMPARE(app_->options.Files[tlx::FileReservedWords], Path("Small.lst"));
    // Reread counts as a fresh start, so closing afterwards asks nothing even though "rnd" was
    // added before it.
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);  // nothing changed since
    QVERIFY(!editor->isVisible());
    QVERIFY(host_->messages.empty());

    // A missing list that the person will not look for ends the program.
    editor = Open();
    editor->fileField()->setText(QString::fromStdString(Path("Gone.lst")));
    // The No answers the question about looking for the missing list. The editor then closes,
    // marks that the program must end, and sets ExitStatus to 1.
    host_->message_answers = {MsgResult::No};
    QTest::mouseClick(editor->rereadButton(), Qt::LeftButton);
    QVERIFY(editor->programMustEnd());
    QVERIFY(!editor->isVisible());
    QCOMPARE(app_->ExitStatus, 1);
  }

  void helpTopics() {
    for (auto which : {tlx::ReservedWordList, tlx::DebugStatementList}) {
      app_ = std::make_unique<tlx::App>();
      host_ = std::make_unique<tlx::ScriptedHost>();
      app_->HelpAvailable = true;
      app_->HelpDir = "/opt/tlx/";
      ListEditor editor(*app_, *host_, which);
      editor.show();
      QVERIFY(editor.helpButton()->isEnabled());
      QTest::mouseClick(editor.helpButton(), Qt::LeftButton);
      QTest::keyClick(editor.entryField(), Qt::Key_F1);
      // Each kind of list has its own topic. The Help button and F1 in the entry field must both
      // ask for that topic in TRIMLX.HLP under HelpDir.
      int topic = which == tlx::ReservedWordList ? 500 : 1613;
      QCOMPARE(host_->help_topics.size(), size_t(2));
      for (const auto& [file, t] : host_->help_topics) {
        QCOMPARE(file, std::string("/opt/tlx/TRIMLX.HLP"));
        QCOMPARE(t, topic);
      }
    }
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test, in declaration order.
// The .moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ListEditorTest)
#include "list_editor_test.moc"
