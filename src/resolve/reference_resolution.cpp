#include "resolve/reference_resolution.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "extract/conditional.h"
#include "extract/lookups.h"
#include "oledb/ole_libraries.h"
#include "resolve/ole_references.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr const char* kTrapName = "ResolveReferences";

// ---------------------------------------------------------------------------
// Same-name groups

// The unreferenced rows of a group by a key (a file, or one key for all the
// public rows) and CcState, each (key, CcState) one run. A giver with
// CcState c takes every run of its key but c's; after its first visit a
// key holds at most that one run, so a key costs its runs once and then
// O(1) a visit.
class Takers {
 public:
  void Add(std::int32_t key, std::int32_t cc, std::int32_t row) { entries_.push_back({key, cc, row}); }

  void Build() {
    std::sort(entries_.begin(), entries_.end());
    for (std::size_t k = 0; k < entries_.size();) {
      std::size_t end = k + 1;
      while (end < entries_.size() && entries_[end].key == entries_[k].key && entries_[end].cc == entries_[k].cc)
        ++end;
      if (keys_.empty() || keys_.back().key != entries_[k].key)
        keys_.push_back({entries_[k].key, static_cast<std::int32_t>(runs_.size())});
      runs_.push_back({entries_[k].cc, static_cast<std::int32_t>(k), static_cast<std::int32_t>(end)});
      keys_.back().end_run = static_cast<std::int32_t>(runs_.size());
      k = end;
    }
  }

  // Calls take(row) for each row of key whose CcState is not cc and that
  // no earlier visit has handed over.
  template <class Take>
  void Visit(std::int32_t key, std::int32_t cc, Take take) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                               [](const Key& k, std::int32_t wanted) { return k.key < wanted; });
    if (it == keys_.end() || it->key != key) return;
    auto hand_over = [&](const Run& run) {
      for (std::int32_t e = run.begin; e < run.end; ++e) take(entries_[e].row);
    };
    if (!it->visited) {
      it->visited = true;
      it->left = -1;
      for (std::int32_t r = it->first_run; r < it->end_run; ++r)
        if (runs_[r].cc != cc) hand_over(runs_[r]);
        else it->left = r;
    } else if (it->left >= 0 && runs_[it->left].cc != cc) {
      hand_over(runs_[it->left]);
      it->left = -1;
    }
  }

 private:
  struct Entry {
    std::int32_t key, cc, row;
    bool operator<(const Entry& o) const { return std::tie(key, cc, row) < std::tie(o.key, o.cc, o.row); }
  };
  struct Run {
    std::int32_t cc, begin, end;  // entries [begin, end)
  };
  struct Key {
    std::int32_t key, first_run, end_run = 0;
    bool visited = false;
    std::int32_t left = -1;  // after a visit: the run still there, or -1
  };
  std::vector<Entry> entries_;
  std::vector<Run> runs_;
  std::vector<Key> keys_;
};

// The reference count of a record: Referenced for procedures.
std::int32_t& CountOfRecord(ProcedureRecord& r) { return r.Referenced; }
template <class Record>
std::int32_t& CountOfRecord(Record& r) {
  return r.RefCount;
}

// Progress over the items of all steps: Complete every step items.
struct Progress {
  App& app;
  Host& host;
  std::int64_t total = 0, done = 0;
  int step = 1;

  void Advance(std::int64_t items = 1) {
    for (std::int64_t k = 0; k < items; ++k)
      if (++done % step == 0 || done == total) SetCompleteFraction(app, host, done, total);
  }
};

// The group of size records from position first of sorted: rows loaded,
// shared, changed ones written back.
// Records in a branch that is never compiled stay out of the group: they
// neither give nor take.
template <class Record>
void ShareGroup(const NameTables& t, std::vector<Record>& table, const std::vector<std::int32_t>& sorted,
                std::size_t first, std::size_t size, std::vector<NamesakeRow>& rows) {
  rows.clear();
  for (std::size_t k = 0; k < size; ++k) {
    Record& r = table[sorted[first + k]];
    if (IsNeverCompiled(t, r.CcState)) continue;
    rows.push_back({sorted[first + k], r.IsPublic != kFalse, r.File, r.CcState, CountOfRecord(r), false,
                    static_cast<std::int32_t>(rows.size())});
  }
  ShareNamesakeReferences(rows);
  for (const NamesakeRow& row : rows) {
    if (!row.Changed) continue;
    Record& r = table[row.Index];
    CountOfRecord(r) = row.RefCount;
    r.XrefText = table[rows[row.XrefFrom].Index].XrefText;
  }
}

