/*
 * Exercises the status procedures against a ScriptedHost that records each field forwarded, each
 * message box, beep and pause, so every test can check both what App::status holds afterwards and
 * the sequence the host saw. Timer ticks take their figures from FixedMeters instead of the
 * machine, which makes the Using and free texts and the elapsed time exact. The idle tests use a
 * ButtonHost whose Pause presses a window button after a set number of pauses, standing in for the
 * person while ToggleIdle holds the caller. The bar, place and spread tests call the pure layout
 * functions with fixed widths, and the disk and memory tests measure the real machine but check
 * only loose bounds.
 */
#include "app/status.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

using Sent = std::vector<std::pair<StatusField, std::string>>;

// Fixed figures for the timer, counting how often each is measured.
struct FixedMeters {
  // Values handed out by the meters; a test may change them between ticks, because the lambdas
  // read these members each time they are called.
  std::int64_t disk = 0, memory = 0;
  int clock = 0;
  // Counts of calls, so a test can tell which ticks measured the disk or the memory and whether
  // OpenStatus ran a tick at all.
  int disk_reads = 0, memory_reads = 0, clock_reads = 0;
  StatusMeters meters() {
    StatusMeters m;
    // The lambdas capture this, so the FixedMeters must outlive every StatusMeters it returns; a
    // temporary FixedMeters would leave them dangling.
    m.Disks = [this](const App&) { ++disk_reads; return disk; };
    m.Memory = [this] { ++memory_reads; return memory; };
    m.Clock = [this] { ++clock_reads; return clock; };
    return m;
  }
};

// Each TEST_F gets a fresh App, host and figures, so no state carries over between tests.
struct StatusFixture : ::testing::Test {
  App app;
  ScriptedHost host;
  FixedMeters figures;
};

}  // namespace

// The step is count divided by 10 or 5 (or count itself at Minimal), truncated, then raised to 1:
// Normal with 7 gives 0 and so 1, Normal with 25 gives 2, LessFrequent with 12 gives 2, and
// Minimal with 0 gives 1.
TEST(ProgressStep, StepByLevelAndCount) {
  struct Case {
    int level, count, step;
  } cases[] = {
      {LevelNormal, 7, 1},        {LevelNormal, 1000, 100},      {LevelLessFrequent, 1000, 200},
      {LevelMinimal, 1000, 1000}, {LevelNormal, 0, 1},           {LevelMinimal, 0, 1},
      {LevelLessFrequent, 4, 1},  {LevelLessFrequent, 12, 2},    {LevelNormal, 19, 1},
      {LevelNormal, 25, 2},       {7, 1000, 100} /* out of range: Normal */,
  };
  for (const Case& c : cases) {
    App app;
    ScriptedHost host;
    app.options.ProgressLevel = c.level;
    EXPECT_EQ(ProgressStep(app, host, c.count), c.step) << "level " << c.level << " count " << c.count;
  }
}

// Complete starts at "55%" and Routine at "Form_Load" so that a field left alone is
// distinguishable from one that was reset.
TEST(ProgressStep, ResetsCompleteAndRoutineByLevel) {
  // Complete goes back to "0%" above Minimal; Routine is cleared at Normal.
  struct Case {
    int level;
    Sent sent;
  } cases[] = {
      {LevelMinimal, {}},
      {LevelLessFrequent, {{StatusField::Complete, "0%"}}},
      {LevelNormal, {{StatusField::Complete, "0%"}, {StatusField::Routine, ""}}},
  };
  for (const Case& c : cases) {
    App app;
    ScriptedHost host;
    app.options.ProgressLevel = c.level;
    app.status.Complete = "55%";
    app.status.Routine = "Form_Load";
    ProgressStep(app, host, 50);
    // At Minimal nothing reaches the host, so the recording stays empty.
    EXPECT_EQ(host.status, c.sent) << "level " << c.level;
    EXPECT_EQ(app.status.Complete, c.level == LevelMinimal ? "55%" : "0%");
    EXPECT_EQ(app.status.Routine, c.level == LevelNormal ? "" : "Form_Load");
  }
}

