/*
 * Tests the run pipeline on a copy of the sample project. The fixture points every output
 * directory into the test's temporary directory, copies the sample there, and can load it through
 * GetVBProject. Tests then call AnalyzeProject, ProcessProject, PlanRun or CheckNewProjectDir with
 * a ScriptedHost that records statuses, messages, notices, list lines and dialogs, and check those
 * records and the files on disk. Several tests subclass ScriptedHost to set AbortFlag, throw, or
 * answer differently at a chosen status, which stops a run at an exact pass or file.
 * InteractiveRunTest adds scripted Generate dialog answers for the interactive path.
 */
#include "run/run_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "app/vocabulary.h"
#include "project/project_reader.h"
#include "rewrite/code_generation.h"
#include "project_fixture.h"
#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

class RunPipelineTest : public test::ProjectFixture {
 protected:
  std::string work;  // a copy of the sample project

  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.Yield = 0;
    // Every output directory lies under the test's temporary directory, so no run writes beside
    // the sources; later tests build their expected paths, such as report/Sample.txt and
    // new/Sample.vbp, from these four settings.
    app.options.Dirs[DirTemp] = dir.path() + "/temp/";
    app.options.Dirs[DirReport] = dir.path() + "/report/";
    app.options.Dirs[DirNewProject] = dir.path() + "/new/";
    app.options.Dirs[DirNewEXE] = dir.path() + "/exe/";
    // The machine record takes the same temp path as the option, and the directory is created
    // before any run needs it.
    app.machine.TempDir = app.options.Dirs[DirTemp];
    fs::create_directories(app.options.Dirs[DirTemp]);
    work = dir.path() + "/sample";
    // A recursive copy lets tests that abort a rewrite, or point outputs at the project, check
    // that the sources are unchanged without touching the checked-in sample.
    fs::copy(test::SourcePath("examples/sample"), work, fs::copy_options::recursive);
  }

  // A fatal assertion inside a void helper only returns from the helper, so a failed load is
  // reported but the calling test body still goes on.
  void LoadSample() {
    project.Spec.Path = work + "/Sample.vbp";
    app.options.Dirs[DirProject] = work + "/";
    ASSERT_TRUE(GetVBProject(app, host, project, false));
  }

  // Keeps the host's recording order, so tests can check which status text came before which.
  std::vector<std::string> Statuses(StatusField field) const {
    std::vector<std::string> out;
    for (const auto& [f, text] : host.status)
      if (f == field) out.push_back(text);
    return out;
  }
};

TEST_F(RunPipelineTest, AnalysisRunsThePassesInOrderWithTheirPercentages) {
  LoadSample();
  ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  std::vector<std::string> overall = Statuses(StatusField::AComplete);
  // Each percentage is searched for from where the previous one was found, so each must come after
  // the one before; other values may lie between them. If "21%" came before "20%", the search for
  // "21%" would start past it and fail.
  const std::vector<std::string> milestones = {"0%",  "20%", "21%", "22%", "23%", "24%",
                                               "25%", "27%", "35%", "99%", "100%"};
  auto at = overall.begin();
  for (const std::string& m : milestones) {
    at = std::find(at, overall.end(), m);
    ASSERT_NE(at, overall.end()) << m << " missing or out of order";
  }
  std::vector<std::string> actions = Statuses(StatusField::Action);
  // rfind(text, 0) == 0 is a prefix test; a text that never appears gives actions.end(), which
  // compares after every found position.
  auto first = [&](std::string_view text) {
    return std::find_if(actions.begin(), actions.end(), [&](const std::string& a) { return a.rfind(text, 0) == 0; });
  };
  const char* order[] = {"Extracting", "Sorting Name Tables", "Evaluating", "Finding Procedure Calls",
                         "Reading Procedures", "Resolving File References", "Resolving References"};
  // Each pass's first Action must come before the next pass's first. A missing last pass would
  // give end() and still pass this check, which is why the next line checks for it.
  for (std::size_t k = 1; k < std::size(order); ++k) EXPECT_LT(first(order[k - 1]), first(order[k])) << order[k];
  EXPECT_NE(first("Resolving References"), actions.end());
  // Every procedure of the sample ends with a verdict: reached or not.
  EXPECT_EQ(tables.ProcedureEntryFlags.size(), tables.ProcedureTable.size());
  // Nothing is known of the names its reference library holds: it counts as used.
  ASSERT_EQ(project.ReferenceCount, 1);
  // Library entries are indexed from 1 up to ReferenceCount.
  EXPECT_TRUE(project.ReferenceLibraries[1].Used);
  // The code texts the passes shared are kept for the report of the run.
  EXPECT_FALSE(KeptCodeText(project, 1).empty());
}

