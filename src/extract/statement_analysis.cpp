// Statement analysis (see statement_analysis.h): the token loop, literals,
// the look-up of plain names, built-in words, unresolved names and the
// debug log.
#include "extract/statement_analysis.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <utility>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "extract/lookups.h"
#include "extract/member_resolution.h"
#include "extract/ref_code.h"
#include "project/project_reader.h"
#include "extract/data_type_name.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The record list of one procedure-level kind, by name (the first record of
// each name wins, as a linear search of the range would find it).
template <class Record, class Map>
void IndexRange(Map& map, const std::vector<Record>& table, const LocalRange& range) {
  map.clear();
  if (range.First < 1) return;
  const int last = std::min(range.First + range.Count - 1, CountOf(table));
  for (int k = range.First; k <= last; ++k) map.emplace(table[static_cast<std::size_t>(k)].Name, k);
}

void IndexLiterals(std::unordered_map<std::string, int>& map, const std::vector<LiteralRecord>& table,
                   const LocalRange& range) {
  map.clear();
  if (range.First < 1) return;
  const int last = std::min(range.First + range.Count - 1, CountOf(table));
  for (int k = range.First; k <= last; ++k) map.emplace(table[static_cast<std::size_t>(k)].Text, k);
}

// A record appended to the procedure's range of a kind: the range and the
// file's count grow with it.
template <class Record>
int AppendLocal(StatementAnalysis& a, std::vector<Record>& table, ItemCountIndex count, LocalRangeKind kind,
                ItemsPerFileIndex per_file) {
  const int k = Append(table, a.project, count);
  LocalRange& range = a.tables.ProcedureLocalRanges[static_cast<std::size_t>(a.Procedure)][kind];
  if (range.First == 0) range.First = k;
  ++range.Count;
  ++a.project.Entries[static_cast<std::size_t>(a.File)].ItemsPerFile[per_file];
  return k;
}

ProcedureRecord& CurrentProcedure(StatementAnalysis& a) {
  return a.tables.ProcedureTable[static_cast<std::size_t>(a.Procedure)];
}

// Counts a reference to an item that carries reference codes.
void AddCodes(StatementAnalysis& a, int kind, int index, std::string& xref, int member = 0) {
  AddUseCodes(a, kind, index, xref, member);
  a.st.Counted = true;
}

template <class Record>
void RecordItem(StatementAnalysis& a, std::vector<Record>& table, int kind, int index) {
  Record& r = table[static_cast<std::size_t>(index)];
  ++r.RefCount;
  AddCodes(a, kind, index, r.XrefText);
}

void Bind(StatementAnalysis& a, int kind, int index, int type, int declared, std::string tag) {
  TokenBinding& r = a.st.Result;
  r.Kind = kind;
  r.Index = index;
  r.Type = type;
  r.DeclaredType = declared;
  r.Category = CategoryOfType(type);
  r.Assignable = kind == kindArgument || kind == kindLocalVariable || kind == kindVariable || kind == kindTypeMember;
  a.st.Tag = std::move(tag);
}

// The project's Name setting and its 32-bit variant, unquoted.
bool IsProjectName(const Project& project, std::string_view name) {
  static const int key = FindProjectKey("Name").Key;
  if (key < kFirstSettingKey || name.empty()) return false;
  for (int set = 1; set <= 2; ++set) {
    const std::string value = Unquote(project.Settings[static_cast<std::size_t>(set)][static_cast<std::size_t>(key - kFirstSettingKey)]);
    if (!value.empty() && EqualsNoCase(value, name)) return true;
  }
  return false;
}

// The character just after the current token (0 at the end).
char CharAfterToken(const StatementState& s) {
  const std::size_t at = static_cast<std::size_t>(s.Start - 1) + s.Token.size();
  return at < s.Text.size() ? s.Text[at] : '\0';
}

// The position of the next "Then" word after from (followed by a blank or
// the end of the statement, so that a block If is read like a single-line
// one); 0 when there is none.
int ThenAfter(std::string_view text, int from) {
  for (std::size_t p = FindNoCase(text, "Then", static_cast<std::size_t>(from)); p != std::string_view::npos;
       p = FindNoCase(text, "Then", p + 1)) {
    const bool before = p == 0 || text[p - 1] == ' ' || text[p - 1] == '\t' || text[p - 1] == ')';
    const bool after = p + 4 == text.size() || text[p + 4] == ' ' || text[p + 4] == '\t';
    if (before && after) return static_cast<int>(p) + 1;
  }
  return 0;
}

