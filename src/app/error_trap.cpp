// The error trap, the error log and the debug log. See error_trap.h.
#include "app/error_trap.h"

#include <sys/utsname.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/status.h"
#include "text/collate.h"

namespace tlx {

namespace {

const char* const kErrorLogName = "TLXERROR.LOG";
// Sixty equals signs: the rule that ends each logged error.
const std::string kRule(60, '=');

// A text longer than its cap keeps its head and says how much was cut.
std::string Capped(const std::string& text, std::size_t cap) {
  // With a cap of 10, a 25-byte text keeps its first 10 bytes and gains " ... (15 more bytes)", so
  // the result can exceed the cap.
  if (text.size() <= cap) return text;
  return text.substr(0, cap) + " ... (" + std::to_string(text.size() - cap) + " more bytes)";
}

// A log that has reached kErrorLogRotateSize is renamed to its ".1" name
// (replacing the one before) so that a new one is started.
void RotateErrorLog(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // A size that cannot be read, such as when there is no log yet, leaves things as they are. A
  // failed rename is ignored too, and the later fopen in append mode then keeps adding to the same
  // file.
  if (ec || size < kErrorLogRotateSize) return;
  std::filesystem::rename(path, path + ".1", ec);
}

// VB's Str of a number: a leading blank for zero and positive values.
std::string NumberText(long long n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// Maps a system error to a VB-style number and text. Any code not listed becomes 75 with the
// exception's own text, or with the stock access-error text when that text is empty.
ErrorDetails FromErrorCode(const std::error_code& ec, const std::string& what) {
  if (ec == std::errc::no_such_file_or_directory) return {53, "File not found"};
  if (ec == std::errc::permission_denied || ec == std::errc::read_only_file_system)
    return {75, "Path/File access error"};
  if (ec == std::errc::no_space_on_device) return {61, "Disk full"};
  if (ec == std::errc::file_exists) return {58, "File already exists"};
  return {75, what.empty() ? "Path/File access error" : what};
}

// "ddd m/d/yy @ h:mm AM/PM"
std::string LogDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Hours 0 and 12 both show as 12, so midnight reads 12 AM and noon 12 PM. tm_year % 100 keeps
  // the year's last two digits.
  int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s %d/%d/%02d @ %d:%02d %s", kDays[t.tm_wday], t.tm_mon + 1, t.tm_mday,
                t.tm_year % 100, hour12, t.tm_min, t.tm_hour < 12 ? "AM" : "PM");
  return buf;
}

// The operating system's name and version in the shape of the log's platform
// line: name, " major ", ".", minor, ", Build=", the rest of the release, a
// blank and the distribution's name.
std::string OsInfoLine() {
  utsname u{};
  std::string name = "Unknown", release;
  if (uname(&u) == 0) {
    name = u.sysname;
    release = u.release;
  }
  long major = 0, minor = 0;
  std::string build;
  {
    char* end = nullptr;
    // Traced for a release such as 4.2.1-rt: major is 4, minor is 2, and the build is the text
    // after the dot or dash that ends the minor, 1-rt. With no dot after the major, minor stays 0
    // and build stays empty.
    major = std::strtol(release.c_str(), &end, 10);
    if (end && *end == '.') {
      char* end2 = nullptr;
      minor = std::strtol(end + 1, &end2, 10);
      build = (end2 && (*end2 == '.' || *end2 == '-')) ? std::string(end2 + 1) : std::string(end2 ? end2 : "");
    }
  }
  std::string distribution;
  std::ifstream os_release("/etc/os-release");
  for (std::string line; std::getline(os_release, line);) {
    // If several PRETTY_NAME lines occur, the last one wins. Only a pair of surrounding quotes is
    // removed, nothing inside is unescaped, and a missing file leaves the name empty.
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      distribution = line.substr(12);
      if (distribution.size() >= 2 && distribution.front() == '"' && distribution.back() == '"')
        distribution = distribution.substr(1, distribution.size() - 2);
    }
  }
  return "OS Info: " + name + NumberText(major) + " ." + std::to_string(minor) + ", Build=" + build + " " +
         distribution;
}

