// Look-ups by name and data type classifiers. See lookups.h.
#include "extract/lookups.h"

#include <algorithm>

#include "app/app_state.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

using Index = std::vector<std::int32_t>;

// Positions first .. first + count - 1 of a sorted index.
struct Run {
  // Position in the sorted index of the run's first record; the index is 1-based, so 0 never holds
  // a record.
  int first = 0;
  // Number of namesakes in the run; 0 means the name was not found, which is what a default Run
  // ({}) stands for.
  int count = 0;
};

// The first position of a sorted index (1-based, ascending CompareNoCase
// order of name_of(table index)) whose record is named name; 0 when none.
template <class NameOf>
int FirstPosition(const Index& sorted, std::string_view name, NameOf name_of) {
  // Starts at 1 because position 0 of a sorted index holds no record. On a match the search keeps
  // going left, so it ends on the first of equal names. For example, positions 1..5 named a, b, b,
  // b, c and name "B": mid 3 matches (found 3, high 2), mid 1 is below (low 2), mid 2 matches
  // (found 2), so it returns 2.
  int low = 1, high = static_cast<int>(sorted.size()) - 1, found = 0;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    int order = CompareNoCase(name, name_of(sorted[mid]));
    if (order > 0) {
      low = mid + 1;
    } else {
      if (order == 0) found = mid;
      high = mid - 1;
    }
  }
  return found;
}

// FirstPosition through the name starts when they were built for this
// index.
template <class Record>
int FirstPosition(const NameStarts& starts, const Index& sorted, const std::vector<Record>& table,
                  std::string_view name) {
  // The starts map is used only when it was built for an index of this size. Once the index has
  // grown or been rebuilt at another size, the look-up falls back to the binary search over table
  // names.
  if (starts.IndexSize == sorted.size()) {
    const auto it = starts.First.find(name);
    return it == starts.First.end() ? 0 : it->second;
  }
  return FirstPosition(sorted, name, [&](std::int32_t k) -> std::string_view { return table[k].Name; });
}

template <class Record>
void BuildStarts(NameStarts& starts, const Index& sorted, const std::vector<Record>& table) {
  // The map is cleared first, so names of an earlier build cannot leave positions behind.
  starts.First.clear();
  starts.First.reserve(sorted.size());
  // Positions run upward from 1 and try_emplace never replaces a key. Each name therefore keeps
  // its lowest position, the start of its run.
  for (std::size_t p = 1; p < sorted.size(); ++p)
    starts.First.try_emplace(table[static_cast<std::size_t>(sorted[p])].Name, static_cast<std::int32_t>(p));
  // IndexSize is set last; FirstPosition compares it with the index size before it uses the map.
  starts.IndexSize = sorted.size();
}

// The namesakes of name: the record found and the SameNameCount records
// that follow it in sorted order.
template <class Record>
Run NamesakeRun(const NameStarts& starts, const Index& sorted, const std::vector<Record>& table,
                std::string_view name) {
  // 0 means the name is not in the index, and then the run is empty.
  int first = FirstPosition(starts, sorted, table, name);
  if (first == 0) return {};
  // How many positions remain from first to the end of the index, so the run cannot go past it.
  int available = static_cast<int>(sorted.size()) - first;
  // The run is the found record plus its SameNameCount namesakes, clamped to what the index holds.
  // For example, with size 10, first 8 and SameNameCount 5, the count is 6, clamped to 2
  // (positions 8 and 9).
  int count = std::clamp(table[sorted[first]].SameNameCount + 1, 1, available);
  return {first, count};
}

// Record flags are integers, and any nonzero value counts as set.
bool IsTrue(std::int32_t flag) { return flag != 0; }

// What the visibility rules read of a record.
struct Scope {
  // For procedures, a Friend procedure also counts as public here.
  bool is_public = false;
  // Index in Project::Entries of the file that declares the record.
  int file = 0;
  // CcState of the record's branch; 0 means it is not under any conditional.
  int cc = 0;
};

