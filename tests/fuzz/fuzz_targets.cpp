// The fuzz targets. See fuzz_targets.h.
#include "fuzz_targets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/options.h"
#include "run/run_pipeline.h"
#include "app/scripted_host.h"
#include "run/startup.h"
#include "extract/name_tables.h"
#include "oledb/ole_libraries.h"
#include "platform/registry.h"
#include "platform/single_instance.h"
#include "project/project_reader.h"
#include "resolve/analysis_mode.h"
#include "text/collate.h"

namespace fs = std::filesystem;

namespace tlx::fuzz {

namespace {

const std::string kSourceDir = TLX_SOURCE_DIR;

// A directory of this process's own for the files a target writes, removed
// when the process ends.
class WorkDir {
 public:
  WorkDir() {
    std::string templ = (fs::temp_directory_path() / "tlxfuzz-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~WorkDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

WorkDir& Work() {
  static WorkDir dir;
  return dir;
}

void Write(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// An App as an unattended run has it, its program directory in the work
// directory, without the start-up (which the analysis target adds).
void PrepareApp(App& app, const std::string& program_dir) {
  app.machine.ProgramDir = program_dir;
  app.machine.TempDir = program_dir;
  app.Unattended = true;
  GetPut_CFG(CfgMode::Read, program_dir + "none.ini", app.options, app.machine);
  app.options.NoStop = 1;
  app.options.ErrorBeep = 0;
}

void FuzzProjectFile(std::string_view bytes) {
  static const std::string dir = Work() / "project/";
  static bool prepared = false;
  if (!prepared) {
    Write(dir + "Module1.bas", "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\nEnd Sub\r\n");
    Write(dir + "Form1.frm", "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n");
    Write(dir + "Class1.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"Class1\"\r\n");
    prepared = true;
  }
  Write(dir + "Fuzz.vbp", bytes);
  App app;
  PrepareApp(app, dir);
  ScriptedHost host;
  Project project;
  project.Spec.Path = dir + "Fuzz.vbp";
  GetVBProject(app, host, project, false);
}

void FuzzOptionsFile(std::string_view bytes) {
  const std::string path = Work() / "options/Options.ini";
  Write(path, bytes);
  Machine machine;
  machine.ProgramDir = Work() / "options/";
  machine.TempDir = machine.ProgramDir;
  Options options;
  GetPut_CFG(CfgMode::Read, path, options, machine);
  GetPut_CFG(CfgMode::Write, path, options, machine);
  Options again;
  GetPut_CFG(CfgMode::Read, path, again, machine);
}

void FuzzRegistry(std::string_view bytes) {
  Registry registry;
  registry.LoadBytes(bytes);
  // The walk of the library look-up: classes, their servers and type
  // libraries, and the type libraries' versions.
  for (const char* root : {"CLSID", "TypeLib"}) {
    const std::vector<std::string>& keys = registry.Subkeys(root);
    for (std::size_t k = 0; k < keys.size() && k < 64; ++k) {
      const std::string key = std::string(root) + "\\" + keys[k];
      std::string value;
      registry.DefaultValue(key, &value);
      registry.KeyExists(key + "\\InprocServer32");
      for (const std::string& sub : registry.Subkeys(key)) registry.DefaultValue(key + "\\" + sub, &value);
    }
  }
}

void FuzzOdf(std::string_view bytes) {
  const std::string path = Work() / "odf/Fuzz.odf";
  Write(path, bytes);
  OleLibraries ole;
  OdfEntry entry;
  entry.Path = path;
  entry.TypeLib = "Fuzz";
  entry.User = 1;
  ole.Catalogue.push_back(entry);
  const unsigned grown = LoadOdfNames(ole, 1);
  for (int kind = OleCoClasses; kind <= OleProcedures; ++kind)
    if (grown & (1u << kind)) SortOleList(ole, kind);
  int kind = 0;
  for (int list = OleCoClasses; list <= OleProcedures; ++list)
    for (std::size_t k = 1; k < ole.Lists[list].size() && k < 16; ++k) FindLibraryName(ole, ole.Lists[list][k].Name, kind);
  FindLibraryName(ole, "Fuzz", kind);
  CountLibraryConstantUse(ole, "vbOK");
}

// The analysis target's program: started up once, as the program starts,
// with the word list and the run-time library's ODF beside it.
struct AnalysisProgram {
  App app;
  ScriptedHost host;
  InstanceLock lock;
  std::string dir;

  AnalysisProgram() {
    dir = Work() / "analysis/";
    fs::create_directories(dir + "odf");
    fs::copy_file(kSourceDir + "/data/ResWords.lst", dir + "ResWords.lst", fs::copy_options::overwrite_existing);
    fs::copy_file(kSourceDir + "/data/odf/VBVBA.ODF", dir + "odf/VBVBA.ODF", fs::copy_options::overwrite_existing);
    Write(dir + "options.ini", "");
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    app.machine.ProgramDir = dir;
    app.command_line = ParseCommandLine({"--ini", dir + "options.ini"});
    if (!StartUp(app, host, lock)) throw std::runtime_error("the analysis target could not start");
    app.Unattended = true;
    app.options.NoStop = 1;
    app.options.ErrorBeep = 0;
  }
  ~AnalysisProgram() { ReleaseInstanceLock(lock); }
};

constexpr std::string_view kOwnModule = "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\n  Form1.Show\r\nEnd Sub\r\n";
constexpr std::string_view kOwnForm =
    "VERSION 5.00\r\nBegin VB.Form Form1\r\n   Caption = \"Form1\"\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n"
    "Private Sub Form_Load()\r\n  Main\r\nEnd Sub\r\n";

void FuzzAnalysis(std::string_view bytes) {
  static AnalysisProgram program;
  std::string_view module = kOwnModule, form = kOwnForm;
  if (const std::size_t feed = bytes.find('\f'); feed != std::string_view::npos) {
    module = bytes.substr(0, feed);
    form = bytes.substr(feed + 1);
  } else if (bytes.starts_with("VERSION")) {
    form = bytes;
  } else {
    module = bytes;
  }
  const std::string dir = program.dir + "p/";
  Write(dir + "Module1.bas", module);
  Write(dir + "Form1.frm", form);
  Write(dir + "Fuzz.vbp", "Type=Exe\r\nForm=Form1.frm\r\nModule=Module1; Module1.bas\r\nStartup=\"Form1\"\r\n");
  App& app = program.app;
  ScriptedHost host;
  app.AbortFlag = false;
  Project project;
  NameTables tables;
  project.Spec.Path = dir + "Fuzz.vbp";
  if (!GetVBProject(app, host, project, false)) return;
  SelectAnalysisMode(app.options, project);
  AnalyzeProject(app, host, project, tables);
  app.AbortFlag = false;
}

struct Target {
  const char* name;
  void (*run)(std::string_view);
  std::vector<SeedSource> seeds;
};

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"project", FuzzProjectFile, {{"tests/fixtures", {"vbp", "mak"}}, {"examples", {"vbp", "mak"}}}},
      {"options", FuzzOptionsFile, {{"tests/fixtures", {"ini"}}}},
      {"registry", FuzzRegistry, {{"tests/fixtures/registry", {"reg"}}}},
      {"odf", FuzzOdf, {{"data/odf", {"odf"}}}},
      {"analysis", FuzzAnalysis,
       {{"tests/fixtures", {"bas", "cls", "frm", "ctl", "pag", "dob"}},
        {"examples", {"bas", "cls", "frm", "ctl", "pag", "dob"}}}},
  };
  return targets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace

bool RunFuzzTarget(std::string_view target, std::string_view bytes) {
  const Target* t = FindTarget(target);
  if (!t) return false;
  t->run(bytes);
  return true;
}

const std::vector<std::string>& FuzzTargetNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Target& t : Targets()) list.push_back(t.name);
    return list;
  }();
  return names;
}

std::vector<SeedSource> SeedSources(std::string_view target) {
  std::vector<SeedSource> sources;
  if (const Target* t = FindTarget(target)) sources = t->seeds;
  sources.push_back({"tests/fuzz/seeds/" + std::string(target), {}});
  return sources;
}

std::vector<std::string> SeedFiles(const std::string& root, std::string_view target) {
  std::vector<std::string> files;
  for (const SeedSource& source : SeedSources(target)) {
    std::error_code ec;
    const fs::path dir = fs::path(root) / source.Dir;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = it->path().extension().string();
      if (!ext.empty()) ext.erase(0, 1);
      const bool wanted = source.Extensions.empty() ||
                          std::any_of(source.Extensions.begin(), source.Extensions.end(),
                                      [&](const std::string& e) { return EqualsNoCase(e, ext); });
      if (wanted) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tlx::fuzz