// Walks the sorted index of one table group by group. False when the
// person chose Abort.
template <class Record>
bool ResolveGroups(App& app, Host& host, Progress& progress, const NameTables& t, const char* caption,
                   std::vector<Record>& table, const std::vector<std::int32_t>& sorted) {
  SetFile(app, host, caption);
  std::vector<NamesakeRow> rows;
  const std::size_t n = sorted.size();
  for (std::size_t k = 1; k < n;) {
    std::int32_t d = table[sorted[k]].SameNameCount;
    std::size_t size = d > 0 ? std::min<std::size_t>(static_cast<std::size_t>(d) + 1, n - k) : 1;
    if (size > 1 &&
        RunStep(app, host, kTrapName, [&] { ShareGroup(t, table, sorted, k, size, rows); }) == StepResult::Aborted)
      return false;
    progress.Advance(static_cast<std::int64_t>(size));
    k += size;
  }
  return true;
}

// Runs visit(1 .. count) under the error trap, one item a step, with the
// File caption. False when the person chose Abort.
template <class Visit>
bool EachItem(App& app, Host& host, Progress* progress, const char* caption, std::int32_t count, Visit visit) {
  SetFile(app, host, caption);
  for (std::int32_t k = 1; k <= count; ++k) {
    if (RunStep(app, host, kTrapName, [&] { visit(k); }) == StepResult::Aborted) return false;
    if (progress) progress->Advance();
  }
  return true;
}

// Appends a member's reference list to its enum's. The enum's list grows
// like any reference list: once past the limit it takes the overflow marker
// once and nothing more.
void AppendReferenceList(std::string& list, const std::string& more) {
  static constexpr std::string_view kOverflow("\0\0\0", 3);
  if (more.empty()) return;
  if (list.size() <= RefListLimit) list += more;
  else if (!list.ends_with(kOverflow)) list += kOverflow;
}

// The #If variants among records that stand together in table order with
// one owner (the events of a file, the members of an enum): the records of
// an owner that share a name are one item written for several branches (an
// owner cannot declare a name twice in one branch), so a reference bound to
// one counts for all, as in the same-name groups. A run without any record
// inside an #If holds no variants and is passed over. False when the person
// chose Abort.
template <class Record, class OwnerOf>
bool ShareVariantsInRuns(App& app, Host& host, const NameTables& t, std::vector<Record>& table, OwnerOf owner_of) {
  std::unordered_map<std::string_view, std::vector<std::int32_t>, NoCaseHash, NoCaseEqual> by_name;
  std::vector<NamesakeRow> rows;
  const auto count = static_cast<std::int32_t>(table.size()) - 1;
  for (std::int32_t first = 1; first <= count;) {
    const std::int32_t owner = owner_of(table[first]);
    std::int32_t end = first;
    bool conditional = false;
    for (; end <= count && owner_of(table[end]) == owner; ++end) conditional = conditional || table[end].CcState != 0;
    if (conditional) {
      by_name.clear();
      for (std::int32_t k = first; k < end; ++k) by_name[table[k].Name].push_back(k);
      for (const auto& named : by_name) {
        const std::vector<std::int32_t>& group = named.second;  // not a structured binding: clang 14 cannot capture one
        if (group.size() < 2) continue;
        auto share = [&] {
          rows.clear();
          for (std::int32_t k : group)
            if (!IsNeverCompiled(t, table[k].CcState))
              rows.push_back({k, false, owner, table[k].CcState, table[k].RefCount, false,
                              static_cast<std::int32_t>(rows.size())});
          ShareNamesakeReferences(rows);
          for (const NamesakeRow& row : rows) {
            if (!row.Changed) continue;
            table[row.Index].RefCount = row.RefCount;
            table[row.Index].XrefText = table[rows[row.XrefFrom].Index].XrefText;
          }
        };
        if (RunStep(app, host, kTrapName, share) == StepResult::Aborted) return false;
      }
    }
    first = end;
  }
  return true;
}

bool HasReferencedItem(const PerFileIndex& index, std::int32_t file, auto& table) {
  if (file >= static_cast<std::int32_t>(index.Rows.size())) return false;
  for (std::int32_t k = 1; k <= index.Count(file); ++k) {
    std::int32_t item = index.At(k, file);
    if (item > 0 && item < static_cast<std::int32_t>(table.size()) && CountOfRecord(table[item]) != 0) return true;
  }
  return false;
}

}  // namespace

void ShareNamesakeReferences(std::vector<NamesakeRow>& rows) {
  const std::size_t n = rows.size();
  std::size_t referenced = 0;
  for (const NamesakeRow& row : rows) referenced += row.RefCount != 0;
  if (referenced == 0 || referenced == n) return;

  Takers in_file, public_ones;
  for (std::size_t k = 0; k < n; ++k) {
    if (rows[k].RefCount != 0) continue;
    in_file.Add(rows[k].File, rows[k].CcState, static_cast<std::int32_t>(k));
    if (rows[k].IsPublic) public_ones.Add(0, rows[k].CcState, static_cast<std::int32_t>(k));
  }
  in_file.Build();
  public_ones.Build();

  for (std::size_t k = 0; k < n; ++k) {
    const NamesakeRow giver = rows[k];
    if (giver.RefCount == 0) continue;
    auto take = [&](std::int32_t u) {
      NamesakeRow& taker = rows[u];
      if (taker.RefCount != 0) return;
      taker.RefCount = giver.RefCount;
      taker.XrefFrom = giver.XrefFrom;
      taker.Changed = true;
    };
    in_file.Visit(giver.File, giver.CcState, take);
    if (giver.IsPublic) public_ones.Visit(0, giver.CcState, take);
  }
}