// GetObject and CreateObject: the class named by the string literals that
// follow the word.
void BindObjectCreation(StatementAnalysis& a) {
  StatementState& s = a.st;
  std::size_t at = static_cast<std::size_t>(s.Start - 1) + s.Token.size() + 1;
  std::string texts[2];
  int found = 0;
  while (found < 2 && at < s.Text.size()) {
    const std::size_t open = s.Text.find('"', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = s.Text.find('"', open + 1);
    if (close == std::string_view::npos) break;
    texts[found++] = std::string(s.Text.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  std::string class_text = found == 0 ? std::string() : found == 1 ? texts[0] : texts[0] + "::" + texts[1];
  if (class_text.empty()) {
    s.Result.Category = 3;
    s.Result.Type = dtObject;
    s.Tag = "vbo";
    return;
  }
  const std::size_t dot = class_text.find('.');
  if (dot != std::string::npos && IsProjectName(a.project, std::string_view(class_text).substr(0, dot))) {
    if (int k = FindObjectName(a.tables, std::string_view(class_text).substr(dot + 1))) {
      RecordObject(a, k);
      return;
    }
  }
  const int id = IsOnTable(a.app, a.host, a.tables.ExternalClassTable, a.tables.ExternalClassCount, class_text);
  s.Result.Kind = kindExternalClass;
  s.Result.Index = id;
  s.Result.Category = 3;
  s.Result.Type = ItemTypeCode(dtExternalClassBase, id);
}

// A string or numeric literal, counted once per distinct text per procedure.
void RecordLiteral(StatementAnalysis& a, RoutineRun& run, bool is_string) {
  StatementState& s = a.st;
  s.Result.Kind = is_string ? kindStringLiteral : kindNumericLiteral;
  s.Result.Type = is_string ? dtString : dtLong;
  s.Tag = is_string ? "slt" : "nlt";
  if (is_string && s.Token.size() <= 2) return;  // ""
  if (is_string && run.Pass == 1 && a.app.options.StringMatching != 0 && run.StringsFile &&
      static_cast<int>(s.Token.size()) - 2 >= a.app.options.MinLength) {
    const std::string line = Unquote(s.Token) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), run.StringsFile.get());
  }
  auto& map = is_string ? a.StringLiterals : a.NumericLiterals;
  auto& table = is_string ? a.tables.StringLiteralTable : a.tables.NumericLiteralTable;
  std::string text(s.Token);
  if (auto hit = map.find(text); hit != map.end()) {
    ++table[static_cast<std::size_t>(hit->second)].Occurrences;
  } else {
    const int k = is_string ? AppendLocal(a, table, icStringLiterals, lrStringLiterals, ipfStringLiterals)
                            : AppendLocal(a, table, icNumericLiterals, lrNumericLiterals, ipfNumericLiterals);
    LiteralRecord& r = table[static_cast<std::size_t>(k)];
    r.Text = text;
    r.Procedure = a.Procedure;
    r.Occurrences = 1;
    map.emplace(std::move(text), k);
  }
  s.Counted = true;
}

// A name nothing resolves: a named argument, the project's name, or an
// UnresolvedTable record (Foo and Foo$ are one record).
void RecordUnresolved(StatementAnalysis& a, std::string_view name) {
  StatementState& s = a.st;
  const std::size_t after = static_cast<std::size_t>(s.Start - 1) + s.Token.size();
  if (after + 1 < s.Text.size() && s.Text[after] == ':' && s.Text[after + 1] == '=') {
    s.Tag = "narg";
    if (s.ArgTracking) {
      for (int k = 0; k < s.ArgCount; ++k)
        if (EqualsNoCase(a.tables.ArgumentTable[static_cast<std::size_t>(s.ArgFirst + k)].Name, name)) {
          s.NamedArgument = k;
          break;
        }
    }
    return;
  }
  if (IsProjectName(a.project, name)) {
    s.Result.Kind = kindBuiltIn;
    s.Result.Category = 18;
    s.Result.Type = dtProject;
    s.Tag = "prj";
    return;
  }
  std::string written(name);
  // A suffix character joins the name, unless "!" opens a member (rs!Field).
  if (after < s.Text.size() && IsTypeSuffixChar(s.Text[after]) && s.Follow != FollowMember)
    written += s.Text[after];
  std::string key(StripTypeSuffix(written));
  if (auto hit = a.Unresolved.find(key); hit != a.Unresolved.end()) {
    ++a.tables.UnresolvedTable[static_cast<std::size_t>(hit->second)].Occurrences;
    s.Tag = "unk";
    return;
  }
  const int k = AppendLocal(a, a.tables.UnresolvedTable, icUnresolved, lrUnresolved, ipfUnresolved);
  UnresolvedRecord& r = a.tables.UnresolvedTable[static_cast<std::size_t>(k)];
  r.File = a.File;
  r.Procedure = a.Procedure;
  r.Name = written;
  r.Occurrences = 1;
  a.Unresolved.emplace(std::move(key), k);
  s.Tag = "?";
}

// The tables a name may be in besides the body's own, as bits of NameFacts.
enum NameTableBit : unsigned {
  inControls = 1u << 0, inEvents = 1u << 1, inConstants = 1u << 2, inEnums = 1u << 3, inEnumMembers = 1u << 4,
  inVariables = 1u << 5, inProcedures = 1u << 6, inDeclares = 1u << 7, inAnyFileTable = (1u << 8) - 1,
  inObjectNames = 1u << 8, inTypeDefs = 1u << 9, inExternalClasses = 1u << 10, inLibraryNames = 1u << 11,
  inReservedWords = 1u << 12, inAnyTable = (1u << 13) - 1
};

// The external class list grows ten records at a time and fills them in
// later: its records in use are those up to its counter.
std::size_t ExternalClassesInUse(const NameTables& t) {
  return std::min(static_cast<std::size_t>(std::max(t.ExternalClassCount, 0)) + 1, t.ExternalClassTable.Records.size());
}

// The sizes of the tables whose names KnownNames holds, in the order they
// are gathered.
KnownNameSizeArray KnownNameSizes(const StatementAnalysis& a) {
  const NameTables& t = a.tables;
  const OleLibraries& ole = a.app.ole;
  KnownNameSizeArray sizes = {t.ControlTable.size(),   t.EventTable.size(),      t.ConstantTable.size(),
                              t.EnumTable.size(),      t.EnumMemberTable.size(), t.VariableTable.size(),
                              t.ProcedureTable.size(), t.DeclareTable.size(),    t.ObjectNameTable.size(),
                              t.TypeDefTable.size(),   ExternalClassesInUse(t), ole.Catalogue.size()};
  for (std::size_t list = 0; list < ole.Lists.size(); ++list) sizes[12 + list] = ole.Lists[list].size();
  sizes.back() = a.app.words.Reserved.size();
  return sizes;
}

// Brings KnownNames up to the tables as they are now: the names of records
// added since the last call are gathered; when a table has shrunk, all of
// them are gathered again.
void GatherKnownNames(StatementAnalysis& a) {
  const KnownNameSizeArray sizes = KnownNameSizes(a);
  if (sizes == a.KnownNameSizes) return;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] < a.KnownNameSizes[i]) {
      a.KnownNames.Clear();
      a.KnownNameSizes.fill(0);
      break;
    }
  std::size_t column = 0;
  auto gather = [&](const auto& records, unsigned bit, auto name_of) {
    for (std::size_t k = std::max<std::size_t>(a.KnownNameSizes[column], 1); k < sizes[column]; ++k)
      a.KnownNames.Enter(name_of(records[k])).Tables |= bit;
    ++column;
  };
  auto name = [](const auto& record) -> const std::string& { return record.Name; };
  const NameTables& t = a.tables;
  gather(t.ControlTable, inControls, name);
  gather(t.EventTable, inEvents, name);
  gather(t.ConstantTable, inConstants, name);
  gather(t.EnumTable, inEnums, name);
  gather(t.EnumMemberTable, inEnumMembers, name);
  gather(t.VariableTable, inVariables, name);
  gather(t.ProcedureTable, inProcedures, name);
  gather(t.DeclareTable, inDeclares, name);
  gather(t.ObjectNameTable, inObjectNames, name);
  gather(t.TypeDefTable, inTypeDefs, name);
  gather(t.ExternalClassTable.Records, inExternalClasses, name);
  const OleLibraries& ole = a.app.ole;
  gather(ole.Catalogue, inLibraryNames, [](const OdfEntry& e) -> const std::string& { return e.TypeLib; });
  for (const auto& list : ole.Lists) gather(list, inLibraryNames, name);
  const WordLists& words = a.app.words;
  const std::size_t first_word = std::max<std::size_t>(a.KnownNameSizes[column], 1);
  for (std::size_t k = first_word; k < sizes[column]; ++k) {
    NameFacts& facts = a.KnownNames.Enter(words.Reserved[k].Word);
    facts.Tables |= inReservedWords;
    facts.ReservedWord = FindReservedWord(words, words.Reserved[k].Word);
  }
  a.KnownNameSizes = sizes;
}

