// Tests of the Status window, driven through the core's status procedures
// the way a run drives it. Run with QT_QPA_PLATFORM=offscreen. Pictures of
// the window at points of the run are written under the build directory
// (status_window_shots/) for a person to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <functional>

#include "app/scripted_host.h"
#include "app/status.h"
#include "ui/qt_host.h"
#include "ui/status_window.h"
#include "ui/twips.h"

namespace {

using tlx::App;
using tlx::BarSpan;
using tlx::MsgResult;
using tlx::ProgressStrip;
using tlx::StatusField;
using tlx::StatusWindow;

// A host that hands every field to the window, as the Qt host does, lets
// events run when a pass pauses, and answers questions from its queue.
struct WindowHost : tlx::ScriptedHost {
  // Assigned only after the window exists, and cleared by ~Run before the window member is
  // destroyed, so no field is forwarded to a window that is gone.
  StatusWindow* window = nullptr;
  std::function<void(int)> on_pause;  // called with the number of pauses so far

  // The base records the field first, so the scripted record and the window see each field in the
  // same order the core sent it.
  void SetStatus(StatusField field, const std::string& text) override {
    ScriptedHost::SetStatus(field, text);
    if (window != nullptr) window->fieldChanged(field, text);
  }
  // Letting Qt process events here is what lets clicks and timer ticks reach the window while a
  // pass waits; the idle test relies on it to press Resume from inside a held run.
  void Pause(int ms) override {
    ScriptedHost::Pause(ms);
    QCoreApplication::processEvents();
    // The base has already recorded this pause, so the first pause calls on_pause with 1.
    if (on_pause) on_pause(static_cast<int>(pauses.size()));
    // A held run that nothing ends would hang the test.
    if (pauses.size() > 500) qFatal("the idle wait never ended");
  }
};

// Fixed figures for the timer.
tlx::StatusMeters FixedMeters(std::int64_t* disk, std::int64_t* memory, int* clock) {
  // Each lambda reads through a pointer, so a test changes a figure between ticks by changing the
  // variable in Run; the variables must outlive the window that holds these meters.
  tlx::StatusMeters meters;
  meters.Disks = [disk](const App&) { return *disk; };
  meters.Memory = [memory] { return *memory; };
  meters.Clock = [clock] { return *clock; };
  return meters;
}

QString ShotPath(const QString& name) {
  // mkpath succeeds when the directory already exists, so every shot can call this.
  QString dir = QStringLiteral(TLX_BINARY_DIR "/status_window_shots");
  QDir().mkpath(dir);
  return dir + "/" + name + ".png";
}

// The colour of a bar at x (measured inside its frame) near its top edge,
// where no letter reaches.
QColor BarPixel(ProgressStrip* bar, int x) {
  // The x is shifted by one for the frame; row 2 sits just inside the top of the frame, above the
  // letters.
  QImage image = bar->grab().toImage();
  return image.pixelColor(1 + x, 2);
}

// Where a fraction of the drawing width falls.
int At(ProgressStrip* bar, double fraction) { return static_cast<int>(bar->barWidth() * fraction); }

// Colours are compared exactly, so a pixel on an anti-aliased edge matches none of the three; the
// tests sample points away from span edges for that reason.
bool IsFill(const QColor& c) { return c == ProgressStrip::kFill; }
bool IsEmpty(const QColor& c) { return c == ProgressStrip::kBackground; }
bool IsMarker(const QColor& c) { return c == ProgressStrip::kMarker; }

// Number of pixels of the bar's middle row that are neither fill, background
// nor marker: the letters drawn there.
int LetterPixels(ProgressStrip* bar, int from, int to) {
  // Rows 3 to height−4 keep clear of the frame and the top sampling row; x is also clipped to the
  // image width.
  QImage image = bar->grab().toImage();
  int count = 0;
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 1 + from; x < 1 + to && x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      // Only pixels in none of the three colours count, so any other drawn colour there counts as
      // a letter pixel.
      if (!IsFill(c) && !IsEmpty(c) && !IsMarker(c)) ++count;
    }
  return count;
}

}  // namespace