// Long form parts appear only when not 0, and hours and minutes keep their trailing ", " even when
// nothing follows, as in 120 seconds giving "2 minutes, ".
TEST(ElapsedText, LongAndShortForms) {
  constexpr int kMidnight = 86400;
  struct Case {
    int start, now;
    const char* long_form;
    const char* short_form;
  } cases[] = {
      {0, 3725, "Elapsed Time = 1 hour, 2 minutes, 5 seconds", "1:02:05 Elapsed"},
      {100, 220, "Elapsed Time = 2 minutes, ", "02:00 Elapsed"},
      {500, 500, "Elapsed Time = ", "00:00 Elapsed"},
      {0, 1, "Elapsed Time = 1 second", "00:01 Elapsed"},
      {0, 61, "Elapsed Time = 1 minute, 1 second", "01:01 Elapsed"},
      {0, 3600, "Elapsed Time = 1 hour, ", "1:00:00 Elapsed"},
      {0, 7322, "Elapsed Time = 2 hours, 2 minutes, 2 seconds", "2:02:02 Elapsed"},
      {0, 3605, "Elapsed Time = 1 hour, 5 seconds", "1:00:05 Elapsed"},
      {0, 36000 + 59 * 60 + 59, "Elapsed Time = 10 hours, 59 minutes, 59 seconds", "10:59:59 Elapsed"},
      // Started at 23:59:50, now 00:00:10: the clock passed midnight.
      {kMidnight - 10, 10, "Elapsed Time = 20 seconds", "00:20 Elapsed"},
      {kMidnight - 3600, 3725, "Elapsed Time = 2 hours, 2 minutes, 5 seconds", "2:02:05 Elapsed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ElapsedText(c.start, c.now, true), c.long_form) << c.start << " -> " << c.now;
    EXPECT_EQ(ElapsedText(c.start, c.now, false), c.short_form) << c.start << " -> " << c.now;
  }
}

TEST_F(StatusFixture, EmptyActionClearsFileAndRoutineAtNormal) {
  // The same app is reused for both levels, so the recording is cleared at the top of each round.
  for (int level : {LevelNormal, LevelLessFrequent}) {
    host.status.clear();
    app.options.ProgressLevel = level;
    SetAction(app, host, "Reading Routines");
    SetFile(app, host, "Form1.frm");
    SetRoutine(app, host, "Form_Load");
    SetAction(app, host, "");
    Sent expected = {{StatusField::Action, "Reading Routines"},
                     {StatusField::File, "Form1.frm"},
                     {StatusField::Routine, "Form_Load"},
                     {StatusField::Action, ""},
                     {StatusField::File, ""}};
    // Only at Normal does an empty Action also clear Routine, and that clearing is forwarded after
    // the File clearing.
    if (level == LevelNormal) expected.push_back({StatusField::Routine, ""});
    EXPECT_EQ(host.status, expected) << "level " << level;
    EXPECT_EQ(app.status.File, "");
    EXPECT_EQ(app.status.Routine, level == LevelNormal ? "" : "Form_Load");
  }
  // A new action by itself leaves the file alone.
  SetFile(app, host, "Module1.bas");
  // Only an empty Action clears File; a non-empty one leaves the previous file in place.
  SetAction(app, host, "Evaluating 12 Constants");
  EXPECT_EQ(app.status.File, "Module1.bas");
}

TEST_F(StatusFixture, CompleteFractionAndOverallCommands) {
  // 1 / 8 is 12.5 percent, which the "#0%" format shows rounded as "13%".
  SetCompleteFraction(app, host, 1, 8);
  EXPECT_EQ(app.status.Complete, "13%");
  // A total of 0 would divide by zero, so the call leaves Complete as it was.
  SetCompleteFraction(app, host, 3, 0);  // nothing to divide by: unchanged
  EXPECT_EQ(app.status.Complete, "13%");

  // "shrink" and "restore" reach the host but the overall percentage stays.
  app.options.ProgressLevel = LevelNormal;
  app.status.TimerRunning = true;
  SetAComplete(app, host, "35%");
  // "shrink" is passed to the host as a command and stops the timer while AComplete keeps "35%".
  SetAComplete(app, host, "shrink");
  EXPECT_EQ(app.status.AComplete, "35%");
  EXPECT_FALSE(app.status.TimerRunning);
  // "restore" restarts the timer above Minimal, and the command text itself is the last thing
  // forwarded.
  SetAComplete(app, host, "restore");
  EXPECT_EQ(app.status.AComplete, "35%");
  EXPECT_TRUE(app.status.TimerRunning);
  EXPECT_EQ(host.status.back(), std::make_pair(StatusField::AComplete, std::string("restore")));

  // At Minimal the timer stays off after a restore.
  app.options.ProgressLevel = LevelMinimal;
  SetAComplete(app, host, "shrink");
  // At Minimal the timer never runs, so a restore leaves it off.
  SetAComplete(app, host, "restore");
  EXPECT_FALSE(app.status.TimerRunning);
}

TEST_F(StatusFixture, CancelAnswers) {
  // Yes asks once, with the program's words, and sets AbortFlag.
  app.options.ErrorBeep = 1;
  // The host answers message boxes from this list in order; one answer is enough because AskCancel
  // asks once.
  host.message_answers = {MsgResult::Yes};
  EXPECT_TRUE(AskCancel(app, host));
  EXPECT_TRUE(app.AbortFlag);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, "Cancel analysis?");
  EXPECT_EQ(host.messages[0].Title, "Process Interruptus");
  EXPECT_EQ(host.messages[0].Icon, MsgIcon::Question);
  EXPECT_EQ(host.messages[0].Buttons, MsgButtons::YesNo);
  EXPECT_EQ(host.beeps, 1);

  // No takes back the earlier request; no beep without ErrorBeep.
  app.options.ErrorBeep = 0;
  host.message_answers = {MsgResult::No};
  EXPECT_FALSE(AskCancel(app, host));
  EXPECT_FALSE(app.AbortFlag);
  // The beep count is cumulative, so still 1 shows the second call did not beep with ErrorBeep at
  // 0.
  EXPECT_EQ(host.beeps, 1);
}

