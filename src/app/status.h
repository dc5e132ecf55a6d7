// Status and progress: what a long pass tells the person while it runs, and
// the requests the person can make of a running pass (cancel, idle).
//
// The state lives in StatusState (App::status). Passes change it only through
// the procedures below, which keep the state and forward every text to the
// Host, so the Status window, the console and a test's recording all see the
// same sequence:
//
//   SetAction(app, host, "Reading Routines");
//   int step = ProgressStep(app, host, count);          // Complete "0%"
//   for (int i = 1; i <= count; ++i) {
//     SetFile(app, host, name);
//     ...
//     if (i % step == 0) SetCompleteFraction(app, host, i, count);
//     if (app.options.Yield) host.Pause(10);
//     if (app.AbortFlag) return false;
//   }
//
// Display levels (Options::ProgressLevel, copied from StatusUpdating): at
// Minimal a pass updates Complete once per pass and the window hides the
// pass bar and the running figures; at LessFrequent Complete moves in steps
// of a fifth; at Normal in tenths, and Routine names the item at hand.
//
// The window (src/ui/status_window.h) is one presentation of this state. It
// follows StatusState::Visible whenever a field reaches it: OpenStatus and
// CloseStatus end by sending Action, which shows or hides it. Its timer calls
// StatusTick, its buttons AskCancel and ToggleIdle. The texts "shrink" and
// "restore" sent as AComplete are commands to the window (it moves to the
// bottom edge of the screen while the VB environment is driven, and back);
// they are not kept as the overall percentage.
//
// Bar drawing is decided here as well, as pure functions of the texts and a
// width (PassBarLayout, OverallBarLayout), so that every presentation draws
// the same thing and the rules are tested without a window.
//
// The run's figures: the start time (seconds since midnight, minus one so
// the first second counts) and the highest free memory and free disk space
// seen in the run. StartRunFigures resets them at the start of each run;
// opening the window fills a highest value still at 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"

namespace tlx {

struct App;
struct Options;

// Values of Options::ProgressLevel.
enum StatusLevel { LevelMinimal = 0, LevelLessFrequent = 1, LevelNormal = 2 };

struct StatusState {
  bool Visible = false;                     // the Status window is shown
  std::string LabelCaption = "Trimlex is";  // caption of the first label
  std::string Action, File, Routine, Complete, AComplete;
  bool ShowMemory = false, ShowDisk = false, ShowTime = false;
  std::string Memory1, Memory2;  // "  Using n K" (below the highest seen) and "n K free"
  std::string Disk1, Disk2;      // the same for the free disk space
  std::string Time;              // elapsed time, short form

  // What the window shows.
  std::string RoutineCaption = "Routine:";  // blank below level Normal
  bool ShowPassProgress = true;             // Complete and the pass bar (not at Minimal)
  bool ShowOverall = true;                  // AComplete and the overall bar (a pass may hide them)

  // The one-second timer and its bookkeeping.
  bool TimerRunning = false;
  int TimerInterval = 1000;      // milliseconds; 750 while idle
  bool TickToggle = false;       // flips every tick
  int LastCheckedComplete = -1;  // Complete's value at the previous check
  bool TimerRanBeforeIdle = false;

  bool Idle = false;  // the person has idled the run

  // The place before the first "shrink", in twips.
  bool PlaceRemembered = false;
  int RememberedLeft = 0, RememberedTop = 0, RememberedHeight = 0;

