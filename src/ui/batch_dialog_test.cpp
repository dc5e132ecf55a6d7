// Tests of the "Batch Process" dialog, driven as a person would. Run with
// QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "ui/batch_dialog.h"
#include "ui/dialog_test_support.h"
#include "ui/qt_host.h"

namespace {

using tlx::BatchAnswer;
using tlx::BatchDialog;
using tlx::BatchQuestion;

// The fields are filled by position: Info, Reports, Code, NoStop, then Places.
// InfoWithSubdirectories stays empty, so the subdirectories box is hidden.
BatchQuestion Question(bool reports, bool code, bool no_stop) {
  return {"/home/me/vb contains 3 project files.", reports, code, no_stop,
          {"Options file: /home/me/TRIMLX.INI", "Reports: /home/me/out"}};
}

// A click on a box's indicator (the box is wider than its caption).
void ClickOn(QWidget* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

}  // namespace

// Each private slot runs as one test, and a slot ending in _data feeds rows to the slot of the
// same name.
class BatchDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Two rows with opposite settings show the boxes follow the question and not fixed defaults.
  void showsTheLineAndTheBoxesAsTheOptionsSetThem_data() {
    QTest::addColumn<bool>("reports");
    QTest::addColumn<bool>("code");
    QTest::addColumn<bool>("no_stop");
    QTest::newRow("reports only") << true << false << false;
    QTest::newRow("code, nonstop") << false << true << true;
  }
  // Compares captions with their '&' mnemonics, the joined Places lines and each box's preset
  // state.
  void showsTheLineAndTheBoxesAsTheOptionsSetThem() {
    QFETCH(bool, reports);
    QFETCH(bool, code);
    QFETCH(bool, no_stop);
    BatchDialog dialog(Question(reports, code, no_stop));
    QCOMPARE(dialog.windowTitle(), QString("Batch Process"));
    QCOMPARE(dialog.infoLabel()->text(), QString("/home/me/vb contains 3 project files."));
    QCOMPARE(dialog.placesLabel()->text(), QString("Options file: /home/me/TRIMLX.INI\nReports: /home/me/out"));
    QCOMPARE(dialog.reportsBox()->text(), QString("Generate &Reports using Current Report Options"));
    QCOMPARE(dialog.codeBox()->text(), QString("Generate &Code using Current Code Options"));
    QCOMPARE(dialog.noStopBox()->text(), QString("Run Batch &Nonstop"));
    QCOMPARE(dialog.reportsBox()->isChecked(), reports);
    QCOMPARE(dialog.codeBox()->isChecked(), code);
    QCOMPARE(dialog.noStopBox()->isChecked(), no_stop);
  }

  // Reports starts checked, so the first click clears it while the second checks Code.
  void okAnswersWithTheBoxes() {
    BatchDialog dialog(Question(true, false, false));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ClickOn(dialog.reportsBox());
    ClickOn(dialog.codeBox());
    // Alt+N needs an active window to reach the mnemonic. QTRY_VERIFY then polls until the toggle
    // arrives.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(dialog.noStopBox()->isChecked());
    // Clicking OK accepts, so the answer reflects the three changes.
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    const BatchAnswer a = dialog.answer();
    QVERIFY(!a.Cancelled);
    QVERIFY(!a.Reports);
    QVERIFY(a.Code);
    QVERIFY(a.NoStop);
  }

  // The Help button and F1 each call the help function once, for two calls in all, and neither
  // closes the dialog. Escape then rejects it.
  void cancelEscapeAndHelp() {
    int helped = 0;
    BatchDialog dialog(Question(true, true, false));
    dialog.setHelp([&] { ++helped; });
    dialog.show();
    QTest::mouseClick(dialog.helpButton(), Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(helped, 2);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.answer().Cancelled);

    // Changing a box and then pressing Cancel must still answer Cancelled, so edits never leak
    // into a rejected answer.
    BatchDialog again(Question(true, true, false));
    again.show();
    ClickOn(again.codeBox());
    QTest::mouseClick(again.cancelButton(), Qt::LeftButton);
    QVERIFY(again.answer().Cancelled);
  }

  // Through the host: modal, and placed just below and right of the main
  // window, which it belongs to.
  void theHostAsksNearTheMainWindow() {
    // The main window stands at 120, 90, which gives the placement check a known corner.
    QMainWindow main;
    main.resize(400, 300);
    main.move(120, 90);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QPoint place;
    QWidget* parent = nullptr;
    // The callback records the dialog's position and parent, then presses OK, which ends the
    // AskBatchProcess call below.
    tlx::test::OnNextDialog<BatchDialog>([&](BatchDialog* dialog) {
      place = dialog->pos();
      parent = dialog->parentWidget();
      QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    // No box was touched, so the answer mirrors the preset of reports and nonstop.
    const BatchAnswer a = tlx::AskBatchProcess(Question(true, false, true), &main, [] {});
    QVERIFY(!a.Cancelled);
    QVERIFY(a.Reports && !a.Code && a.NoStop);
    QCOMPARE(parent, static_cast<QWidget*>(&main));
    // The dialog must stand within 100 pixels right of and below the main frame's top-left corner.
    // On failure the actual coordinate is printed.
    QVERIFY2(place.x() > main.frameGeometry().x() && place.x() < main.frameGeometry().x() + 100,
             qPrintable(QString::number(place.x())));
    QVERIFY2(place.y() > main.frameGeometry().y() && place.y() < main.frameGeometry().y() + 100,
             qPrintable(QString::number(place.y())));
  }

  // The box for subdirectories shows only when they hold projects; checking
  // it shows their count and answers with them.
  void subdirectoriesBox() {
    // Without a subdirectory count the box stays hidden.
    BatchQuestion question = Question(true, false, false);
    BatchDialog without(question);
    QVERIFY(without.subdirectoriesBox()->isHidden());
    question.InfoWithSubdirectories = "/home/me/vb and its subdirectories contain 9 project files.";
    BatchDialog with(question);
    // Showing the dialog lets the click below reach the box.
    with.show();
    QVERIFY(!with.subdirectoriesBox()->isHidden());
    QVERIFY(!with.subdirectoriesBox()->isChecked());
    // The click checks the box, and its toggled handler swaps in the subdirectory text.
    ClickOn(with.subdirectoriesBox());
    QCOMPARE(with.infoLabel()->text(), QString::fromStdString(question.InfoWithSubdirectories));
    QTest::mouseClick(with.okButton(), Qt::LeftButton);
    QVERIFY(with.answer().Subdirectories);
    QVERIFY(!with.answer().Cancelled);
  }
};

// QTEST_MAIN creates the application and runs the slots. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(BatchDialogTest)
#include "batch_dialog_test.moc"
