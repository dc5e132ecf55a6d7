// The state of the object-library look-ups that the process keeps between
// projects (App::library_lookup and App::ole): the registry and vb.ini cache
// read by the project reader's library look-ups (project/library_registry.h),
// and the catalogue of object database files with the name lists loaded from
// them (oledb/ole_libraries.h). The records live here, below the passes that
// fill them, so that the process state can hold them by value.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ini_profile.h"
#include "platform/registry.h"
#include "text/collate.h"

namespace tlx {

// What the look-ups keep between calls (App::library_lookup): the run's
// registry, read on first use, and the vb.ini cache of the project being
// read, read on the project's first library line.
struct LibraryLookupState {
  bool RegistryLoaded = false;
  Registry registry;
  std::vector<std::string> UnreadableFiles;  // registry files that added nothing

  bool CacheLoaded = false;
  IniFile VbIni;
  // The keys of the "cache" section by the library id before their last "#".
  std::unordered_map<std::string, std::vector<std::string>, NoCaseHash, NoCaseEqual> CacheKeys;
};

// One ODF file of the catalogue.
struct OdfEntry {
  std::string Path;  // the ODF directory and the file name
  std::string TypeLib, Version, GUID, Description;
  int Date = 0;      // day number (days since 1899-12-30)
  bool Loaded = false;
  // The project library the entry serves: its index, positive for an Object
  // line, negative for a Reference line; 0 when none.
  int User = 0;
};

// Kinds of the name lists; kind 0 stands for a library's own name in
// FindLibraryName's result.
enum OleListKind {
  OleLibraryName = 0, OleCoClasses = 1, OleDispinterfaces, OleConstantGroups, OleConstants, OleProcedures,
  OleListCount = 6
};

struct OleName {
  std::string Name;
  int Library = 0;         // catalogue index; 0 for an empty key
  std::int32_t UseCount = 0;
  std::string XrefText;    // reference codes of the procedures using it
};

struct OleLibraries {
  std::vector<OdfEntry> Catalogue = std::vector<OdfEntry>(1);  // 1-based
  int VbaOdfIndex = 0;
  // Lists[kind] and Sorted[kind] for kinds 1 to 5, each 1-based; Sorted
  // holds list indexes in ascending name order without regard to case.
  std::array<std::vector<OleName>, OleListCount> Lists;
  std::array<std::vector<std::int32_t>, OleListCount> Sorted;
  // Built with the sorted indexes: for every name, the list index at its
  // first sorted position in each list (0 where a list has none), and the
  // size of each index when its column was filled in; a look-up searches an
  // index itself when its size differs.
  std::unordered_map<std::string, std::array<std::int32_t, OleListCount>, NoCaseHash, NoCaseEqual> FirstNamed;
  std::array<std::size_t, OleListCount> FirstNamedFor{};

  OleLibraries();
  int CatalogueCount() const { return static_cast<int>(Catalogue.size()) - 1; }
  int ListCount(int kind) const { return static_cast<int>(Lists[kind].size()) - 1; }
  // Empties the five name lists and marks every ODF as not loaded.
  void ResetLists();
};

}  // namespace tlx
