/*
 * Turns the person's mode choice and the project type into the ServerMode flag, and builds the
 * mode label from that flag. AnalysisModeLabel reads ServerMode as it stands, so
 * SelectAnalysisMode must run first for the label to fit the project.
 */
#include "resolve/analysis_mode.h"

namespace tlx {

void SelectAnalysisMode(Options& options, const Project& project) {
  switch (options.AnalysisMode) {
    case ModeServer: options.ServerMode = true; break;
    case ModeStandard: options.ServerMode = false; break;
    // Any choice other than 1 or 2 acts as AutoSelect; only project type 1 turns Server mode off.
    default: options.ServerMode = project.ProjectTypeIndex != 1; break;
  }
}

std::string AnalysisModeLabel(const Options& options, bool long_form) {
  std::string word = options.ServerMode ? "Server" : "Standard";
  if (options.AnalysisMode == ModeAutoSelect) word = "AutoSelect " + word;
  std::string description = "Internal References Only";
  if (options.ServerMode)
    description = long_form ? "Externally accessible items are handled as referenced"
                            : "Externally usable stuff = referenced";
  return "Mode: " + word + " Mode (" + description + ")";
}

}  // namespace tlx
