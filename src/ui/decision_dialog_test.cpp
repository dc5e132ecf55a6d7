// Tests of the "Decision Time!" dialog, driven as a person would: choices
// clicked, boxes ticked, keys pressed. Run with QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include "rewrite/code_generation.h"
#include "ui/decision_dialog.h"
#include "ui/qt_host.h"

namespace {

using tlx::DecisionDialog;
using tlx::UnreferencedAnswer;
using tlx::UnreferencedQuestion;

// Only the flags and the preselected code vary between tests; the item and location lines stay
// fixed.
UnreferencedQuestion Question(bool label, bool procedure, int selected = 0) {
  UnreferencedQuestion q;
  // The item line holds non-ASCII UTF-8 bytes, so the label comparison checks that they reach the
  // QLabel converted rather than as raw Latin-1.
  q.ItemLine = "Item: Tipo\xC3\xA7\xC3\xA3o";
  q.WhereLine = "Private Constant  in File Form1.frm";
  q.ForLabel = label;
  q.ForProcedure = procedure;
  q.Selected = selected;
  return q;
}

// The choices a person can see, by action code.
QList<int> ShownChoices(const DecisionDialog& dialog) {
  // Code 4 is skipped because choice(4) returns nullptr, and calling isHidden on it would crash.
  QList<int> shown;
  for (int action : {0, 1, 2, 3, 5})
    if (!dialog.choice(action)->isHidden()) shown << action;
  return shown;
}

// A click on a choice or box, on its indicator (the widget is wider than
// its caption, and only the indicator and caption take a click).
void ClickOn(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// Returns -1 when no shown or hidden choice is checked.
int CheckedChoice(const DecisionDialog& dialog) {
  for (int action : {0, 1, 2, 3, 5})
    if (dialog.choice(action)->isChecked()) return action;
  return -1;
}

}  // namespace

class DecisionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // In the captions, "&&" is shown as a literal ampersand and a single "&" marks the accelerator
  // letter; the test compares the raw texts.
  void showsTheItemAndTheChoicesWithTheirAccelerators() {
    DecisionDialog dialog(Question(false, false));
    QCOMPARE(dialog.windowTitle(), QString("Decision Time!"));
    QCOMPARE(dialog.textLabel()->text(),
             QString("The following item is unreferenced, and the handling option for items of this type is set to "
                     "\"Interactive.\"  Please decide how to handle it."));
    QCOMPARE(dialog.itemLabel()->text(), QString::fromUtf8("Item: Tipo\xC3\xA7\xC3\xA3o"));
    QCOMPARE(dialog.whereLabel()->text(), QString("Private Constant  in File Form1.frm"));
    QCOMPARE(dialog.choice(0)->text(), QString("&Ignore   (Leave as is)"));
    QCOMPARE(dialog.choice(1)->text(), QString("Leave && &Mark"));
    QCOMPARE(dialog.choice(2)->text(), QString("Leave but &Comment Out"));
    QCOMPARE(dialog.choice(3)->text(), QString("&Remove"));
    QCOMPARE(dialog.choice(5)->text(), QString("Comment Code, Leave &Declared"));
    QVERIFY(dialog.choice(4) == nullptr);
    QCOMPARE(dialog.thisTypeBox()->text(), QString("Apply this action to all unref items of this &type from now on"));
    QCOMPARE(dialog.allBox()->text(), QString("Apply this action to &ALL unref items from now on"));
    QCOMPARE(dialog.noBeepBox()->text(), QString("Don't &Beep"));
    QCOMPARE(dialog.okButton()->text(), QString("OK"));
    QCOMPARE(dialog.cancelButton()->text(), QString("Cancel"));
    QCOMPARE(dialog.helpButton()->text(), QString("Help"));
  }

  // Labels cannot be commented out; only procedures can keep their
  // declaration with the code commented, and they share one answer (no ALL).
  void hidesTheChoicesAnItemCannotTake_data() {
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("procedure");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<bool>("all_shown");
    QTest::addColumn<int>("checked");
    // Preselected Comment Out is allowed for a plain item, so it stays checked.
    QTest::newRow("variable") << false << false << 2 << QList<int>{0, 1, 2, 3} << true << 2;
    // Code 5 is hidden when the item is not a procedure, so the dialog falls back to Ignore (0).
    QTest::newRow("variable, procedure choice kept") << false << false << 5 << QList<int>{0, 1, 2, 3} << true << 0;
    // Labels hide Comment Out (2), so the preselection falls back to Ignore.
    QTest::newRow("label") << true << false << 2 << QList<int>{0, 1, 3} << true << 0;
    // Remove stays shown for labels, so a preselected 3 is kept.
    QTest::newRow("label, remove kept") << true << false << 3 << QList<int>{0, 1, 3} << true << 3;
    // A procedure gets choice 5 but loses the ALL box.
    QTest::newRow("procedure") << false << true << 5 << QList<int>{0, 1, 2, 3, 5} << false << 5;
  }
  void hidesTheChoicesAnItemCannotTake() {
    QFETCH(bool, label);
    QFETCH(bool, procedure);
    QFETCH(int, selected);
    QFETCH(QList<int>, shown);
    QFETCH(bool, all_shown);
    QFETCH(int, checked);
    DecisionDialog dialog(Question(label, procedure, selected));
    dialog.show();
    QCOMPARE(ShownChoices(dialog), shown);
    QCOMPARE(!dialog.allBox()->isHidden(), all_shown);
    QCOMPARE(CheckedChoice(dialog), checked);
  }