TEST_F(RunPipelineTest, AnAbortEndsTheAnalysis) {
  LoadSample();
  host.status.clear();
  // Records statuses as ScriptedHost does and sets the app's AbortFlag as soon as an Action status
  // beginning with "Evaluating" arrives, so the abort lands inside that pass.
  struct AbortingHost : ScriptedHost {
    App* app = nullptr;
    void SetStatus(StatusField field, const std::string& text) override {
      ScriptedHost::SetStatus(field, text);
      if (field == StatusField::Action && text.rfind("Evaluating", 0) == 0) app->AbortFlag = true;
    }
  } aborting;
  aborting.app = &app;
  EXPECT_FALSE(AnalyzeProject(app, aborting, project, tables));
  for (const auto& [field, text] : aborting.status)
    EXPECT_NE(text.rfind("Finding Procedure Calls", 0), 0u) << "no pass runs after an abort";
}

// Bit 1 of BatchMode asks for the report and bit 2 for the new project; mode 3 makes both. The
// list lines and the files on disk show which outputs each case made.
TEST_F(RunPipelineTest, UnattendedRunsFollowTheBatchModeBits) {
  LoadSample();
  app.Unattended = true;
  struct Case {
    int mode;
    bool report, code;
  };
  for (Case c : {Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    SCOPED_TRACE(c.mode);
    // Cleared per case so that said only sees this case's lines.
    host.project_list.clear();
    app.options.BatchMode = c.mode;
    EXPECT_TRUE(ProcessProject(app, host, project, tables));
    EXPECT_TRUE(project.CodeTexts.empty()) << "the code texts are let go when the run ends";
    auto said = [&](std::string_view text) {
      return std::any_of(host.project_list.begin(), host.project_list.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(said("Analysis of Sample.vbp complete:"));
    const std::string report = dir.path() + "/report/Sample.txt";
    EXPECT_EQ(said(report + " report file created."), c.report);
    EXPECT_EQ(FileExists(report), c.report);
    // Outputs are removed after each case so that a later case that must not write them cannot
    // pass on files left by an earlier one.
    DeleteIfExists(report);
    const std::string copy = dir.path() + "/new/Sample.vbp";
    EXPECT_EQ(said(copy + " new project created."), c.code);
    EXPECT_EQ(FileExists(copy), c.code);
    EXPECT_EQ(FileExists(dir.path() + "/new/modUtil.bas"), c.code);
    fs::remove_all(dir.path() + "/new");
  }
}

// The code step of an unattended run: a copy that is aborted half way is
// deleted again and the run fails; a finished one stays in place, also
// when the development environment was to be driven, which this version
// cannot do yet.
TEST_F(RunPipelineTest, TheCopyOfAnUnattendedRun) {
  LoadSample();
  app.Unattended = true;
  app.options.BatchMode = 2;
  // Tracks whether the latest Action is "Rewriting Code" and aborts when a File status for
  // frmMain.frm arrives during it, which stops the copy partway through.
  struct AbortingHost : ScriptedHost {
    App* app = nullptr;
    bool rewriting = false;
    void SetStatus(StatusField field, const std::string& text) override {
      ScriptedHost::SetStatus(field, text);
      if (field == StatusField::Action) rewriting = text == "Rewriting Code";
      if (rewriting && field == StatusField::File && text.rfind("frmMain.frm", 0) == 0) app->AbortFlag = true;
    }
  } aborting;
  aborting.app = &app;
  // Read before the run so the last check of the aborted half can show the project's own files
  // were left as they were.
  const std::string sources = test::ReadFile(work + "/modUtil.bas") + test::ReadFile(work + "/Sample.vbp");
  app.options.OneGlobal = 1;  // switched off for the copy, and back after it
  EXPECT_FALSE(ProcessProject(app, aborting, project, tables));
  EXPECT_TRUE(project.CodeTexts.empty()) << "an aborted run lets the code texts go too";
  EXPECT_EQ(app.options.OneGlobal, 1);
  EXPECT_TRUE(aborting.rewriting);
  // The new project directory is kept, but everything written to it was removed.
  ASSERT_TRUE(fs::is_directory(dir.path() + "/new"));
  EXPECT_TRUE(fs::is_empty(dir.path() + "/new"));
  EXPECT_EQ(test::ReadFile(work + "/modUtil.bas") + test::ReadFile(work + "/Sample.vbp"), sources);

  // The second run uses the plain host and finishes; its list must hold this exact line, and the
  // copy stays in the new directory.
  app.options.VBInteraction = 3;
  FillVocabulary(app.vocabulary);
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  const std::string line = "Driving the development environment (VBInteraction \"Compile Project\") is not "
                           "available in this version yet; the new project stays in " + dir.path() + "/new.";
  EXPECT_NE(std::find(host.project_list.begin(), host.project_list.end(), line), host.project_list.end());
  EXPECT_TRUE(FileExists(dir.path() + "/new/Sample.vbp"));
}

// Consolidation and substring matching are not applied by this version:
// the copy is made without them, says so once, and names no module of
// theirs in its project file; the options themselves stay as they were.
TEST_F(RunPipelineTest, TheCopyLeavesOutWhatThisVersionCannotDo) {
  LoadSample();
  app.Unattended = true;
  app.options.BatchMode = 2;
  app.options.OneGlobal = app.options.StringMatching = 1;
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  EXPECT_EQ(app.options.OneGlobal, 1);
  EXPECT_EQ(app.options.StringMatching, 1);
  const std::string vbp = test::ReadFile(dir.path() + "/new/Sample.vbp");
  // The module names come from a default CodeGeneration, so the check follows whatever names it
  // uses.
  EXPECT_EQ(vbp.find(CodeGeneration{}.GlobalModuleName), std::string::npos);
  EXPECT_EQ(vbp.find(CodeGeneration{}.StringModuleName), std::string::npos);
  EXPECT_NE(vbp.find("Module=modUtil"), std::string::npos);
  // A single notice must name both options, and only once, not once per option.
  const auto said = std::count_if(host.notices.begin(), host.notices.end(), [](const std::string& n) {
    return n.find("OneGlobal") != std::string::npos && n.find("StringMatching") != std::string::npos;
  });
  EXPECT_EQ(said, 1);
}

// A batch's list of outcomes that no longer fits is cleared and the run
// goes on to its end, without asking.
TEST_F(RunPipelineTest, AnUnattendedRunOutOfMemoryClearsTheList) {
  LoadSample();
  app.Unattended = true;
  app.options.BatchMode = 0;
  // Throws bad_alloc once, when a line is added while the list already holds two. full is cleared
  // first so that the clearing line that follows can be added.
  struct FullListHost : ScriptedHost {
    bool full = true;
    void AddProjectListLine(const std::string& line) override {
      if (full && project_list.size() >= 2) {
        full = false;
        throw std::bad_alloc();
      }
      ScriptedHost::AddProjectListLine(line);
    }
  } full;
  // Two earlier lines make the first line this run adds hit the limit.
  full.project_list = {"earlier.vbp", "other.vbp"};
  ProcessProject(app, full, project, tables);
  // The streamed text is only built when the check fails, that is, when a message exists.
  EXPECT_TRUE(full.messages.empty()) << full.messages[0].Text;
  // The earlier lines are dropped along with the rest, and AbortFlag stays clear, so the run was
  // not stopped.
  EXPECT_EQ(full.project_list, std::vector<std::string>{"Batch list too long for listbox; cleared"});
  EXPECT_FALSE(app.AbortFlag);
}

TEST_F(RunPipelineTest, RunsThatCannotStartStopBeforeTheAnalysis) {
  app.options.ErrorBeep = 1;
  // Empty.vbp is handed to ProcessProject without a prior load.
  project.Spec.Path = work + "/Empty.vbp";
  EXPECT_FALSE(ProcessProject(app, host, project, tables));  // no code files
  EXPECT_EQ(host.beeps, 1);
  // No status was set, so no pass started.
  EXPECT_TRUE(host.status.empty());
  EXPECT_TRUE(host.notices.empty()) << "interactively the beep says it";
  app.Unattended = true;
  EXPECT_FALSE(ProcessProject(app, host, project, tables));
  EXPECT_EQ(host.notices, std::vector<std::string>{work + "/Empty.vbp lists no code files: nothing was analysed."});
  app.Unattended = false;
  host.notices.clear();

  LoadSample();
  // The temp directory is the project's own directory, which the run refuses.
  app.options.Dirs[DirTemp] = work + "/";
  EXPECT_FALSE(ProcessProject(app, host, project, tables));
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string refusal =
      "The temp directory is currently set to this project's directory. Please reset it to a different one.";
  EXPECT_EQ(host.messages[0].Text, refusal);
  EXPECT_TRUE(Statuses(StatusField::Action).empty());
  // NoStop asks nothing but still says why the run stopped.
  app.options.NoStop = 1;
  EXPECT_FALSE(ProcessProject(app, host, project, tables));
  // With NoStop no new message box appears; the same reason goes to the notices, with the
  // directory in parentheses.
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.notices, std::vector<std::string>{refusal + " (" + work + ")"});
}

TEST_F(RunPipelineTest, PlanFollowsTheProjectVersion) {
  LoadSample();
  struct Case {
    int version, custom_controls, vb4_bits;
    int target, set, bits_after;
  };
  // Version 3 plans target 3 and version 5 plans target 6. Version 4 with VB4Bits 5 and no custom
  // controls plans target 5 and settings set 2. With one custom control it plans target 4 and set
  // 1 instead, and VB4Bits is changed to 4.
  const Case cases[] = {
      {3, 0, 5, 3, 1, 5}, {4, 0, 5, 5, 2, 5}, {4, 0, 4, 4, 1, 4}, {4, 1, 5, 4, 1, 4}, {5, 0, 5, 6, 2, 5},
  };
  for (const Case& c : cases) {
    // Packs the three inputs into one trace number: 415 is version 4, one custom control and
    // VB4Bits 5.
    SCOPED_TRACE(c.version * 100 + c.custom_controls * 10 + c.vb4_bits);
    project.Version = c.version;
    project.CustomControlCount = c.custom_controls;
    app.options.VB4Bits = c.vb4_bits;
    RunPlan plan = PlanRun(app, project);
    EXPECT_EQ(plan.TargetVersion, c.target);
    EXPECT_EQ(plan.SettingsSet, c.set);
    EXPECT_EQ(app.options.VB4Bits, c.bits_after);
  }
  project.Version = 5;
  // The expected path shows that "$Project" stands for the project's directory and that RepExt
  // supplies the extension.
  app.options.Dirs[DirReport] = "$Project/reports/";
  app.options.RepExt = "rpt";
  RunPlan plan = PlanRun(app, project);
  EXPECT_EQ(plan.ReportPath, work + "/reports/Sample.rpt");
  EXPECT_EQ(plan.NewProjectPath, dir.path() + "/new/Sample.vbp");
  // The new executable keeps the file name of ExePath[2] but lies in the Exe directory.
  EXPECT_EQ(plan.NewExePath, dir.path() + "/exe/" + fs::path(project.ExePath[2]).filename().string());
}

TEST_F(RunPipelineTest, NewProjectDirectoriesThatWouldHarmTheSourcesAreRefused) {
  LoadSample();
  fs::create_directories(work + "/sub");
  const std::string again = "\r\n\r\nPlease specify a different directory.";
  struct Case {
    std::string path;
    std::string message;  // empty: accepted
  };
  // A bare file name gets a request for a directory. The project's own directory would overwrite
  // sources. A directory reached through sub/.. that holds a project file is refused, naming that
  // file. The configured new directory is accepted.
  const Case cases[] = {
      {"Sample.vbp", "Please specify a directory for the new project."},
      {work + "/Sample.vbp", "Rewriting project in " + work + " would overwrite original source files." + again},
      {work + "/sub/../Other.vbp", "Project file \"frmAbout.frm\" is located in " + work + "/sub/.." + again},
      {dir.path() + "/new/Sample.vbp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host.messages.clear();
    bool accepted = CheckNewProjectDir(app, host, project, c.path);
    EXPECT_EQ(accepted, c.message.empty());
    if (c.message.empty()) {
      EXPECT_TRUE(host.messages.empty());
      // An accepted path stores its directory, with a trailing slash, as the NewProject option.
      EXPECT_EQ(app.options.Dirs[DirNewProject], dir.path() + "/new/");
    } else {
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].Text, c.message);
    }
  }

  // The temp directory while it holds text copies of binary files.
  project.BinaryFileCount = 1;
  // With binary files present and BinaryFiles at 0, the message shows the temp directory will hold
  // text copies, so a new project there is refused.
  app.options.BinaryFiles = 0;
  host.messages.clear();
  EXPECT_FALSE(CheckNewProjectDir(app, host, project, app.options.Dirs[DirTemp] + "Sample.vbp"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, dir.path() + "/temp is currently set as the temp directory, which will be used "
                                                "for ASCII copies of binary project files." + again);
  // Also when the option names it through the project's directory.
  app.options.Dirs[DirTemp] = "$Project/copies/";
  host.messages.clear();
  EXPECT_FALSE(CheckNewProjectDir(app, host, project, work + "/copies/Sample.vbp"));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].Text, work + "/copies is currently set as the temp directory, which will be used "
                                          "for ASCII copies of binary project files." + again);
  project.BinaryFileCount = 0;

  // An existing project file is asked about by the new project writer, with
  // every other file of the copy (new_project_test.cpp): not here.
  fs::create_directories(dir.path() + "/new");
  test::WriteFile(dir.path() + "/new/Sample.vbp", "");
  host.messages.clear();
  EXPECT_TRUE(CheckNewProjectDir(app, host, project, dir.path() + "/new/Sample.vbp"));
  EXPECT_TRUE(host.messages.empty());

  // NoStop refuses without asking, and says why.
  app.options.NoStop = 1;
  host.messages.clear();
  EXPECT_FALSE(CheckNewProjectDir(app, host, project, work + "/Sample.vbp"));
  // Nothing is asked; the notice holds only the first sentence of the refusal, without the request
  // for another directory.
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.notices,
            std::vector<std::string>{"Rewriting project in " + work + " would overwrite original source files."});
}

