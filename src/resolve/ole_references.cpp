// Counting the uses of object-library names (see ole_references.h).
#include "resolve/ole_references.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "extract/name_tables.h"
#include "oledb/ole_libraries.h"
#include "project/project.h"
#include "text/collate.h"

namespace tlx {

// The whole resolution runs as one RunStep under the ResolveOLEReferences trap name.
void ResolveOLEReferences(App& app, Host& host, Project& project, NameTables& tables) {
  RunStep(app, host, "ResolveOLEReferences", [&] {
    OleLibraries& ole = app.ole;
    SetAction(app, host, "Resolving OLE References");

    // External classes named in As clauses.
    const auto& classes = tables.ExternalClassTable.Records;
    // The count is clamped to the records actually present. Index 0 is skipped.
    const int class_count = std::min(tables.ExternalClassCount, static_cast<int>(classes.size()) - 1);
    for (int c = 1; c <= class_count; ++c) {
      int kind = 0;
      const int id = FindLibraryName(ole, classes[static_cast<std::size_t>(c)].Name, kind);
      // FindLibraryName returns 0 when the name is not found. Only kinds from OleCoClasses upward
      // are counted.
      if (id != 0 && kind >= OleCoClasses) ++ole.Lists[kind][static_cast<std::size_t>(id)].UseCount;
    }

    // Entries of one name standing together share their use counts.
    for (int kind = OleCoClasses; kind <= OleProcedures; ++kind) {
      std::vector<OleName>& list = ole.Lists[kind];
      // Adjacent entries whose names are equal without case form a run, and each entry of the run
      // gets the run's total. For example, Move 2, MOVE 3, Other 0, Move 0 becomes 5, 5, 0, 0,
      // because the last Move is not next to the others.
      for (std::size_t first = 1; first < list.size();) {
        std::size_t end = first + 1;
        std::int64_t sum = list[first].UseCount;
        while (end < list.size() && EqualsNoCase(list[end].Name, list[first].Name)) sum += list[end++].UseCount;
        if (end - first > 1) {
          // The total is summed in 64 bits and capped at INT32_MAX before it is stored.
          const auto shared = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
          for (std::size_t k = first; k < end; ++k) list[k].UseCount = shared;
        }
        first = end;
      }
    }

    // Control classes of the forms.
    const auto& controls = tables.ControlTypeTable.Records;
    const int control_count =
        std::min(static_cast<int>(project.ItemCounts[icControlTypes]), static_cast<int>(controls.size()) - 1);
    for (int c = 1; c <= control_count; ++c) {
      const std::string_view type = controls[static_cast<std::size_t>(c)].Name;
      const std::size_t dot = type.find('.');
      // The type is split only at a dot past position 0. Without such a dot, the whole text serves
      // as both prefix and rest.
      const bool split = dot != std::string_view::npos && dot != 0;
      const std::string_view prefix = split ? type.substr(0, dot) : type;
      const std::string_view rest = split ? type.substr(dot + 1) : type;
      // Types with a VB or VBA prefix are skipped and count for no library.
      if (EqualsNoCase(prefix, "VB") || EqualsNoCase(prefix, "VBA")) continue;
      bool counted = false;
      for (int e = 1; e <= ole.CatalogueCount() && !counted; ++e) {
        const OdfEntry& entry = ole.Catalogue[static_cast<std::size_t>(e)];
        // A catalogue entry is tried only if it is loaded and has a TypeLib that the prefix starts
        // with. Only a CoClass hit counts.
        if (!entry.Loaded || entry.TypeLib.empty() || !StartsWithNoCase(prefix, entry.TypeLib)) continue;
        int kind = 0;
        const int id = FindLibraryName(ole, rest, kind);
        if (id != 0 && kind == OleCoClasses) {
          ++ole.Lists[OleCoClasses][static_cast<std::size_t>(id)].UseCount;
          counted = true;
        }
      }
      if (counted) continue;
      // With no catalogue hit, an Object library is marked used when its ProgId stem, the text
      // before the first dot, equals the prefix, or when the stem plus "Ctl" does. For example,
      // stem Grid matches the control GridCtl.Grid.
      for (int k = 1; k <= project.ObjectCount; ++k) {
        LibraryRef& library = project.ObjectLibraries[static_cast<std::size_t>(k)];
        const std::string_view stem = std::string_view(library.ProgId).substr(0, library.ProgId.find('.'));
        if (EqualsNoCase(stem, prefix) || EqualsNoCase(std::string(stem) + "Ctl", prefix)) library.Used = true;
      }
    }

    // Which catalogue entries had a name used.
    std::vector<char> entry_used(ole.Catalogue.size(), 0);
    // A catalogue entry is used when any of its names has a positive UseCount. Library indexes
    // outside the catalogue are ignored.
    for (int kind = OleCoClasses; kind <= OleProcedures; ++kind)
      for (std::size_t k = 1; k < ole.Lists[kind].size(); ++k) {
        const OleName& item = ole.Lists[kind][k];
        if (item.UseCount > 0 && item.Library > 0 && item.Library < static_cast<int>(entry_used.size()))
          entry_used[static_cast<std::size_t>(item.Library)] = 1;
      }
    auto served_and_used = [&](auto matches) {
      for (int e = 1; e <= ole.CatalogueCount(); ++e)
        if (entry_used[static_cast<std::size_t>(e)] && matches(ole.Catalogue[static_cast<std::size_t>(e)].User))
          return true;
      return false;
    };
    for (int k = 1; k <= project.ObjectCount; ++k) {
      LibraryRef& library = project.ObjectLibraries[static_cast<std::size_t>(k)];
      // Object library k is used when a used catalogue entry has User k, or when its description
      // contains "Unresolved: ".
      if (served_and_used([k](int user) { return user == k; }) ||
          library.Description.find("Unresolved: ") != std::string::npos)
        library.Used = true;
    }
    for (int k = 1; k <= project.ReferenceCount; ++k) {
      LibraryRef& library = project.ReferenceLibraries[static_cast<std::size_t>(k)];
      const std::string_view stem = std::string_view(library.ProgId).substr(0, library.ProgId.find('.'));
      // A reference's ODF has the negative index as its user; the positive
      // one belongs to the Object line of that number.
      bool used = served_and_used([k](int user) { return user == -k; });
      // A Reference library is also used when an external class name equals its ProgId stem.
      for (int c = 1; c <= class_count && !used; ++c)
        used = EqualsNoCase(classes[static_cast<std::size_t>(c)].Name, stem);
      if (used || library.Description.find("Unresolved: ") != std::string::npos) library.Used = true;
    }
  });
}

}  // namespace tlx
