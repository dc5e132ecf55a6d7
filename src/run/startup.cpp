// Start-up, command-line runs and exit. See startup.h.
#include "run/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "run/batch.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "run/run_pipeline.h"
#include "extract/name_tables.h"
#include "platform/wine_prefix.h"
#include "app/word_lists.h"
#include "oledb/odf_catalogue.h"
#include "project/project_reader.h"
#include "text/collate.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace tlx {

const char* const ProgramVersion = " 6.01.32";
const char* const ProgramName = "Trimlex Pro";

namespace {

const char* const kOptionsFileName = "TRIMLX.INI";
const char* const kHelpFileName = "TRIMLX.HLP";

// Returns s without leading and trailing WhiteSpace; an all-blank string gives "". For example, "
// a b " gives "a b".
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(WhiteSpace);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(WhiteSpace);
  return s.substr(b, e - b + 1);
}

// When there is no whitespace, find_first_of gives npos and substr takes the rest. For example, "
// x.ini extra" gives "x.ini".
std::string FirstWord(const std::string& s) {
  std::string t = Trim(s);
  return t.substr(0, t.find_first_of(WhiteSpace));
}

// Uses the /proc/self/exe link and falls back to the current directory if it cannot be read;
// either result gets a trailing separator.
std::string ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return AddBackslash(fs::current_path(ec).string());
  return AddBackslash(exe.parent_path().string());
}

std::string TempDirectory() {
  // TEMP is checked before TMPDIR; unset or empty values are skipped, and /tmp/ is the last
  // resort.
  for (const char* name : {"TEMP", "TMPDIR"}) {
    const char* v = std::getenv(name);
    if (v && *v) return AddBackslash(v);
  }
  return "/tmp/";
}

void RecordMachine(App& app, Host& host) {
  Machine& m = app.machine;
  // A ProgramDir already set, as StartUp does, is kept.
  if (m.ProgramDir.empty()) m.ProgramDir = ExecutableDir();
  std::error_code ec;
  // Recorded so that ExitProgram can return to this directory.
  m.StartDir = AddBackslash(fs::current_path(ec).string());
  m.TempDir = TempDirectory();
  m.WorkArea = host.WorkArea();
  // The Wine prefix stands for the Windows installation; without one both
  // directories stay empty.
  WinePrefix prefix = WinePrefix::Find(ProcessWineEnvironment());
  m.WindowsDir = prefix.WindowsDir();
  m.SystemDir = prefix.SystemDir();
  // No system profile here: the default printer is not known and the screen
  // saver switch reads as off.
  m.DefaultPrinter.clear();
  m.SavedScreenSaveActive = "0";
}

// The /INI prompt loop: asked only when the options file named on the
// command line does not exist. False when the person cancels.
bool ConfirmOptionsFile(Host& host, std::string& name) {
  for (;;) {
    host.Beep();
    std::optional<std::string> answer =
        host.InputBox(name + " not found" + CrLf2 + "Enter a new ini file, enter to create with defaults, or cancel to quit.",
                      "Whoops!", "DEFAULTS");
    if (!answer || answer->empty()) return false;
    if (EqualsNoCase(*answer, "DEFAULTS")) return true;
    name = *answer;
    if (FileExists(name)) return true;
  }
}