namespace {

// A host whose pauses stand for time passing in the window: after a number
// of pauses it presses a button.
struct ButtonHost : ScriptedHost {
  App* app = nullptr;
  int press_after = 0;
  enum class Button { Idle, CancelYes, CancelNo } button = Button::Idle;
  // Records the pause first, then presses the chosen button exactly when the number of recorded
  // pauses equals press_after, so each ButtonHost presses at most once.
  void Pause(int ms) override {
    ScriptedHost::Pause(ms);
    if (static_cast<int>(pauses.size()) != press_after) return;
    if (button == Button::Idle) {
      ToggleIdle(*app, *this);
    } else {
      // The answer is set just before AskCancel so that the message box inside it gets Yes or No.
      message_answers = {button == Button::CancelYes ? MsgResult::Yes : MsgResult::No};
      AskCancel(*app, *this);
    }
  }
};

}  // namespace

TEST(StatusIdle, HoldsTheRunUntilResumed) {
  App app;
  ButtonHost host;
  host.app = &app;
  // ToggleIdle pauses 10 ms at a time while idle; the third pause presses Idle again, which
  // resumes and lets the outer call return.
  host.press_after = 3;
  app.status.TimerRunning = true;
  app.status.AComplete = "40%";
  ToggleIdle(app, host);  // returns only after the second press
  // Three pauses and no more show that the hold ends as soon as the state is no longer idle.
  EXPECT_EQ(host.pauses, (std::vector<int>{10, 10, 10}));
  EXPECT_FALSE(app.status.Idle);
  EXPECT_TRUE(app.status.TimerRunning);
  EXPECT_EQ(app.status.TimerInterval, 1000);
  // Entering and leaving idle each set Complete and then resend AComplete unchanged so the overall
  // bar is repainted.
  Sent expected = {{StatusField::Complete, "Idle"},
                   {StatusField::AComplete, "40%"},
                   {StatusField::Complete, "Resuming"},
                   {StatusField::AComplete, "40%"}};
  EXPECT_EQ(host.status, expected);
}