class StatusWindowTest : public QObject {
  Q_OBJECT

  struct Run {
    // Members are built in declaration order, so the app, the host and the figures exist before
    // the window that takes them, and the window is destroyed first.
    App app;
    WindowHost host;
    // Starting figures in K: 2,000,000 disk and 4,000,000 memory, from which the tests subtract to
    // get the "Using" and "free" lines.
    std::int64_t disk = 2000000, memory = 4000000;
    int clock = 36000;
    StatusWindow window;
    // The window is built before host.window is set, so the scripted host forwards nothing to it
    // during construction.
    Run() : window(app, host) {
      host.window = &window;
      window.setMeters(FixedMeters(&disk, &memory, &clock));
      app.options.ProgressLevel = tlx::LevelNormal;
      app.options.Yield = 1;
      app.HelpAvailable = true;
      app.HelpDir = "/opt/help/";
      app.CurrentProjectName = "Sample";
    }
    ~Run() { host.window = nullptr; }
    // The run's start figures and the run percentage are set before the status opens, so the first
    // paint already has an elapsed base and a 0% overall bar.
    void open() {
      tlx::StartRunFigures(app, clock);
      tlx::SetAComplete(app, host, "0%");
      tlx::OpenStatus(app, host, FixedMeters(&disk, &memory, &clock));
      // Lets the show and the first paint happen before the test looks at the window.
      QCoreApplication::processEvents();
    }
  };