// Which tables may hold an item of name. A dotted name (an enum's member)
// may be in any of them.
NameFacts KnownNameFacts(StatementAnalysis& a, const HashedName& name) {
  if (name.Text.find('.') != std::string_view::npos)
    return NameFacts{inAnyTable, FindReservedWord(a.app.words, name.Text)};
  GatherKnownNames(a);
  return a.KnownNames.Find(name);
}

bool LookUpFileItemsIn(StatementAnalysis& a, RoutineRun& run, std::string_view name, int file, bool is_member,
                       unsigned tables);
bool BindBuiltInWord(StatementAnalysis& a, std::string_view name, bool is_member, int w);

// The bit of LocalNameBits that stands for a name of this hash: its word
// and the bit in it.
std::pair<std::size_t, std::uint64_t> LocalNameBit(std::size_t hash) {
  return {(hash & 255) >> 6, std::uint64_t{1} << (hash & 63)};
}

// The procedure's own items: local variables, arguments, labels, local
// constants (steps 1 to 4).
bool LookUpLocal(StatementAnalysis& a, const HashedName& name) {
  const auto [word, bit] = LocalNameBit(name.Hash);
  if ((a.LocalNameBits[word] & bit) == 0) return false;
  NameTables& t = a.tables;
  if (auto hit = a.Locals.find(name); hit != a.Locals.end()) {
    VariableRecord& r = t.LocalVariableTable[static_cast<std::size_t>(hit->second)];
    ++r.RefCount;
    Bind(a, kindLocalVariable, hit->second, r.DataType, r.DeclaredType, TypedTag(a, "lVar:", r.DataType));
    a.st.Counted = true;
    return true;
  }
  if (auto hit = a.Arguments.find(name); hit != a.Arguments.end()) {
    ArgumentRecord& r = t.ArgumentTable[static_cast<std::size_t>(hit->second)];
    ++r.RefCount;
    Bind(a, kindArgument, hit->second, r.DataType, r.DeclaredType, TypedTag(a, "arg:", r.DataType));
    a.st.Counted = true;
    return true;
  }
  if (auto hit = a.Labels.find(name); hit != a.Labels.end()) {
    ++t.LabelTable[static_cast<std::size_t>(hit->second)].RefCount;
    Bind(a, kindLabel, hit->second, 0, 0, "lbl");
    a.st.Counted = true;
    return true;
  }
  if (auto hit = a.LocalConstants.find(name); hit != a.LocalConstants.end()) {
    ++t.LocalConstantTable[static_cast<std::size_t>(hit->second)].RefCount;
    Bind(a, kindLocalConstant, hit->second, 0, 0, "lCon");
    a.st.Counted = true;
    return true;
  }
  return false;
}

// The n-th (0-based) argument of the call whose name ends at the current
// token, trimmed: arguments are cut at commas outside string literals and
// parentheses; an opening parenthesis right after the name is skipped.
std::string_view CallArgument(const StatementState& s, int n) {
  std::string_view rest = s.Text.substr(std::min(s.Text.size(), static_cast<std::size_t>(s.Start - 1) + s.Token.size()));
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '(') rest.remove_prefix(1);
  int depth = 0, index = 0;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    const char c = i < rest.size() ? rest[i] : ',';
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    else if (c == ')' && depth-- == 0) depth = -1;
    if ((c == ',' && depth == 0) || depth < 0 || i == rest.size()) {
      if (index++ == n) return TrimBlanks(rest.substr(start, i - start));
      if (depth < 0) break;
      start = i + 1;
    }
  }
  return {};
}

// CallByName obj, "Name", ...: a late-bound call of the literal name.
void CallByLiteralName(StatementAnalysis& a, RoutineRun& run) {
  const std::string_view name = CallArgument(a.st, 1);
  if (name.size() > 2 && name.front() == '"' && name.back() == '"')
    ReachLateBound(a, run, name.substr(1, name.size() - 2));
}

