// The generator of synthetic VB projects: a project of a requested size with
// forms, controls and control arrays, modules, classes with properties and
// events, interfaces, WithEvents variables, enums, types, Declare pairs under
// #If Win32, declarations and procedures under #If VBA7, #If Win64, #If True
// and #If False, With blocks, calls across files and a share of unreferenced
// items of every kind. Beside the project it writes the verdict every item
// must get from the analysis, so that a whole analysis can be checked
// against it. The same size and seed always give the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tlx::gen {

struct GenOptions {
  std::int64_t Lines = 10000;  // the size aimed at, in source lines
  std::uint64_t Seed = 1;
  std::string Name = "Gen";     // the project's name and file name
};

struct GenSummary {
  std::string ProjectPath;   // the .vbp
  std::string VerdictsPath;  // the expected verdicts
  std::int64_t Lines = 0;    // source lines written (project file not counted)
  std::int64_t Bytes = 0;
  int Modules = 0, Forms = 0, Classes = 0;
  int Items = 0;             // items with an expected verdict
  int Unreferenced = 0;      // of them, expected unreferenced
};

// Writes the project into dir (created when missing): Name.vbp, its files
// and Name.verdicts.
GenSummary Generate(const std::string& dir, const GenOptions& options);

// Expected or found verdicts by key: "kind File.Name" (a local variable:
// "local File.Procedure.Name"), 1 referenced and 0 not.
using Verdicts = std::map<std::string, int>;

// Reads a verdicts file: one "kind<TAB>name<TAB>0|1" per line; lines
// starting with "#" are comments.
Verdicts ReadVerdicts(const std::string& path);

}  // namespace tlx::gen