// An existing file that this user may not write to.
bool IsReadOnlyFile(const std::string& path) {
  // Missing paths and anything that is not a regular file give false. A file with no write bits at
  // all, such as mode 0444, or one that access says this user cannot write gives true.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// An unattended run never falls back from a work or output directory the
// options file names to another one: a missing directory (or a file in its
// place) ends the run before anything is written, the options file included.
const std::pair<DirIndex, const char*> kOutputDirs[] = {
    {DirTemp, "Temp"}, {DirNewProject, "NewProject"}, {DirReport, "Report"}};

// Every replaced directory is reported, not only the first, and each one makes the result false.
// The wording depends on whether something exists at the path.
bool OutputDirectoriesExist(App& app, Host& host, const std::string& options_file) {
  bool exist = true;
  for (const auto& [index, key] : kOutputDirs) {
    const ReplacedDir& replaced = app.options.ReplacedDirs[index];
    // An empty Written means the options file's directory was not replaced, so there is nothing to
    // report.
    if (replaced.Written.empty()) continue;
    const std::string path = StripBackslash(replaced.Path);
    std::error_code ec;
    const char* what = fs::exists(path, ec) ? " is not a directory." : " does not exist.";
    host.MessageBox("The " + std::string(key) + " directory of " + options_file + ", " + path + what,
                    MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    exist = false;
  }
  return exist;
}

}  // namespace

// The interactive counterpart: each replaced directory is validated again. A still-invalid one is
// reported along with the directory used in its place, and its entry is kept. A valid one becomes
// the option again, and its entry is reset so it is not offered a second time.
void OfferMissingDirectories(App& app, Host& host) {
  for (const auto& [index, key] : kOutputDirs) {
    ReplacedDir& replaced = app.options.ReplacedDirs[index];
    if (replaced.Written.empty()) continue;
    if (!ValidatePath(app, host, replaced.Path, false)) {
      host.MessageBox("The " + std::string(key) + " directory " + StripBackslash(replaced.Path) +
                          " does not exist; " + StripBackslash(app.options.Dirs[index]) +
                          " is used instead until other options are loaded.",
                      MsgIcon::Information, MsgButtons::OK, "Please Note");
      continue;
    }
    app.options.Dirs[index] = AddBackslash(replaced.Path);
    replaced = ReplacedDir{};
  }
}

std::string CommandLineOptionsFile(const App& app) {
  // Only the first word of the /INI value is used; without /INI the default options file in the
  // program directory is used.
  if (app.command_line.HasIni) return FirstWord(app.command_line.Ini);
  return app.machine.ProgramDir + kOptionsFileName;
}

bool StartUp(App& app, Host& host, InstanceLock& lock) {
  if (app.machine.ProgramDir.empty()) app.machine.ProgramDir = ExecutableDir();
  std::string options_file = CommandLineOptionsFile(app);

  // The lock is taken before anything else is read or shown, so a second instance stops at once
  // with exit status 1.
  if (!AcquireInstanceLock(options_file, lock)) {
    host.Beep();
    host.MessageBox("Trimlex Pro is already running", MsgIcon::None, MsgButtons::OK, "Whoops!");
    app.ExitStatus = 1;
    return false;
  }
  if (!lock.problem.empty())
    host.Notice("Running without the single-instance lock: " + lock.problem + ".");
  if (app.command_line.HasIni && !FileExists(options_file) && !ConfirmOptionsFile(host, options_file)) {
    app.ExitStatus = 1;
    return false;
  }

  RecordMachine(app, host);
  FillVocabulary(app.vocabulary);
  app.options.Files[FileCurrentINI] = options_file;
  // Both names are set before the read, and the original name is set again after it, so it ends as
  // the file that was read whatever the read leaves there.
  app.options.Files[FileOrigINI] = options_file;
  RunStep(app, host, "GetPut_CFG", [&] { GetPut_CFG(CfgMode::Read, options_file, app.options, app.machine); });
  app.options.Files[FileOrigINI] = options_file;
  // Interactive runs are offered the replaced directories; command-line runs stop if any is
  // missing.
  if (!app.command_line.IsCommandLineRun()) {
    OfferMissingDirectories(app, host);
  } else if (!OutputDirectoriesExist(app, host, options_file)) {
    app.ExitStatus = 1;
    return false;
  }
  if (!LoadOdfCatalogue(app, host, options_file, false)) {
    app.ExitStatus = 1;
    return false;
  }
  if (!ReadWordLists(app, host)) return false;

  app.HelpAvailable = FindHelpFile(app);

  for (const std::string& file : app.command_line.RegistryFiles) {
    if (!FileExists(file)) {
      host.MessageBox(file + " not found!", MsgIcon::Information, MsgButtons::OK, "Whoops!");
      app.ExitStatus = 1;
      return false;
    }
  }

  // Command-line switches are applied last, so the options file cannot undo them; the report and
  // code bits are ORed in, keeping bits the options already set.
  if (app.command_line.NoStop) app.options.NoStop = 1;
  if (app.command_line.Report) app.options.BatchMode |= 1;
  if (app.command_line.Code) app.options.BatchMode |= 2;
  return true;
}

// Searches the /HELPDIR directory, then the program directory, then each PATH element, and returns
// true at the first that holds the help file.
bool FindHelpFile(App& app) {
  app.HelpDir.clear();
  auto holds_help = [](const std::string& dir) { return FileExists(dir + kHelpFileName); };
  if (app.command_line.HasHelpDir) {
    std::string dir = AddBackslash(FirstWord(app.command_line.HelpDir));
    if (holds_help(dir)) {
      app.HelpDir = dir;
      return true;
    }
  }
  if (holds_help(app.machine.ProgramDir)) {
    app.HelpDir = app.machine.ProgramDir;
    return true;
  }
  // Along PATH the help system is given the bare name, so HelpDir stays empty.
  const char* path = std::getenv("PATH");
  std::string rest = path ? path : "";
  // PATH is split on ':' and empty elements are skipped; "/a::/b" checks /a/ and /b/.
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string element = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!element.empty() && holds_help(AddBackslash(element))) return true;
  }
  return false;
}