// The class of the value a plain name holds, as the body's locals and
// arguments and the module variables type it, without counting a use: the
// file of a project object, or 0.
int ObjectFileOfName(StatementAnalysis& a, std::string_view name) {
  if (EqualsNoCase(name, "Me")) return a.File;
  int type = 0;
  if (auto hit = a.Locals.find(HashedName{name, NameHash{}(name)}); hit != a.Locals.end())
    type = a.tables.LocalVariableTable[static_cast<std::size_t>(hit->second)].DataType;
  else if (auto arg = a.Arguments.find(HashedName{name, NameHash{}(name)}); arg != a.Arguments.end())
    type = a.tables.ArgumentTable[static_cast<std::size_t>(arg->second)].DataType;
  else if (int v = FindVariable(a.project, a.tables, name, a.File))
    type = a.tables.VariableTable[static_cast<std::size_t>(v)].DataType;
  const int file = type > dtObjectBase && type <= dtExternalClassBase ? type - dtObjectBase : 0;
  return file <= a.project.CodeFileCount ? file : 0;
}

// host.AddObject "name", object: a script calls the object's members by
// name, so every public procedure of its class is an entry point.
void HandOverToScript(StatementAnalysis& a, RoutineRun& run) {
  std::string_view object = CallArgument(a.st, 1);
  if (StartsWithNoCase(object, "New ")) object = TrimBlanks(object.substr(4));
  const std::size_t end = std::min(object.find_first_of(" \t.(!"), object.size());
  object = object.substr(0, end);
  const int file = object.empty() ? 0 : ObjectFileOfName(a, object);
  if (file == 0 || !a.ScriptObjectFiles.insert(file).second) return;
  const PerFileIndex& procedures = a.tables.FileProcedureIndex;
  if (file >= static_cast<int>(procedures.Rows.size())) return;
  for (int k = 1; k <= procedures.Count(file); ++k) {
    const int p = procedures.At(k, file);
    if (a.tables.ProcedureTable[static_cast<std::size_t>(p)].IsPublic != kFalse) CountProcedure(a, run, p);
  }
}

// True when token makes the name after it a type: New, or As outside the
// Open and Name statements (whose As is followed by a file number or a new
// file name).
bool IsTypeWord(const StatementState& s, std::string_view token) {
  if (token.size() == 3) return EqualsNoCase(token, "New");
  if (token.size() != 2 || !EqualsNoCase(token, "As")) return false;
  const std::string_view before = s.Text.substr(0, static_cast<std::size_t>(std::max(s.Start - 1, 0)));
  return FindNoCase(before, "Open ") == std::string_view::npos && !StartsWithNoCase(before, "Name ");
}

// A plain name (not a member): the look-up order of the analyser.
void ResolveName(StatementAnalysis& a, RoutineRun& run, std::string_view name) {
  StatementState& s = a.st;
  const HashedName hashed{name, NameHash{}(name)};
  // After New and As a name is a type: neither one of the body's own items
  // nor a file-level item but an enum.
  if (!s.TypeToken && LookUpLocal(a, hashed)) return;
  NameFacts facts = KnownNameFacts(a, hashed);
  if (s.TypeToken) facts.Tables &= ~(inAnyFileTable & ~inEnums);
  if (LookUpFileItemsIn(a, run, name, a.File, false, facts.Tables)) return;
  NameTables& t = a.tables;
  if (int k = (facts.Tables & inObjectNames) ? FindObjectName(t, name) : 0) {
    RecordObject(a, k);
    return;
  }
  if (int k = (facts.Tables & inTypeDefs) ? FindTypeDef(t, name, a.File) : 0) {
    Bind(a, kindTypeDef, k, 0, 0, "udt");
    RecordItem(a, t.TypeDefTable, kindTypeDef, k);
    return;
  }
  bool external = false;
  if (int id = (facts.Tables & inExternalClasses) ? FindExternalClass(t, name) : 0) {
    external = true;
    NameListEntry& entry = t.ExternalClassTable.Records[static_cast<std::size_t>(id)];
    if (entry.UseCount < 32767) ++entry.UseCount;
    Bind(a, kindExternalClass, id, dtObject, 0, "oo");
    s.Result.Category = 3;
  }
  if ((facts.Tables & inLibraryNames) && LookUpLibraryName(a, name)) {
    if (external) return;
    if (EqualsNoCase(name, "Err")) a.ErrMark = true;
    if (!InWordList(" With Set Forms Each Error ", name)) return;
    BindBuiltInWord(a, name, false, facts.ReservedWord);
    return;
  }
  if (external) return;
  if (BindBuiltInWord(a, name, false, facts.ReservedWord)) return;
  if (EqualsNoCase(name, "B") || EqualsNoCase(name, "F") || EqualsNoCase(name, "BF")) {
    if (s.HasLineWord < 0) s.HasLineWord = FindNoCase(s.Text, "Line") != std::string_view::npos ? 1 : 0;
    if (s.HasLineWord == 1) {
      s.Result.Kind = kindBuiltIn;
      s.Tag = "vb";
      s.Counted = true;
      return;
    }
  }
  if (EqualsNoCase(name, "RaiseEvent")) {
    s.Result.Kind = kindBuiltIn;
    s.Tag = "vb";
    s.RaiseEvent = true;
    return;
  }
  RecordUnresolved(a, name);
}

