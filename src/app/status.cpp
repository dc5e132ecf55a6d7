// Status and progress. See status.h.
#include "app/status.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "text/collate.h"
#include "text/number_format.h"

namespace tlx {

namespace {

// Added to an elapsed time that crossed midnight, as the clock restarts at 0 each day.
constexpr int kSecondsPerDay = 86400;
constexpr int kTickInterval = 1000;
constexpr int kIdleTickInterval = 750;
constexpr int kShrunkHeight = 1200;  // twips

std::string& FieldText(StatusState& s, StatusField field) {
  switch (field) {
    case StatusField::Action: return s.Action;
    case StatusField::File: return s.File;
    case StatusField::Routine: return s.Routine;
    case StatusField::Complete: return s.Complete;
    case StatusField::AComplete: return s.AComplete;
  }
  return s.Action;
}

// Sets the field and tells the host, with no further rule.
void Put(App& app, Host& host, StatusField field, const std::string& text) {
  FieldText(app.status, field) = text;
  host.SetStatus(field, text);
}

void ClearFigures(StatusState& s) {
  s.Memory1.clear();
  s.Memory2.clear();
  s.Disk1.clear();
  s.Disk2.clear();
  s.Time.clear();
}

// Raises highest to current and gives the two texts of a figure.
void UpdateFigure(std::int64_t current, std::int64_t& highest, std::string& using_text, std::string& free_text) {
  // highest is a high-water mark of free room, so the using figure is the drop since then: highest
  // 5000 and current 4200 show 800 K using and 4200 K free.
  if (highest < current) highest = current;
  using_text = UsingText(highest - current);
  free_text = FreeText(current);
}

// "1 hour" or "2 hours"; ElapsedText skips zero parts, which would read "0 hour".
std::string PartText(int value, const char* unit) {
  std::string text = FormatThousands(value) + " " + unit;
  if (value > 1) text += "s";
  return text;
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// Capitals of ASCII letters only: names may be UTF-8 or Windows-1252 bytes,
// and either stays intact.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string UpperToFirstBlank(std::string_view text) { return UpperAscii(text.substr(0, text.find(' '))); }

// Markers at offset from each end, the outer parts filled.
BarLayout InwardMarkers(int width, int offset) {
  BarLayout bar;
  bar.HasMarkers = true;
  bar.LeftMarker = offset;
  bar.RightMarker = width - offset;
  // Width 1000 and offset 200: markers at 200 and 800, filled 0 to 200 and 800 to 1000.
  bar.Filled = {{0, offset}, {width - offset, width}};
  return bar;
}

}  // namespace

// --- Setting the fields ---------------------------------------------------

void SetStatusField(App& app, Host& host, StatusField field, const std::string& text) {
  StatusState& s = app.status;
  // "shrink" and "restore" on AComplete are commands, not text: they only stop or restart the
  // timer and reach the host without being stored. Restore leaves the timer off at the minimal
  // level.
  if (field == StatusField::AComplete && (text == "shrink" || text == "restore")) {
    if (text == "shrink") {
      s.TimerRunning = false;
    } else {
      s.TimerRunning = StatusLevelOf(app.options) != LevelMinimal;
      s.TimerInterval = kTickInterval;
    }
    host.SetStatus(field, text);
    return;
  }
  Put(app, host, field, text);
  // The routine is cleared only at the normal level, because at the other levels it holds the
  // display-updating note that OpenStatus put there.
  if (field == StatusField::Action && text.empty()) {
    Put(app, host, StatusField::File, "");
    if (StatusLevelOf(app.options) == LevelNormal) Put(app, host, StatusField::Routine, "");
  }
}

void PutStatusField(App& app, Host& host, StatusField field, const std::string& text) { Put(app, host, field, text); }

void SetAction(App& app, Host& host, const std::string& text) { SetStatusField(app, host, StatusField::Action, text); }
void SetFile(App& app, Host& host, const std::string& text) { SetStatusField(app, host, StatusField::File, text); }
void SetRoutine(App& app, Host& host, const std::string& text) {
  SetStatusField(app, host, StatusField::Routine, text);
}
void SetComplete(App& app, Host& host, const std::string& text) {
  SetStatusField(app, host, StatusField::Complete, text);
}
void SetAComplete(App& app, Host& host, const std::string& text) {
  SetStatusField(app, host, StatusField::AComplete, text);
}

void SetCompleteFraction(App& app, Host& host, std::int64_t done, std::int64_t total) {
  // A zero or negative total is ignored, keeping the division defined; done 3 of total 12 passes
  // 0.25.
  if (total <= 0) return;
  SetComplete(app, host, FormatPercent(static_cast<double>(done) / static_cast<double>(total)));
}

void ShowOverallProgress(App& app, Host& host, bool show) {
  app.status.ShowOverall = show;
  host.SetStatus(StatusField::AComplete, app.status.AComplete);
}

int StatusLevelOf(const Options& options) {
  if (options.ProgressLevel < LevelMinimal) return LevelMinimal;
  if (options.ProgressLevel > LevelNormal) return LevelNormal;
  return options.ProgressLevel;
}

int ProgressStep(App& app, Host& host, int count) {
  int level = StatusLevelOf(app.options);
  // Count 250 gives step 25 at the normal level, 50 at less frequent and 250 at minimal; the step
  // never drops below 1, so count 3 at the normal level, or a count of zero, gives 1.
  int step = count;
  if (level == LevelLessFrequent) step = count / 5;
  if (level == LevelNormal) step = count / 10;
  if (step < 1) step = 1;
  if (level > LevelMinimal) SetComplete(app, host, "0%");
  if (level == LevelNormal) SetRoutine(app, host, "");
  return step;
}

// --- Figures ----------------------------------------------------------------

int SecondsSinceMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

std::string ElapsedText(int start, int now, bool long_form) {
  int elapsed = now - start;
  // Start 86000 and now 400 give 800 seconds. 3725 seconds read "1:02:05 Elapsed" in the short
  // form and "Elapsed Time = 1 hour, 2 minutes, 5 seconds" in the long one; zero parts are left
  // out of the long form.
  if (now < start) elapsed += kSecondsPerDay;
  int hours = elapsed / 3600;
  int minutes = elapsed / 60 % 60;
  int seconds = elapsed % 60;
  if (!long_form) {
    std::string text = hours > 0 ? std::to_string(hours) + ":" : "";
    return text + TwoDigits(minutes) + ":" + TwoDigits(seconds) + " Elapsed";
  }
  std::string text = "Elapsed Time = ";
  if (hours != 0) text += PartText(hours, "hour") + ", ";
  if (minutes != 0) text += PartText(minutes, "minute") + ", ";
  if (seconds != 0) text += PartText(seconds, "second");
  return text;
}

DiskRoom MeasureDiskRoom(const std::string& dir) {
  // An empty directory gives the same default result as every failure below.
  if (dir.empty()) return {};
  // The nearest part of the path that exists: a directory not made yet
  // lives on its parent's file system.
  std::filesystem::path path(dir);
  struct stat info {};
  while (::stat(path.c_str(), &info) != 0) {
    // Only a missing path or a non-directory on the way makes the search go up a level; other stat
    // errors give up. A relative path out of parents falls back to ".", and a missing root or "."
    // ends the search.
    if (errno != ENOENT && errno != ENOTDIR) return {};
    std::filesystem::path parent = path.parent_path();
    if (parent.empty() || parent == path) {
      if (path.is_absolute()) return {};
      parent = ".";
      if (path == parent) return {};
    }
    path = parent;
  }
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) return {};
  std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
  DiskRoom room;
  room.ok = true;
  room.device = static_cast<std::uint64_t>(info.st_dev);
  // The block count is divided by 1024 before multiplying: block 4096 and 2048 free blocks give
  // 4096 * 2 = 8192 KB. The device number lets DistinctDisksRoom count a file system once.
  room.kilobytes = static_cast<std::int64_t>(block * (static_cast<std::uint64_t>(fs.f_bavail) / 1024));
  return room;
}

// Free room once per device, the first measurement of each counting; failed ones add nothing. Temp
// and report directories on one disk with 500 KB free add 500, not 1000.
std::int64_t DistinctDisksRoom(const std::vector<DiskRoom>& rooms) {
  std::set<std::uint64_t> seen;
  std::int64_t total = 0;
  for (const DiskRoom& room : rooms) {
    if (!room.ok || !seen.insert(room.device).second) continue;
    total += room.kilobytes;
  }
  return total;
}

std::int64_t AllDisksRoom(const App& app) {
  std::string project_dir;
  if (!app.CurrentProjectFile.empty()) project_dir = ParentPath(app.CurrentProjectFile, 0);
  std::vector<DiskRoom> rooms;
  for (int index : {DirTemp, DirNewProject, DirNewEXE, DirReport}) {
    const std::string& dir = app.options.Dirs[index];
    bool alias = StartsWithNoCase(dir, "$Project");
    // A "$Project" directory, matched in any letter case, needs a project file to resolve against.
    if (alias && project_dir.empty()) {
      rooms.push_back({});  // no project to resolve it against
      continue;
    }
    rooms.push_back(MeasureDiskRoom(alias ? ResolveProjectDir(project_dir, dir) : dir));
  }
  return DistinctDisksRoom(rooms);
}

std::int64_t MemAvailableOf(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  size_t at = 0;
  while (at < meminfo.size()) {
    size_t end = meminfo.find('\n', at);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(at, end - at);
    // The key must start a line. A count with no unit or with kB is kilobytes, any other unit
    // bytes; "MemAvailable:   123456 kB" gives 123456, and a missing line or number gives 0.
    if (line.substr(0, key.size()) == key) {
      std::string_view rest = line.substr(key.size());
      size_t digits = rest.find_first_not_of(" \t");
      if (digits == std::string_view::npos) return 0;
      std::int64_t value = 0;
      auto [ptr, ec] = std::from_chars(rest.data() + digits, rest.data() + rest.size(), value);
      if (ec != std::errc()) return 0;
      std::string_view unit = std::string_view(ptr, rest.data() + rest.size() - ptr);
      size_t u = unit.find_first_not_of(" \t");
      unit = u == std::string_view::npos ? std::string_view() : unit.substr(u);
      if (unit.empty() || unit == "kB") return value;
      return value / 1024;  // a count in bytes
    }
    at = end + 1;
  }
  return 0;
}

std::int64_t FreeMemory() {
  std::ifstream file("/proc/meminfo");
  if (!file) return 0;
  std::ostringstream text;
  text << file.rdbuf();
  return MemAvailableOf(text.str());
}

void StartRunFigures(App& app, int now) {
  // Starting one second early makes the first tick show 00:01, not 00:00; zeroing the highs makes
  // OpenStatus measure them afresh.
  app.status.RunStart = now - 1;
  app.status.HighestMemory = 0;
  app.status.HighestDisk = 0;
}

// --- The window's life --------------------------------------------------

void OpenStatus(App& app, Host& host, const StatusMeters& meters) {
  StatusState& s = app.status;
  s.Visible = true;
  // Measured only when zero, so reopening during a run keeps the marks CloseStatus held on to.
  if (s.HighestDisk == 0) s.HighestDisk = meters.Disks(app);
  if (s.HighestMemory == 0) s.HighestMemory = meters.Memory();

  int level = StatusLevelOf(app.options);
  s.RoutineCaption = level == LevelNormal ? "Routine:" : "";
  if (level != LevelNormal)
    Put(app, host, StatusField::Routine,
        std::string("[Display Updating = ") + (level == LevelMinimal ? "Minimal]" : "Less Frequent]"));
  bool minimal = level == LevelMinimal;
  s.ShowPassProgress = !minimal;
  s.ShowMemory = s.ShowDisk = s.ShowTime = !minimal;
  s.TimerRunning = !minimal;
  s.TimerInterval = kTickInterval;
  // One tick at once fills the figures before the first interval passes.
  if (s.TimerRunning) StatusTick(app, host, meters);
  host.SetStatus(StatusField::Action, s.Action);
}

void CloseStatus(App& app, Host& host) {
  StatusState& s = app.status;
  // Everything but RunStart and the two highs returns to its default, so elapsed time and
  // high-water marks carry over to the next OpenStatus.
  StatusState closed;
  closed.RunStart = s.RunStart;
  closed.HighestMemory = s.HighestMemory;
  closed.HighestDisk = s.HighestDisk;
  s = closed;
  host.SetStatus(StatusField::Action, "");
}

void StatusTick(App& app, Host& host, const StatusMeters& meters, bool minimized) {
  StatusState& s = app.status;
  // The toggle flips even while minimized. The stall check and disk figures run on every other
  // tick, memory and time on every tick.
  s.TickToggle = !s.TickToggle;
  if (minimized) return;
  if (s.TickToggle) {
    int value = PercentOf(s.Complete);
    // A percentage unchanged since the last check and below 100 flashes "Ugh!" (then "Idle" when
    // idle) before the host gets the text back; the stored Complete stays as it was. "42%" on two
    // checks sends "Ugh!", then "42%".
    if (value == s.LastCheckedComplete && value < 100) {
      std::string text = s.Complete;
      host.SetStatus(StatusField::Complete, "Ugh!");
      if (s.Idle) host.SetStatus(StatusField::Complete, "Idle");
      host.SetStatus(StatusField::Complete, text);
    }
    s.LastCheckedComplete = value;
    UpdateFigure(meters.Disks(app), s.HighestDisk, s.Disk1, s.Disk2);
  }
  UpdateFigure(meters.Memory(), s.HighestMemory, s.Memory1, s.Memory2);
  s.Time = ElapsedText(s.RunStart, meters.Clock(), false);
}

std::string UsingText(std::int64_t kilobytes) { return "  Using " + FormatThousands(kilobytes) + " K"; }
std::string FreeText(std::int64_t kilobytes) { return FormatThousands(kilobytes) + " K free"; }

// --- The person's requests ------------------------------------------------

StatusButtons StatusButtonsOf(const App& app) {
  bool yield = app.options.Yield != 0;
  return {yield, yield, yield && app.HelpAvailable};
}

bool AskCancel(App& app, Host& host) {
  if (app.options.ErrorBeep != 0) host.Beep();
  MsgResult answer = host.MessageBox("Cancel analysis?", MsgIcon::Question, MsgButtons::YesNo, "Process Interruptus");
  if (answer != MsgResult::Yes) {
    app.AbortFlag = false;
    return false;
  }
  app.AbortFlag = true;
  // Resuming sets Idle false, which ends the wait loop in ToggleIdle if the run was held there.
  if (app.status.Idle) ResumeFromIdle(app, host);
  return true;
}

void ToggleIdle(App& app, Host& host) {
  StatusState& s = app.status;
  // A call while already idle resumes instead, which ends the loop below.
  if (s.Idle) {
    ResumeFromIdle(app, host);
    return;
  }
  s.Idle = true;
  // The timer is forced on at the idle interval so the idle bar alternates between 80 and 25
  // percent with TickToggle; its earlier state returns on resume.
  s.TimerRanBeforeIdle = s.TimerRunning;
  s.TimerRunning = true;
  s.TimerInterval = kIdleTickInterval;
  Put(app, host, StatusField::Complete, "Idle");
  host.SetStatus(StatusField::AComplete, s.AComplete);
  // The run is held here; the window's events (Resume, Cancel, the timer)
  // keep running while it waits.
  while (s.Idle) host.Wait(10);
}

void ResumeFromIdle(App& app, Host& host) {
  StatusState& s = app.status;
  if (!s.Idle) return;
  s.Idle = false;
  s.TimerRunning = s.TimerRanBeforeIdle;
  s.TimerInterval = kTickInterval;
  Put(app, host, StatusField::Complete, "Resuming");
  // At the minimal level the timer goes back off, so Complete and the figures are cleared instead
  // of going stale.
  if (StatusLevelOf(app.options) == LevelMinimal) {
    Put(app, host, StatusField::Complete, "");
    ClearFigures(s);
  }
  host.SetStatus(StatusField::AComplete, s.AComplete);
}

// --- Places -------------------------------------------------------------------

TwipsRect StatusOpenPlace(const TwipsRect& work_area, int width, int height) {
  // Centred across, a third of the way down the spare height: work area 0,0,15360,11520 and a 6000
  // by 4500 window give left 4680 and top 2340.
  return {work_area.Left + (work_area.Width - width) / 2, work_area.Top + (work_area.Height - height) / 3, width,
          height};
}

TwipsRect StatusShrunkPlace(const TwipsRect& work_area, int width) {
  return {work_area.Left, work_area.Top + work_area.Height - kShrunkHeight, width, kShrunkHeight};
}

// --- Drawing the bars -------------------------------------------------------

BarDrawing PassBarDrawing(std::string_view action) {
  // The first four letters, in any case, decide: "Analyzing" gives inward markers, "Rewriting" an
  // emptying bar; shorter or other actions fill.
  std::string head;
  for (size_t i = 0; i < action.size() && i < 4; ++i)
    head += static_cast<char>(std::tolower(static_cast<unsigned char>(action[i])));
  for (const char* word : {"anal", "merg", "chec"})
    if (head == word) return BarDrawing::MarkersInward;
  for (const char* word : {"iden", "sepa", "extr"})
    if (head == word) return BarDrawing::MarkersOutward;
  for (const char* word : {"rewr", "sear", "test", "retr"})
    if (head == word) return BarDrawing::Emptying;
  return BarDrawing::Filling;
}

int PercentOf(std::string_view text) {
  // Blanks before the number are skipped and text after it is ignored: "42%" gives 42, "150%" 100,
  // "-5" 0, "Idle" 0. A positive number too large for int gives 100, a negative one 0.
  size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (ec != std::errc()) return ec == std::errc::result_out_of_range && text[at] != '-' ? 100 : 0;
  if (value < 0) return 0;
  if (value > 100) return 100;
  return value;
}

BarLayout PassBarLayout(const StatusState& status, int width) {
  if (width < 0) width = 0;
  // Idle forces inward markers at 80 or 25 percent by TickToggle, so the bar moves on each idle
  // tick.
  BarDrawing drawing = status.Idle ? BarDrawing::MarkersInward : PassBarDrawing(status.Action);
  int percent = status.Idle ? (status.TickToggle ? 80 : 25) : PercentOf(status.Complete);
  BarLayout bar;
  switch (drawing) {
    // At width 1000 and 40 percent: inward markers at 200 and 800 with the ends filled; outward at
    // 300 and 700 with the middle filled; emptying fills 400 to 1000; filling 0 to 400. At 100
    // percent the inward markers meet at 500.
    case BarDrawing::MarkersInward:
      bar = InwardMarkers(width, width * percent / 200);
      break;
    case BarDrawing::MarkersOutward: {
      int offset = width * (100 - percent) / 200;
      bar.HasMarkers = true;
      bar.LeftMarker = offset;
      bar.RightMarker = width - offset;
      bar.Filled = {{offset, width - offset}};
      break;
    }
    case BarDrawing::Emptying:
      bar.Filled = {{width * percent / 100, width}};
      break;
    case BarDrawing::Filling:
      bar.Filled = {{0, width * percent / 100}};
      break;
  }
  bar.Drawing = drawing;
  if (bar.HasMarkers) bar.Text = status.Idle ? " Idling " : UpperToFirstBlank(status.File);
  return bar;
}

BarLayout OverallBarLayout(std::string_view project_name, std::string_view acomplete, int width) {
  if (width < 0) width = 0;
  BarLayout bar = InwardMarkers(width, width * PercentOf(acomplete) / 200);
  bar.Text = UpperAscii(project_name);
  return bar;
}

std::vector<int> SpreadPositions(const std::vector<int>& char_widths, int left, int right) {
  std::vector<int> positions;
  positions.reserve(char_widths.size());
  long long total = 0;
  for (int w : char_widths) total += w;
  long long room = right - left;
  long long n = static_cast<long long>(char_widths.size());
  if (n == 0) return positions;
  // Characters that do not fit are packed and centred, so they may start left of left: widths 100
  // and 100 in a room of 150 start at -25 and 75.
  if (total >= room) {
    long long x = left + (room - total) / 2;
    for (int w : char_widths) {
      positions.push_back(static_cast<int>(x));
      x += w;
    }
    return positions;
  }
  // Gap k (before character k) ends at left + k-th share of the spare room.
  long long spare = room - total;
  // Widths 100 and 100 from 0 to 500 leave 300 spare in three gaps, giving positions 100 and 300
  // and gaps of 100 each.
  long long used = 0;
  for (long long k = 0; k < n; ++k) {
    long long gap_end = spare * (k + 1) / (n + 1);
    positions.push_back(static_cast<int>(left + used + gap_end));
    used += char_widths[static_cast<size_t>(k)];
  }
  return positions;
}

}  // namespace tlx