TEST(StatusIdle, TimerWhileIdleAndAfter) {
  // Idle runs the timer at 750 ms even when it was off; resuming puts it
  // back as it was, and at Minimal clears what the idle ticks showed.
  struct Probe : ButtonHost {
    int interval = 0;
    bool running = false;
    // Samples the timer state before delegating, so the values recorded are those of the idle
    // state, not of after the press.
    void Pause(int ms) override {
      interval = app->status.TimerInterval;
      running = app->status.TimerRunning;
      ButtonHost::Pause(ms);
    }
  } host;
  App app;
  host.app = &app;
  host.press_after = 2;
  // Minimal with the timer off checks both that idle forces the timer on and that resuming puts it
  // back off.
  app.options.ProgressLevel = LevelMinimal;
  app.status.TimerRunning = false;
  app.status.Memory1 = "  Using 0 K";
  app.status.Time = "00:03 Elapsed";
  ToggleIdle(app, host);
  EXPECT_EQ(host.interval, 750);
  EXPECT_TRUE(host.running);
  EXPECT_FALSE(app.status.TimerRunning);
  // At Minimal resuming clears Complete, Memory1 and Time, which the idle ticks could have filled,
  // instead of leaving "Resuming".
  EXPECT_EQ(app.status.Complete, "");
  EXPECT_EQ(app.status.Memory1, "");
  EXPECT_EQ(app.status.Time, "");
}

TEST(StatusIdle, CancelWhileIdle) {
  // Yes ends the idle state and leaves the abort request; No keeps idling.
  App app;
  ButtonHost host;
  host.app = &app;
  host.press_after = 2;
  // Yes at the second pause sets AbortFlag and ends idle, so the hold loop stops and ToggleIdle
  // returns.
  host.button = ButtonHost::Button::CancelYes;
  ToggleIdle(app, host);
  EXPECT_TRUE(app.AbortFlag);
  EXPECT_FALSE(app.status.Idle);
  EXPECT_EQ(app.status.Complete, "Resuming");

  App app2;
  struct TwoPresses : ButtonHost {
    void Pause(int ms) override {
      ButtonHost::Pause(ms);
      // The ButtonHost answers No at the second pause; this extra press of Idle at the fourth
      // pause is what finally ends the idle state.
      if (pauses.size() == 4) ToggleIdle(*app, *this);
    }
  } host2;
  host2.app = &app2;
  host2.press_after = 2;
  host2.button = ButtonHost::Button::CancelNo;
  // AbortFlag starts set so the No answer is seen to clear it.
  app2.AbortFlag = true;
  ToggleIdle(app2, host2);
  EXPECT_EQ(host2.pauses.size(), 4u);  // still idle after the No
  EXPECT_FALSE(app2.AbortFlag);
  EXPECT_FALSE(app2.status.Idle);
}

TEST_F(StatusFixture, TickFigures) {
  // RunStart is the start minus 1, so a clock of 1125 gives 126 seconds, shown as "02:06 Elapsed".
  app.status.RunStart = 1000 - 1;
  app.status.HighestDisk = 5000;
  app.status.HighestMemory = 1500000;
  // Using is the highest seen minus the measured value: 5000 - 3976 = 1024 K for disk and 1500000
  // - 1234567 = 265433 K for memory.
  figures.disk = 3976;
  figures.memory = 1234567;
  figures.clock = 1000 + 125;
  StatusMeters meters = figures.meters();

  // First tick: disk, memory and time.
  StatusTick(app, host, meters);
  EXPECT_EQ(app.status.Disk1, "  Using 1,024 K");
  EXPECT_EQ(app.status.Disk2, "3,976 K free");
  EXPECT_EQ(app.status.Memory1, "  Using 265,433 K");
  EXPECT_EQ(app.status.Memory2, "1,234,567 K free");
  EXPECT_EQ(app.status.Time, "02:06 Elapsed");
  EXPECT_EQ(figures.disk_reads, 1);

  // Second tick: memory and time only. A higher value raises the highest.
  figures.disk = 9000;
  figures.memory = 1600000;
  // One hour later the elapsed time is 3726 seconds, "1:02:06 Elapsed"; the long-form rule of no
  // leading zero on hours applies.
  figures.clock += 3600;
  StatusTick(app, host, meters);
  EXPECT_EQ(figures.disk_reads, 1);
  // The second tick does not measure the disk, so Disk2 keeps the first tick's figure even though
  // the meter now gives 9000.
  EXPECT_EQ(app.status.Disk2, "3,976 K free");
  // 1600000 is above the highest, so the highest moves to it and Using becomes 0.
  EXPECT_EQ(app.status.Memory1, "  Using 0 K");
  EXPECT_EQ(app.status.Memory2, "1,600,000 K free");
  EXPECT_EQ(app.status.HighestMemory, 1600000);
  EXPECT_EQ(app.status.Time, "1:02:06 Elapsed");

  // Third tick measures the disk again.
  StatusTick(app, host, meters);
  EXPECT_EQ(figures.disk_reads, 2);
  // The third tick measures 9000, above the old highest of 5000, which raises the highest and
  // makes Using 0.
  EXPECT_EQ(app.status.HighestDisk, 9000);
  EXPECT_EQ(app.status.Disk1, "  Using 0 K");

  // Minimized: only the toggle flips.
  bool toggle = app.status.TickToggle;
  int reads = figures.memory_reads;
  // With minimized true the tick only flips the toggle, so no meter is read.
  StatusTick(app, host, meters, true);
  EXPECT_NE(app.status.TickToggle, toggle);
  EXPECT_EQ(figures.memory_reads, reads);
}