std::string StatusBlock(App& app) {
  StatusState& s = app.status;
  // A hidden status gives just the "Not Available" line. Otherwise the memory, disk and time lines
  // appear only for the parts the status shows.
  if (!s.Visible) return "Status Information: Not Available" + CrLf2;
  std::string block = "Status Information:" + CrLf;
  block += s.LabelCaption + ": " + s.Action + ", [ " + s.Complete + "] complete" + CrLf;
  block += "File: " + s.File + CrLf;
  block += "Routine: " + s.Routine + CrLf;
  if (s.ShowMemory) block += "Memory " + s.Memory1 + ", " + s.Memory2 + CrLf;
  if (s.ShowDisk) block += "Disk " + s.Disk1 + ", " + s.Disk2 + CrLf;
  if (s.ShowTime) block += "Time " + s.Time + CrLf + CrLf;
  return block;
}

void WriteLine(std::FILE* f, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), f);
  std::fwrite(CrLf.data(), 1, CrLf.size(), f);
}

}  // namespace

void SetAbortFlag(App& app) { app.AbortFlag = true; }

ErrorDetails DescribeException(const std::exception_ptr& error) {
  try {
    // Rethrowing lets the catch clauses choose the number. out_of_range and overflow_error must
    // stay before std::exception, which would otherwise take them as error 5. Anything that is not
    // a std::exception gets 5 with the stock text.
    std::rethrow_exception(error);
  } catch (const RunTimeError& e) {
    return {e.number(), e.what()};
  } catch (const std::filesystem::filesystem_error& e) {
    return FromErrorCode(e.code(), e.what());
  } catch (const std::system_error& e) {
    return FromErrorCode(e.code(), e.what());
  } catch (const std::bad_alloc&) {
    return {7, "Out of memory"};
  } catch (const std::out_of_range&) {
    return {9, "Subscript out of range"};
  } catch (const std::overflow_error&) {
    return {6, "Overflow"};
  } catch (const std::exception& e) {
    return {5, e.what()};
  } catch (...) {
    return {5, "Invalid procedure call or argument"};
  }
}

std::string ErrorLogPath(const App& app) { return app.machine.ProgramDir + kErrorLogName; }

TrapChoice ErrorTrap(App& app, Host& host, const ErrorDetails& error, const std::string& code_line,
                     const std::string& procedure) {
  // The status block is built before CloseStatus runs, so it records the fields as they were when
  // the error struck.
  std::string status = StatusBlock(app);
  if (!app.status.Visible) CloseStatus(app, host);

  std::string block = "\"" + error.Description + "\", Error Code" + NumberText(error.Number) + CrLf;
  if (!procedure.empty()) block += "The Error Occurred in TLX's \"" + procedure + "\" Procedure" + CrLf;
  if (!code_line.empty())
    block += "Line of " + app.CurrentProjectName + " Code being Processed:" + CrLf + code_line + CrLf;
  std::string question = block + CrLf + status + CrLf + "How do you want to handle it?";

  const Options& o = app.options;
  // Abort stands when NoStop is set, because nobody is asked. Any answer other than Retry or
  // Ignore also counts as Abort.
  TrapChoice choice = TrapChoice::Abort;
  if (!o.NoStop) {
    if (o.ErrorBeep) host.Beep();
    std::string shown = question;
    if (o.ErrorLogging)
      shown += CrLf2 +
               "Note: This message has been recorded in the TLXERROR.LOG file.  Please send text, not "
               "screendumps, to tech support.";
    switch (host.MessageBox(shown, MsgIcon::Critical, MsgButtons::AbortRetryIgnore,
                            "Whoops! -- An Unexpected Error has Occurred")) {
      case MsgResult::Retry: choice = TrapChoice::Retry; break;
      case MsgResult::Ignore: choice = TrapChoice::Ignore; break;
      default: choice = TrapChoice::Abort; break;
    }
  }
  const char* word = choice == TrapChoice::Abort ? "Abort" : choice == TrapChoice::Retry ? "Retry" : "Ignore";
  // Nobody was asked: the error is said all the same.
  if (o.NoStop) host.Notice("Unexpected error, the step was abandoned: " + block);

  if (o.ErrorLogging || o.NoStop) {
    // The question is logged with the chosen word appended. When that write succeeds, the rule
    // follows and the handle is closed here, so the closing call below finds no open log and only
    // clears the handle.
    if (WriteErrorLog(app, "TLX Error trapped in error handler" + CrLf + question + "  ==> " + word + CrLf, false)) {
      ErrorLogLine(app, kRule);
      if (app.ErrorLogHandle) {
        std::fclose(app.ErrorLogHandle);
        app.ErrorLogHandle = nullptr;
      }
    }
    // An unattended no-stop run shows no box, so its result list gets a line pointing to the log.
    if (app.Unattended && o.NoStop) host.AddProjectListLine("Error: " + error.Description + ": See log for details");
    WriteErrorLog(app, "", true);
  }
  return choice;
}