void WriteStatementLog(StatementAnalysis& a, RoutineRun& run) {
  const int mode = a.app.options.DebugMode;
  if (mode <= 0) return;
  const StatementState& s = a.st;
  const std::string& trace = s.Trace;
  const bool write = mode >= 3 || s.ForceLog ||
                     (mode == 1 && (trace.find("?urt") != std::string::npos || trace.find("<?>") != std::string::npos ||
                                    trace.find("unk") != std::string::npos)) ||
                     (mode == 2 && trace.find('?') != std::string::npos);
  if (!write) return;
  if (!a.LogStarted) {
    WriteDebugLog(a.app, std::string(60, '='));
    WriteDebugLog(a.app, a.project.Spec.Path);
    a.LogStarted = true;
  }
  if (a.LoggedFile != a.File) {
    const ProjectFile& f = a.project.Entries[static_cast<std::size_t>(a.File)];
    WriteDebugLog(a.app, f.Spec.FileName + " O/E=" + std::to_string(f.OptionExplicit));
    a.LoggedFile = a.File;
    a.LoggedProcedure = 0;
  }
  if (a.LoggedProcedure != a.Procedure) {
    WriteDebugLog(a.app, CurrentProcedure(a).Name);
    a.LoggedProcedure = a.Procedure;
  }
  WriteDebugLog(a.app, std::string(s.Text));
  WriteDebugLog(a.app, trace);
  if (s.BailOut && !run.FinalPass) WriteDebugLog(a.app, "Bailing Out...");
  WriteDebugLog(a.app, "");
}

}  // namespace

std::size_t KnownNameTable::SlotOf(std::size_t hash) const {
  // The high bits of a Fibonacci product: every bit of the hash counts.
  return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift_);
}

NameFacts KnownNameTable::Find(const HashedName& name) const {
  if (slots_.empty()) return {};
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotOf(name.Hash);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.Used) return {};
    if (slot.Hash == name.Hash && EqualsNoCase(slot.Name, name.Text)) return slot.Facts;
  }
}

NameFacts& KnownNameTable::Enter(std::string_view name) {
  // At most seven slots in ten are used, so probes stay short.
  if ((used_ + 1) * 10 > slots_.size() * 7) Grow();
  const std::size_t hash = NameHash{}(name);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = SlotOf(hash);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (!slot.Used) {
      slot.Used = true;
      slot.Hash = hash;
      slot.Name.assign(name);
      ++used_;
      return slot.Facts;
    }
    if (slot.Hash == hash && EqualsNoCase(slot.Name, name)) return slot.Facts;
  }
}

void KnownNameTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  const std::size_t size = old.empty() ? 1024 : old.size() * 2;
  slots_ = std::vector<Slot>(size);
  shift_ = 64 - std::countr_zero(size);
  const std::size_t mask = size - 1;
  for (Slot& from : old) {
    if (!from.Used) continue;
    std::size_t i = SlotOf(from.Hash);
    while (slots_[i].Used) i = (i + 1) & mask;
    slots_[i] = std::move(from);
  }
}

void KnownNameTable::Clear() {
  slots_.clear();
  used_ = 0;
  shift_ = 64;
}

std::string TypedTag(const StatementAnalysis& a, std::string_view tag, int type) {
  std::string text(tag);
  if (a.app.options.DebugMode > 0) text += DataTypeName(a.project, a.tables, type);
  return text;
}

void AddUseCodes(StatementAnalysis& a, int kind, int index, std::string& xref, int member) {
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(member != 0 ? -member : kind)) << 32) |
                            static_cast<std::uint32_t>(index);
  if (!a.CodesAdded.insert(key).second) return;
  // Long lists are searched through their indexes. Module-level records and
  // procedures are never removed and their lists only grow, so an index
  // always belongs to the list of its key (a local's list holds its own
  // procedure's code alone and never grows long).
  std::string& uses = CurrentProcedure(a).UsesText;
  RefListIndex* xref_index = xref.size() < RefListIndex::kMinLength ? nullptr : &a.XrefIndexes[key];
  RefListIndex* uses_index = uses.size() < RefListIndex::kMinLength ? nullptr : &a.UsesIndexes[a.Procedure];
  AddRefCode(a.ProcCode, RefCodeOf(kind, index), xref, uses, xref_index, uses_index);
}

bool InWordList(std::string_view list, std::string_view name) {
  if (name.empty()) return false;
  std::string padded;
  padded.reserve(name.size() + 2);
  padded += ' ';
  padded += name;
  padded += ' ';
  return FindNoCase(list, padded) != std::string_view::npos;
}

int CategoryOfType(int t) {
  if (t > dtExternalClassBase) return dtExternalClassBase;
  if (t > dtObjectBase) return dtObjectBase;
  if (t > dtEnumBase || t == dtEnumValue) return dtEnumBase;
  if (t > dtTypeDefBase || t == dtUnresolvedName) return dtTypeDefBase;
  return t;
}

int EqualsCount(StatementAnalysis& a) {
  StatementState& s = a.st;
  if (s.EqualsCount < 0) {
    s.EqualsCount = CountOccurrences(s.Text, "=");
    const std::size_t first = s.Text.find('='), last = s.Text.rfind('=');
    s.FirstEquals = first == std::string_view::npos ? 0 : static_cast<int>(first) + 1;
    s.LastEquals = last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
  }
  return s.EqualsCount;
}

void RecordObject(StatementAnalysis& a, int k) {
  StatementState& s = a.st;
  Bind(a, kindObject, k, ItemTypeCode(dtObjectBase, k), 0, "cls");
  s.Result.Category = 1;
  const bool known = k >= 1 && k <= a.project.CodeFileCount && k < static_cast<int>(a.project.Entries.size());
  s.Result.ContextFile = known ? k : 0;
  if (known && k != a.File) {
    ProjectFile& f = a.project.Entries[static_cast<std::size_t>(k)];
    ++f.RefCount;
    AddCodes(a, kindObject, k, f.XrefText);
  }
}

void RecordModuleVariable(StatementAnalysis& a, RoutineRun& run, int v) {
  VariableRecord& r = a.tables.VariableTable[static_cast<std::size_t>(v)];
  Bind(a, kindVariable, v, r.DataType, r.DeclaredType, TypedTag(a, "var:", r.DataType));
  RecordItem(a, a.tables.VariableTable, kindVariable, v);
  ReachVariableNamesakes(a, run, v);
}