TEST_F(StatusFixture, TickRepaintsAStuckComplete) {
  StatusMeters meters = figures.meters();
  app.status.Complete = "40%";
  // The first check only records 40; LastCheckedComplete started at -1, so there is nothing equal
  // to compare with.
  StatusTick(app, host, meters);  // first check: nothing to compare with
  StatusTick(app, host, meters);  // not a checking tick
  EXPECT_TRUE(host.status.empty());
  // The third tick is the next checking tick and Complete is unchanged and below 100, so it is
  // sent as "Ugh!" and then its own text.
  StatusTick(app, host, meters);  // still 40%: repainted
  EXPECT_EQ(host.status, (Sent{{StatusField::Complete, "Ugh!"}, {StatusField::Complete, "40%"}}));
  EXPECT_EQ(app.status.Complete, "40%");

  host.status.clear();
  app.status.Idle = true;
  // The fourth tick does not check; the fifth does, and idle adds "Idle" between "Ugh!" and the
  // text.
  StatusTick(app, host, meters);
  StatusTick(app, host, meters);
  EXPECT_EQ(host.status, (Sent{{StatusField::Complete, "Ugh!"}, {StatusField::Complete, "Idle"},
                               {StatusField::Complete, "40%"}}));

  // Moving on, or finished, is not repainted.
  host.status.clear();
  app.status.Idle = false;
  app.status.Complete = "50%";
  StatusTick(app, host, meters);
  // The sixth tick does not check; the seventh sees 100 against the 40 recorded before, the ninth
  // sees 100 unchanged, and neither repaints, 100 being excluded.
  app.status.Complete = "100%";
  StatusTick(app, host, meters);
  StatusTick(app, host, meters);
  StatusTick(app, host, meters);
  EXPECT_TRUE(host.status.empty());
}

TEST_F(StatusFixture, OpenByLevel) {
  struct Case {
    int level;
    const char* routine_caption;
    const char* routine;
    bool timer;
  } cases[] = {
      {LevelNormal, "Routine:", "", true},
      {LevelLessFrequent, "", "[Display Updating = Less Frequent]", true},
      {LevelMinimal, "", "[Display Updating = Minimal]", false},
  };
  for (const Case& c : cases) {
    App app;
    ScriptedHost host;
    FixedMeters figures;
    // The highest values start at 0 in a fresh App, so opening fills them from these meters.
    figures.disk = 777;
    figures.memory = 888;
    app.options.ProgressLevel = c.level;
    app.status.Action = "Reading Project";
    OpenStatus(app, host, figures.meters());
    const StatusState& s = app.status;
    EXPECT_TRUE(s.Visible);
    EXPECT_EQ(s.RoutineCaption, c.routine_caption) << c.level;
    EXPECT_EQ(s.Routine, c.routine) << c.level;
    EXPECT_EQ(s.TimerRunning, c.timer) << c.level;
    // Pass progress and the three figures are shown exactly when the timer runs, that is above
    // Minimal.
    EXPECT_EQ(s.ShowPassProgress, c.timer) << c.level;
    EXPECT_EQ(s.ShowMemory && s.ShowDisk && s.ShowTime, c.timer) << c.level;
    EXPECT_EQ(s.HighestDisk, 777);
    EXPECT_EQ(s.HighestMemory, 888);
    // One tick at once when the timer runs.
    EXPECT_EQ(figures.clock_reads, c.timer ? 1 : 0) << c.level;
    EXPECT_EQ(s.Memory2, c.timer ? "888 K free" : "") << c.level;
    // OpenStatus ends by sending Action, which is what shows the window.
    EXPECT_EQ(host.status.back(), std::make_pair(StatusField::Action, std::string("Reading Project")));
  }
}

