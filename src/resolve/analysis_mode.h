// Analysis modes.
//
// A project that is a component (an ActiveX executable, an ActiveX library
// or a control) is used from outside: programs the analysis never sees call
// its public members. In Server mode everything such a project exposes
// counts as referenced; in Standard mode only references found inside the
// project count.
//
// The person chooses the mode with Options::AnalysisMode (0 AutoSelect,
// 1 Standard, 2 Server) or lets AutoSelect choose it from the project type.
// The choice is kept in Options::ServerMode, the one flag every pass reads;
// SelectAnalysisMode sets it right before each project is analysed, and it
// is never read from or written to the options file.
#pragma once

#include <string>

#include "app/options.h"
#include "project/project.h"

namespace tlx {

// Values of Options::AnalysisMode.
enum AnalysisModeChoice { ModeAutoSelect = 0, ModeStandard = 1, ModeServer = 2 };

// Sets options.ServerMode: on for Server, off for Standard, and for
// AutoSelect on unless the project is an Exe (ProjectTypeIndex 1).
void SelectAnalysisMode(Options& options, const Project& project);

// The line naming the mode, for example
//   Mode: AutoSelect Server Mode (Externally accessible items are handled as referenced)
// The long form is the report header's; the short form, used beside the
// handled items, says "Externally usable stuff = referenced" instead.
std::string AnalysisModeLabel(const Options& options, bool long_form);

}  // namespace tlx