bool LookUpFileItems(StatementAnalysis& a, RoutineRun& run, std::string_view name, int file, bool is_member) {
  return LookUpFileItemsIn(a, run, name, file, is_member, KnownNameFacts(a, {name, NameHash{}(name)}).Tables);
}

namespace {

// The file of the project's user control that entry type of the control
// class list names ("Project.Control", or the bare name), or 0. The part
// before the period is not checked against the project's name: a project
// file without a Name line, or renamed since the form was saved, still has
// its forms name the control by the name they were saved with.
int UserControlFile(StatementAnalysis& a, int type) {
  const std::vector<NameListEntry>& types = a.tables.ControlTypeTable.Records;
  std::vector<int>& files = a.ControlTypeFiles;
  if (files.size() != types.size()) files.assign(types.size(), -1);
  if (type < 1 || type >= static_cast<int>(files.size())) return 0;
  int& file = files[static_cast<std::size_t>(type)];
  if (file >= 0) return file;
  file = 0;
  std::string_view name = types[static_cast<std::size_t>(type)].Name;
  name.remove_prefix(name.find('.') + 1);  // npos + 1 is 0
  const int k = FindObjectName(a.tables, name);
  if (k >= 1 && k <= a.project.CodeFileCount && k < static_cast<int>(a.project.Entries.size()) &&
      a.project.Entries[static_cast<std::size_t>(k)].Kind == KindUserControl)
    file = k;
  return file;
}

}  // namespace

int ControlValueType(StatementAnalysis& a, int c) {
  const int user_control = UserControlFile(a, a.tables.ControlTable[static_cast<std::size_t>(c)].ControlType);
  return user_control != 0 ? dtObjectBase + user_control : dtControl;
}

namespace {

void RecordDeclare(StatementAnalysis& a, int d) {
  const DeclareRecord& r = a.tables.DeclareTable[static_cast<std::size_t>(d)];
  Bind(a, kindDeclare, d, r.Kind == 4 ? r.DataType : 0, 0, "api");
  RecordItem(a, a.tables.DeclareTable, kindDeclare, d);
}

// A variable, procedure or declare of file itself: in its own file such an
// item hides a public constant or enum member of another file.
bool LookUpOwnFileItem(StatementAnalysis& a, RoutineRun& run, std::string_view name, int file, bool is_member,
                       unsigned kinds) {
  NameTables& t = a.tables;
  const int cc = a.st.Site != nullptr ? a.st.Site->CcState : 0;
  if (int v = (kinds & inVariables) ? FindVariable(a.project, t, name, file) : 0) {
    if (t.VariableTable[static_cast<std::size_t>(v)].File == file) {
      RecordModuleVariable(a, run, v);
      return true;
    }
  }
  if (int p = (kinds & inProcedures) ? FindProcedure(a.project, t, run.CcMemo, name, file, cc) : 0) {
    if (t.ProcedureTable[static_cast<std::size_t>(p)].File == file) {
      ReferenceFoundProcedure(a, run, p, !is_member);
      return true;
    }
  }
  if (int d = (kinds & inDeclares) ? FindDeclare(a.project, t, run.CcMemo, name, file, cc) : 0) {
    if (t.DeclareTable[static_cast<std::size_t>(d)].File == file) {
      RecordDeclare(a, d);
      return true;
    }
  }
  return false;
}

// LookUpFileItems, searching only the tables of kinds.
bool LookUpFileItemsIn(StatementAnalysis& a, RoutineRun& run, std::string_view name, int file, bool is_member,
                       unsigned kinds) {
  if (file < 1 || file >= static_cast<int>(a.project.Entries.size()) || name.empty()) return false;
  if ((kinds & inAnyFileTable) == 0) return false;
  NameTables& t = a.tables;
  StatementState& s = a.st;
  const int cc = s.Site != nullptr ? s.Site->CcState : 0;
  if (int c = (kinds & inControls) ? FindControl(t, name, file) : 0) {
    Bind(a, kindControl, c, ControlValueType(a, c), 0, "ctl");
    s.Result.Category = 2;
    RecordItem(a, t.ControlTable, kindControl, c);
    return true;
  }
  if (s.EventToken && (kinds & inEvents)) {
    const ProjectFile& f = a.project.Entries[static_cast<std::size_t>(file)];
    if (int e = FindEventInRange(t, name, f.FirstEvent, f.EventCount)) {
      Bind(a, kindEvent, e, 0, 0, "uevent");
      RecordItem(a, t.EventTable, kindEvent, e);
      return true;
    }
  }
  if (int c = (kinds & inConstants) ? FindConstant(t, name, file) : 0) {
    const ConstantRecord& r = t.ConstantTable[static_cast<std::size_t>(c)];
    if (r.IsPublic != kFalse && r.File != file && LookUpOwnFileItem(a, run, name, file, is_member, kinds)) return true;
    Bind(a, kindConstant, c, 0, 0, "cnst");
    RecordItem(a, t.ConstantTable, kindConstant, c);
    return true;
  }
  if (int e = (kinds & inEnums) ? FindEnum(t, name, file) : 0) {
    Bind(a, kindEnum, e, 0, 0, "enum");
    s.Result.Category = 7;
    if (s.Follow != FollowMember) RecordItem(a, t.EnumTable, kindEnum, e);
    return true;
  }
  int owner = 0;
  if (int m = (kinds & inEnumMembers) ? FindEnumMember(t, name, owner, file) : 0) {
    if (t.EnumTable[static_cast<std::size_t>(owner)].File != file && LookUpOwnFileItem(a, run, name, file, is_member, kinds))
      return true;
    RecordEnumMember(a, m, owner);
    return true;
  }
  if (int v = (kinds & inVariables) ? FindVariable(a.project, t, name, file) : 0) {
    if (!is_member || t.VariableTable[static_cast<std::size_t>(v)].File == file) {
      RecordModuleVariable(a, run, v);
      return true;
    }
  }
  if (int p = (kinds & inProcedures) ? FindProcedure(a.project, t, run.CcMemo, name, file, cc) : 0) {
    ReferenceFoundProcedure(a, run, p, !is_member);
    return true;
  }
  if (int d = (kinds & inDeclares) ? FindDeclare(a.project, t, run.CcMemo, name, file, cc) : 0) {
    RecordDeclare(a, d);
    return true;
  }
  return false;
}

}  // namespace

