// The run of one project (see run_pipeline.h).
#include "run/run_pipeline.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/generate_form.h"
#include "app/status.h"
#include "extract/declaration_reader.h"
#include "extract/routine_reader.h"
#include "extract/statement_analysis.h"
#include "oledb/ole_libraries.h"
#include "project/project_reader.h"
#include "reports/json_export.h"
#include "reports/report_composer.h"
#include "reports/sarif_export.h"
#include "reports/verdict_reasons.h"
#include "resolve/analysis_mode.h"
#include "resolve/declaration_eval.h"
#include "resolve/declaration_uses.h"
#include "resolve/keep_list.h"
#include "resolve/name_matching.h"
#include "resolve/reference_resolution.h"
#include "rewrite/new_project.h"
#include "rewrite/rewrite_code.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

constexpr int kExeNameSlot = 16 - kFirstSettingKey;

std::string ResolvedDir(const App& app, const Project& project, int dir) {
  return AddBackslash(ResolveProjectDir(project.Spec.Dir, app.options.Dirs[dir]));
}

// The same directory, compared as the program compares paths: without
// case and without a trailing "/".
bool SameDir(std::string_view a, std::string_view b) {
  return EqualsNoCase(StripBackslash(a), StripBackslash(b));
}

// A directory with ".." and "." steps taken.
std::string NormalDir(const std::string& dir) {
  return StripBackslash(fs::path(AddBackslash(dir)).lexically_normal().string());
}

void Beep(App& app, Host& host) {
  if (app.options.ErrorBeep) host.Beep();
}

// Runs step; with --timings the seconds of a named step and its longest
// stretch between two pauses are kept.
template <class Step>
void Timed(App& app, Host& host, const char* name, Step&& step) {
  const bool timed = name && app.command_line.Timings;
  if (timed) host.TakeLongestStretch();
  const auto start = std::chrono::steady_clock::now();
  step();
  if (timed)
    app.PassSeconds.push_back({name, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                               host.TakeLongestStretch()});
}

// Runs one analysis pass under the trap; false when the analysis must end.
template <class Pass>
bool RunPass(App& app, Host& host, Pass&& pass, const char* name = nullptr) {
  StepResult result = StepResult::Done;
  Timed(app, host, name, [&] { result = RunStep(app, host, "AnalyzeProject", pass); });
  if (result == StepResult::Aborted) return false;
  return !app.AbortFlag;
}

// The seconds of every timed pass and their sum, to standard error.
void PrintPassSeconds(App& app) {
  double total = 0;
  std::fprintf(stderr, "Seconds per pass (and its longest stretch between two pauses):\n");
  for (const auto& pass : app.PassSeconds) {
    std::fprintf(stderr, "  %-30s %9.3f %9.3f\n", pass.Name.c_str(), pass.Seconds, pass.LongestStretch);
    total += pass.Seconds;
  }
  std::fprintf(stderr, "  %-30s %9.3f\n", "Total", total);
  app.PassSeconds.clear();
}

// A line for the main window's list, and for the debug log from level 2.
void ListLine(App& app, Host& host, const std::string& line, int debug_level) {
  host.AddProjectListLine(line);
  if (app.options.DebugMode >= debug_level) WriteDebugLog(app, line);
}

// The report step of an unattended run; a report that was asked for and
// not written makes the run fail.
void UnattendedReport(App& app, Host& host, const Project& project, const NameTables& tables, const RunPlan& plan) {
  if (!ValidatePath(app, host, plan.ReportPath, true) ||
      !ComposeReport(app, host, project, tables, plan.ReportPath, std::time(nullptr))) {
    app.RunFailed = true;
    return;
  }
  app.RunOutputs.push_back(NormalOutputPath(plan.ReportPath));
  ListLine(app, host, plan.ReportPath + " report file created.", 2);
}