// Rule A over the namesakes of run (see lookups.h); resolves_alone decides
// for a name without namesakes.
template <class ScopeOf, class ResolvesAlone>
int RuleA(const NameTables& tables, const Index& sorted, Run run, int file, ScopeOf scope_of,
          ResolvesAlone resolves_alone) {
  // An empty run (name not found) resolves to nothing.
  if (run.count == 0) return 0;
  // A lone record is dropped when its branch is never compiled; otherwise the caller's
  // resolves_alone decides.
  if (run.count == 1) {
    int k = sorted[run.first];
    Scope s = scope_of(k);
    return !IsNeverCompiled(tables, s.cc) && resolves_alone(k, s) ? k : 0;
  }
  // Only compiled namesakes are counted: conditional counts those with a nonzero CcState,
  // public_in_file keeps the last public one in the caller's file.
  int conditional = 0, publics = 0, last_public = 0, public_in_file = 0;
  for (int p = run.first; p < run.first + run.count; ++p) {
    int k = sorted[p];
    Scope s = scope_of(k);
    // Never-compiled namesakes are skipped before any counting, as if they were not declared.
    if (IsNeverCompiled(tables, s.cc)) continue;
    if (s.cc != 0) ++conditional;
    if (s.is_public) {
      ++publics;
      last_public = k;
      if (s.file == file) public_in_file = k;
    } else if (s.file == file) {
      // A private namesake in the caller's file returns at once, even when public ones came
      // earlier in the run.
      return k;
    }
  }
  // Only private namesakes of other files remain, and none of them is visible from the caller's
  // file.
  if (publics == 0) return 0;
  // Too many publics to be variants of one another. For example, three publics with one
  // conditional record give 3 > 2, so only the caller's file's public one counts, which may be 0.
  if (publics > conditional + 1) return public_in_file;
  // For example, two publics of which one is conditional give 2 > 2 false, so the last public one
  // in sorted order wins.
  return last_public;
}

// A record is visible from file when it is public or declared in that file.
bool PublicOrInFile(int file, const Scope& s) { return s.is_public || s.file == file; }

// Rule B over the namesakes of run (see lookups.h).
template <class ScopeOf>
int RuleB(const Project& project, CcCompatibleMemo& memo, const Index& sorted, Run run, int file, int cc,
          bool last_public_wins, ScopeOf scope_of) {
  // An empty run resolves to nothing.
  if (run.count == 0) return 0;
  if (run.count == 1) {
    int k = sorted[run.first];
    Scope s = scope_of(k);
    // The lone record is tested against the memoized CcNeverActive, not against NeverCompiled, and
    // needs no compatibility with cc.
    return PublicOrInFile(file, s) && !CcNeverActive(project, memo, s.cc) ? k : 0;
  }
  int compatibles = 0, first_compatible = 0;
  int publics = 0, last_public = 0, public_in_file = 0;
  bool last_public_compatible = false, public_in_file_compatible = false;
  for (int p = run.first; p < run.first + run.count; ++p) {
    int k = sorted[p];
    Scope s = scope_of(k);
    // Compatibility with the caller's cc, memoized in memo across look-ups.
    bool compatible = CcCompatible(project, memo, s.cc, cc);
    if (compatible) {
      ++compatibles;
      // Keeps the first compatible namesake of any scope, private or public, in any file; it is
      // the last fallback.
      if (first_compatible == 0) first_compatible = k;
    }
    if (s.is_public) {
      ++publics;
      last_public = k;
      last_public_compatible = compatible;
      if (s.file == file) {
        public_in_file = k;
        public_in_file_compatible = compatible;
      }
    } else if (compatible && s.file == file) {
      return k;
    }
  }
  // With a single public namesake, or when last_public_wins is set, the last public one wins only
  // if compatible. When there are no publics, last_public is 0 and this test is skipped.
  if ((publics == 1 || last_public_wins) && last_public != 0 && last_public_compatible) return last_public;
  // With several publics, the caller's file's last public one wins when compatible.
  if (publics > 1 && public_in_file != 0 && public_in_file_compatible) return public_in_file;
  if (compatibles == 0) return 0;
  // Otherwise the first compatible namesake in sorted order is taken, whatever its scope.
  return first_compatible;
}