void RecordEnumMember(StatementAnalysis& a, int m, int owner) {
  EnumMemberRecord& r = a.tables.EnumMemberTable[static_cast<std::size_t>(m)];
  Bind(a, kindEnum, m, 0, 0, "enumM");
  ++r.RefCount;
  // The member is coded by its enum; the procedure's code goes to the member.
  AddCodes(a, kindEnum, owner, r.XrefText, m);
}

bool LookUpLibraryName(StatementAnalysis& a, std::string_view name) {
  int list = 0;
  OleLibraries& ole = a.app.ole;
  const int id = FindLibraryName(ole, name, list);
  if (id == 0) return false;
  static constexpr const char* kTags[] = {"ole_tl", "ole_cc", "ole_di", "ole_cg", "ole_c", "ole_pr"};
  const int type = EqualsNoCase(name, "Collection") ? dtCollection : dtLibraryObject;
  Bind(a, kindLibrary + list, id, type, 0, list >= 0 && list <= 5 ? kTags[list] : "ole");
  a.st.Result.Category = 20;
  a.st.Counted = true;
  // A name of the five lists is counted and coded there; a library's own
  // name has no entry to count.
  if (list >= OleCoClasses && list <= OleProcedures) {
    OleName& entry = ole.Lists[list][static_cast<std::size_t>(id)];
    if (entry.UseCount < INT32_MAX) ++entry.UseCount;
    AddCodes(a, kindLibrary + list, id, entry.XrefText);
  }
  return true;
}

bool LookUpBuiltInWord(StatementAnalysis& a, std::string_view name, bool is_member) {
  return BindBuiltInWord(a, name, is_member, KnownNameFacts(a, {name, NameHash{}(name)}).ReservedWord);
}

namespace {

// LookUpBuiltInWord of the reserved word w of name.
bool BindBuiltInWord(StatementAnalysis& a, std::string_view name, bool is_member, int w) {
  if (w == 0) return false;
  StatementState& s = a.st;
  // A member keeps the type its parent gave it unless the word sets one.
  TokenBinding& r = s.Result;
  r.Kind = kindBuiltIn;
  r.Index = w;
  s.Tag = "vb";
  s.Counted = true;
  if (a.app.words.Reserved[static_cast<std::size_t>(w)].IsObject) {
    r.Category = 3;
    r.Type = dtObject;
    s.Tag = "vbo";
  }
  if (EqualsNoCase(name, "Me")) {
    r.Kind = kindObject;
    r.Index = a.File;
    r.Category = 1;
    r.Type = dtObjectBase + a.File;
  } else if (EqualsNoCase(name, "Parent") || EqualsNoCase(name, "Forms") || EqualsNoCase(name, "ActiveForm")) {
    r.Type = dtForm;
  } else if (EqualsNoCase(name, "Nothing")) {
    r.Type = dtNothing;
  } else if (EqualsNoCase(name, "GetObject") || EqualsNoCase(name, "CreateObject")) {
    BindObjectCreation(a);
  }
  if (is_member) return true;
  const int from = s.Start - 1 + static_cast<int>(name.size());
  if (EqualsNoCase(name, "With")) {
    if (s.TokenNumber == 1) {
      s.IsWith = true;
      ++a.WithDepth;
    } else if (s.TokenNumber == 2 && a.WithDepth > 0) {
      --a.WithDepth;
    }
  } else if (EqualsNoCase(name, "Set")) {
    s.IsSet = s.SetActive = true;
    const std::size_t eq = s.Text.find('=', static_cast<std::size_t>(from));
    s.SetPos = eq == std::string_view::npos ? 0 : static_cast<int>(eq) + 1;
  } else if (EqualsNoCase(name, "Each")) {
    s.IsSet = s.SetActive = true;
    const std::size_t in = FindNoCase(s.Text, " In ", static_cast<std::size_t>(from));
    s.SetPos = in == std::string_view::npos ? 0 : static_cast<int>(in) + 1;
  } else if (EqualsNoCase(name, "Error")) {
    CurrentProcedure(a).HasOnError = kTrue;
  } else if (EqualsNoCase(name, "If") || EqualsNoCase(name, "ElseIf")) {
    s.IfPos = s.Start;
    s.ThenPos = ThenAfter(s.Text, from);
  } else if (EqualsNoCase(name, "RaiseEvent")) {
    s.RaiseEvent = true;
  }
  return true;
}

// One bit per name of the body's own records, by its hash.
void AddLocalNameBits(std::array<std::uint64_t, 4>& bits, const NameIndex& names) {
  for (const auto& entry : names) {
    const auto [word, bit] = LocalNameBit(NameHash{}(entry.first));
    bits[word] |= bit;
  }
}

}  // namespace