// False, having said so, when an output at path would replace a file of
// the project.
bool NotASourceFile(App& app, Host& host, const Project& project, const std::string& path, const char* what) {
  const std::string source = ProjectFileAt(project, path);
  if (source.empty()) return true;
  const std::string text =
      "The " + std::string(what) + " would replace " + source + ", a file of the project: " + path + " was not written.";
  if (app.Unattended || app.options.NoStop) {
    host.Notice(text);
  } else {
    Beep(app, host);
    host.MessageBox(text, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
  }
  return false;
}

// --why: each named item's verdict explained on standard output; a name
// that names no item fails the run.
void ExplainAskedVerdicts(App& app, Host& host, const Project& project, const NameTables& tables) {
  for (const std::string& name : app.command_line.Why) {
    const std::vector<ItemReason> reasons = ExplainVerdicts(app, project, tables, name);
    if (reasons.empty()) {
      host.Notice("--why " + name + ": no item of " + project.Spec.FileName + " has that name.");
      app.RunFailed = true;
      continue;
    }
    for (const ItemReason& reason : reasons)
      for (const std::string& line : reason.Lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
      }
  }
  std::fflush(stdout);
}

void UnattendedSequence(App& app, Host& host, Project& project, const NameTables& tables,
                        const RunPlan& plan) {
  const int mode = app.options.BatchMode;
  ExplainAskedVerdicts(app, host, project, tables);
  if (mode & 1) {
    if (NotASourceFile(app, host, project, plan.ReportPath, "report"))
      Timed(app, host, "Report", [&] { UnattendedReport(app, host, project, tables, plan); });
    else
      app.RunFailed = true;
  }
  // An export the command line asked for, never over a file of the project.
  auto export_to = [&](const char* pass, const std::string& path, bool& written, auto write) {
    if (path.empty()) return;
    Timed(app, host, pass, [&] {
      if (NotASourceFile(app, host, project, path, "export") && write(app, host, project, tables, path)) {
        written = true;
        app.RunOutputs.push_back(NormalOutputPath(path));
      }
      else
        app.RunFailed = true;
    });
  };
  export_to("ExportJson", app.command_line.ExportJson, app.ExportWritten, ExportAnalysisJson);
  export_to("ExportSarif", app.command_line.ExportSarif, app.SarifWritten, ExportAnalysisSarif);
  if (app.AbortFlag || !(mode & 2)) return;
  if (!ValidatePath(app, host, plan.NewProjectPath, true)) {
    app.RunFailed = true;
    return;
  }
  Timed(app, host, "Code", [&] {
    if (!GenerateCode(app, host, project, tables, plan)) app.RunFailed = true;
  });
}

// The report step of an interactive run: the report at path, then, when
// the options ask for it, the report in the viewer until the person closes it.
void InteractiveReport(App& app, Host& host, const Project& project, const NameTables& tables,
                       const std::string& path) {
  if (!NotASourceFile(app, host, project, path, "report")) return;
  if (!ComposeReport(app, host, project, tables, path, std::time(nullptr))) return;
  if (app.options.LoadViewer) host.ShowReport(path, true);
}

// The Generate dialog, again and again until the person chooses Done. The
// form keeps the fields between rounds (and across a Retry of the error
// trap); every action starts with a clear AbortFlag, so an abort ends only
// the step it interrupted.
void GenerateLoop(App& app, Host& host, Project& project, const NameTables& tables, RunPlan& plan,
                  GenerateForm& form) {
  for (;;) {
    host.SetBusyPointer(false);
    const GenerateChoice choice = host.AskGenerate(app, form);
    host.Pause(10);
    if (choice == GenerateChoice::Minimized) {
      // The program waits in the task bar with the main window until the
      // dialog is restored.
      host.ShowMainWindow(MainWindowShow::Minimized);
      while (host.GenerateMinimized()) host.Wait(100);
      host.ShowMainWindow(MainWindowShow::Hidden);
      continue;
    }
    if (choice == GenerateChoice::Done) {
      host.CloseGenerate();
      return;
    }
    host.SetBusyPointer(true);
    if (choice == GenerateChoice::Reports) {
      plan.ReportPath = form.PageText[0];
      InteractiveReport(app, host, project, tables, plan.ReportPath);
    } else {
      plan.NewProjectPath = form.PageText[1];
      plan.TargetVersion = form.TargetVersion;
      plan.SettingsSet = form.TargetVersion < 5 ? 1 : 2;
      plan.NewExePath = form.ExePath;
      GenerateCode(app, host, project, tables, plan);
    }
    app.AbortFlag = false;
  }
}

void EndOfRun(App& app, Host& host, const Project& project, const RunPlan& plan) {
  if (!app.Unattended) {
    CloseStatus(app, host);
    host.SetBusyPointer(false);
    host.ShowMainWindow(MainWindowShow::Normal);
  }
  if (app.Unattended && app.options.DebugMode != 0 && app.command_line.KillAll) {
    DeleteIfExists(plan.ReportPath);
    DeleteIfExists(plan.NewExePath);
  }
  if (app.options.StringMatching && !app.options.RetainTXS) {
    std::string dir = app.options.Dirs[DirTemp].empty() ? app.machine.TempDir : app.options.Dirs[DirTemp];
    DeleteIfExists(AddBackslash(dir) + project.Spec.BaseName + ".TXS");
  }
}

template <class Record>
void CountVerdicts(std::vector<std::string>& lines, const char* kind, const std::vector<Record>& table,
                   auto referenced) {
  const int total = CountOf(table);
  if (total == 0) return;
  int unreferenced = 0;
  for (int k = 1; k <= total; ++k)
    if (!referenced(table[k])) ++unreferenced;
  lines.push_back("  " + std::string(kind) + ": " + FormatThousands(total) + ", unreferenced " +
                  FormatThousands(unreferenced));
}

}  // namespace