// RuleB (without last_public_wins) for a run whose namesakes are grouped by
// file: the same answer from the caller's file's namesakes, the run's
// public count and last public one, and the first compatible namesake.
template <class ScopeOf>
int RuleBInGroup(const Project& project, CcCompatibleMemo& memo, const Index& sorted, Run run,
                 const NamesakeGroup& group, int file, int cc, ScopeOf scope_of) {
  // Same answer as RuleB: group.PositionsByFile lists the run's positions per file in ascending
  // order, so the caller's file's namesakes are seen in run order.
  int public_in_file = 0;
  const auto in_file = group.PositionsByFile.find(file);
  if (in_file != group.PositionsByFile.end()) {
    // Only the caller's file's namesakes are visited, not the whole run. The first private
    // compatible one returns, and public_in_file ends as the last public one there.
    for (std::int32_t p : in_file->second) {
      int k = sorted[static_cast<size_t>(p)];
      Scope s = scope_of(k);
      if (s.is_public) public_in_file = k;
      else if (CcCompatible(project, memo, s.cc, cc)) return k;
    }
  }
  // Index 0 (no such record) is never compatible, which covers a group without publics or a file
  // without a public one.
  auto compatible = [&](int k) { return k != 0 && CcCompatible(project, memo, scope_of(k).cc, cc); };
  // Matches the single-public branch of RuleB; last_public_wins is never set on this path.
  if (group.Publics == 1 && compatible(group.LastPublic)) return group.LastPublic;
  if (group.Publics > 1 && compatible(public_in_file)) return public_in_file;
  // Fallback: the first compatible namesake in run order, as in RuleB.
  for (int p = run.first; p < run.first + run.count; ++p)
    if (compatible(sorted[static_cast<size_t>(p)])) return sorted[static_cast<size_t>(p)];
  return 0;
}

// Table records are 1-based.
template <class Record>
const Record* At(const std::vector<Record>& table, std::int32_t k) {
  // Index 0, negative indexes and indexes past the table give nullptr instead of reading out of
  // range.
  return k >= 1 && static_cast<size_t>(k) < table.size() ? &table[static_cast<size_t>(k)] : nullptr;
}

// The entry kinds whose public variables are members of an object rather
// than globals.
bool IsObjectFile(const Project& project, int file) {
  // A file index outside Project::Entries is not an object file.
  if (file < 1 || static_cast<size_t>(file) >= project.Entries.size()) return false;
  int kind = project.Entries[static_cast<size_t>(file)].Kind;
  // The test takes the kinds from KindForm to KindClass as one contiguous range of codes.
  return kind >= KindForm && kind <= KindClass;
}

// The scope of an enum member is its enum's.
Scope EnumMemberScope(const NameTables& tables, int member) {
  // The member index is not range-checked here; callers pass indexes taken from the sorted index.
  const EnumMemberRecord& m = tables.EnumMemberTable[static_cast<size_t>(member)];
  const TypeDefRecord* owner = At(tables.EnumTable, m.Owner);
  // A member whose owner index is not a valid enum is scoped as private to file 0 and keeps its
  // own CcState.
  if (owner == nullptr) return {false, 0, m.CcState};
  return {IsTrue(owner->IsPublic), owner->File, m.CcState};
}

// Unlike the rule-A path, this search checks neither visibility nor compiled state; it takes the
// first member of that name.
int MemberOfEnum(const NameTables& tables, std::string_view name, int enum_index) {
  const TypeDefRecord* e = At(tables.EnumTable, enum_index);
  // FirstMember below 1 means the enum has no members.
  if (e == nullptr || e->FirstMember < 1) return 0;
  // The end of the member range is clamped to CountOf(EnumMemberTable), so a MemberCount past the
  // table does not read beyond it.
  int last = std::min(e->FirstMember + e->MemberCount - 1, CountOf(tables.EnumMemberTable));
  for (int k = e->FirstMember; k <= last; ++k)
    if (EqualsNoCase(tables.EnumMemberTable[static_cast<size_t>(k)].Name, name)) return k;
  return 0;
}

