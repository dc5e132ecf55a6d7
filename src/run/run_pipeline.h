// The run of one project: the checks, the analysis passes in their order,
// what the person asked for afterwards, and the end of the run.
//
// ProcessProject is called once a project has been read (GetVBProject):
// by the /P command line, once per project by batch runs, and by the main
// window's Analyze command. It refuses a project without code files and a
// Temp directory that is the project's own directory, runs AnalyzeProject,
// works out the output paths (report, new project, new executable) and the
// VB version the new project is generated for, and then, in an unattended
// run, follows the BatchMode bits: bit 1 the report, bit 2 the new project.
// An interactive run hides the main window while it runs and, after the
// analysis, shows the Generate dialog (app/generate_form.h) until the
// person chooses Done: a report (shown in the viewer when LoadViewer is
// set) or the optimised copy, as often as asked, each with a clear
// AbortFlag. A minimized dialog waits in the task bar with the main window
// until it is restored. The end of the run closes the Status window and
// shows the main window again.
// The end of the run always happens, after a failed analysis too. Other
// errors go to the error trap as "BoogaBoogaBooga"; in an unattended run an
// out-of-memory error instead clears the main window's list and leaves the
// line "Batch list too long for listbox; cleared".
//
// AnalyzeProject runs the passes in this order, testing AbortFlag after
// each (a set flag ends it with false):
//
//   ReadProject and the sorted name tables          AComplete  20%
//   the six declaration-evaluation passes                      21% .. 27%
//   FindProcedureCalls                                         35%
//   ReadRoutines with the statement analyser                   99%
//   ResolveFileReferences, and ResolveReferences
//   for projects of VB4 and later (object and reference
//   libraries without a loaded description count as used)     100%
//
// Each pass runs under the error trap as "AnalyzeProject": Retry runs the
// pass again, Ignore goes on with the next one, Abort ends the analysis.
//
// CheckNewProjectDir decides whether a new project may be written to a
// path: never into the project's own directory, the directory of any of
// its files, or the Temp directory while it holds text copies of binary
// files. Whether existing files there may be overwritten is asked by the
// new project writer, for every file of the copy at once.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// The paths and choices of one run, worked out after the analysis.
struct RunPlan {
  std::string ReportPath;      // Report directory, BaseName, ".", RepExt
  std::string NewProjectPath;  // NewProject directory and the project's file name
  std::string NewExePath;      // NewEXE directory and the executable's name
  int TargetVersion = 6;       // 3 VB3, 4 VB4 16-bit, 5 VB4 32-bit, 6 VB5 and VB6
  int SettingsSet = 2;         // 1 the 16-bit settings, 2 the 32-bit ones
  // The date and time (local) the copy's annotations give; none: when the
  // copy is written.
  std::optional<std::tm> StampTime;
};

// The analysis passes; true when all ran and no abort was asked for.
bool AnalyzeProject(App& app, Host& host, Project& project, NameTables& tables);

// The run of one read project (see above). tables receives the analysis.
// True when the analysis ran to its end and every output the run was to
// write was written; false when nothing was analysed, the run was aborted or
// a step failed (each failure has been said, with NoStop as a notice).
bool ProcessProject(App& app, Host& host, Project& project, NameTables& tables);

// Reads the project file at path as the current project (its directory
// becomes the Project directory option) and, when it was read, tells
// on_read and runs it. True when it was read and its run succeeded.
bool RunProjectFile(App& app, Host& host, const std::string& path, bool show_progress,
                    const std::function<void(const Project&)>& on_read = {});

// The plan of a run of project with the current options (which it may
// change: a VB4 project with custom controls sets VB4Bits to 4).
RunPlan PlanRun(App& app, const Project& project);

// Whether code may be written to the new project path (see above). Shows
// the refusal (unless NoStop) and returns false; on success the NewProject
// directory option becomes the path's directory.
bool CheckNewProjectDir(App& app, Host& host, const Project& project, const std::string& path);

// The code step: the optimised copy of the analysed project at the plan's
// new project path. CheckNewProjectDir, the new project file and the paths
// of the copy (CreateNP), every code file rewritten (RewriteCode), and the
// project file written again when the rewrite switched off a module it
// names. Every file is staged first and all take their places together,
// the project file last: a copy that fails or is aborted half way changes
// nothing in the new project directory. True when the copy was written;
// false, having said why, otherwise.
bool GenerateCode(App& app, Host& host, Project& project, const NameTables& tables, const RunPlan& plan);

// An output path as the run records it (RunOutputs, BatchOutputs):
// absolute, with "." and ".." steps taken.
std::string NormalOutputPath(const std::string& path);

// The file of the project (the project file, a listed file or a form's
// companion) that path names, by any spelling or link; "" when none. No
// output of a run ever takes the place of one of them.
std::string ProjectFileAt(const Project& project, const std::string& path);

// Lines telling the person the outcome of an analysis: the items of each
// kind and how many of them are unreferenced.
std::vector<std::string> AnalysisSummary(const Project& project, const NameTables& tables);

}  // namespace tlx