std::string CommandLineFileName(const std::string& name, bool is_list) {
  // A name containing a dot is used as given.
  if (name.find('.') != std::string::npos) return name;
  static const char* const kListExtensions[] = {".lst", nullptr};
  static const char* const kProjectExtensions[] = {".mak", ".vbp", nullptr};
  // Lists try .lst; projects try .mak and then .vbp, and the first that exists wins, so "Sample"
  // with both present gives Sample.mak. With no match the name is returned unchanged for the
  // caller's not-found message.
  for (const char* const* ext = is_list ? kListExtensions : kProjectExtensions; *ext; ++ext) {
    if (FileExists(name + *ext)) return name + *ext;
  }
  return name;
}

namespace {

// What a /P run tells of the project it read: its format and sizes, the
// number of files of each kind, and its object and reference libraries with
// their descriptions.
std::vector<std::string> ProjectReadSummary(const Project& project) {
  std::vector<std::string> lines;
  lines.push_back("Project " + project.Spec.Path + ": " + VbVersionName(project) + " format, " +
                  FormatThousands(project.EntryCount) + (project.EntryCount == 1 ? " file, " : " files, ") +
                  FormatThousands(project.ItemCounts[24]) + " lines, " + FormatThousands(project.ItemCounts[23]) +
                  " bytes");
  const std::pair<const char*, std::int32_t> kinds[] = {
      {"Forms", project.FormCount},
      {"User controls", project.UserControlCount},
      {"Property pages", project.PropPageCount},
      {"User documents", project.UserDocCount},
      {"Classes", project.ClassCount},
      {"Modules", project.ModuleCount},
      {"Custom controls", project.CustomControlCount},
  };
  // Kinds with a count of zero are left out.
  for (const auto& [name, count] : kinds)
    if (count > 0) lines.push_back("  " + std::string(name) + ": " + FormatThousands(count));
  if (project.BinaryFileCount > 0)
    lines.push_back("  Stored in binary form: " + FormatThousands(project.BinaryFileCount));
  auto libraries = [&](const char* title, const std::vector<LibraryRef>& list, int count) {
    if (count <= 0) return;
    lines.push_back("  " + std::string(title) + ": " + FormatThousands(count));
    // Library lists are indexed from 1 up to their count.
    for (int i = 1; i <= count; ++i) {
      const LibraryRef& ref = list[i];
      lines.push_back("    " + (ref.Description.empty() ? std::string("(no description)") : ref.Description) +
                      " [" + ref.LineText + "]");
    }
  };
  libraries("Object libraries", project.ObjectLibraries, project.ObjectCount);
  libraries("Reference libraries", project.ReferenceLibraries, project.ReferenceCount);
  return lines;
}

}  // namespace