bool AnalyzeProject(App& app, Host& host, Project& project, NameTables& tables) {
  host.SetBusyPointer(true);
  host.Pause(10);
  app.CurrentProjectFile = project.Spec.Path;
  app.CurrentProjectName = project.Spec.FileName;
  app.AbortFlag = false;
  std::fill(project.ItemCounts.begin(), project.ItemCounts.begin() + 23, 0);
  for (int f = 1; f <= project.CodeFileCount; ++f) {
    ProjectFile& e = project.Entries[f];
    e.ItemsPerFile = {};
    e.RefCount = 0;
    e.XrefText.clear();
    e.DefLines.clear();
  }
  tables = NameTables{};
  OpenStatus(app, host);
  SetAComplete(app, host, "0%");

  // Binary forms and modules are read only as their text copies, which are
  // made by resaving; the declaration reader passes over the others.
  if (project.Version > 3 &&
      !RunPass(app, host, [&] { LoadOLELibraries(app, host, project); }, "LoadOLELibraries"))
    return false;
  if (!RunPass(
          app, host, [&] { ReadAndSortProject(app, host, project, tables, app.options.ServerMode); }, "ReadProject"))
    return false;
  if (!ApplyKeepList(app, host, project, tables)) return false;
  SetAComplete(app, host, "20%");
  if (!RunPass(app, host, [&] { EvaluateDeclarations(app, host, project, tables); }, "EvaluateDeclarations"))
    return false;
  SetAComplete(app, host, "27%");
  if (!RunPass(app, host, [&] { FindProcedureCalls(app, host, project, tables); }, "FindProcedureCalls"))
    return false;
  SetAComplete(app, host, "35%");
  if (!RunPass(
          app, host,
          [&] {
            StatementAnalysis analysis(app, host, project, tables);
            ReadRoutines(app, host, project, tables, MakeStatementAnalyser(analysis));
          },
          "ReadRoutines"))
    return false;
  SetAComplete(app, host, "99%");
  if (!RunPass(app, host, [&] { TakeBackDeadDeclarationUses(project, tables); }, "TakeBackDeadDeclarationUses"))
    return false;
  if (!RunPass(app, host, [&] { ResolveFileReferences(app, host, project, tables); }, "ResolveFileReferences"))
    return false;
  if (project.Version > 3) {
    if (!RunPass(app, host, [&] { ResolveReferences(app, host, project, tables); }, "ResolveReferences"))
      return false;
    if (!RunPass(app, host, [&] { RestoreRevivedDeclarationUses(project, tables); }, "RestoreRevivedDeclarationUses"))
      return false;
  }
  SetAComplete(app, host, "100%");
  return true;
}