// --- The interactive run: the Generate dialog until Done ---------------

class InteractiveRunTest : public RunPipelineTest {
 protected:
  void SetUp() override {
    RunPipelineTest::SetUp();
    LoadSample();
    // Makes a written report also go to the host to be shown, which AReportThenTheCopyThenDone
    // checks.
    app.options.LoadViewer = 1;
  }
};

TEST_F(InteractiveRunTest, AVb6ProjectIsOfferedVb6) {
  project.Vb6 = true;
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  ASSERT_EQ(host.generate_forms.size(), 1u);
  // Compare the non-Vb6 default in the next test: the target is 6 in both, but only here is
  // TargetVb6 set.
  EXPECT_EQ(host.generate_forms[0].TargetVersion, 6);
  EXPECT_TRUE(host.generate_forms[0].TargetVb6);
}

TEST_F(InteractiveRunTest, DoneAtOnceWritesNothingAndBringsTheMainWindowBack) {
  // No answer is scripted, so the first dialog ends with Done and nothing is written.
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  ASSERT_EQ(host.generate_forms.size(), 1u);
  const GenerateForm& form = host.generate_forms[0];
  EXPECT_EQ(form.Page, 0);
  EXPECT_EQ(form.PageText[0], dir.path() + "/report/Sample.txt");
  EXPECT_EQ(form.PageText[1], dir.path() + "/new/Sample.vbp");
  EXPECT_EQ(form.ExePath, dir.path() + "/exe/" + fs::path(project.ExePath[2]).filename().string());
  EXPECT_EQ(form.TargetVersion, 6);
  EXPECT_FALSE(form.TargetVb6);
  EXPECT_EQ(form.Info.rfind("Trimlex Pro has completed its analysis (elapsed time = ", 0), 0u) << form.Info;
  EXPECT_EQ(form.Info.back(), '.');
  EXPECT_EQ(host.generate_closes, 1);
  // The main window is hidden while the dialog is up and shown normally once at the end.
  EXPECT_EQ(host.main_window_shows, (std::vector<MainWindowShow>{MainWindowShow::Hidden, MainWindowShow::Normal}));
  ASSERT_FALSE(host.busy_pointers.empty());
  EXPECT_FALSE(host.busy_pointers.back());
  EXPECT_FALSE(app.status.Visible);
  EXPECT_FALSE(fs::exists(dir.path() + "/report"));
  EXPECT_FALSE(fs::exists(dir.path() + "/new"));
  EXPECT_TRUE(host.shown_reports.empty());
}