// Returns false only when neither a project nor a list was given; true means the command line was
// handled, with ExitStatus set to 1 on failure. A project takes precedence over a list.
bool RunCommandLineJob(App& app, Host& host) {
  const CommandLine& cl = app.command_line;
  if (!cl.HasProject && !cl.HasList) return false;
  bool is_list = !cl.HasProject;
  std::string name = CommandLineFileName(Trim(is_list ? cl.List : cl.Project), is_list);
  if (!FileExists(name)) {
    if (app.options.ErrorBeep) host.Beep();
    host.MessageBox(name + " not found!", MsgIcon::Information, MsgButtons::OK, "Whoops!");
    app.ExitStatus = 1;
    return true;
  }
  std::error_code ec;
  // The name is made absolute and normalised; if that fails, the name is used as given.
  std::string full = fs::absolute(name, ec).lexically_normal().string();
  if (ec) full = name;

  if (is_list) {
    if (!RunBatch(app, host, BatchSource::CommandLine, full, cl.Jobs)) app.ExitStatus = 1;
    return true;
  }

  app.Unattended = true;
  // The summary of the project that was read is added to the project list through the callback.
  const bool done = RunProjectFile(app, host, full, true, [&](const Project& project) {
    for (const std::string& line : ProjectReadSummary(project)) host.AddProjectListLine(line);
  });
  if (!done) {
    app.ExitStatus = 1;
    // A file left by an earlier run must not pass for this run's result.
    if (!cl.ExportJson.empty() && !app.ExportWritten)
      host.Notice("The analysis was not exported: " + cl.ExportJson + " was not written.");
    if (!cl.ExportSarif.empty() && !app.SarifWritten)
      host.Notice("The analysis was not exported: " + cl.ExportSarif + " was not written.");
  }
  return true;
}

bool InsideIDECheck(App& app, Host& host, const std::string& owner_class_name, bool complain) {
  // Only the first 32 characters of the class name are searched, ignoring case. The result is
  // returned whether or not complain is set.
  bool inside = FindNoCase(owner_class_name.substr(0, 32), "ThunderMain") != std::string::npos;
  if (inside && complain && !app.options.NoStop) {
    if (app.options.ErrorBeep) host.Beep();
    host.MessageBox("Can't call VB when TLX is running within it.", MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    app.AbortFlag = true;
  }
  return inside;
}

void NewVersionHelp(App& app, Host& host) {
  const int stamp = 601;  // 100 times the program's version number
  // Shows the help once per version: for example, Init 600 shows it and becomes 601, so the next
  // start skips it. Nothing happens without a help file.
  if (!app.HelpAvailable || stamp <= app.options.Init) return;
  host.ShowHelp(app.HelpDir + kHelpFileName, 400);
  app.options.Init = stamp;
  host.Pause(10);
}

bool ExitProgram(App& app, Host& host) {
  Options& o = app.options;
  std::string target = o.Files[FileCurrentINI];
  // The names are compared as short paths, ignoring case. When the options file in use is not the
  // one read at start-up, the person chooses where to save, starting in its directory, and an
  // empty choice saves nothing.
  if (!EqualsNoCase(ShortPath(o.Files[FileCurrentINI]), ShortPath(o.Files[FileOrigINI]))) {
    FileRequest request;
    request.Title = "Save Options As";
    request.StartDir = ParentPath(o.Files[FileCurrentINI], 0);
    request.Filter = "Options files (*.ini)|*.ini;*.INI";
    request.Save = true;
    target = host.ChooseFile(request);
  }
  bool ok = true;
  // A read-only options file says the person wants it kept as it is.
  if (!target.empty() && IsReadOnlyFile(target)) {
    host.Notice("The options file " + target + " is read-only; the options were not saved.");
    target.clear();
  }
  // The result is false only when a write was attempted and failed; skipping the save still
  // returns true.
  if (!target.empty() && !GetPut_CFG(CfgMode::Write, target, o, app.machine)) {
    host.MessageBox("The options could not be written to " + target + ".", MsgIcon::Exclamation, MsgButtons::OK,
                    "Whoops!");
    ok = false;
  }
  std::error_code ec;
  // Returns to the start directory whatever the save did.
  fs::current_path(app.machine.StartDir, ec);
  return ok;
}

}  // namespace tlx