TEST_F(StatusFixture, RunFiguresAcrossOpenAndClose) {
  StartRunFigures(app, 500);
  // StartRunFigures stores now - 1, so 500 becomes 499 and the clock at 530 reads 31 seconds.
  EXPECT_EQ(app.status.RunStart, 499);
  figures.disk = 100;
  figures.memory = 200;
  figures.clock = 530;
  OpenStatus(app, host, figures.meters());
  EXPECT_EQ(app.status.Time, "00:31 Elapsed");
  // A later open keeps the highest values of the run.
  figures.disk = 50;
  figures.memory = 60;
  // Closing clears the window's texts, such as Time, and sends an empty Action to hide it, but
  // keeps RunStart and the highest values.
  CloseStatus(app, host);
  EXPECT_FALSE(app.status.Visible);
  EXPECT_EQ(app.status.Time, "");
  EXPECT_EQ(host.status.back(), std::make_pair(StatusField::Action, std::string("")));
  OpenStatus(app, host, figures.meters());
  EXPECT_EQ(app.status.HighestDisk, 100);
  // The highest disk stays 100 from the first open, so the new reading of 50 shows as Using 50 K.
  EXPECT_EQ(app.status.Disk1, "  Using 50 K");
  // A new run starts from the figures of its own opening.
  StartRunFigures(app, 600);
  OpenStatus(app, host, figures.meters());
  EXPECT_EQ(app.status.HighestDisk, 50);
  EXPECT_EQ(app.status.HighestMemory, 60);
}

// With Yield at 0 all buttons are off even when help exists; Help needs both Yield and
// HelpAvailable.
TEST(StatusButtons, EnabledByYieldAndHelp) {
  struct Case {
    int yield;
    bool help;
    bool idle, cancel, help_button;
  } cases[] = {
      {0, false, false, false, false},
      {0, true, false, false, false},
      {1, false, true, true, false},
      {1, true, true, true, true},
  };
  for (const Case& c : cases) {
    App app;
    app.options.Yield = c.yield;
    app.HelpAvailable = c.help;
    StatusButtons b = StatusButtonsOf(app);
    EXPECT_EQ(b.Idle, c.idle);
    EXPECT_EQ(b.Cancel, c.cancel);
    EXPECT_EQ(b.Help, c.help_button);
  }
}

TEST(StatusPlaces, OpenAndShrunk) {
  // The rectangle is read as left, top, width and height in twips.
  TwipsRect work{150, 300, 14400, 9000};
  // Centred horizontally: (14400 - 6000) / 2 = 4200; a third of the free height: (9000 - 3000) / 3
  // = 2000.
  EXPECT_EQ(StatusOpenPlace(work, 6000, 3000), (TwipsRect{150 + 4200, 300 + 2000, 6000, 3000}));
  // The shrunk top is 300 + 9000 - 1200 = 9100, so its 1200-twip height ends on the work area's
  // bottom.
  EXPECT_EQ(StatusShrunkPlace(work, 6000), (TwipsRect{150, 300 + 9000 - 1200, 6000, 1200}));
}

TEST(StatusBars, DrawingByFirstFourLetters) {
  struct Case {
    const char* action;
    BarDrawing drawing;
  } cases[] = {
      {"Analyzing Project", BarDrawing::MarkersInward}, {"ANALYSIS", BarDrawing::MarkersInward},
      {"Merging", BarDrawing::MarkersInward},           {"checking files", BarDrawing::MarkersInward},
      {"Identifying", BarDrawing::MarkersOutward},      {"Separating", BarDrawing::MarkersOutward},
      {"Extracting Strings", BarDrawing::MarkersOutward}, {"Rewriting Code", BarDrawing::Emptying},
      {"Searching", BarDrawing::Emptying},              {"Testing", BarDrawing::Emptying},
      {"Retrieving", BarDrawing::Emptying},             {"Reading Routines", BarDrawing::Filling},
      {"Resolving References", BarDrawing::Filling},    {"Ana", BarDrawing::Filling},
      {"", BarDrawing::Filling},                        {" anal", BarDrawing::Filling},
  };
  for (const Case& c : cases) EXPECT_EQ(PassBarDrawing(c.action), c.drawing) << c.action;
}

