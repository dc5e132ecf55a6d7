// The command line: the program's switches (/INI, /HP, /NOS, /REP, /COD, /P,
// /L, /KILLALL), their GNU-style long forms, --registry, which names a
// registry export file to read besides the Wine prefix's registry,
// --export-json and --export-sarif, which name files for the items of a /P
// run's analysis, --why and --why-all, which explain its verdicts, and
// --jobs, the number of processes a /L batch runs its projects in.
//
// A switch is recognised only as a whole word, case-insensitively, so a path
// such as /home/me/projects/all.lst is never taken for /P or /L. A switch
// that takes an argument takes the next word; a word that begins with a
// double quote is unquoted (a doubled quote inside stands for one).
#pragma once

#include <string>
#include <vector>

namespace tlx {

struct CommandLine {
  std::vector<std::string> Words;  // as given, without the program name

  bool HasIni = false;
  std::string Ini;       // /INI, --ini
  bool HasHelpDir = false;
  std::string HelpDir;   // /HP, --help-dir
  bool NoStop = false;   // /NOS, --no-stop
  bool Report = false;   // /REP, --report
  bool Code = false;     // /COD, --code
  std::string Keep;      // --keep: the keep list, instead of the options file's KeepList
  bool KillAll = false;  // /KILLALL
  bool HasProject = false;
  std::string Project;   // /P, --project
  bool HasList = false;
  std::string List;      // /L, --list
  std::vector<std::string> RegistryFiles;  // --registry, each in the order given
  std::string ExportJson;  // --export-json: where the /P run writes its items as JSON
  int Jobs = 1;          // --jobs: the projects of a list run in up to this many processes
  std::string ExportSarif;  // --export-sarif: where it writes its unreferenced items as SARIF
  bool Help = false;     // --help, -h, /?
  bool Version = false;  // --version
  bool Timings = false;  // --timings: the seconds of each pass to standard error
  std::vector<std::string> Why;  // --why: names whose verdicts the /P run explains on standard output
  bool WhyAll = false;   // --why-all: the JSON export explains every verdict
  int ReportEncoding = -1;  // --report-encoding: 0 Windows-1252, 1 UTF-8; -1 as the options say

  std::string Error;     // a usage error; empty when the line is well formed

  // A project or list run: the program works unattended and shows no window.
  bool IsCommandLineRun() const { return HasProject || HasList; }
};

CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Removes a pair of surrounding double quotes; a doubled quote inside stands
// for one. A word without a leading quote is returned as it is.
std::string UnquoteArgument(const std::string& word);

// The text printed by --help.
std::string UsageText();

}  // namespace tlx
