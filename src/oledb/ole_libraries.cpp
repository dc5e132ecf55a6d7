// Loading the object-library name lists, looking names up in them, and
// deciding which libraries a project uses. See ole_libraries.h.
#include "oledb/ole_libraries.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "oledb/odf_catalogue.h"
#include "platform/ini_profile.h"
#include "project/project.h"
#include "text/collate.h"
#include "text/insertion_order.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

const char* const kOleListNames[OleListCount] = {"", "OleCoClasses", "OleDispinterfaces", "OleConstantGroups",
                                                 "OleConstants", "OleProcedures"};

namespace {

// A key of the small sections is read into a buffer of this many characters.
constexpr std::size_t kKeyValueLimit = 64;

const char* const kSectionOf[OleListCount] = {"", "CoClasses", "Dispinterfaces", "ConstantGroups", "Constants",
                                              "Procedures"};

// Reads count lines from byte position offset (1-based) of text; each line
// read goes to take(line) without its line end. Stops at the end of the text.
template <class Take>
void ReadLinesAt(std::string_view text, long long offset, long long count, Take take) {
  std::size_t at = offset < 1 ? 0 : static_cast<std::size_t>(std::min<long long>(offset - 1, text.size()));
  for (long long k = 0; k < count && at < text.size(); ++k) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take(line);
    at = end + 1;
  }
}

// The entry of a list at the first sorted position of name; 0 when none.
// named is name's place in FirstNamed, found once for all lists.
using NamedPlace = decltype(OleLibraries::FirstNamed)::const_iterator;
int SortedFind(const OleLibraries& ole, int kind, std::string_view name, NamedPlace named) {
  const std::vector<std::int32_t>& sorted = ole.Sorted[kind];
  if (ole.FirstNamedFor[kind] == sorted.size()) return named == ole.FirstNamed.end() ? 0 : named->second[kind];
  const std::vector<OleName>& list = ole.Lists[kind];
  int low = 1, high = static_cast<int>(sorted.size()) - 1, found = 0;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    const int order = CompareNoCase(name, list[static_cast<std::size_t>(sorted[mid])].Name);
    if (order > 0) {
      low = mid + 1;
    } else {
      if (order == 0) found = mid;
      high = mid - 1;
    }
  }
  return found == 0 ? 0 : sorted[found];
}

std::string OdfFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Matches one library of the project with its ODF; user is the library's
// index, negative for a Reference line. Returns the catalogue entry still to
// be loaded, else 0. A library without an ODF cannot be judged: it is used.
int MatchLibrary(App& app, LibraryRef& library, int user) {
  OleLibraries& ole = app.ole;
  const int entry = FindOdfFor(ole, library.LibId, library.LibVersion);
  if (entry == 0) {
    library.Used = true;
    if (app.options.DebugMode != 0 && !library.Description.ends_with("(NoTlb)")) library.Description += "(NoTlb)";
    return 0;
  }
  OdfEntry& e = ole.Catalogue[static_cast<std::size_t>(entry)];
  e.User = user;
  return e.Loaded ? 0 : entry;
}

}  // namespace

int FindOdfFor(const OleLibraries& ole, std::string_view lib_id, std::string_view lib_version) {
  const std::string wanted = std::string(lib_id) + std::string(lib_version);
  for (int k = 1; k <= ole.CatalogueCount(); ++k) {
    const OdfEntry& e = ole.Catalogue[static_cast<std::size_t>(k)];
    if (EqualsNoCase(e.GUID + e.Version, wanted)) return k;
  }
  for (int k = 1; k <= ole.CatalogueCount(); ++k)
    if (EqualsNoCase(ole.Catalogue[static_cast<std::size_t>(k)].GUID, lib_id)) return k;
  return 0;
}

unsigned LoadOdfNames(OleLibraries& ole, int entry) {
  OdfEntry& e = ole.Catalogue[static_cast<std::size_t>(entry)];
  e.Loaded = true;
  std::string text;
  if (!ReadFileBytes(e.Path, text)) return 0;
  IniFile ini;
  IniParse(ini, text);
  // A count cannot usefully exceed the lines of the file: every key past
  // them is absent and would only add empty entries.
  const long long line_limit = static_cast<long long>(ini.Lines.size());
  auto count_of = [&](int kind) {
    return std::clamp<long long>(IniGetInt(ini, "General", kSectionOf[kind], 0), 0, line_limit);
  };
  unsigned grown = 0;
  // An empty name is an entry of no library.
  auto append = [&](int kind, std::string_view name) {
    OleName item;
    if (!name.empty()) {
      item.Name = std::string(name);
      item.Library = entry;
    }
    ole.Lists[kind].push_back(std::move(item));
    grown |= 1u << kind;
  };
  for (int kind = OleCoClasses; kind <= OleConstantGroups; ++kind) {
    const long long count = count_of(kind);
    for (long long k = 1; k <= count; ++k) {
      const std::string name = IniGetString(ini, kSectionOf[kind], std::to_string(k), "");
      append(kind, std::string_view(name).substr(0, kKeyValueLimit));
    }
  }
  const long long constants = count_of(OleConstants), procedures = count_of(OleProcedures);
  if (constants > 0)
    ReadLinesAt(text, IniGetInt(ini, "General", "ConstantsOffset", 1), constants, [&](std::string_view line) {
      const std::size_t blank = line.find(' ');
      append(OleConstants, blank == std::string_view::npos ? line : line.substr(0, blank));
    });
  if (procedures > 0)
    ReadLinesAt(text, IniGetInt(ini, "General", "ProcOffset", 1), procedures,
                [&](std::string_view line) { append(OleProcedures, TrimSpaces(line)); });
  return grown;
}

