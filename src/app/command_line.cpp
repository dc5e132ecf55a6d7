// Command-line parsing. See command_line.h.
#include "app/command_line.h"

#include "text/collate.h"

namespace tlx {

namespace {

enum class Switch {
  Keep,
  None, Ini, HelpDir, NoStop, Report, Code, KillAll, Project, List, Registry, Help, Version, Timings,
  ExportJson, Jobs, ExportSarif, Why, WhyAll, ReportEncoding
};

struct SwitchName {
  const char* name;
  Switch id;
  bool takes_argument;
};

// Windows-style switches compare case-insensitively; long options exactly.
constexpr SwitchName kSlashSwitches[] = {
    {"/INI", Switch::Ini, true},       {"/HP", Switch::HelpDir, true},
    {"/NOS", Switch::NoStop, false},   {"/REP", Switch::Report, false},
    {"/COD", Switch::Code, false},     {"/KILLALL", Switch::KillAll, false},
    {"/P", Switch::Project, true},     {"/L", Switch::List, true},
    {"/?", Switch::Help, false},
};
constexpr SwitchName kLongOptions[] = {
    {"--ini", Switch::Ini, true},          {"--help-dir", Switch::HelpDir, true},
    {"--keep", Switch::Keep, true},
    {"--no-stop", Switch::NoStop, false},  {"--report", Switch::Report, false},
    {"--code", Switch::Code, false},       {"--project", Switch::Project, true},
    {"--list", Switch::List, true},        {"--registry", Switch::Registry, true},
    {"--export-json", Switch::ExportJson, true}, {"--jobs", Switch::Jobs, true},
    {"--export-sarif", Switch::ExportSarif, true},
    {"--why", Switch::Why, true},         {"--why-all", Switch::WhyAll, false},
    {"--report-encoding", Switch::ReportEncoding, true},
    {"--help", Switch::Help, false},       {"-h", Switch::Help, false},
    {"--version", Switch::Version, false}, {"--timings", Switch::Timings, false},
};

const SwitchName* FindSwitch(const std::string& word, std::string* inline_value) {
  for (const SwitchName& s : kSlashSwitches)
    if (EqualsNoCase(word, s.name)) return &s;
  for (const SwitchName& s : kLongOptions) {
    std::string name = s.name;
    if (word == name) return &s;
    if (s.takes_argument && word.size() > name.size() + 1 && word.compare(0, name.size(), name) == 0 &&
        word[name.size()] == '=') {
      *inline_value = word.substr(name.size() + 1);
      return &s;
    }
  }
  return nullptr;
}

}  // namespace

std::string UnquoteArgument(const std::string& word) {
  if (word.empty() || word[0] != '"') return word;
  std::string out;
  for (size_t i = 1; i < word.size(); ++i) {
    if (word[i] == '"') {
      if (i + 1 < word.size() && word[i + 1] == '"') {
        out += '"';
        ++i;
        continue;
      }
      break;  // the closing quote
    }
    out += word[i];
  }
  return out;
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine cl;
  cl.Words = words;
  bool jobs_given = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string value;
    bool has_inline = false;
    const SwitchName* s = FindSwitch(words[i], &value);
    if (s && !value.empty()) has_inline = true;
    if (!s) {
      if (cl.Error.empty()) {
        if (!words[i].empty() && (words[i][0] == '-' || words[i][0] == '/') && words[i].find('/', 1) == std::string::npos)
          cl.Error = "unknown option '" + words[i] + "'";
        else
          cl.Error = "unexpected argument '" + words[i] + "' (use /P or --project for a project file)";
      }
      continue;
    }
    if (s->takes_argument && !has_inline) {
      if (i + 1 >= words.size()) {
        if (cl.Error.empty()) cl.Error = std::string("option '") + words[i] + "' needs an argument";
        continue;
      }
      value = words[++i];
    }
    value = UnquoteArgument(value);
    switch (s->id) {
      case Switch::Ini: cl.HasIni = true; cl.Ini = value; break;
      case Switch::HelpDir: cl.HasHelpDir = true; cl.HelpDir = value; break;
      case Switch::NoStop: cl.NoStop = true; break;
      case Switch::Report: cl.Report = true; break;
      case Switch::Code: cl.Code = true; break;
      case Switch::Keep: cl.Keep = value; break;
      case Switch::KillAll: cl.KillAll = true; break;
      case Switch::Project:
        if (!cl.HasProject) { cl.HasProject = true; cl.Project = value; }
        break;
      case Switch::List:
        if (!cl.HasList) { cl.HasList = true; cl.List = value; }
        break;
      case Switch::Registry: cl.RegistryFiles.push_back(value); break;
      case Switch::ExportJson: cl.ExportJson = value; break;
      case Switch::Jobs: {
        // A whole number from 1 to 256, nothing else.
        int jobs = 0;
        bool digits = !value.empty() && value.size() <= 3;
        for (char c : value) {
          if (c < '0' || c > '9') digits = false;
          else jobs = jobs * 10 + (c - '0');
        }
        jobs_given = true;
        if (digits && jobs >= 1 && jobs <= 256) cl.Jobs = jobs;
        else if (cl.Error.empty()) cl.Error = "option '--jobs' needs a number from 1 to 256, not '" + value + "'";
        break;
      }
      case Switch::ExportSarif: cl.ExportSarif = value; break;
      case Switch::Why: cl.Why.push_back(value); break;
      case Switch::WhyAll: cl.WhyAll = true; break;
      case Switch::ReportEncoding:
        if (EqualsNoCase(value, "utf-8") || EqualsNoCase(value, "utf8")) cl.ReportEncoding = 1;
        else if (EqualsNoCase(value, "windows-1252") || EqualsNoCase(value, "cp1252")) cl.ReportEncoding = 0;
        else if (cl.Error.empty())
          cl.Error = "option '--report-encoding' needs utf-8 or windows-1252, not '" + value + "'";
        break;
      case Switch::Help: cl.Help = true; break;
      case Switch::Version: cl.Version = true; break;
      case Switch::Timings: cl.Timings = true; break;
      case Switch::None: break;
    }
  }
  // One run at a time: a project or a list, never both; processes only for a list.
  if (cl.HasProject && cl.HasList && cl.Error.empty())
    cl.Error = "a project (/P or --project) and a list (/L or --list) cannot be run together";
  if (jobs_given && !cl.HasList && cl.Error.empty()) cl.Error = "option '--jobs' needs a list (/L or --list)";
  if (!cl.ExportJson.empty() && !cl.HasProject && cl.Error.empty())
    cl.Error = "option '--export-json' needs a project (/P or --project)";
  if (!cl.ExportSarif.empty() && !cl.HasProject && cl.Error.empty())
    cl.Error = "option '--export-sarif' needs a project (/P or --project)";
  if (!cl.Why.empty() && !cl.HasProject && cl.Error.empty())
    cl.Error = "option '--why' needs a project (/P or --project)";
  if (cl.WhyAll && cl.ExportJson.empty() && cl.Error.empty())
    cl.Error = "option '--why-all' needs '--export-json'";
  return cl;
}