RunPlan PlanRun(App& app, const Project& project) {
  Options& o = app.options;
  RunPlan plan;
  plan.ReportPath = ResolvedDir(app, project, DirReport) + project.Spec.BaseName + "." + o.RepExt;
  plan.NewProjectPath = ResolvedDir(app, project, DirNewProject) + project.Spec.FileName;
  if (project.Version <= 3) {
    plan.TargetVersion = 3;
    plan.SettingsSet = 1;
  } else if (project.Version == 4) {
    if (project.CustomControlCount > 0) o.VB4Bits = 4;
    plan.TargetVersion = o.VB4Bits;
    plan.SettingsSet = o.VB4Bits == 5 ? 2 : 1;
  } else {
    plan.TargetVersion = 6;
    plan.SettingsSet = 2;
  }
  std::string exe(TrimBlanks(Unquote(project.Settings[plan.SettingsSet][kExeNameSlot])));
  if (exe.empty()) exe = FileNamePart(project.ExePath[plan.SettingsSet]);
  plan.NewExePath = ResolvedDir(app, project, DirNewEXE) + exe;
  return plan;
}

bool ProcessProject(App& app, Host& host, Project& project, NameTables& tables) {
  app.RunFailed = false;
  app.RunOutputs.clear();
  app.ExportWritten = false;
  app.SarifWritten = false;
  if (project.CodeFileCount == 0) {
    Beep(app, host);
    // Interactively the beep says it; a run that asks nothing says why it
    // did nothing.
    if (app.Unattended || app.options.NoStop)
      host.Notice(project.Spec.Path + " lists no code files: nothing was analysed.");
    return false;
  }
  std::string temp = ResolvedDir(app, project, DirTemp);
  if (SameDir(temp, project.Spec.Dir)) {
    Beep(app, host);
    const std::string text = "The temp directory is currently set to this project's directory. "
                             "Please reset it to a different one.";
    if (app.options.NoStop)
      host.Notice(text + " (" + StripBackslash(temp) + ")");
    else
      host.MessageBox(text, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return false;
  }
  // The main window steps aside while the run has its own windows.
  if (!app.Unattended) host.ShowMainWindow(MainWindowShow::Hidden);
  host.Pause(10);
  StartRunFigures(app, SecondsSinceMidnight());
  SelectAnalysisMode(app.options, project);

  // The code texts the analysis keeps serve its report too; they are let
  // go however the run ends.
  struct DropCodeTexts {
    Project& project;
    ~DropCodeTexts() { std::vector<std::string>().swap(project.CodeTexts); }
  } drop_code_texts{project};
  RunPlan plan;
  std::string new_project_dir = app.options.Dirs[DirNewProject];
  bool analysed = false;
  StepResult result = RunStep(app, host, "BoogaBoogaBooga", [&] {
    try {
      if (!AnalyzeProject(app, host, project, tables)) return;
      analysed = true;
      plan = PlanRun(app, project);
      if (app.Unattended) {
        for (const std::string& line : AnalysisSummary(project, tables)) host.AddProjectListLine(line);
        UnattendedSequence(app, host, project, tables, plan);
      }
    } catch (const std::bad_alloc&) {
      // A long batch has filled the list of outcomes: it starts afresh, and
      // nobody is there to be asked.
      if (!app.Unattended) throw;
      host.SetProjectList({});
      ListLine(app, host, "Batch list too long for listbox; cleared", 1);
    }
  });
  if (analysed && !app.Unattended && result == StepResult::Done) {
    GenerateForm form;
    form.PageText[0] = plan.ReportPath;
    form.PageText[1] = plan.NewProjectPath;
    form.ExePath = plan.NewExePath;
    form.TargetVersion = plan.TargetVersion;
    form.TargetVb6 = plan.TargetVersion == 6 && project.Vb6;
    form.Info = GenerateInfoText(ElapsedText(app.status.RunStart, SecondsSinceMidnight(), true));
    form.DefaultNewProjectDir = new_project_dir;
    // Strings can be matched when the analysis extracted some.
    const std::string strings = ResolvedDir(app, project, DirTemp) + project.Spec.BaseName + ".TXS";
    std::error_code size_error;
    const auto size = std::filesystem::file_size(strings, size_error);
    form.StringMatchingAvailable = !size_error && size > 0;
    result = RunStep(app, host, "BoogaBoogaBooga", [&] { GenerateLoop(app, host, project, tables, plan, form); });
    if (result == StepResult::Aborted) host.CloseGenerate();
    // The default the person set in the dialog's directories outlives the
    // directory of the copies made.
    new_project_dir = form.DefaultNewProjectDir;
  }
  if (!app.Unattended) app.options.Dirs[DirNewProject] = new_project_dir;
  EndOfRun(app, host, project, plan);
  if (app.Unattended && app.command_line.Timings) PrintPassSeconds(app);
  if (!analysed && app.options.NoStop && result != StepResult::Aborted)
    host.Notice("The analysis of " + project.Spec.Path + " did not complete.");
  return analysed && result == StepResult::Done && !app.AbortFlag && !app.RunFailed;
}

bool RunProjectFile(App& app, Host& host, const std::string& path, bool show_progress,
                    const std::function<void(const Project&)>& on_read) {
  app.CurrentProjectFile = path;
  app.options.Dirs[DirProject] = ParentPath(path, 0);
  Project project;
  project.Spec.Path = path;
  if (!GetVBProject(app, host, project, show_progress)) return false;
  if (on_read) on_read(project);
  NameTables tables;
  return ProcessProject(app, host, project, tables);
}

bool CheckNewProjectDir(App& app, Host& host, const Project& project, const std::string& path) {
  const Options& o = app.options;
  std::string message;
  bool ask_other = true;
  std::size_t slash = path.rfind('/');
  std::string dir, name;
  if (slash == std::string::npos) {
    message = "Please specify a directory for the new project.";
    ask_other = false;
  } else {
    dir = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
    if (SameDir(dir, o.Dirs[DirProject])) {
      message = "Rewriting project in " + StripBackslash(dir) + " would overwrite original source files.";
    } else if (SameDir(dir, ResolvedDir(app, project, DirTemp)) && project.BinaryFileCount > 0 &&
               o.BinaryFiles == 0) {
      message = StripBackslash(dir) +
                " is currently set as the temp directory, which will be used for ASCII copies of binary project "
                "files.";
    } else {
      const std::string normal = NormalDir(dir);
      for (int f = 1; f <= project.CodeFileCount && message.empty(); ++f) {
        const FileSpec& spec = project.Entries[f].Spec;
        if (EqualsNoCase(NormalDir(spec.Dir), normal))
          message = "Project file \"" + spec.FileName + "\" is located in " + StripBackslash(dir);
      }
    }
  }
  if (!message.empty()) {
    if (o.NoStop) {
      host.Notice(message);
      return false;
    }
    Beep(app, host);
    if (ask_other) message += CrLf2 + "Please specify a different directory.";
    host.MessageBox(message, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return false;
  }
  // Whether existing files may be overwritten is asked once the new project
  // writer knows every file of the copy.
  app.options.Dirs[DirNewProject] = AddBackslash(dir);
  return true;
}

bool GenerateCode(App& app, Host& host, Project& project, const NameTables& tables, const RunPlan& plan) {
  if (app.BeforeCopy) app.BeforeCopy();
  if (!CheckNewProjectDir(app, host, project, plan.NewProjectPath)) return false;
  Options& o = app.options;
  CodeGeneration gen;
  gen.NewProjectPath = plan.NewProjectPath;
  gen.NewProjectDir = AddBackslash(ParentPath(plan.NewProjectPath, 1));
  gen.NewExePath = plan.NewExePath;
  gen.TargetVersion = plan.TargetVersion;
  gen.SettingsSet = plan.SettingsSet;
  if (plan.StampTime) {
    gen.Stamp = *plan.StampTime;
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &gen.Stamp);
  }
  // A copy that stops half way never takes the place of anything: the files
  // staged for it are removed, and whatever was at their places, an earlier
  // copy included, stays as it was.
  auto failed = [&] {
    gen.Copy.Discard();
    if (gen.Written.empty()) return false;
    const std::int64_t written = static_cast<std::int64_t>(gen.Written.size());
    host.Notice("The new project in " + StripBackslash(gen.NewProjectDir) + " was not completed: the " +
                FormatThousands(written) + (written == 1 ? " file written for it was" : " files written for it were") +
                " removed, and nothing there was changed.");
    gen.Written.clear();
    return false;
  };
  if (!CreateNP(app, host, project, tables, gen, false)) return failed();
  const int string_matching = o.StringMatching, one_global = o.OneGlobal;
  // The rewrite may switch them off for this copy; they come back however
  // the step ends.
  struct OptionsBack {
    Options& o;
    int string_matching, one_global;
    ~OptionsBack() {
      o.StringMatching = string_matching;
      o.OneGlobal = one_global;
    }
  } options_back{o, string_matching, one_global};
  if (!RewriteCode(app, host, project, tables, gen)) return failed();
  // The rewrite left out a module the project file names: it is written
  // again without it.
  if ((o.StringMatching != string_matching || o.OneGlobal != one_global) &&
      !CreateNP(app, host, project, tables, gen, true))
    return failed();
  // Every file is in; they take their places together, the project file last.
  if (const int error = gen.Copy.Commit(gen.NewProjectPath); error != 0) {
    host.Notice("Could not put the new project in place in " + StripBackslash(gen.NewProjectDir) + ": " +
                std::strerror(error) + ".");
    return failed();
  }
  for (const std::string& path : gen.Written) app.RunOutputs.push_back(NormalOutputPath(path));
  if (o.VBInteraction != 0)
    ListLine(app, host,
             "Driving the development environment (VBInteraction \"" +
                 app.vocabulary.VBInteractionNames[static_cast<std::size_t>(o.VBInteraction) % 5] +
                 "\") is not available in this version yet; the new project stays in " +
                 StripBackslash(gen.NewProjectDir) + ".",
             2);
  ListLine(app, host, plan.NewProjectPath + " new project created.", 2);
  return true;
}

std::string NormalOutputPath(const std::string& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal().string();
}

std::string ProjectFileAt(const Project& project, const std::string& path) {
  std::error_code ec;
  const std::string normal = fs::absolute(path, ec).lexically_normal().string();
  struct stat out;
  const bool exists = ::stat(path.c_str(), &out) == 0;
  auto same = [&](const std::string& source) {
    if (EqualsNoCase(fs::path(source).lexically_normal().string(), normal)) return true;
    struct stat st;
    return exists && ::stat(source.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino;
  };
  if (same(project.Spec.Path)) return project.Spec.Path;
  for (int f = 1; f <= project.EntryCount; ++f) {
    const FileSpec& spec = project.Entries[f].Spec;
    if (same(spec.Path)) return spec.Path;
    if (!spec.CompanionExt.empty()) {
      const std::string companion = WithExtension(spec.Path, spec.CompanionExt);
      if (same(companion)) return companion;
    }
  }
  return "";
}

std::vector<std::string> AnalysisSummary(const Project& project, const NameTables& t) {
  std::vector<std::string> lines;
  lines.push_back("Analysis of " + project.Spec.FileName + " complete:");
  auto counted = [](const auto& r) { return r.RefCount != 0; };
  // A procedure is live when code references it or the call passes reached it.
  int procedures = CountOf(t.ProcedureTable), dead = 0;
  for (int p = 1; p <= procedures; ++p)
    if (t.ProcedureTable[p].Referenced == 0 &&
        (p >= static_cast<int>(t.ProcedureEntryFlags.size()) || t.ProcedureEntryFlags[p] == 0))
      ++dead;
  if (procedures > 0)
    lines.push_back("  Procedures: " + FormatThousands(procedures) + ", unreferenced " + FormatThousands(dead));
  CountVerdicts(lines, "Variables", t.VariableTable, counted);
  CountVerdicts(lines, "Constants", t.ConstantTable, counted);
  CountVerdicts(lines, "Declares", t.DeclareTable, counted);
  CountVerdicts(lines, "Types", t.TypeDefTable, counted);
  CountVerdicts(lines, "Enums", t.EnumTable, counted);
  CountVerdicts(lines, "Events", t.EventTable, counted);
  CountVerdicts(lines, "Local variables", t.LocalVariableTable, counted);
  CountVerdicts(lines, "Local constants", t.LocalConstantTable, counted);
  CountVerdicts(lines, "Labels", t.LabelTable, counted);
  const int unresolved = CountOf(t.UnresolvedTable);
  if (unresolved > 0) lines.push_back("  Unresolved names: " + FormatThousands(unresolved));
  return lines;
}

}  // namespace tlx
