// The object libraries a project uses: the catalogue of object database
// files (ODF), the five name lists loaded from the ODFs of the project's
// libraries, and the look-up and use counting over them.
//
// An ODF is a text file in profile layout. Section General names the
// library (TypeLib, GUID, Version, Date, Description) and counts the lines
// of the sections that follow: CoClasses, Dispinterfaces and ConstantGroups
// as "k=name" keys, then Constants ("name value") and Procedures (a name a
// line), sorted without regard to case. ConstantsOffset and ProcOffset give
// the 1-based byte position of the first line of those two long sections,
// so they are read straight through instead of key by key.
//
// The catalogue lists every ODF of the ODF directory and is cached in the
// options file's TypeLibraries section; LoadOLELibraries matches each
// Object and Reference library of a project with its ODF (GUID and version,
// else GUID alone), loads it once per process, and keeps a sorted index over
// each name list in the order binary insertion gives. ResolveOLEReferences
// (resolve/ole_references.h) then counts which names the project used and
// marks its libraries used.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/library_state.h"
#include "text/collate.h"

namespace tlx {

struct App;
class Host;
struct Project;

// The names of the lists, as the status window shows them while sorting.
extern const char* const kOleListNames[OleListCount];

// The catalogue entry that serves a library: GUID and version first, then
// GUID alone (both without regard to case); 0 when none.
int FindOdfFor(const OleLibraries& ole, std::string_view lib_id, std::string_view lib_version);

// Matches the project's libraries with their ODFs and loads those not yet
// loaded (and the VB/VBA library's); a library without one is marked used.
// Creates missing ODFs first when AutoCreateODF is on. Projects before
// version 4 have no object libraries.
void LoadOLELibraries(App& app, Host& host, Project& project);

// Reads one ODF's names into the five lists (the entry is marked loaded).
// Returns which lists grew, as bits 1 << kind.
unsigned LoadOdfNames(OleLibraries& ole, int entry);

// Rebuilds the sorted index of one list over all of it.
void SortOleList(OleLibraries& ole, int kind);

// A name of the loaded libraries: a library's own name (kind 0, the
// catalogue index), else the first of the five lists holding it (kind 1 to
// 5, the list index). 0 when none; kind is then left as it is.
int FindLibraryName(const OleLibraries& ole, std::string_view name, int& kind);

// Adds one use to an object-library constant named word; false when word
// names no such constant.
bool CountLibraryConstantUse(OleLibraries& ole, std::string_view word);

}  // namespace tlx
