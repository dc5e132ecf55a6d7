// Process-wide state: the facts recorded about the machine at start-up, the
// process flags, the vocabulary tables and the options. One App lives for
// the whole process and is passed by reference; nothing here is a hidden
// global, so a test can build as many as it needs.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/host.h"
#include "app/library_state.h"
#include "app/options.h"
#include "app/status.h"
#include "app/vocabulary.h"
#include "app/word_lists.h"

namespace tlx {

extern const char* const ProgramVersion;  // " 6.01.32", with the leading blank
extern const char* const ProgramName;     // "Trimlex Pro"

inline const std::string CrLf = "\r\n";
inline const std::string CrLf2 = "\r\n\r\n";
inline const std::string WhiteSpace = " \t";
constexpr int TabWidth = 8;

// What start-up records about the machine.
struct Machine {
  std::string ProgramDir;  // directory of the executable, with a trailing separator
  std::string StartDir;    // current directory at start, with a trailing separator
  std::string TempDir;     // TEMP (else TMPDIR, else /tmp), with a trailing separator
  std::string WindowsDir;  // of the Wine prefix; empty without one
  std::string SystemDir;   // of the Wine prefix, with a trailing separator; empty without one
  std::string DefaultPrinter;
  std::string SavedScreenSaveActive = "0";
  TwipsRect WorkArea{0, 0, 15360, 11520};
};

struct App {
  Machine machine;
  CommandLine command_line;
  Vocabulary vocabulary;
  Options options;
  StatusState status;
  WordLists words;  // the reserved-word and debug-statement lists
  LibraryLookupState library_lookup;  // the registry and vb.ini cache (library_state.h)
  OleLibraries ole;  // the ODF catalogue and the loaded object-library names (library_state.h)

  // The project being processed (empty between runs).
  std::string CurrentProjectFile;
  std::string CurrentProjectName;

  // The seconds of each pass of the last unattended run, by name, and the
  // longest stretch of the pass between two pauses; kept only with --timings.
  struct PassTiming {
    std::string Name;
    double Seconds = 0;
    double LongestStretch = 0;
  };
  std::vector<PassTiming> PassSeconds;

  // Outcome of the current project's run: a step failed (a report, an
  // export or a new project that was asked for and not written), and
  // whether the --export-json and --export-sarif files were written.
  bool RunFailed = false;
  bool ExportWritten = false;
  bool SarifWritten = false;

  // The files the current project's run wrote (its report, exports and new
  // project), and in a batch those the projects before it wrote, by
  // normal path: no copy of a batch replaces a file another project of the
  // batch wrote.
  std::vector<std::string> RunOutputs;
  std::unordered_set<std::string> BatchOutputs;
  // Called before the optimised copy is planned. A batch run in several
  // processes sets it to wait until every earlier project of the list has
  // finished and to take what they wrote into BatchOutputs, so that the
  // copies are made in list order, as in a batch run in one process.
  std::function<void()> BeforeCopy;

  bool AbortFlag = false;
  bool Unattended = false;
  bool InsideVBIDE = false;
  bool HelpAvailable = false;
  std::string HelpDir;
  int ExitStatus = 0;  // what the process returns

  std::FILE* ErrorLogHandle = nullptr;  // open between WriteErrorLog calls of one entry
};

}  // namespace tlx
