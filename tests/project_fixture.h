// The state one analysis works on, for tests: the run's App with its program
// directory in a fresh temporary directory, a scripted host, the project and
// its name tables.
#pragma once

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/options.h"
#include "app/scripted_host.h"
#include "extract/name_tables.h"
#include "project/project.h"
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

}  // namespace tlx::test