std::string UsageText() {
  return
      "Usage: trimlex [options]\n"
      "       trimlex [options] /P PROJECT     analyse one project unattended\n"
      "       trimlex [options] /L LISTFILE    analyse every project of a list unattended\n"
      "\n"
      "Without /P or /L the main window opens.\n"
      "\n"
      "Options (the Windows-style switch and its long form do the same):\n"
      "  /P, --project FILE   project file (.vbp or .mak); without an extension\n"
      "                       FILE.mak and then FILE.vbp are tried\n"
      "  /L, --list FILE      batch list file; without an extension FILE.lst is tried\n"
      "  /INI, --ini FILE     options file to use instead of TRIMLX.INI beside the\n"
      "                       program\n"
      "  /HP, --help-dir DIR  directory that holds the help file TRIMLX.HLP\n"
      "  /NOS, --no-stop      run without stopping for questions\n"
      "  /REP, --report       batch runs write reports\n"
      "  /COD, --code         batch runs write code\n"
      "      --keep FILE      a keep list: a file of name patterns, one a line\n"
      "                       (Test*, clsPlugin.*), whose procedures and module\n"
      "                       variables count as used: entry points for code\n"
      "                       called by name from outside; instead of the\n"
      "                       options file's ProcessOptions KeepList entry\n"
      "      --registry FILE  also read the classes registered in this registry\n"
      "                       export (.reg) or Wine registry file; may be given\n"
      "                       more than once, and these files come before the\n"
      "                       Wine prefix's system.reg\n"
      "      --export-json FILE  with /P: write every analysed item (name, kind,\n"
      "                       scope, file, line, type, references, verdict) and\n"
      "                       the project's libraries to FILE as JSON; see\n"
      "                       docs/json-export.md\n"
      "      --export-sarif FILE  with /P: write the unreferenced items to FILE as a\n"
      "                       SARIF 2.1.0 log for code-scanning tools; see\n"
      "                       docs/sarif-export.md\n"
      "      --why NAME       with /P: print why each item named NAME (Module.Item,\n"
      "                       or a bare name for every item of that name) is\n"
      "                       referenced (the chain from an entry point, with\n"
      "                       files and lines) or unreferenced (each place the\n"
      "                       name stands and why it does not count); may be\n"
      "                       given more than once\n"
      "      --why-all        with --export-json: give every item those facts\n"
      "                       in a \"why\" field\n"
      "      --report-encoding ENC  write reports in utf-8 (for Linux editors and\n"
      "                       terminals) or windows-1252 (the default, as VB's\n"
      "                       own tools read them); the options file's\n"
      "                       ReportOptions Encoding otherwise\n"
      "      --jobs N         with /L: run up to N projects of the list at once,\n"
      "                       each in a process of its own (default 1); the lines,\n"
      "                       reports and exit status are those of one process\n"
      "      --timings        after an unattended run, print the seconds of each\n"
      "                       pass to standard error, and its longest stretch\n"
      "                       between two pauses (how long a Cancel could wait)\n"
      "  -h, --help           show this text and exit\n"
      "      --version        show the program's name and version and exit\n"
      "\n"
      "Switches are recognised as whole words only and in any letter case.\n"
      "Exit status: 0 when the run succeeded, 1 when the project or list is\n"
      "missing, when a project of a list was missing or failed, or when the run\n"
      "failed or analysed nothing, 2 for a malformed command line.\n";
}

}  // namespace tlx