bool WriteErrorLog(App& app, const std::string& text, bool close) {
  // An empty text with close only ends an open log, without writing even a header.
  if (text.empty() && close) {
    if (app.ErrorLogHandle) std::fclose(app.ErrorLogHandle);
    app.ErrorLogHandle = nullptr;
    return true;
  }
  if (!app.ErrorLogHandle) {
    // Rotation is checked only when the log is opened, so a handle that stays open keeps writing
    // past the rotate size until it is closed.
    RotateErrorLog(ErrorLogPath(app));
    app.ErrorLogHandle = std::fopen(ErrorLogPath(app).c_str(), "ab");
    if (!app.ErrorLogHandle) return false;
  }
  std::FILE* f = app.ErrorLogHandle;
  // Every call writes its own header (program, date, project, platform) before its text, so a log
  // left open gets one header per call. ErrorLogLine adds lines without one.
  WriteLine(f, std::string(ProgramName) + ProgramVersion + "rd 3/3/98" + " Error Log");
  WriteLine(f, LogDateTime());
  if (!app.CurrentProjectFile.empty()) WriteLine(f, "Processing " + Capped(app.CurrentProjectFile, kErrorLogPathCap));
  WriteLine(f, OsInfoLine());
  if (!text.empty()) WriteLine(f, Capped(text, kErrorLogTextCap));
  if (app.options.DebugMode != 0) WriteDebugLog(app, text);
  // ok reflects stream errors from the writes so far. The closing rule is written afterwards, and
  // a failed fclose also makes the result false.
  bool ok = std::ferror(f) == 0;
  if (close) {
    WriteLine(f, kRule);
    ok = std::fclose(f) == 0 && ok;
    app.ErrorLogHandle = nullptr;
  }
  return ok;
}

void ErrorLogLine(App& app, const std::string& line) {
  if (app.ErrorLogHandle) WriteLine(app.ErrorLogHandle, Capped(line, kErrorLogTextCap));
}

void WriteDebugLog(App& app, const std::string& text) {
  if (app.options.DebugMode == 0) return;
  // Unattended and interactive runs take different debug file names from the options. While a
  // project is open, the name is passed through ResolveProjectDir with the project file's parent
  // path. An empty result skips the write, and a file that cannot be opened is skipped silently.
  std::string path = app.options.Files[app.Unattended ? FileBatchDebugOutput : FileDebugOutput];
  if (!app.CurrentProjectFile.empty()) path = ResolveProjectDir(ParentPath(app.CurrentProjectFile, 1), path);
  if (path.empty()) return;
  if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
    WriteLine(f, text);
    std::fclose(f);
  }
}

}  // namespace tlx