// Each action takes its paths from the form as the person left it, the
// form is kept from round to round, and the dialog comes back until Done.
TEST_F(InteractiveRunTest, AReportThenTheCopyThenDone) {
  const std::string report = dir.path() + "/mine/Report.txt";
  const std::string copy = dir.path() + "/copy/Sample.vbp";
  // Each answer pairs a choice with an edit applied to the form before it is returned; once the
  // answers run out, the dialog ends with Done.
  host.generate_answers.push_back({GenerateChoice::Reports, [&](GenerateForm& f) { f.PageText[0] = report; }});
  host.generate_answers.push_back({GenerateChoice::Code, [&](GenerateForm& f) {
                                     f.Page = 1;
                                     f.PageText[1] = copy;
                                     f.TargetVersion = 5;
                                   }});
  fs::create_directories(dir.path() + "/mine");
  fs::create_directories(dir.path() + "/copy");
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  // One dialog per answer plus the final Done round; each later form shows the edits of the round
  // before, so the form carries over between rounds.
  ASSERT_EQ(host.generate_forms.size(), 3u);
  EXPECT_EQ(host.generate_forms[1].PageText[0], report);
  EXPECT_EQ(host.generate_forms[2].PageText[1], copy);
  EXPECT_EQ(host.generate_forms[2].Page, 1);
  EXPECT_TRUE(FileExists(report));
  EXPECT_EQ(host.shown_reports, (std::vector<std::pair<std::string, bool>>{{report, true}}));
  EXPECT_TRUE(FileExists(copy));
  EXPECT_TRUE(FileExists(dir.path() + "/copy/modUtil.bas"));
  // The default report path was not used, because the first answer replaced it.
  EXPECT_FALSE(FileExists(dir.path() + "/report/Sample.txt"));
  EXPECT_EQ(host.generate_closes, 1);
  // The run's NewProject directory option is put back at its end.
  EXPECT_EQ(app.options.Dirs[DirNewProject], dir.path() + "/new/");

  // Without LoadViewer the report is only written.
  app.options.LoadViewer = 0;
  host.shown_reports.clear();
  fs::create_directories(dir.path() + "/report");
  // An empty edit leaves the form as it is, so the default report path is used.
  host.generate_answers.push_back({GenerateChoice::Reports, {}});
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  EXPECT_TRUE(FileExists(dir.path() + "/report/Sample.txt"));
  EXPECT_TRUE(host.shown_reports.empty());
}