  // The run (kept when the window closes).
  int RunStart = 0;               // seconds since midnight at the start, minus 1
  std::int64_t HighestMemory = 0;  // kilobytes
  std::int64_t HighestDisk = 0;    // kilobytes
};

// --- Setting the fields -------------------------------------------------

// Sets one field and forwards it to the host. Setting Action to "" also
// clears File and, at level Normal, Routine (each forwarded). AComplete
// "shrink" and "restore" are forwarded as commands and start or stop the
// timer; the overall percentage keeps its last value.
void SetStatusField(App& app, Host& host, StatusField field, const std::string& text);
// Sets one field to text and forwards it, and nothing else: replays a change
// a host has recorded (the fields that followed from it were recorded too).
void PutStatusField(App& app, Host& host, StatusField field, const std::string& text);
void SetAction(App& app, Host& host, const std::string& text);
void SetFile(App& app, Host& host, const std::string& text);
void SetRoutine(App& app, Host& host, const std::string& text);
void SetComplete(App& app, Host& host, const std::string& text);
void SetAComplete(App& app, Host& host, const std::string& text);
// Complete = Format(done / total, "#0%"); nothing when total is not above 0.
void SetCompleteFraction(App& app, Host& host, std::int64_t done, std::int64_t total);
// Shows or hides AComplete and the overall bar (the report pass hides them).
void ShowOverallProgress(App& app, Host& host, bool show);

// The display level, kept within Minimal..Normal.
int StatusLevelOf(const Options& options);

// The number of items between two updates of Complete in a loop over count
// items: count at Minimal, count / 5 at LessFrequent, count / 10 at Normal,
// never below 1. Sets Complete to "0%" above Minimal and clears Routine at
// Normal.
int ProgressStep(App& app, Host& host, int count);

// --- Figures ------------------------------------------------------------

// The local clock: seconds since midnight.
int SecondsSinceMidnight();

// Time since start (both seconds since midnight; a clock below the start has
// passed midnight). Long form: "Elapsed Time = 1 hour, 2 minutes, 5 seconds",
// each part only when not 0, hours and minutes followed by ", " ("Elapsed
// Time = 2 minutes, "). Short form: "02:05 Elapsed", "1:02:05 Elapsed".
std::string ElapsedText(int start, int now, bool long_form);

// Free space in kilobytes of one directory's file system: bytes per block x
// (free blocks / 1024). A directory that does not exist yet is measured on
// its nearest existing parent. ok is false when it cannot be measured.
struct DiskRoom {
  bool ok = false;
  std::uint64_t device = 0;     // the file system, to tell two apart
  std::int64_t kilobytes = 0;
};
DiskRoom MeasureDiskRoom(const std::string& dir);

// The sum over distinct file systems (by device) of the measured rooms; a
// room that could not be measured counts 0.
std::int64_t DistinctDisksRoom(const std::vector<DiskRoom>& rooms);

// Free space in kilobytes of the distinct file systems that hold the Temp,
// NewProject, NewEXE and Report directories ("$Project" resolved against the
// current project).
std::int64_t AllDisksRoom(const App& app);

// Available memory in kilobytes: MemAvailable of /proc/meminfo, 0 when it
// cannot be read. MemAvailableOf reads it from the file's text.
std::int64_t FreeMemory();
std::int64_t MemAvailableOf(std::string_view meminfo);

// Where the figures of a tick come from. The defaults measure this machine;
// tests give fixed figures.
struct StatusMeters {
  std::function<std::int64_t(const App&)> Disks = AllDisksRoom;
  std::function<std::int64_t()> Memory = FreeMemory;
  std::function<int()> Clock = SecondsSinceMidnight;
};

// The start of a run: records the start time (now - 1) and forgets the
// highest memory and disk values.
void StartRunFigures(App& app, int now);

// --- The window's life --------------------------------------------------

// Opening the Status window: fills a highest value still at 0, applies the
// display level (below Normal the Routine caption is blanked and Routine
// reads "[Display Updating = Minimal]" or "... = Less Frequent]"; at Minimal
// the timer stays off and the pass bar and figures are hidden), runs one tick
// when the timer runs, and sends Action so the window shows.
void OpenStatus(App& app, Host& host, const StatusMeters& meters = {});
// Closing it: the window's texts and idle state go, the run's figures stay.
void CloseStatus(App& app, Host& host);

// One timer tick. The toggle flips; while the window is minimized that is
// all (the window blinks its icon with the toggle). On every second tick a
// Complete unchanged since the last check and below 100 is repainted
// ("Ugh!", "Idle" when idle, then its own text) and the disk figures are
// measured; on every tick the memory figures and the elapsed time.
void StatusTick(App& app, Host& host, const StatusMeters& meters = {}, bool minimized = false);

// "  Using ###,##0 K" and "#####,##0 K free".
std::string UsingText(std::int64_t kilobytes);
std::string FreeText(std::int64_t kilobytes);

// --- The person's requests ----------------------------------------------

// Which of the window's buttons work: none when Yield is off; Help only when
// the help file is there.
struct StatusButtons {
  bool Idle = false, Cancel = false, Help = false;
};
StatusButtons StatusButtonsOf(const App& app);

// Cancel: beep (when ErrorBeep), ask "Cancel analysis?". Yes sets AbortFlag
// and ends an idle state; No clears AbortFlag. True for Yes.
bool AskCancel(App& app, Host& host);

// The Idle button. Not idle: enter the idle state (Complete "Idle", timer at
// 750 ms) and hold the caller in 10 ms pauses until the state ends. Idle:
// resume (Complete "Resuming", the timer as before); the held caller then
// returns. Either way AComplete is sent again to repaint the overall bar.
void ToggleIdle(App& app, Host& host);
void ResumeFromIdle(App& app, Host& host);

// --- Places (twips) -----------------------------------------------------

// Opening place: centred horizontally in the work area, a third of the free
// height from its top.
TwipsRect StatusOpenPlace(const TwipsRect& work_area, int width, int height);
// The "shrink" place: the left edge of the work area, 1200 twips high, its
// top 1200 twips above the work area's bottom, same width.
TwipsRect StatusShrunkPlace(const TwipsRect& work_area, int width);

// --- Drawing the bars ---------------------------------------------------

// How the pass bar is drawn, by the first four letters of Action (any case).
enum class BarDrawing {
  MarkersInward,   // "anal", "merg", "chec": markers move from the ends to the middle
  MarkersOutward,  // "iden", "sepa", "extr": markers move from the middle to the ends
  Emptying,        // "rewr", "sear", "test", "retr": the bar empties from the left
  Filling,         // anything else: the bar fills from the left
};
BarDrawing PassBarDrawing(std::string_view action);

// A bar of a given width in pixels, drawn as filled spans, optional markers
// and a text spread between the markers.
struct BarSpan {
  int From = 0, To = 0;  // [From, To)
  bool operator==(const BarSpan&) const = default;
};
struct BarLayout {
  BarDrawing Drawing = BarDrawing::Filling;
  std::vector<BarSpan> Filled;
  bool HasMarkers = false;
  int LeftMarker = 0, RightMarker = 0;  // x of the two markers
  std::string Text;                     // shown between the markers
};

// The percentage a text stands for: its leading whole number ("45%" -> 45),
// 0 when there is none, kept within 0..100.
int PercentOf(std::string_view text);

// The pass bar. Markers sit width x percent / 200 from each end (inward) or
// width x (100 - percent) / 200 (outward), with the part of the work done
// filled (the outer parts inward, the middle outward) and File in capitals,
// up to its first blank, between them. While idle the bar is drawn as
// "anal" at 80 or 25 (alternating with the tick) and the text is " Idling ".
BarLayout PassBarLayout(const StatusState& status, int width);
// The overall bar: markers width x percent / 200 from each end, the outer
// parts filled, the project name in capitals between them.
BarLayout OverallBarLayout(std::string_view project_name, std::string_view acomplete, int width);

// Left edges of the characters of a text spread between left and right:
// even gaps before, between and after the characters; centred (and
// overflowing) when they do not fit.
std::vector<int> SpreadPositions(const std::vector<int>& char_widths, int left, int right);

}  // namespace tlx