  void okAnswersWithTheChoiceAndTheBoxes() {
    DecisionDialog dialog(Question(false, false));
    dialog.show();
    // Mouse clicks reach the widgets only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.thisTypeBox()->isChecked() && !dialog.allBox()->isChecked() && !dialog.noBeepBox()->isChecked());
    ClickOn(dialog.choice(3));
    ClickOn(dialog.thisTypeBox());
    ClickOn(dialog.noBeepBox());
    // OK accepts the dialog, so answer() reads the widgets: choice 3, the type box, and the beep
    // box. All stays false because that box was never clicked.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    const UnreferencedAnswer a = dialog.answer();
    QVERIFY(!a.Cancelled);
    QCOMPARE(a.Action, 3);
    QVERIFY(a.ThisType);
    QVERIFY(!a.All);
    QVERIFY(a.NoBeep);
  }

  void acceleratorsPickChoicesAndBoxes() {
    DecisionDialog dialog(Question(false, false));
    dialog.show();
    // Alt accelerators only act in an active window. QTRY_VERIFY then polls, because the shortcut
    // may be handled through the event loop.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Alt+M hits "Leave && &Mark", which is code 1; Alt+A ticks the ALL box.
    QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(dialog.choice(1)->isChecked());
    QTRY_VERIFY(dialog.allBox()->isChecked());
    // Return presses the default OK button, which accepts the dialog.
    QTest::keyClick(&dialog, Qt::Key_Return);
    const UnreferencedAnswer a = dialog.answer();
    QVERIFY(!a.Cancelled);
    QCOMPARE(a.Action, 1);
    QVERIFY(a.All);
  }

  void cancelAndEscapeLeaveTheItemButKeepTheBeepBox() {
    UnreferencedQuestion q = Question(false, false, 3);
    q.NoBeep = true;
    DecisionDialog dialog(q);
    dialog.show();
    QVERIFY(dialog.noBeepBox()->isChecked());
    // Cancel rejects the dialog, so answer() reports Cancelled while still carrying NoBeep, preset
    // true from the question.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(dialog.answer().Cancelled);
    QVERIFY(dialog.answer().NoBeep);

    // A second dialog shows that Escape rejects just as Cancel does.
    DecisionDialog escaped(Question(false, false, 3));
    escaped.show();
    QVERIFY(QTest::qWaitForWindowExposed(&escaped));
    QTest::keyClick(&escaped, Qt::Key_Escape);
    QVERIFY(escaped.answer().Cancelled);
  }

  void helpButtonAndF1OpenTheTopic() {
    DecisionDialog dialog(Question(false, false));
    int asked = 0;
    dialog.setHelp([&asked] { ++asked; });
    dialog.show();
    QTest::mouseClick(dialog.helpButton(), Qt::LeftButton);
    // Both the button and F1 reach the function given to setHelp; neither one closes the dialog,
    // which is still visible afterwards.
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(asked, 2);
    QVERIFY(dialog.isVisible());
  }

  // The Qt host shows the dialog modally and hands back what was chosen.
  void theQtHostAsksThroughTheDialog() {
    tlx::QtHost host;
    QString title;
    // The single shot fires from the event loop run by the modal dialog, so the dialog is the
    // active modal widget by then and can be clicked from inside.
    QTimer::singleShot(0, [&title] {
      auto* dialog = qobject_cast<DecisionDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      title = dialog->windowTitle();
      // Question(false, true) is a procedure, so choice 5 is shown and clickable.
      dialog->choice(5)->click();
      dialog->okButton()->click();
    });
    const UnreferencedAnswer a = host.AskUnreferenced(Question(false, true));
    QCOMPARE(title, QString("Decision Time!"));
    QVERIFY(!a.Cancelled);
    QCOMPARE(a.Action, 5);
  }
};

// QTEST_MAIN creates the QApplication and runs each private slot in turn; every slot with a _data
// twin runs once per row.
QTEST_MAIN(DecisionDialogTest)
#include "decision_dialog_test.moc"