 private slots:
  void simulatedRunMovesTheBars() {
    Run run;
    App& app = run.app;
    WindowHost& host = run.host;
    run.open();
    StatusWindow& w = run.window;
    QVERIFY(w.isVisible());
    QCOMPARE(w.timer().interval(), 1000);
    QVERIFY(w.timer().isActive());
    ProgressStrip* pass = w.passBar();
    ProgressStrip* overall = w.overallBar();

    // A filling pass at 20%, the run at 10%.
    tlx::SetAction(app, host, "Reading Project");
    tlx::SetFile(app, host, "Form1.frm");
    tlx::SetComplete(app, host, "20%");
    tlx::SetAComplete(app, host, "10%");
    // The clock is advanced before the tick so that the elapsed-time label is recomputed from the
    // new value.
    run.clock += 65;
    w.tick();
    QCOMPARE(w.actionLabel()->text(), QString("Reading Project"));
    QCOMPARE(w.completeLabel()->text(), QString("20%"));
    QCOMPARE(w.timeLabel()->text(), QString("01:06 Elapsed"));
    QVERIFY(w.grab().save(ShotPath("1-reading-20")));
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.10))));
    QVERIFY(IsEmpty(BarPixel(pass, At(pass, 0.30))));
    QVERIFY(IsMarker(BarPixel(overall, At(overall, 0.05))));
    QVERIFY(IsEmpty(BarPixel(overall, At(overall, 0.20))));

    // An analysis: the markers close in, the file name between them.
    tlx::SetAction(app, host, "Analyzing Routines");
    tlx::SetFile(app, host, "Module1.bas (1,200 lines)");
    tlx::SetComplete(app, host, "40%");
    tlx::SetAComplete(app, host, "50%");
    // 4,000,000 − 1,536 = 3,998,464 K free and 2,000,000 − 20,480 = 1,979,520 K free; the
    // differences are what the window reports as used.
    run.memory -= 1536;
    run.disk -= 20480;
    w.tick();
    w.tick();
    QCOMPARE(w.memoryUsedLabel()->text(), QString("  Using 1,536 K"));
    QCOMPARE(w.memoryFreeLabel()->text(), QString("3,998,464 K free"));
    QCOMPARE(w.diskUsedLabel()->text(), QString("  Using 20,480 K"));
    QCOMPARE(w.diskFreeLabel()->text(), QString("1,979,520 K free"));
    QVERIFY(w.grab().save(ShotPath("2-analyzing-40")));
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.10))));
    QVERIFY(IsMarker(BarPixel(pass, At(pass, 0.20))));
    QVERIFY(IsEmpty(BarPixel(pass, At(pass, 0.50))));
    QVERIFY(IsMarker(BarPixel(pass, At(pass, 0.80))));
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.90))));
    QVERIFY(LetterPixels(pass, At(pass, 0.22), At(pass, 0.78)) > 20);   // "MODULE1.BAS"
    QVERIFY(LetterPixels(pass, 0, At(pass, 0.19)) == 0);
    QVERIFY(IsMarker(BarPixel(overall, At(overall, 0.25))));
    QVERIFY(IsFill(BarPixel(overall, At(overall, 0.20))));
    QVERIFY(LetterPixels(overall, At(overall, 0.27), At(overall, 0.73)) > 10);  // "SAMPLE"

    // Later in the same pass the markers have moved in.
    tlx::SetComplete(app, host, "80%");
    // No tick comes between the field change and these checks, so the bar must repaint from the
    // field change alone.
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.30))));
    QVERIFY(IsMarker(BarPixel(pass, At(pass, 0.40))));
    QVERIFY(IsEmpty(BarPixel(pass, At(pass, 0.50))));

    // Extracting: the markers move out from the middle, the middle filled.
    tlx::SetAction(app, host, "Extracting Strings");
    tlx::SetComplete(app, host, "20%");
    QVERIFY(w.grab().save(ShotPath("3-extracting-20")));
    QVERIFY(IsEmpty(BarPixel(pass, At(pass, 0.20))));
    QVERIFY(IsMarker(BarPixel(pass, At(pass, 0.40))));
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.50))));

    // Rewriting: the bar empties from the left.
    tlx::SetAction(app, host, "Rewriting Code");
    tlx::SetFile(app, host, "Form1.frm");
    tlx::SetComplete(app, host, "75%");
    tlx::SetAComplete(app, host, "100%");
    QVERIFY(w.grab().save(ShotPath("4-rewriting-75")));
    QVERIFY(IsEmpty(BarPixel(pass, At(pass, 0.50))));
    QVERIFY(IsFill(BarPixel(pass, At(pass, 0.90))));
    QVERIFY(IsFill(BarPixel(overall, At(overall, 0.40))));

    // The end of the run closes the window.
    tlx::CloseStatus(app, host);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.timer().isActive());
  }

  void openingPlaceAndLevels() {
    Run run;
    // 15360 × 11520 twips is 1024 × 768 pixels at 96 dpi (15 twips per pixel).
    run.host.work_area = {0, 0, 15360, 11520};
    run.open();
    // The expected place is computed from the window's own size at the screen's dpi, so the check
    // holds at any dpi.
    tlx::ScreenDpi dpi = tlx::DpiOf(run.window.screen());
    tlx::TwipsRect expected = tlx::StatusOpenPlace(run.host.work_area, tlx::PixelsToTwips(run.window.width(), dpi.X),
                                                   tlx::PixelsToTwips(run.window.height(), dpi.Y));
    QCOMPARE(run.window.pos(), tlx::RectFromTwips(expected, dpi).topLeft());
    QCOMPARE(run.window.routineCaption()->text(), QString("Routine:"));
    QCOMPARE(run.window.memoryCaption()->text(), QString("Memory"));

    // Minimal: no timer, no pass bar, blank captions, the level in Routine.
    Run minimal;
    minimal.app.options.ProgressLevel = tlx::LevelMinimal;
    minimal.open();
    StatusWindow& w = minimal.window;
    QVERIFY(w.isVisible());
    QVERIFY(!w.timer().isActive());
    QVERIFY(w.passBar()->isHidden());
    QVERIFY(w.completeLabel()->isHidden());
    QCOMPARE(w.routineCaption()->text(), QString());
    QCOMPARE(w.routineLabel()->text(), QString("[Display Updating = Minimal]"));
    QCOMPARE(w.memoryCaption()->text(), QString());
    QCOMPARE(w.timeLabel()->text(), QString());
    QVERIFY(w.grab().save(ShotPath("5-minimal")));
  }

  void buttonsFollowYieldAndHelp() {
    Run run;
    run.app.options.Yield = 0;
    run.open();
    StatusWindow& w = run.window;
    QVERIFY(!w.idleButton()->isEnabled());
    QVERIFY(!w.cancelButton()->isEnabled());
    QVERIFY(!w.helpButton()->isEnabled());
    // With Yield off, Escape must ask nothing: no message is recorded.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(run.host.messages.empty());

    run.app.options.Yield = 1;
    run.app.HelpAvailable = false;
    // Changed options take effect only when the next field reaches the window; setting the action
    // again is what refreshes the buttons.
    tlx::SetAction(run.app, run.host, "Reading Project");
    QVERIFY(w.idleButton()->isEnabled());
    QVERIFY(w.cancelButton()->isEnabled());
    QVERIFY(!w.helpButton()->isEnabled());

    run.app.HelpAvailable = true;
    tlx::SetAction(run.app, run.host, "Reading Project");
    QVERIFY(w.helpButton()->isEnabled());
    QTest::mouseClick(w.helpButton(), Qt::LeftButton);
    QCOMPARE(run.host.help_topics.size(), size_t(1));
    QCOMPARE(run.host.help_topics[0].first, std::string("/opt/help/TRIMLX.HLP"));
  }

  void cancelFromButtonEscapeAndMemoryCaption() {
    Run run;
    run.open();
    StatusWindow& w = run.window;
    // One answer for each of the three cancel requests below: Yes sets AbortFlag, and the No to
    // the second request leaves it cleared.
    run.host.message_answers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    QVERIFY(run.app.AbortFlag);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!run.app.AbortFlag);
    QTest::mouseClick(w.memoryCaption(), Qt::LeftButton);
    QVERIFY(run.app.AbortFlag);
    QCOMPARE(run.host.messages.size(), size_t(3));
    QCOMPARE(run.host.messages[0].Text, std::string("Cancel analysis?"));
    QCOMPARE(run.host.messages[0].Title, std::string("Process Interruptus"));
  }

  void idleHoldsUntilResume() {
    Run run;
    run.open();
    App& app = run.app;
    StatusWindow& w = run.window;
    tlx::SetAction(app, run.host, "Reading Routines");
    tlx::SetFile(app, run.host, "Form1.frm");
    tlx::SetComplete(app, run.host, "60%");

    bool checked = false;
    // Clicking Idle holds the run in a pause loop; at the first pause the held state is checked,
    // and at the third pause Resume is clicked, which ends the loop.
    run.host.on_pause = [&](int pauses) {
      if (pauses == 1) {
        // Held: the button reads Resume, the timer blinks the bar faster.
        checked = true;
        QCOMPARE(w.idleButton()->text(), QString("&Resume"));
        QCOMPARE(w.completeLabel()->text(), QString("Idle"));
        QCOMPARE(w.timer().interval(), 750);
        // The bar is drawn as an analysis at 25 or 80, alternating by tick.
        ProgressStrip* pass = w.passBar();
        // TickToggle decides which of the two marker places is drawn now; one tick swaps them.
        double now = app.status.TickToggle ? 0.40 : 0.125;
        double next = app.status.TickToggle ? 0.125 : 0.40;
        QVERIFY(IsMarker(BarPixel(pass, At(pass, now))));
        QVERIFY(LetterPixels(pass, At(pass, 0.42), At(pass, 0.58)) > 10);  // " Idling "
        QVERIFY(w.grab().save(ShotPath("6-idle")));
        w.tick();
        QVERIFY(IsMarker(BarPixel(pass, At(pass, next))));
        QVERIFY(!IsMarker(BarPixel(pass, At(pass, now))));
      }
      if (pauses == 3) QTest::mouseClick(w.idleButton(), Qt::LeftButton);
    };
    // The click does not return until the run resumes, so exactly three pauses have been recorded
    // by then.
    QTest::mouseClick(w.idleButton(), Qt::LeftButton);  // returns after Resume
    QVERIFY(checked);
    QCOMPARE(run.host.pauses.size(), size_t(3));
    QVERIFY(!app.status.Idle);
    QCOMPARE(w.idleButton()->text(), QString("&Idle"));
    QCOMPARE(w.completeLabel()->text(), QString("Resuming"));
    QCOMPARE(w.timer().interval(), 1000);
  }

  void shrinkAndRestore() {
    Run run;
    run.host.work_area = {0, 0, 15360, 11520};
    run.open();
    StatusWindow& w = run.window;
    QPoint opened = w.pos();
    int height = w.height();
    tlx::SetAComplete(run.app, run.host, "30%");
    // "shrink" is a command: the stored run percentage stays at the 30% set before it.
    tlx::SetAComplete(run.app, run.host, "shrink");
    tlx::SetAction(run.app, run.host, "Shelling to VB");
    tlx::SetFile(run.app, run.host, "Sample.vbp");
    tlx::ScreenDpi dpi = tlx::DpiOf(w.screen());
    QRect shrunk = tlx::RectFromTwips(tlx::StatusShrunkPlace(run.host.work_area, tlx::PixelsToTwips(w.width(), dpi.X)), dpi);
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), shrunk.topLeft());
    QCOMPARE(w.height(), shrunk.height());
    QVERIFY(!w.timer().isActive());
    QVERIFY(!w.overallBar()->isVisible());
    QCOMPARE(run.app.status.AComplete, std::string("30%"));
    QVERIFY(w.grab().save(ShotPath("7-shrunk")));

    // A second shrink while already shrunk must not overwrite the remembered place, or restore
    // would return to the shrunk place.
    tlx::SetAComplete(run.app, run.host, "shrink");  // the place is remembered once
    tlx::SetAComplete(run.app, run.host, "restore");
    QVERIFY(w.isVisible());
    QCOMPARE(w.pos(), opened);
    QCOMPARE(w.height(), height);
    QVERIFY(w.timer().isActive());
    QVERIFY(w.overallBar()->isVisible());
  }

  void qtHostHandsFieldsToTheWindow() {
    App app;
    tlx::QtHost host;
    app.options.ProgressLevel = tlx::LevelNormal;
    {
      // The Qt host learns of the window in its constructor and forgets it in its destructor; the
      // scope ends here to check the second half.
      StatusWindow w(app, host);
      QCOMPARE(host.statusWindow(), &w);
      // Fields set before the status opens still fill the labels; the window stays hidden until
      // OpenStatus.
      tlx::SetAction(app, host, "Resolving References");
      tlx::SetComplete(app, host, "5%");
      QCOMPARE(w.actionLabel()->text(), QString("Resolving References"));
      QVERIFY(!w.isVisible());
      // Opened without fixed meters, so the labels show real figures from the machine running the
      // test.
      tlx::OpenStatus(app, host);
      QVERIFY(w.isVisible());
      QVERIFY(!w.memoryFreeLabel()->text().isEmpty());  // this machine's figures
      tlx::CloseStatus(app, host);
      QVERIFY(!w.isVisible());
    }
    QCOMPARE(host.statusWindow(), static_cast<StatusWindow*>(nullptr));
  }

  void minimizedTickOnlyBlinks() {
    Run run;
    run.open();
    StatusWindow& w = run.window;
    w.showMinimized();
    QCoreApplication::processEvents();
    // Platforms such as offscreen may ignore minimize; the test is skipped there.
    if (!w.isMinimized()) QSKIP("the platform does not minimize windows");
    std::string time = run.app.status.Time;
    bool toggle = run.app.status.TickToggle;
    run.clock += 100;
    // While minimized, a tick only flips TickToggle for the blinking icon; the elapsed time is
    // left as it was.
    w.tick();
    QCOMPARE(run.app.status.TickToggle, !toggle);
    QCOMPARE(run.app.status.Time, time);
    QVERIFY(!w.windowIcon().isNull());
  }
};

// Creates the QApplication that the widgets need and runs each private slot as a test.
QTEST_MAIN(StatusWindowTest)
#include "status_window_test.moc"
