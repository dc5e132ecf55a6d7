// Batch runs (see batch.h).
#include "run/batch.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "app/app_state.h"
#include "app/console_host.h"
#include "app/error_trap.h"
#include "app/file_chooser.h"
#include "app/file_utils.h"
#include "app/generate_form.h"
#include "app/open_window_rules.h"
#include "run/run_pipeline.h"
#include "app/status.h"
#include "platform/ini_profile.h"
#include "platform/win_path.h"
#include "reports/report_composer.h"
#include "text/collate.h"
#include "text/number_format.h"

namespace tlx {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line with tabs as blanks, trimmed.
std::string EntryText(std::string_view line) {
  std::string text(line);
  for (char& c : text)
    if (c == '\t') c = ' ';
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A path of a list file: a relative one is taken from the list's directory,
// and each component is matched without regard to case, as the paths in a
// project file are.
std::string FromBase(const std::string& base_dir, const std::string& path) {
  if (path.empty()) return path;
  WinPathResolver resolver;
  const std::string native = path.front() == '/' ? resolver.Resolve(path, "/") : resolver.Resolve(path, base_dir);
  return std::filesystem::path(native).lexically_normal().string();
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

// A line of the batch's progress, also for the debug log from debug_level.
void BatchLine(App& app, Host& host, const std::string& line, int debug_level) {
  host.AddProjectListLine(line);
  if (app.options.DebugMode >= debug_level) WriteDebugLog(app, line);
}

// The entry as the Begin line shows it: a single quoted path loses its quotes.
std::string EntryShown(const std::string& entry) {
  if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"' &&
      entry.find('"', 1) == entry.size() - 1)
    return entry.substr(1, entry.size() - 2);
  return entry;
}

// The directory a field names, with a trailing "/", or "" when it is not
// usable (the person has been told).
std::string DirectoryField(App& app, Host& host, const BatchList& list, const std::string& field,
                           const std::string& project) {
  if (FindNoCase(field, "$Project") != std::string::npos) return AddBackslash(field);
  const std::string dir = FromBase(list.BaseDir, field);
  if (ValidatePath(app, host, dir, false)) return AddBackslash(dir);
  host.Notice(dir + " is no usable directory: " + project + " was not run.");
  return "";
}

// The run of one entry, with the options the batch began with; true when it
// was read and its run succeeded. A directory field that cannot be used
// fails the entry: its outputs never go elsewhere than the line says.
bool RunEntry(App& app, Host& host, const BatchList& list, const std::string& entry, const Options& start) {
  const std::tm now = LocalNow();
  app.options = start;
  BatchLine(app, host, "Begin " + EntryShown(entry) + " @ " + MediumTime(now), 2);
  const std::vector<std::string> fields = ListLineFields(entry);
  const std::string path = FromBase(list.BaseDir, fields.empty() ? std::string() : fields[0]);
  bool usable = true;
  if (fields.size() >= 2) {
    const std::string report = DirectoryField(app, host, list, fields[1], path);
    const std::string new_project =
        fields.size() >= 3 ? (report.empty() ? "" : DirectoryField(app, host, list, fields[2], path)) : report;
    usable = !report.empty() && !new_project.empty();
    app.options.Dirs[DirReport] = report;
    app.options.Dirs[DirNewProject] = new_project;
  }
  app.RunOutputs.clear();
  const bool done = usable && RunProjectFile(app, host, path, false);
  // What this project wrote, no later project of the batch writes over.
  for (const std::string& output : app.RunOutputs) app.BatchOutputs.insert(output);
  app.RunOutputs.clear();
  if (!done) BatchLine(app, host, "Failed: " + path, 2);
  BatchLine(app, host, "", 2);
  host.Pause(10);
  return done;
}

// RunEntry under the error trap as "mnuBatch_Click": an unexpected error
// is reported like any other; Abort ends the batch (*aborted).
bool RunEntryTrapped(App& app, Host& host, const BatchList& list, const std::string& entry, const Options& start,
                     bool* aborted) {
  bool done = false;
  *aborted = RunStep(app, host, "mnuBatch_Click", [&] { done = RunEntry(app, host, list, entry, start); }) ==
             StepResult::Aborted;
  return done && !*aborted;
}

constexpr const char* kProjectPatterns = "*.mak;*.vbp";

// A project path as a list line: in double quotes when it holds a blank.
std::string QuotedEntry(const std::string& path) {
  return path.find_first_of(" \t") == std::string::npos ? path : '"' + path + '"';
}

// The project files of dir, then those of each subdirectory in turn, each
// directory's in name order. Links to directories are not followed, so
// that no directory is walked twice and a link cannot lead the batch
// outside the tree chosen.
void AddProjectsUnder(const std::string& dir, std::vector<std::string>& entries, bool subdirectories) {
  DirectoryListing listing;
  ReadDirectoryListing(dir, kProjectPatterns, listing);
  for (const std::string& file : listing.Files) entries.push_back(QuotedEntry(dir + file));
  if (!subdirectories) return;
  for (const std::string& name : listing.Subdirs) {
    struct stat st;
    const std::string sub = dir + name;
    if (::lstat(sub.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) AddProjectsUnder(AddBackslash(sub), entries, true);
  }
}

void SayNoProjects(App& app, Host& host, const std::string& name) {
  if (app.options.ErrorBeep) host.Beep();
  host.MessageBox(name + " contains no valid VB projects.", MsgIcon::Critical, MsgButtons::OK, "Whoops!");
}

// --- Several processes ---

// The console host of a project run in a process of its own: no progress
// display, since several run at once.
class CapturedHost : public ConsoleHost {
 public:
  CapturedHost(std::FILE* err, std::FILE* out) : ConsoleHost(err, out, 0, 80) {}
  void SetStatus(StatusField, const std::string&) override {}
};

// What a project's run wrote, to be passed on in list order, and the files
// it made (its BatchOutputs), each ended by a NUL.
struct Captured {
  std::string Out, Err, Outputs;
  bool Done = false;
};

std::string ReadAll(std::FILE* file) {
  std::string text;
  std::fflush(file);
  std::rewind(file);
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  return text;
}

void PassOn(Host& host, const Captured& run) {
  if (!run.Err.empty()) host.Notice(run.Err.back() == '\n' ? run.Err.substr(0, run.Err.size() - 1) : run.Err);
  std::size_t start = 0;
  while (start < run.Out.size()) {
    std::size_t end = run.Out.find('\n', start);
    if (end == std::string::npos) end = run.Out.size();
    host.AddProjectListLine(run.Out.substr(start, end - start));
    start = end + 1;
  }
}

std::string JoinedOutputs(const std::unordered_set<std::string>& outputs) {
  std::string text;
  for (const std::string& path : outputs) text += path + '\0';
  return text;
}

void AddOutputs(std::unordered_set<std::string>& outputs, std::string_view joined) {
  while (!joined.empty()) {
    const std::size_t end = std::min(joined.find('\0'), joined.size());
    if (end > 0) outputs.insert(std::string(joined.substr(0, end)));
    joined.remove_prefix(std::min(end + 1, joined.size()));
  }
}

// The files of one project's run in a process of its own: its lines, its
// errors, the files it made (written by it at its end), the files the
// projects before it made (written by the parent for it), and the pipe
// whose closing tells it that every project before it has finished.
struct Running {
  std::size_t Index;
  std::FILE* Out;
  std::FILE* Err;
  std::FILE* Made;
  std::FILE* Earlier;
  int Go[2];
  bool Released = false;
};

bool OpenRunning(Running& r) {
  r.Out = std::tmpfile();
  r.Err = std::tmpfile();
  r.Made = std::tmpfile();
  r.Earlier = std::tmpfile();
  r.Go[0] = r.Go[1] = -1;
  if (r.Out && r.Err && r.Made && r.Earlier && ::pipe(r.Go) == 0) return true;
  const int error = errno;
  for (std::FILE* file : {r.Out, r.Err, r.Made, r.Earlier})
    if (file) std::fclose(file);
  errno = error;
  return false;
}

// In the process of a project: waits until the parent closes the pipe (every
// project before it has finished), then reads what they made.
void WaitForEarlierProjects(App& app, int go, std::FILE* earlier) {
  char byte;
  for (;;) {
    const ssize_t n = ::read(go, &byte, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::close(go);
  std::string joined;
  char buffer[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(::fileno(earlier), buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    joined.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  AddOutputs(app.BatchOutputs, joined);
}

// Runs every entry in up to jobs processes at once; done[i] tells whether
// entry i succeeded. Lines are passed on in list order as soon as every
// earlier entry has been passed on. The analyses run side by side, but each
// project's copy waits until every project before it has finished and
// knows the files they made, so that no copy replaces another project's
// files, as in a batch run in one process.
void RunInProcesses(App& app, Host& host, const BatchList& list, const Options& start, int jobs,
                    std::vector<bool>& done) {
  const std::size_t count = list.Entries.size();
  std::vector<std::optional<Captured>> results(count);
  std::map<pid_t, Running> running;
  std::size_t next = 0, passed = 0;
  // The first entry that has not finished: every entry before it has.
  std::size_t finished = 0;
  std::unordered_set<std::string> made_before;  // by the entries before `finished`
  auto finish = [&](Running& r, bool ok) {
    Captured& c = results[r.Index].emplace();
    c.Out = ReadAll(r.Out);
    c.Err = ReadAll(r.Err);
    c.Outputs = ReadAll(r.Made);
    std::fclose(r.Earlier);
    if (r.Go[1] >= 0) ::close(r.Go[1]);
    c.Done = ok;
  };
  // The running entry that every earlier one waited for may make its copy.
  auto release = [&] {
    while (finished < count && results[finished]) AddOutputs(made_before, results[finished++]->Outputs);
    for (auto& [pid, r] : running) {
      if (r.Index != finished || r.Released) continue;
      const std::string joined = JoinedOutputs(made_before);
      std::fwrite(joined.data(), 1, joined.size(), r.Earlier);
      std::fflush(r.Earlier);
      ::close(r.Go[1]);
      r.Go[1] = -1;
      r.Released = true;
    }
  };
  while (passed < count) {
    bool no_process = false;
    while (!no_process && static_cast<int>(running.size()) < jobs && next < count) {
      Running r{next, nullptr, nullptr, nullptr, nullptr, {-1, -1}};
      if (!OpenRunning(r)) {
        host.Notice("No temporary file for the run of " + list.Entries[r.Index] + ": " + std::strerror(errno));
        results[next++].emplace();
        continue;
      }
      std::fflush(stdout);
      std::fflush(stderr);
      const pid_t parent = ::getpid();
      const pid_t pid = ::fork();
      if (pid == 0) {
        // A parent ended by a signal takes its runs with it: each gets
        // SIGTERM, which removes what it had not finished writing.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::raise(SIGTERM);
        // Only the parent may end another run's wait.
        for (auto& [other, o] : running)
          if (o.Go[1] >= 0) ::close(o.Go[1]);
        ::close(r.Go[1]);
        app.BeforeCopy = [&app, &r] {
          if (r.Go[0] < 0) return;
          WaitForEarlierProjects(app, r.Go[0], r.Earlier);
          r.Go[0] = -1;
        };
        // Nothing may leave this block but _exit: the parent's callers are
        // no business of the child.
        CapturedHost child_host(r.Err, r.Out);
        bool aborted = false;
        const bool ok = RunEntryTrapped(app, child_host, list, list.Entries[r.Index], start, &aborted);
        const std::string made = JoinedOutputs(app.BatchOutputs);
        std::fwrite(made.data(), 1, made.size(), r.Made);
        std::fflush(r.Made);
        std::fflush(r.Out);
        std::fflush(r.Err);
        ::_exit(ok ? 0 : 1);
      }
      ::close(r.Go[0]);
      r.Go[0] = -1;
      if (pid < 0) {
        if (!running.empty()) {
          // No process to be had now: this entry waits for a running one
          // to end.
          for (std::FILE* file : {r.Out, r.Err, r.Made, r.Earlier}) std::fclose(file);
          ::close(r.Go[1]);
          no_process = true;
          continue;
        }
        // Nor any running: this one runs here, after all before it.
        ++next;
        release();
        app.BatchOutputs = made_before;
        CapturedHost here(r.Err, r.Out);
        bool aborted = false;
        const bool ok = RunEntryTrapped(app, here, list, list.Entries[r.Index], start, &aborted);
        const std::string made = JoinedOutputs(app.BatchOutputs);
        std::fwrite(made.data(), 1, made.size(), r.Made);
        app.BatchOutputs.clear();
        finish(r, ok);
        app.AbortFlag = false;
        continue;
      }
      ++next;
      running.emplace(pid, r);
      release();
    }
    if (!running.empty() && !(passed < count && results[passed])) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, 0);
      if (pid < 0) {
        if (errno == EINTR) continue;
        break;
      }
      auto it = running.find(pid);
      if (it == running.end()) continue;
      finish(it->second, WIFEXITED(status) && WEXITSTATUS(status) == 0);
      if (WIFSIGNALED(status))
        results[it->second.Index]->Err +=
            "The run of " + list.Entries[it->second.Index] + " ended on signal " + std::to_string(WTERMSIG(status)) + "\n";
      running.erase(it);
      release();
    }
    while (passed < count && results[passed]) {
      PassOn(host, *results[passed]);
      done[passed] = results[passed]->Done;
      ++passed;
    }
  }
}

}  // namespace

std::vector<std::string> ListLineFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    // A field runs to the first blank outside double quotes; the quotes go.
    std::string field;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        field += line[i];
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

bool ReadBatchList(App& app, Host& host, const std::string& list_file, BatchList& list) {
  list = BatchList{};
  list.Name = list_file;
  list.BaseDir = ParentPath(list_file, 0);
  std::string bytes;
  if (!ReadFileBytes(list_file, bytes)) {
    host.Notice("The list file " + list_file + " could not be read: " + std::strerror(errno));
    return false;
  }
  if (const std::size_t eof = bytes.find('\x1A'); eof != std::string::npos) bytes.resize(eof);
  // A byte-order mark written by an editor is no part of the first line.
  std::size_t start = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  struct stat list_stat;
  const bool list_known = ::stat(list_file.c_str(), &list_stat) == 0;
  int number = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string entry = EntryText(std::string_view(bytes).substr(start, end - start));
    ++number;
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (entry.empty()) continue;
    const std::string project = FromBase(list.BaseDir, ListLineFields(entry).front());
    struct stat st;
    if (list_known && ::stat(project.c_str(), &st) == 0 && st.st_dev == list_stat.st_dev &&
        st.st_ino == list_stat.st_ino) {
      host.Notice(list_file + ", line " + std::to_string(number) + " names the list file itself: the list is not run.");
      return false;
    }
    if (FileExists(project)) {
      list.Entries.push_back(entry);
      continue;
    }
    ++list.Skipped;
    const std::string text = list_file + ", line " + std::to_string(number) + ": " + project +
                             " not found; it is left out of the batch.";
    list.SkippedNotes.push_back(text);
    host.Notice(text);
    if (app.options.ErrorLogging) WriteErrorLog(app, text, true);
  }
  return true;
}

bool RunBatchList(App& app, Host& host, const BatchList& list, int jobs) {
  if (list.Entries.empty()) {
    SayNoProjects(app, host, list.Name);
    return false;
  }
  app.Unattended = true;
  app.BatchOutputs.clear();
  host.SetProjectList({});
  const std::tm began = LocalNow();
  BatchLine(app, host, "Begin batch " + list.Name + " @ " + MediumDate(began) + " " + MediumTime(began), 1);
  BatchLine(app, host, "", 1);
  if (list.RepeatSkippedNotes && !list.SkippedNotes.empty()) {
    for (const std::string& note : list.SkippedNotes) BatchLine(app, host, note, 1);
    BatchLine(app, host, "", 1);
  }

  const Options start = app.options;
  std::vector<bool> done(list.Entries.size(), false);
  std::size_t ran = 0;
  bool cancelled = false;
  if (jobs > 1 && list.Entries.size() > 1) {
    RunInProcesses(app, host, list, start, jobs, done);
    ran = done.size();
  } else {
    for (; ran < list.Entries.size() && !cancelled; ++ran) {
      bool aborted = false;
      done[ran] = RunEntryTrapped(app, host, list, list.Entries[ran], start, &aborted);
      if (aborted) {
        BatchLine(app, host, "Batch cancelled", 1);
        cancelled = true;
        continue;
      }
      if (!app.AbortFlag) continue;
      if (!app.options.NoStop) {
        if (app.options.ErrorBeep) host.Beep();
        cancelled = host.MessageBox("Cancel batch?", MsgIcon::Question, MsgButtons::YesNo, "Please Confirm") ==
                    MsgResult::Yes;
      }
      app.AbortFlag = false;
      if (cancelled) BatchLine(app, host, "Batch cancelled", 1);
    }
  }

  int succeeded = 0, failed = 0;
  for (std::size_t i = 0; i < ran; ++i) (done[i] ? succeeded : failed)++;
  const std::tm ended = LocalNow();
  app.options = start;
  BatchLine(app, host, "End batch " + list.Name + " @ " + MediumDate(ended) + " " + MediumTime(ended), 1);
  std::string summary = "Batch summary: " + std::to_string(succeeded) + " succeeded, " + std::to_string(failed) +
                        " failed, " + std::to_string(list.Skipped) + " skipped";
  if (ran < list.Entries.size()) summary += ", " + std::to_string(list.Entries.size() - ran) + " not run";
  BatchLine(app, host, summary + ".", 1);

  app.Unattended = false;
  app.BatchOutputs.clear();
  app.options.NoStop = 0;
  app.AbortFlag = false;
  app.CurrentProjectFile.clear();
  CloseStatus(app, host);
  return failed == 0 && list.Skipped == 0 && !cancelled;
}

bool RunBatch(App& app, Host& host, BatchSource source, const std::string& name, int jobs) {
  BatchList list;
  if (source == BatchSource::CommandLine) {
    app.options.NoStop = 1;
    if (!ReadBatchList(app, host, name, list)) return false;
    return RunBatchList(app, host, list, jobs);
  }

  std::string info;  // the dialog's line
  std::vector<std::string> with_subdirectories;  // a directory's projects, its subdirectories' too
  bool tree_only = false;  // the directory holds none itself: its subdirectories make the batch
  if (source == BatchSource::LoadedProject) {
    const std::string project = name.empty() ? app.CurrentProjectFile : name;
    if (project.empty()) {
      host.Notice("No project is loaded.");
      return false;
    }
    list.BaseDir = ParentPath(project, 0);
    list.Entries.push_back(QuotedEntry(project));
    info = project;
  } else {
    if (source == BatchSource::Directory) {
      const std::string dir = name.empty() ? GetDirOrFile(app, host, 6) : AddBackslash(name);
      if (dir.empty()) return false;
      list.Name = StripBackslash(dir);
      list.BaseDir = dir;
      AddProjectsUnder(dir, list.Entries, false);
      AddProjectsUnder(dir, with_subdirectories, true);
      // Without projects of its own, the directory's batch is that of its tree.
      tree_only = list.Entries.empty() && !with_subdirectories.empty();
      if (tree_only) list.Entries.swap(with_subdirectories);
    } else {
      const std::string file = name.empty() ? GetDirOrFile(app, host, 5) : name;
      if (file.empty()) return false;
      host.SetBusyPointer(true);
      const bool read = ReadBatchList(app, host, file, list);
      host.SetBusyPointer(false);
      if (!read) return false;
      app.options.Files[FileLatestList] = file;
      list.RepeatSkippedNotes = true;
    }
    if (list.Entries.empty()) {
      SayNoProjects(app, host, list.Name);
      return false;
    }
    info = list.Name + (tree_only ? " and its subdirectories contain " : " contains ") +
           FormatThousands(static_cast<std::int64_t>(list.Entries.size())) + " project files.";
  }
  std::string info_with_subdirectories;
  if (with_subdirectories.size() > list.Entries.size())
    info_with_subdirectories = list.Name + " and its subdirectories contain " +
                               FormatThousands(static_cast<std::int64_t>(with_subdirectories.size())) +
                               " project files.";

  Options& o = app.options;
  const BatchAnswer answer =
      host.AskBatch({info, (o.BatchMode & 1) != 0, (o.BatchMode & 2) != 0, o.NoStop != 0, BatchPlacesLines(o),
                     info_with_subdirectories});
  if (answer.Cancelled) {
    host.ShowMainWindow(MainWindowShow::Normal);
    return false;
  }
  if (answer.Subdirectories && !info_with_subdirectories.empty()) list.Entries.swap(with_subdirectories);
  o.BatchMode = (o.BatchMode & ~3) | (answer.Reports ? 1 : 0) | (answer.Code ? 2 : 0);
  o.NoStop = answer.NoStop ? 1 : 0;
  host.ShowMainWindow(MainWindowShow::Hidden);
  const bool done = RunBatchList(app, host, list, jobs);
  host.SetBusyPointer(false);
  host.ShowMainWindow(MainWindowShow::Normal);
  return done;
}

}  // namespace tlx
