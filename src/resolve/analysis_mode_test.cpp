/*
 * Checks that SelectAnalysisMode sets ServerMode from the choice and the project type, and that
 * both label forms follow from it. It also checks that a default Project counts as an Exe.
 */
#include "resolve/analysis_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace tlx {
namespace {

constexpr const char* kServerLong =
    " Mode (Externally accessible items are handled as referenced)";
constexpr const char* kServerShort = " Mode (Externally usable stuff = referenced)";
constexpr const char* kStandard = " Mode (Internal References Only)";

TEST(AnalysisMode, ModeAndLabelsByChoiceAndProjectType) {
  struct Case {
    int choice;
    int project_type;  // 1 Exe, 2 OleExe, 3 OleDll, 4 Control
    bool server;
    std::string long_label, short_label;
  };
  const std::string auto_server = std::string("Mode: AutoSelect Server");
  const std::string auto_standard = std::string("Mode: AutoSelect Standard");
  // AutoSelect turns Server on for every type other than 1 (2, 3 and 4). Standard and Server
  // ignore the type, so Server with an Exe still gives the Server labels.
  const Case cases[] = {
      {ModeAutoSelect, 1, false, auto_standard + kStandard, auto_standard + kStandard},
      {ModeAutoSelect, 2, true, auto_server + kServerLong, auto_server + kServerShort},
      {ModeAutoSelect, 3, true, auto_server + kServerLong, auto_server + kServerShort},
      {ModeAutoSelect, 4, true, auto_server + kServerLong, auto_server + kServerShort},
      {ModeStandard, 3, false, std::string("Mode: Standard") + kStandard,
       std::string("Mode: Standard") + kStandard},
      {ModeStandard, 1, false, std::string("Mode: Standard") + kStandard,
       std::string("Mode: Standard") + kStandard},
      {ModeServer, 1, true, std::string("Mode: Server") + kServerLong,
       std::string("Mode: Server") + kServerShort},
      {ModeServer, 4, true, std::string("Mode: Server") + kServerLong,
       std::string("Mode: Server") + kServerShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << c.choice << ", type " << c.project_type);
    Options options;
    options.AnalysisMode = c.choice;
    options.ServerMode = !c.server;  // the previous run's mode never carries over
    Project project;
    project.ProjectTypeIndex = c.project_type;
    SelectAnalysisMode(options, project);
    EXPECT_EQ(options.ServerMode, c.server);
    // The long and short labels differ only in Server mode; in Standard mode both read Internal
    // References Only.
    EXPECT_EQ(AnalysisModeLabel(options, true), c.long_label);
    EXPECT_EQ(AnalysisModeLabel(options, false), c.short_label);
  }
}

TEST(AnalysisMode, AProjectWithoutTypeLineIsAnExe) {
  Options options;  // AutoSelect by default
  // This passes only if a default Project has ProjectTypeIndex 1, because AutoSelect turns Server
  // on for any other value, 0 included.
  Project project;  // as the reader leaves a project without a Type line
  SelectAnalysisMode(options, project);
  EXPECT_FALSE(options.ServerMode);
}

}  // namespace
}  // namespace tlx