// A step that fails says why and the dialog comes back; nothing of the
// project is touched.
TEST_F(InteractiveRunTest, AFailingStepLeavesTheDialogOpen) {
  const std::string form_file = work + "/frmMain.frm";
  const std::string before = test::ReadFile(form_file);
  // The first round points the report at a project file and the second points the copy into the
  // project directory; each is refused with a message, and the dialog comes back each time.
  host.generate_answers.push_back({GenerateChoice::Reports, [&](GenerateForm& f) { f.PageText[0] = form_file; }});
  host.generate_answers.push_back({GenerateChoice::Code, [&](GenerateForm& f) { f.PageText[1] = work + "/Sample.vbp"; }});
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  EXPECT_EQ(host.generate_forms.size(), 3u);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].Text, "The report would replace " + form_file + ", a file of the project: " + form_file +
                                       " was not written.");
  EXPECT_EQ(host.messages[0].Title, "Whoops!");
  EXPECT_EQ(host.messages[1].Text, "Rewriting project in " + work +
                                       " would overwrite original source files.\r\n\r\nPlease specify a different "
                                       "directory.");
  // The form file reads back unchanged.
  EXPECT_EQ(test::ReadFile(form_file), before);
  EXPECT_TRUE(host.shown_reports.empty());
}

// An abort stops only the step it interrupted: the dialog comes back with a
// clear AbortFlag. An abort chosen in the error trap unloads the dialog and
// ends the run.
TEST_F(InteractiveRunTest, AnAbortEndsTheStepOrTheRun) {
  struct AbortingHost : ScriptedHost {
    App* app = nullptr;
    std::vector<bool> abort_flag_when_asked;
    void SetStatus(StatusField field, const std::string& text) override {
      ScriptedHost::SetStatus(field, text);
      if (field == StatusField::Action && text == "Rewriting Code") app->AbortFlag = true;
    }
    // Records AbortFlag at each dialog round before answering.
    GenerateChoice AskGenerate(App& a, GenerateForm& form) override {
      abort_flag_when_asked.push_back(a.AbortFlag);
      return ScriptedHost::AskGenerate(a, form);
    }
  } aborting;
  aborting.app = &app;
  aborting.generate_answers.push_back({GenerateChoice::Code, {}});
  EXPECT_TRUE(ProcessProject(app, aborting, project, tables));
  // Two rounds, both with a clear flag: the aborted Code step cleared it before the dialog came
  // back, and the second round ends with Done.
  EXPECT_EQ(aborting.abort_flag_when_asked, (std::vector<bool>{false, false}));
  EXPECT_FALSE(FileExists(dir.path() + "/new/Sample.vbp"));

  // Shows the dialog once and then throws a RunTimeError, which goes to the error trap; the
  // scripted Abort answer to the trap's message ends the run.
  struct FailingHost : ScriptedHost {
    GenerateChoice AskGenerate(App& a, GenerateForm& form) override {
      ScriptedHost::AskGenerate(a, form);
      throw RunTimeError(5, "Invalid procedure call");
    }
  } failing;
  failing.message_answers = {MsgResult::Abort};
  EXPECT_FALSE(ProcessProject(app, failing, project, tables));
  EXPECT_EQ(failing.generate_forms.size(), 1u);
  EXPECT_EQ(failing.generate_closes, 1);
  ASSERT_EQ(failing.messages.size(), 1u);
  EXPECT_NE(failing.messages[0].Text.find("BoogaBoogaBooga"), std::string::npos) << failing.messages[0].Text;
  // Even an abort from the trap closes the dialog once, leaves the main window normal and hides
  // the status.
  EXPECT_EQ(failing.main_window_shows.back(), MainWindowShow::Normal);
  EXPECT_FALSE(app.status.Visible);
}

// A minimized dialog waits with the main window minimized beside it until
// it is restored, then shows again as it was.
TEST_F(InteractiveRunTest, AMinimizedDialogWaitsUntilRestored) {
  host.generate_answers.push_back({GenerateChoice::Minimized, [](GenerateForm& f) { f.Page = 1; }});
  // The host counts this down while reporting the dialog as minimized; the run pauses 100 per
  // poll, so three polls give three pauses.
  host.generate_minimized_polls = 3;
  EXPECT_TRUE(ProcessProject(app, host, project, tables));
  ASSERT_EQ(host.generate_forms.size(), 2u);
  EXPECT_EQ(host.generate_forms[1].Page, 1);
  EXPECT_EQ(host.main_window_shows, (std::vector<MainWindowShow>{MainWindowShow::Hidden, MainWindowShow::Minimized,
                                                                 MainWindowShow::Hidden, MainWindowShow::Normal}));
  EXPECT_EQ(std::count(host.pauses.begin(), host.pauses.end(), 100), 3);
  EXPECT_EQ(host.generate_minimized_polls, 0);
}

}  // namespace

}  // namespace tlx
