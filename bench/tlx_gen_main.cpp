// tlx-gen: writes a synthetic VB project of a given size with the verdict of
// every item beside it, or checks a whole analysis of such a project against
// its verdicts.
//
//   tlx-gen [--lines N] [--seed S] [--name NAME] DIR
//   tlx-gen --check DIR/NAME.vbp [--words ResWords.lst]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/app_state.h"
#include "app/options.h"
#include "run/run_pipeline.h"
#include "app/scripted_host.h"
#include "app/word_lists.h"
#include "generator.h"
#include "project/project_reader.h"
#include "verdict_check.h"

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fputs("usage: tlx-gen [--lines N] [--seed S] [--name NAME] DIR\n"
             "       tlx-gen --check DIR/NAME.vbp [--words ResWords.lst]\n",
             stderr);
  return 2;
}

// Analyses the project with the default options and compares every item
// with the verdicts file beside it.
int Check(const std::string& vbp, const std::string& words) {
  using namespace tlx;
  const fs::path path = fs::absolute(vbp);
  const fs::path work = fs::temp_directory_path() / ("tlx-gen-check-" + std::to_string(::getpid()));
  fs::create_directories(work);
  App app;
  ScriptedHost host;
  app.machine.ProgramDir = work.string() + "/";
  GetPut_CFG(CfgMode::Read, (work / "none.ini").string(), app.options, app.machine);
  app.options.Yield = 0;
  app.options.Dirs[DirTemp] = work.string() + "/";
  app.options.Files[FileReservedWords] = words;
  Project project;
  NameTables tables;
  project.Spec.Path = path.string();
  const bool ok = GetPut_Reserved(app, host, ListMode::Read, ReservedWordList) &&
                  GetVBProject(app, host, project, false) && AnalyzeProject(app, host, project, tables);
  fs::remove_all(work);
  if (!ok) {
    std::fprintf(stderr, "tlx-gen: the analysis of %s did not finish\n", vbp.c_str());
    return 1;
  }
  fs::path verdicts_path = path;
  verdicts_path.replace_extension(".verdicts");
  const gen::Verdicts expected = gen::ReadVerdicts(verdicts_path.string());
  const auto disagreements = gen::Disagreements(expected, gen::VerdictsOf(project, tables));
  for (const std::string& line : disagreements) std::printf("%s\n", line.c_str());
  std::printf("%zu items checked, %zu disagreements\n", expected.size(), disagreements.size());
  return disagreements.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) try {
  tlx::gen::GenOptions options;
  std::string dir, check, words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
      return argv[++i];
    };
    if (a == "--lines") options.Lines = std::stoll(value());
    else if (a == "--seed") options.Seed = std::stoull(value());
    else if (a == "--name") options.Name = value();
    else if (a == "--check") check = value();
    else if (a == "--words") words = value();
    else if (!a.empty() && a[0] == '-') return Usage();
    else if (dir.empty()) dir = a;
    else return Usage();
  }
  if (!check.empty()) {
    if (words.empty()) words = (fs::canonical("/proc/self/exe").parent_path() / "ResWords.lst").string();
    return Check(check, words);
  }
  if (dir.empty() || options.Lines <= 0) return Usage();
  const tlx::gen::GenSummary s = tlx::gen::Generate(dir, options);
  std::printf("%s: %lld lines, %lld bytes, %d modules, %d forms, %d classes, %d items (%d unreferenced)\n",
              s.ProjectPath.c_str(), static_cast<long long>(s.Lines), static_cast<long long>(s.Bytes), s.Modules,
              s.Forms, s.Classes, s.Items, s.Unreferenced);
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "tlx-gen: %s\n", e.what());
  return 1;
}
