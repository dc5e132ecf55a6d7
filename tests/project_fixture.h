// The state one analysis works on, for tests: the run's App with its program
// directory in a fresh temporary directory, a scripted host, the project and
// its name tables.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/options.h"
#include "run/run_pipeline.h"
#include "app/scripted_host.h"
#include "app/word_lists.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "project/project_reader.h"
#include "test_support.h"

namespace tlx::test {

class ProjectFixture : public ::testing::Test {
 protected:
  TempDir dir;
  App app;
  ScriptedHost host;
  Project project;
  NameTables tables;

  void SetUp() override { app.machine.ProgramDir = dir.path() + "/"; }

  // The options as a missing options file leaves them.
  void ReadDefaultOptions() { GetPut_CFG(CfgMode::Read, dir / "none.ini", app.options, app.machine); }
};

// A whole analysis with the default options and the shipped reserved words.
class WholeAnalysisFixture : public ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.Yield = 0;
    app.options.Dirs[DirTemp] = dir.path() + "/";
    app.options.Files[FileReservedWords] = SourcePath("data/ResWords.lst");
    ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  }

  // Reads and analyses the project file at vbp.
  void Analyse(const std::string& vbp) {
    project.Spec.Path = vbp;
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  }
};

}  // namespace tlx::test