void BeginStatementBody(StatementAnalysis& a, RoutineRun& run, int procedure) {
  NameTables& t = a.tables;
  a.Procedure = procedure;
  a.File = t.ProcedureTable[static_cast<std::size_t>(procedure)].File;
  a.ProcCode = RefCodeOf(kindProcedure, procedure);
  a.MemberStack.fill(TokenBinding{});
  a.MemberMarksBelow = 0;
  a.WithStack.fill(TokenBinding{});
  a.SetStack.fill(TokenBinding{});
  a.WithDepth = 0;
  a.CodesAdded.clear();
  const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(procedure)];
  IndexRange(a.Locals, t.LocalVariableTable, ranges[lrVariables]);
  IndexRange(a.Arguments, t.ArgumentTable, ranges[lrArguments]);
  IndexRange(a.Labels, t.LabelTable, ranges[lrLabels]);
  IndexRange(a.LocalConstants, t.LocalConstantTable, ranges[lrConstants]);
  a.LocalNameBits.fill(0);
  for (const NameIndex* names : {&a.Locals, &a.Arguments, &a.Labels, &a.LocalConstants})
    AddLocalNameBits(a.LocalNameBits, *names);
  a.Unresolved.clear();
  if (ranges[lrUnresolved].First >= 1) {
    const int last = std::min(ranges[lrUnresolved].First + ranges[lrUnresolved].Count - 1, CountOf(t.UnresolvedTable));
    for (int k = ranges[lrUnresolved].First; k <= last; ++k)
      a.Unresolved.emplace(std::string(StripTypeSuffix(t.UnresolvedTable[static_cast<std::size_t>(k)].Name)), k);
  }
  IndexLiterals(a.StringLiterals, t.StringLiteralTable, ranges[lrStringLiterals]);
  IndexLiterals(a.NumericLiterals, t.NumericLiteralTable, ranges[lrNumericLiterals]);
}

bool AnalyseStatement(StatementAnalysis& a, RoutineRun& run, const StatementSite& site) {
  if (site.Procedure != a.Procedure) BeginStatementBody(a, run, site.Procedure);
  StatementState& s = a.st;
  s = StatementState{};
  s.Text = site.Text;
  s.Site = &site;
  // A member never continues a chain of an earlier statement.
  for (int slot = 0; slot < a.MemberMarksBelow; ++slot) a.MemberStack[static_cast<std::size_t>(slot)].Mark = false;
  a.MemberMarksBelow = 0;
  const bool debug = a.app.options.DebugMode > 0;
  if (debug) s.Trace = std::to_string(run.Pass) + " ";

  // What the final IndirectMode step needs of the last token.
  bool last_member = false, last_open = false, last_bail = false;
  std::string last_name, last_tag;

  int pos = 1;
  bool type_word_before = false;
  while (pos != 0) {
    int start = 0, follow = 0;
    const std::string_view token = NextCodeToken(pos, start, follow, s.Text);
    if (token.empty()) break;
    ++s.TokenNumber;
    s.Token = token;
    s.Start = start;
    s.Follow = follow;
    s.Next = pos;
    s.Result = TokenBinding{};
    s.Result.ContextFile = a.File;
    s.Counted = false;
    s.Tag = "?";
    s.EventToken = s.RaiseEvent;
    s.RaiseEvent = false;
    s.TypeToken = type_word_before;
    const bool bail_before = s.BailOut;
    s.BailOut = false;

    const char c0 = token[0];
    const bool paren = token == "(" || token == ")";
    bool is_name = false, is_member = false;
    if (token == "(") {
      ++s.Depth;
      if (s.IsWith) ++a.WithDepth;
    } else if (token == ")") {
      a.MemberStack[static_cast<std::size_t>(StackSlot(s.Depth))] = TokenBinding{};
      --s.Depth;
      if (s.IsWith && a.WithDepth > 0) --a.WithDepth;
    } else if (c0 == '"') {
      RecordLiteral(a, run, true);
    } else if (c0 == '.' || c0 == '!') {
      const char c1 = token.size() > 1 ? token[1] : '\0';
      if (c1 == '"' || c1 == '.' || IsDigit(c1) || c1 == '&') {
        RecordLiteral(a, run, false);
      } else {
        is_member = true;
        ResolveMember(a, run);
        if (token.size() == 10 && EqualsNoCase(token.substr(1), "AddObject")) HandOverToScript(a, run);
      }
    } else if (IsDigit(c0) || c0 == '&') {
      RecordLiteral(a, run, false);
    } else {
      is_name = true;
      ResolveName(a, run, token);
      if (token.size() == 10 && EqualsNoCase(token, "CallByName")) CallByLiteralName(a, run);
    }
    const bool token_bail = s.BailOut;
    s.BailOut = bail_before || token_bail;
    type_word_before = is_name && token.size() <= 3 && IsTypeWord(s, token);

    if (!paren) {
      if (s.Follow != FollowNothing) {
        TokenBinding entry = s.Result;
        entry.Mark = true;
        const int slot = StackSlot(s.Depth);
        a.MemberStack[static_cast<std::size_t>(slot)] = entry;
        a.MemberMarksBelow = std::max(a.MemberMarksBelow, slot + 1);
      } else if (s.Depth == 0) {
        const char next = CharAfterToken(s);
        if (next == '\t' || next == ';' || next == ',' || next == ' ') a.MemberStack[0].Mark = false;
      }
    }
    AfterToken(a, run, paren, is_name);
    if (debug && !paren) s.Trace += "<" + s.Tag + ">";

    last_member = is_member;
    last_open = a.MemberStack[static_cast<std::size_t>(StackSlot(s.Depth))].Mark || a.WithDepth > 0;
    last_bail = token_bail;
    if (is_member) {
      last_name = std::string(token.substr(1));
      last_tag = s.Tag;
    }
  }

  if (run.FinalPass && a.app.options.IndirectMode != 0 && last_member && last_open &&
      (last_tag.find('?') != std::string::npos || last_bail)) {
    std::string_view name = last_name;
    if (!name.empty() && name[0] == '[') name.remove_prefix(1);
    if (!name.empty()) ProcedureLookUp(a, run, name);
  }
  InferSetType(a);
  WriteStatementLog(a, run);
  return s.BailOut && !run.FinalPass;
}

StatementAnalyser MakeStatementAnalyser(StatementAnalysis& a) {
  StatementAnalyser analyser;
  analyser.BeginBody = [&a](RoutineRun& run, std::int32_t procedure) { BeginStatementBody(a, run, procedure); };
  analyser.Analyse = [&a](RoutineRun& run, const StatementSite& site) { return AnalyseStatement(a, run, site); };
  return analyser;
}

}  // namespace tlx