// The type words of "As" clauses and their codes; String is handled apart.
struct TypeWord {
  std::string_view word;
  int code;
};
// Matched without regard to case against the word after "As" (or after "As New"). The first match
// in this order gives the code.
constexpr TypeWord kTypeWords[] = {
    {"Boolean", dtBoolean}, {"Byte", dtByte},         {"Integer", dtInteger}, {"Long", dtLong},
    {"Currency", dtCurrency}, {"Single", dtSingle},   {"Double", dtDouble},   {"Date", dtDate},
    {"Object", dtObject},     {"Variant", dtVariant}, {"Collection", dtCollection},
    {"Nothing", dtNothing}, {"Form", dtForm},         {"Control", dtControl}, {"Project", dtProject},
    {"Property", dtProperty}, {"Any", dtAny}};

// A suffix's code is its position plus 1: "%" is 1 and "$" is 6. DataTypeOf's constant mode takes
// the largest code, so the order matters.
constexpr std::string_view kTypeSuffixes = "%&@!#$";

// 1 to 6 for a type suffix as the last character of word, else 0.
int SuffixCode(std::string_view word) {
  // An empty word has no suffix.
  if (word.empty()) return 0;
  size_t at = kTypeSuffixes.find(word.back());
  // For example, "Count%" gives 1, "Total&" gives 2 and "Name" gives 0.
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// The words of a declaration, cut at tabs, blanks and operator characters
// (a dotted type name gives separate words).
std::vector<std::string> DeclarationWords(std::string_view text) {
  std::vector<std::string> words;
  // NextToken is given a 1-based position. The loop ends once pos is no longer above 0, which
  // marks the end of the text.
  int pos = 1;
  while (pos > 0) {
    std::string word(NextToken(pos, text, "\t =+*/-\\.():;,"));
    // Delimiters next to each other give empty tokens, which are dropped. So "x As Foo.Bar" gives
    // x, As, Foo, Bar, and the "*" of "String * 10" is dropped, leaving String and 10.
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

std::string_view RightTrimmed(std::string_view text) {
  // Only blanks are trimmed, not tabs. Text that is all blanks or empty becomes empty.
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

void NoteNeverCompiled(const Project& project, NameTables& tables) {
  // One slot per code plus slot 0, so codes index directly; a negative count still leaves one
  // slot. Slot 0 (no conditional) stays 0.
  tables.NeverCompiled.assign(static_cast<size_t>(std::max(project.CompileConstantCount, 0)) + 1, 0);
  // Codes are read from the project only here; later look-ups read the stored flags.
  for (int code = 1; code <= project.CompileConstantCount; ++code)
    tables.NeverCompiled[static_cast<size_t>(code)] = CcNeverActive(project, code) ? 1 : 0;
}

bool IsNeverCompiled(const NameTables& tables, int cc) {
  // cc 0 and codes entered after the last NoteNeverCompiled fall outside the table and count as
  // compiled.
  return cc > 0 && static_cast<size_t>(cc) < tables.NeverCompiled.size() &&
         tables.NeverCompiled[static_cast<size_t>(cc)] != 0;
}

int FindControl(const NameTables& tables, std::string_view name, int file) {
  const Index& sorted = tables.SortedControls;
  // First position of the name, or 0 when no control has it.
  int p = FirstPosition(tables.ControlStarts, sorted, tables.ControlTable, name);
  // With file 0 the first namesake in sorted order is returned, without checking its file.
  if (p == 0 || file == 0) return p == 0 ? 0 : sorted[p];
  // Walks forward from the first namesake while the name still matches, and returns the first
  // control in file.
  for (; p < static_cast<int>(sorted.size()); ++p) {
    const ControlRecord& control = tables.ControlTable[static_cast<size_t>(sorted[p])];
    if (!EqualsNoCase(control.Name, name)) break;
    if (control.File == file) return sorted[p];
  }
  return 0;
}

int FindVariable(const Project& project, const NameTables& tables, std::string_view name, int file) {
  const Index& sorted = tables.SortedVariables;
  Run run = NamesakeRun(tables.VariableStarts, sorted, tables.VariableTable, name);
  // An unknown name resolves to nothing.
  if (run.count == 0) return 0;
  // With file 0 the first namesake is returned without any visibility or compile test.
  if (file == 0) return sorted[run.first];
  auto scope_of = [&](int k) {
    const VariableRecord& v = tables.VariableTable[static_cast<size_t>(k)];
    return Scope{IsTrue(v.IsPublic), v.File, v.CcState};
  };
  auto resolves_alone = [&](int, const Scope& s) {
    // A private variable, or a public one of a form-like object file, is a member of its own file
    // only. A public variable of any other file resolves from every file.
    if (!s.is_public || IsObjectFile(project, s.file)) return s.file == file;
    return true;
  };
  return RuleA(tables, sorted, run, file, scope_of, resolves_alone);
}

int FindConstant(const NameTables& tables, std::string_view name, int file) {
  const Index& sorted = tables.SortedConstants;
  auto scope_of = [&](int k) {
    const ConstantRecord& c = tables.ConstantTable[static_cast<size_t>(k)];
    return Scope{IsTrue(c.IsPublic), c.File, c.CcState};
  };
  // A lone constant resolves when it is public or declared in file.
  return RuleA(tables, sorted, NamesakeRun(tables.ConstantStarts, sorted, tables.ConstantTable, name), file, scope_of,
               [&](int, const Scope& s) { return PublicOrInFile(file, s); });
}

int FindConstantOf(const NameTables& tables, std::string_view name, int in_file, int file) {
  // No particular file means no constant.
  if (in_file == 0) return 0;
  const Index& sorted = tables.SortedConstants;
  Run run = NamesakeRun(tables.ConstantStarts, sorted, tables.ConstantTable, name);
  int found = 0;
  // An empty run (name not found) skips the loop and leaves found 0.
  for (int p = run.first; p < run.first + run.count; ++p) {
    const ConstantRecord& c = tables.ConstantTable[static_cast<size_t>(sorted[p])];
    // Only namesakes declared in in_file and not in never-compiled branches qualify.
    if (c.File != in_file || IsNeverCompiled(tables, c.CcState)) continue;
    // A private one qualifies only when asked from in_file itself.
    if (!IsTrue(c.IsPublic) && in_file != file) continue;
    // The first qualifying namesake is taken, but any unconditional one (CcState 0) replaces it.
    // So the result is the last unconditional one, or else the first conditional one.
    if (found == 0 || c.CcState == 0) found = sorted[p];
  }
  return found;
}

int FindTypeDef(const NameTables& tables, std::string_view name, int file) {
  const Index& sorted = tables.SortedTypeDefs;
  auto scope_of = [&](int k) {
    const TypeDefRecord& t = tables.TypeDefTable[static_cast<size_t>(k)];
    return Scope{IsTrue(t.IsPublic), t.File, t.CcState};
  };
  // Rule A with a lone record resolving when it is public or in file.
  return RuleA(tables, sorted, NamesakeRun(tables.TypeDefStarts, sorted, tables.TypeDefTable, name), file, scope_of,
               [&](int, const Scope& s) { return PublicOrInFile(file, s); });
}

int FindEnum(const NameTables& tables, std::string_view name, int file) {
  // An enum is visible when it is public or declared in file, and not in a never-compiled branch.
  auto visible = [&](const TypeDefRecord& e) {
    return (IsTrue(e.IsPublic) || e.File == file) && !IsNeverCompiled(tables, e.CcState);
  };
  const Index& sorted = tables.SortedEnums;
  // Sorted index and table have the same size only once every enum is in the index; until then a
  // linear walk gives the answer.
  if (sorted.size() != tables.EnumTable.size()) {
    // No complete sorted index (yet): walk the table.
    for (int k = 1; k <= CountOf(tables.EnumTable); ++k) {
      const TypeDefRecord& e = tables.EnumTable[static_cast<size_t>(k)];
      // The linear walk returns the lowest table index among the visible enums of that name.
      if (EqualsNoCase(e.Name, name) && visible(e)) return k;
    }
    return 0;
  }
  // The same answer through the sorted index: the lowest table index among
  // the visible enums of that name.
  int best = 0;
  // p is 0 when the name is absent; the loop test then stops at once.
  int p = FirstPosition(tables.EnumStarts, sorted, tables.EnumTable, name);
  for (; p > 0 && p < static_cast<int>(sorted.size()); ++p) {
    int k = sorted[p];
    const TypeDefRecord& e = tables.EnumTable[static_cast<size_t>(k)];
    if (!EqualsNoCase(e.Name, name)) break;
    // Keeps the lowest table index among visible namesakes, so both paths agree.
    if (visible(e) && (best == 0 || k < best)) best = k;
  }
  return best;
}

int FindEnumMember(const NameTables& tables, std::string_view name, int& enum_index, int file) {
  // A known enum limits the search to its own members, with no visibility or compile test.
  if (enum_index != 0) return MemberOfEnum(tables, name, enum_index);

  // The last dot splits the name, so "A.B.C" looks up enum "A.B" and its member "C".
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    int owner = FindEnum(tables, name.substr(0, dot), file);
    int member = owner == 0 ? 0 : MemberOfEnum(tables, name.substr(dot + 1), owner);
    // enum_index changes only when the member is found.
    if (member != 0) enum_index = owner;
    return member;
  }

  const Index& sorted = tables.SortedEnumMembers;
  auto scope_of = [&](int k) { return EnumMemberScope(tables, k); };
  // BuildNameStarts builds no starts for enum members, so a fresh NameStarts is passed, which has
  // no built starts.
  int member = RuleA(tables, sorted, NamesakeRun(NameStarts{}, sorted, tables.EnumMemberTable, name), file, scope_of,
                     [&](int, const Scope& s) { return PublicOrInFile(file, s); });
  // The chosen member's owner becomes enum_index, so the caller learns which enum resolved.
  if (member != 0) enum_index = tables.EnumMemberTable[static_cast<size_t>(member)].Owner;
  return member;
}

int FindTypeMember(const NameTables& tables, std::string_view name, int type_def) {
  const TypeDefRecord* t = At(tables.TypeDefTable, type_def);
  // FirstMember below 1 means the type definition has no members.
  if (t == nullptr || t->FirstMember < 1) return 0;
  // Clamped to CountOf(TypeMemberTable), so a MemberCount past the table stops at its end.
  int last = std::min(t->FirstMember + t->MemberCount - 1, CountOf(tables.TypeMemberTable));
  for (int k = t->FirstMember; k <= last; ++k)
    if (EqualsNoCase(tables.TypeMemberTable[static_cast<size_t>(k)].Name, name)) return k;
  return 0;
}

int FindDeclare(const Project& project, const NameTables& tables, CcCompatibleMemo& memo,
                std::string_view name, int file, int cc) {
  const Index& sorted = tables.SortedDeclares;
  auto scope_of = [&](int k) {
    const DeclareRecord& d = tables.DeclareTable[static_cast<size_t>(k)];
    return Scope{IsTrue(d.IsPublic), d.File, d.CcState};
  };
  // For projects whose Version is below 4, the last public declare wins among namesakes
  // (last_public_wins).
  bool vb3 = project.Version < 4;
  return RuleB(project, memo, sorted, NamesakeRun(tables.DeclareStarts, sorted, tables.DeclareTable, name), file, cc,
               vb3, scope_of);
}

int FindProcedure(const Project& project, const NameTables& tables, CcCompatibleMemo& memo,
                  std::string_view name, int file, int cc) {
  const Index& sorted = tables.SortedProcedures;
  Run run = NamesakeRun(tables.ProcedureStarts, sorted, tables.ProcedureTable, name);
  // An unknown name resolves to nothing.
  if (run.count == 0) return 0;
  // With file 0 the first namesake is returned without scope or compatibility tests.
  if (file == 0) return sorted[run.first];
  auto scope_of = [&](int k) {
    const ProcedureRecord& p = tables.ProcedureTable[static_cast<size_t>(k)];
    // Friend counts as public.
    return Scope{IsTrue(p.IsPublic) || IsTrue(p.IsFriend), p.File, p.CcState};
  };
  const auto group = tables.ProcedureGroups.find(run.first);
  // The group is used only when one is keyed at this run's start and has the run's count.
  // Otherwise the full RuleB scan runs, for example for runs that BuildNameStarts did not group.
  if (group != tables.ProcedureGroups.end() && group->second.Count == run.count)
    return RuleBInGroup(project, memo, sorted, run, group->second, file, cc, scope_of);
  // Procedures never use last_public_wins.
  return RuleB(project, memo, sorted, run, file, cc, false, scope_of);
}

int FindEventInRange(const NameTables& tables, std::string_view name, int first, int count) {
  // The range is clamped to CountOf(EventTable), and a first below 1 starts at 1.
  int last = std::min(first + count - 1, CountOf(tables.EventTable));
  for (int k = std::max(first, 1); k <= last; ++k) {
    const EventRecord& e = tables.EventTable[static_cast<size_t>(k)];
    // Events in never-compiled branches are skipped, and the first other match in table order
    // wins.
    if (EqualsNoCase(e.Name, name) && !IsNeverCompiled(tables, e.CcState)) return k;
  }
  return 0;
}

int FindObjectName(const NameTables& tables, std::string_view name) {
  const Index& sorted = tables.SortedObjectNames;
  // No scope rules apply: the first namesake in sorted order is returned.
  int p = FirstPosition(tables.ObjectNameStarts, sorted, tables.ObjectNameTable, name);
  return p == 0 ? 0 : sorted[p];
}

int FindExternalClass(const NameTables& tables, std::string_view name) {
  const auto& records = tables.ExternalClassTable.Records;
  // Stops at ExternalClassCount or at the last record, whichever is lower. The record's Id is
  // returned, not its position.
  int last = std::min(tables.ExternalClassCount, static_cast<int>(records.size()) - 1);
  for (int k = 1; k <= last; ++k)
    if (EqualsNoCase(records[static_cast<size_t>(k)].Name, name)) return records[static_cast<size_t>(k)].Id;
  return 0;
}

int FindReservedWord(const WordLists& words, std::string_view name) {
  // Plain binary search over positions 1 to ReservedCount; any equal entry is returned, not
  // necessarily the first.
  int low = 1, high = words.ReservedCount();
  while (low <= high) {
    int mid = low + (high - low) / 2;
    int order = CompareNoCase(name, words.Reserved[static_cast<size_t>(mid)].Word);
    if (order == 0) return mid;
    if (order > 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return 0;
}

// Must run after every sorted index is complete; enum members and events get no starts.
void BuildNameStarts(NameTables& t) {
  BuildStarts(t.ControlStarts, t.SortedControls, t.ControlTable);
  BuildStarts(t.ProcedureStarts, t.SortedProcedures, t.ProcedureTable);
  BuildStarts(t.VariableStarts, t.SortedVariables, t.VariableTable);
  BuildStarts(t.ConstantStarts, t.SortedConstants, t.ConstantTable);
  BuildStarts(t.DeclareStarts, t.SortedDeclares, t.DeclareTable);
  BuildStarts(t.TypeDefStarts, t.SortedTypeDefs, t.TypeDefTable);
  BuildStarts(t.EnumStarts, t.SortedEnums, t.EnumTable);
  BuildStarts(t.ObjectNameStarts, t.SortedObjectNames, t.ObjectNameTable);

  // Runs of more than a few namesakes are grouped by file.
  constexpr int kGroupedRun = 16;
  // Groups from an earlier build are dropped first.
  t.ProcedureGroups.clear();
  const Index& sorted = t.SortedProcedures;
  // One entry per name in the starts map, each giving a run.
  for (const auto& [name, first] : t.ProcedureStarts.First) {
    const Run run = NamesakeRun(t.ProcedureStarts, sorted, t.ProcedureTable, name);
    if (run.count < kGroupedRun) continue;
    // Keyed by the run's first position, which is the key FindProcedure looks up.
    NamesakeGroup& group = t.ProcedureGroups[run.first];
    group.Count = run.count;
    for (int p = run.first; p < run.first + run.count; ++p) {
      const ProcedureRecord& r = t.ProcedureTable[static_cast<size_t>(sorted[static_cast<size_t>(p)])];
      // Friend counts as public, as in FindProcedure's scope.
      if (IsTrue(r.IsPublic) || IsTrue(r.IsFriend)) {
        ++group.Publics;
        group.LastPublic = sorted[static_cast<size_t>(p)];
      }
      // Positions are appended in ascending order, so each file's list keeps run order;
      // RuleBInGroup depends on this.
      group.PositionsByFile[r.File].push_back(p);
    }
  }
}

int ClassifyTypeName(App& app, Host& host, NameTables& tables, std::string_view name, int file) {
  // The order sets precedence: a type definition hides an enum, an enum hides a project object,
  // and anything else becomes an external class.
  if (int k = FindTypeDef(tables, name, file)) return ItemTypeCode(dtTypeDefBase, k);
  if (int k = FindEnum(tables, name, file)) return ItemTypeCode(dtEnumBase, k);
  if (int k = FindObjectName(tables, name)) return ItemTypeCode(dtObjectBase, k);
  // IsOnTable gives the external class's id; ItemTypeCode places each index in its kind's range.
  return ItemTypeCode(dtExternalClassBase,
                      IsOnTable(app, host, tables.ExternalClassTable, tables.ExternalClassCount, name));
}

int DataTypeOf(App& app, Host& host, NameTables& tables, bool tables_sorted, int mode,
               std::string_view text, std::string_view def_map, std::string& type_name,
               bool& is_new, int file, int& source) {
  // A quote anywhere in a constant's value makes it a String before any other rule applies.
  if (mode == dtmConstant && text.find('"') != std::string_view::npos) {
    source = tsConstantValue;
    return dtString;
  }

  std::vector<std::string> words = DeclarationWords(text);
  // Blank text gives dtNone and leaves source untouched.
  if (words.empty()) return dtNone;

  // Only the first word, the declared name, is checked here; for example "Total&" gives 2.
  if (int suffix = SuffixCode(words.front())) {
    source = tsSuffix;
    return suffix;
  }

  std::string_view trimmed = RightTrimmed(text);
  // For example, "F(x As Long)" ends with ")" and has no return type, so its "As" belongs to an
  // argument and must not be read.
  bool header_without_return = mode != dtmDeclaration && !trimmed.empty() && trimmed.back() == ')';
  if (!header_without_return) {
    const int n = static_cast<int>(words.size());
    // Scans from the second-to-last word backwards, so the last "As" followed by a word is used
    // and word 0, the name, is never taken. For example, "F(a As Integer) As Long" gives Long.
    for (int as = n - 2; as >= 1; --as) {
      if (!EqualsNoCase(words[static_cast<size_t>(as)], "As")) continue;
      int at = as + 1;
      if (EqualsNoCase(words[static_cast<size_t>(at)], "New")) {
        is_new = true;
        ++at;
      }
      // "As New" as the last words leaves an empty type word.
      std::string_view word = at < n ? std::string_view(words[static_cast<size_t>(at)]) : std::string_view();
      source = tsAsClause;
      // "String" as the last word is a plain String; "String * 10" leaves "10" after it and gives
      // dtFixedString.
      if (EqualsNoCase(word, "String")) return at == n - 1 ? dtString : dtFixedString;
      for (const TypeWord& t : kTypeWords)
        if (EqualsNoCase(word, t.word)) return t.code;
      // type_name is filled only when still empty, so a name the caller already holds is kept.
      if (type_name.empty()) type_name = std::string(word);
      // Project items can only be classified once the tables are sorted; until then the name stays
      // unresolved.
      if (tables_sorted && !word.empty()) return ClassifyTypeName(app, host, tables, word, file);
      return dtUnresolvedName;
    }
  }

  if (mode == dtmDeclaration || mode == dtmHeader) {
    // With no Def type map, undeclared types stay dtNone.
    if (def_map.empty()) return dtNone;
    source = tsDefDefault;
    unsigned char first = static_cast<unsigned char>(words.front()[0]);
    size_t place = 27;
    // Letters map to places 1 to 26 in either case, and any other first character to place 27. For
    // example, "mTotal" gives place 13, which reads def_map[12].
    if (first >= 'A' && first <= 'Z') place = first - 'A' + 1;
    if (first >= 'a' && first <= 'z') place = first - 'a' + 1;
    // A map shorter than the place (for example, a 26-character map for "_x") gives dtNone.
    if (place > def_map.size()) return dtNone;
    return static_cast<unsigned char>(def_map[place - 1]);
  }

  if (mode == dtmConstant) {
    source = tsConstantValue;
    int largest = 0;
    // For example, "A% + B#" gives the larger of 1 and 5, which is 5.
    for (const std::string& word : words) largest = std::max(largest, SuffixCode(word));
    return largest;
  }
  // Mode 2 or 3 header without its return type and any other mode end here with dtNone.
  return dtNone;
}

}  // namespace tlx