void SortOleList(OleLibraries& ole, int kind) {
  const std::vector<OleName>& list = ole.Lists[kind];
  std::vector<std::string_view> names;
  names.reserve(list.size());
  for (const OleName& item : list) names.push_back(item.Name);
  const std::vector<std::int32_t>& sorted = ole.Sorted[kind] = InsertionSortedIndex(names);
  for (auto& entry : ole.FirstNamed) entry.second[kind] = 0;
  for (std::size_t p = 1; p < sorted.size(); ++p) {
    std::int32_t& first = ole.FirstNamed[list[sorted[p]].Name][kind];
    if (first == 0) first = sorted[p];
  }
  ole.FirstNamedFor[kind] = sorted.size();
}

void LoadOLELibraries(App& app, Host& host, Project& project) {
  if (project.Version < 4) return;
  RunStep(app, host, "LoadOLELibraries", [&] {
    OleLibraries& ole = app.ole;
    // The lists outlive one project in a batch: what the previous project
    // used or matched must not count for this one.
    for (auto& list : ole.Lists)
      for (OleName& item : list) {
        item.UseCount = 0;
        item.XrefText.clear();
      }
    for (OdfEntry& e : ole.Catalogue) e.User = 0;
    if (app.options.AutoCreateODF) {
      CreateMissingODFs(app, host, project);
      if (app.AbortFlag) return;
    }

    unsigned grown = 0;
    const int total = project.ObjectCount + project.ReferenceCount + 1;
    int handled = 0;
    auto load = [&](int entry) {
      const OdfEntry& e = ole.Catalogue[static_cast<std::size_t>(entry)];
      SetAction(app, host, "Loading OLE Libraries");
      SetFile(app, host, e.TypeLib + " (" + OdfFileName(e.Path) + ")");
      if (app.options.Yield) host.Pause(10);
      if (app.AbortFlag) return false;
      grown |= LoadOdfNames(ole, entry);
      return true;
    };
    auto handled_one = [&] {
      ++handled;
      if (StatusLevelOf(app.options) != LevelMinimal) SetCompleteFraction(app, host, handled, total);
    };
    if (ole.VbaOdfIndex > 0 && ole.VbaOdfIndex <= ole.CatalogueCount() &&
        !ole.Catalogue[static_cast<std::size_t>(ole.VbaOdfIndex)].Loaded) {
      if (!load(ole.VbaOdfIndex)) return;
      handled_one();
    }
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<LibraryRef>& libraries = pass == 0 ? project.ObjectLibraries : project.ReferenceLibraries;
      const int count = pass == 0 ? project.ObjectCount : project.ReferenceCount;
      for (int k = 1; k <= count; ++k) {
        if (const int entry = MatchLibrary(app, libraries[static_cast<std::size_t>(k)], pass == 0 ? k : -k)) {
          if (!load(entry)) return;
          handled_one();
        }
      }
    }
    if (grown == 0) return;
    SetAction(app, host, "Sorting OLE Libraries");
    for (int kind = OleCoClasses; kind <= OleProcedures; ++kind) {
      if ((grown & (1u << kind)) == 0) continue;
      SetFile(app, host, kOleListNames[kind]);
      SortOleList(ole, kind);
      if (StatusLevelOf(app.options) != LevelMinimal) SetCompleteFraction(app, host, 1, 1);
    }
  });
}

int FindLibraryName(const OleLibraries& ole, std::string_view name, int& kind) {
  int library = 0;
  for (int k = 1; k <= ole.CatalogueCount(); ++k) {
    const OdfEntry& e = ole.Catalogue[static_cast<std::size_t>(k)];
    if (e.Loaded && (e.User != 0 || k == ole.VbaOdfIndex) && EqualsNoCase(e.TypeLib, name)) {
      library = k;
      kind = OleLibraryName;
    }
  }
  const auto named = ole.FirstNamed.find(name);
  for (int list = OleCoClasses; list <= OleProcedures; ++list) {
    if (int id = SortedFind(ole, list, name, named)) {
      kind = list;
      return id;
    }
  }
  return library;
}

bool CountLibraryConstantUse(OleLibraries& ole, std::string_view word) {
  int kind = 0;
  const int id = FindLibraryName(ole, word, kind);
  if (id == 0 || kind != OleConstants) return false;
  ++ole.Lists[OleConstants][static_cast<std::size_t>(id)].UseCount;
  return true;
}

}  // namespace tlx
