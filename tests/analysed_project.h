// A project of this source tree analysed as an unattended run of the program
// analyses it: the program's start-up has run with the build directory as
// the program's directory (where the data files are) and an empty options
// file, and then the whole analysis. Also the fixed moment the report tests
// date their reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/command_line.h"
#include "run/run_pipeline.h"
#include "run/startup.h"
#include "platform/single_instance.h"
#include "project/project_reader.h"
#include "project_fixture.h"
#include "resolve/analysis_mode.h"

namespace tlx::test {

// 11 December 1998, 8:15 in the evening, local time.
inline std::time_t EveningOf11Dec98() {
  std::tm t{};
  t.tm_year = 98;
  t.tm_mon = 11;
  t.tm_mday = 11;
  t.tm_hour = 20;
  t.tm_min = 15;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// The local time the report tests give each file of the sample project, by
// name: the project file 10 December 1998, 11:00; the others earlier.
inline std::time_t SampleFileTime(const std::string& name) {
  struct Dated {
    const char* name;
    int month, day, hour, minute;
  };
  constexpr Dated kDates[] = {{"frmMain.frm", 12, 1, 9, 0},      {"frmAbout.frm", 11, 20, 14, 30},
                              {"modUtil.bas", 12, 5, 10, 0},     {"clsCounter.cls", 12, 8, 16, 45},
                              {"Sample.vbp", 12, 10, 11, 0}};
  std::tm t{};
  t.tm_year = 98;
  t.tm_isdst = -1;
  for (const Dated& d : kDates)
    if (name == d.name) {
      t.tm_mon = d.month - 1;
      t.tm_mday = d.day;
      t.tm_hour = d.hour;
      t.tm_min = d.minute;
    }
  return std::mktime(&t);
}

class AnalysedProjectFixture : public ProjectFixture {
 protected:
  InstanceLock lock;

  // The program's own start-up, with an empty options file of the test's.
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    app.machine.ProgramDir = std::string(TLX_BINARY_DIR) + "/";
    const std::string ini = dir / "options.ini";
    WriteFile(ini, "");
    app.command_line = ParseCommandLine({"--ini", ini});
    ASSERT_TRUE(StartUp(app, host, lock));
    app.Unattended = true;
  }
  void TearDown() override { ReleaseInstanceLock(lock); }

  // Reads and analyses the project at this path of the source tree.
  void Analyse(const std::string& vbp) { AnalyseAt(SourcePath(vbp)); }

  // Reads and analyses the project file at this path.
  void AnalyseAt(const std::string& path) {
    project.Spec.Path = path;
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    SelectAnalysisMode(app.options, project);
    ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  }
};

}  // namespace tlx::test
