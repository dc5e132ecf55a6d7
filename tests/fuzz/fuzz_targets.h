// The fuzz targets: each hands any bytes to one reader of the program as the
// file it reads, which must neither crash nor touch memory outside its own,
// whatever the bytes.
//
//   project   the bytes as a project file (.vbp), read by GetVBProject, in a
//             directory that also holds a module, a form and a class named
//             the way new projects name them (Module1.bas, Form1.frm,
//             Class1.cls), which the target's own seeds list
//   options   the bytes as the options file, read by GetPut_CFG and
//             written back into it
//   registry  the bytes as a registry file, loaded and walked the way the
//             library look-up walks the class root
//   odf       the bytes as an ODF, loaded into the five name lists, sorted
//             and searched
//   analysis  a whole analysis of a project of one module and one form made
//             of the bytes: before the first form-feed byte the module, after
//             it the form; without one, the bytes are the form when they
//             start with "VERSION" and the module otherwise, and the other
//             file is a small one of our own
//
// The libFuzzer programs (built with TLX_FUZZ and clang, see
// tools/fuzz.sh) call RunFuzzTarget; the seed test runs every seed input of
// every target through it in the ordinary sanitizer build. The seeds of a
// target are the test fixtures and data files it reads (SeedSources) and the
// files in tests/fuzz/seeds/<target>/, where inputs that once failed are
// kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlx::fuzz {

// Runs the named target over bytes; false for an unknown name.
bool RunFuzzTarget(std::string_view target, std::string_view bytes);

// The names of the targets.
const std::vector<std::string>& FuzzTargetNames();

// Where a target's seeds lie: directories of the source tree, searched
// recursively, and the file extensions taken from them (without regard to
// case; empty: every file).
struct SeedSource {
  std::string Dir;
  std::vector<std::string> Extensions;
};
std::vector<SeedSource> SeedSources(std::string_view target);

// The seed files of a target under the source tree at root, sorted.
std::vector<std::string> SeedFiles(const std::string& root, std::string_view target);

}  // namespace tlx::fuzz