void ResolveFileReferences(App& app, Host& host, Project& project, NameTables& tables) {
  SetAction(app, host, "Resolving File References");
  const int level = StatusLevelOf(app.options);
  const std::int32_t total = std::min<std::int32_t>(project.EntryCount, static_cast<std::int32_t>(project.Entries.size()) - 1);
  for (std::int32_t i = 1; i <= total; ++i) {
    ProjectFile& entry = project.Entries[i];
    SetFile(app, host, entry.Spec.FileName);
    if (i <= project.CodeFileCount && entry.RefCount == 0 && !entry.IsStartup) {
      if (HasReferencedItem(tables.FileConstantIndex, i, tables.ConstantTable) ||
          HasReferencedItem(tables.FileVariableIndex, i, tables.VariableTable) ||
          HasReferencedItem(tables.FileTypeDefIndex, i, tables.TypeDefTable) ||
          HasReferencedItem(tables.FileDeclareIndex, i, tables.DeclareTable) ||
          HasReferencedItem(tables.FileProcedureIndex, i, tables.ProcedureTable))
        entry.RefCount = kTrue;
    } else {
      entry.RefCount = kTrue;
    }
    if (level != LevelMinimal) SetCompleteFraction(app, host, i, total);
  }
}

void ResolveReferences(App& app, Host& host, Project& project, NameTables& t) {
  const std::int32_t procedures = CountOf(t.ProcedureTable), declares = CountOf(t.DeclareTable);
  Progress progress{app, host};
  progress.total = 2 * std::int64_t{procedures} + CountOf(t.VariableTable) + CountOf(t.ConstantTable) +
                   2 * std::int64_t{declares} + CountOf(t.TypeDefTable);
  SetAction(app, host, "Resolving References");
  progress.step = ProgressStep(
      app, host, static_cast<int>(std::min<std::int64_t>(progress.total, std::numeric_limits<int>::max())));

  if (!ResolveGroups(app, host, progress, t, "Procedures", t.ProcedureTable, t.SortedProcedures) ||
      !ResolveGroups(app, host, progress, t, "Variables", t.VariableTable, t.SortedVariables) ||
      !ResolveGroups(app, host, progress, t, "Constants", t.ConstantTable, t.SortedConstants) ||
      !ResolveGroups(app, host, progress, t, "Declares", t.DeclareTable, t.SortedDeclares) ||
      !ResolveGroups(app, host, progress, t, "Types", t.TypeDefTable, t.SortedTypeDefs))
    return;

  CcCompatibleMemo memo;
  bool done = EachItem(app, host, &progress, "Procedures, Pass 2", procedures, [&](std::int32_t p) {
    const ProcedureRecord& r = t.ProcedureTable[p];
    if (r.Referenced == 0) return;
    int d = FindDeclare(project, t, memo, r.Name, r.File, r.CcState);
    if (d > 0 && t.DeclareTable[d].RefCount == 0) t.DeclareTable[d].RefCount = r.Referenced;
  });
  done = done && EachItem(app, host, &progress, "Declares, Pass 2", declares, [&](std::int32_t d) {
    const DeclareRecord& r = t.DeclareTable[d];
    if (r.RefCount == 0) return;
    int p = FindProcedure(project, t, memo, r.Name, r.File, r.CcState);
    if (p > 0 && t.ProcedureTable[p].Referenced == 0) t.ProcedureTable[p].Referenced = r.RefCount;
  });
  const std::int32_t enums = CountOf(t.EnumTable);
  done = done && EachItem(app, host, nullptr, "Enums", CountOf(t.EnumMemberTable), [&](std::int32_t m) {
    EnumMemberRecord& member = t.EnumMemberTable[m];
    if (member.Owner < 1 || member.Owner > enums) return;
    TypeDefRecord& owner = t.EnumTable[member.Owner];
    // In Server mode the clients use every member of a public enum of an
    // exposed class or user control.
    if (app.options.ServerMode && member.RefCount == 0 && owner.IsPublic != kFalse && owner.File >= 1 &&
        owner.File <= project.CodeFileCount && project.Entries[owner.File].ModuleAttributes.VB_Exposed != 0)
      member.RefCount = 1;
    AppendReferenceList(owner.XrefText, member.XrefText);
    owner.RefCount += member.RefCount;
  });
  if (!done) return;
  // After the enums took their members' counts, so that no reference
  // counts twice for an enum.
  if (!ShareVariantsInRuns(app, host, t, t.EventTable, [](const EventRecord& r) { return r.File; }) ||
      !ShareVariantsInRuns(app, host, t, t.EnumMemberTable, [](const EnumMemberRecord& r) { return r.Owner; }))
    return;
  SetFile(app, host, "");
  ResolveOLEReferences(app, host, project, t);
}

}  // namespace tlx