TEST(StatusBars, PassBarLayouts) {
  struct Case {
    const char* action;
    const char* complete;
    const char* file;
    std::vector<BarSpan> filled;
    bool markers;
    int left, right;
    const char* text;
  } cases[] = {
      {"Analyzing", "0%", "Form1.frm (120 lines)", {{0, 0}, {400, 400}}, true, 0, 400, "FORM1.FRM"},
      {"Analyzing", "50%", "main.bas", {{0, 100}, {300, 400}}, true, 100, 300, "MAIN.BAS"},
      {"Checking", "100%", "a", {{0, 200}, {200, 400}}, true, 200, 200, "A"},
      {"Identifying", "0%", "x.cls", {{200, 200}}, true, 200, 200, "X.CLS"},
      {"Extracting", "30%", "x.cls", {{140, 260}}, true, 140, 260, "X.CLS"},
      {"Separating", "100%", "", {{0, 400}}, true, 0, 400, ""},
      {"Rewriting Code", "25%", "Form1.frm", {{100, 400}}, false, 0, 0, ""},
      {"Rewriting Code", "100%", "Form1.frm", {{400, 400}}, false, 0, 0, ""},
      {"Reading Routines", "25%", "Form1.frm", {{0, 100}}, false, 0, 0, ""},
      {"Reading Routines", "Ugh!", "Form1.frm", {{0, 0}}, false, 0, 0, ""},
      {"Reading Routines", "250%", "", {{0, 400}}, false, 0, 0, ""},
      {"Reading Routines", "-5%", "", {{0, 0}}, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    StatusState s;
    s.Action = c.action;
    s.Complete = c.complete;
    s.File = c.file;
    BarLayout bar = PassBarLayout(s, 400);
    std::string what = std::string(c.action) + " " + c.complete;
    EXPECT_EQ(bar.Filled, c.filled) << what;
    EXPECT_EQ(bar.HasMarkers, c.markers) << what;
    if (c.markers) {
      EXPECT_EQ(bar.LeftMarker, c.left) << what;
      EXPECT_EQ(bar.RightMarker, c.right) << what;
    }
    EXPECT_EQ(bar.Text, c.text) << what;
  }
}

TEST(StatusBars, IdleBarAlternates) {
  // While idle every action is drawn as an analysis at 25 or 80.
  StatusState s;
  s.Action = "Rewriting Code";
  s.Complete = "Idle";
  s.File = "Form1.frm";
  s.Idle = true;
  // With the toggle off the idle bar is drawn at 25 percent: markers 50 from each end of 400.
  s.TickToggle = false;
  BarLayout bar = PassBarLayout(s, 400);
  EXPECT_EQ(bar.Drawing, BarDrawing::MarkersInward);
  EXPECT_EQ(bar.LeftMarker, 50);
  EXPECT_EQ(bar.RightMarker, 350);
  EXPECT_EQ(bar.Text, " Idling ");
  // With the toggle on it is drawn at 80 percent: 400 x 80 / 200 = 160 from each end.
  s.TickToggle = true;
  bar = PassBarLayout(s, 400);
  EXPECT_EQ(bar.LeftMarker, 160);
  EXPECT_EQ(bar.RightMarker, 240);
}

TEST(StatusBars, OverallBar) {
  struct Case {
    const char* acomplete;
    int left, right;
  } cases[] = {{"0%", 0, 300}, {"20%", 30, 270}, {"99%", 148, 152}, {"100%", 150, 150}, {"", 0, 300}};
  for (const Case& c : cases) {
    BarLayout bar = OverallBarLayout("My Project", c.acomplete, 300);
    EXPECT_TRUE(bar.HasMarkers);
    EXPECT_EQ(bar.LeftMarker, c.left) << c.acomplete;
    EXPECT_EQ(bar.RightMarker, c.right) << c.acomplete;
    EXPECT_EQ(bar.Filled, (std::vector<BarSpan>{{0, c.left}, {c.right, 300}})) << c.acomplete;
    EXPECT_EQ(bar.Text, "MY PROJECT");
  }
  // Capitals of ASCII letters only: other bytes stay as they are.
  EXPECT_EQ(OverallBarLayout("Tipo\xC3\xA7\xC3\xA3o", "0%", 10).Text, "TIPO\xC3\xA7\xC3\xA3O");
}

TEST(StatusBars, SpreadPositions) {
  struct Case {
    std::vector<int> widths;
    int left, right;
    std::vector<int> x;
  } cases[] = {
      {{10, 10, 10}, 0, 70, {10, 30, 50}},       // 40 spare: gaps of 10
      {{10, 10}, 100, 130, {103, 116}},          // 10 spare over 3 gaps
      {{10, 10, 10}, 0, 30, {0, 10, 20}},        // exactly fits
      {{10, 10, 10}, 0, 20, {-5, 5, 15}},        // does not fit: centred
      {{8}, 50, 50, {46}},                       // markers met: centred on them
      {{}, 0, 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpreadPositions(c.widths, c.left, c.right), c.x);
}

TEST(StatusFigures, DistinctDisks) {
  struct Case {
    std::vector<DiskRoom> rooms;
    std::int64_t total;
  } cases[] = {
      {{}, 0},
      {{{true, 1, 100}, {true, 1, 100}, {true, 1, 100}, {true, 1, 100}}, 100},
      {{{true, 1, 100}, {true, 2, 40}, {true, 1, 100}, {true, 3, 5}}, 145},
      {{{false, 0, 0}, {true, 2, 40}, {false, 0, 0}, {true, 2, 40}}, 40},
  };
  for (const Case& c : cases) EXPECT_EQ(DistinctDisksRoom(c.rooms), c.total);
}

TEST(StatusFigures, AllDisksRoomOfTheOutputDirectories) {
  test::TempDir dir;
  DiskRoom here = MeasureDiskRoom(dir.path());
  ASSERT_TRUE(here.ok);
  // A directory not made yet is measured where it will be made.
  DiskRoom later = MeasureDiskRoom(dir / "new/deeper/");
  ASSERT_TRUE(later.ok);
  EXPECT_EQ(later.device, here.device);

  // Four directories on one file system count once. (The free space may
  // move a little between two measurements; four times it would not fit.)
  App app;
  for (int index : {DirTemp, DirNewProject, DirNewEXE, DirReport}) app.options.Dirs[index] = dir.path() + "/";
  // A subdirectory not made yet still lands on the same file system.
  app.options.Dirs[DirNewEXE] = dir / "exe/";
  std::int64_t all = AllDisksRoom(app);
  // The bounds allow the free space to move between measurements; counting the file system four
  // times would exceed one and a half times.
  if (here.kilobytes > 1000) {
    EXPECT_GT(all, here.kilobytes / 2);
    EXPECT_LT(all, here.kilobytes * 3 / 2);
  }

  // Directories that cannot be measured count 0.
  App none;
  none.options.Dirs[DirTemp] = "";
  // "$Project" cannot be resolved when no project file is set, so this directory counts 0 as the
  // empty one does.
  none.options.Dirs[DirNewProject] = "$Project/new/";  // no project to resolve against
  EXPECT_EQ(AllDisksRoom(none), 0);
  EXPECT_FALSE(MeasureDiskRoom("").ok);

  // "$Project" is resolved against the project's directory.
  App aliased;
  // The report directory resolves to a subdirectory of the project file's directory, which is on
  // the temporary directory's file system.
  aliased.CurrentProjectFile = dir / "Sample.vbp";
  aliased.options.Dirs[DirReport] = "$Project/reports/";
  std::int64_t via_alias = AllDisksRoom(aliased);
  if (here.kilobytes > 1000) {
    EXPECT_GT(via_alias, here.kilobytes / 2);
  }
}

TEST(StatusFigures, MemAvailable) {
  struct Case {
    const char* text;
    std::int64_t kilobytes;
  } cases[] = {
      {"MemTotal:       16314236 kB\nMemFree:         1021380 kB\nMemAvailable:    9876543 kB\n", 9876543},
      {"MemAvailable: 12 kB", 12},
      {"MemFree: 5 kB\n", 0},
      {"MemAvailable:\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MemAvailableOf(c.text), c.kilobytes) << c.text;
  // The real file is read only where it exists, and then only checked to give more than 0.
  if (std::filesystem::exists("/proc/meminfo")) {
    EXPECT_GT(FreeMemory(), 0);
  }
}

}  // namespace tlx
