// Declaration evaluation. See declaration_eval.h.
#include "resolve/declaration_eval.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "oledb/ole_libraries.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "extract/conditional.h"
#include "extract/lookups.h"
#include "extract/ref_code.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

// Member and argument tables start with room for 16 records; beyond that
// they grow geometrically, so appending stays amortised constant time.
constexpr std::size_t kGrowth = 16;

// Strips only spaces and tabs; any other whitespace stays.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Gives the text after the last space or tab of the trimmed string, or the whole string when it
// has none; for example "x As New Foo" gives "Foo".
std::string_view LastWordAfterSpace(std::string_view s) {
  s = Trimmed(s);
  std::size_t space = s.find_last_of(" \t");
  return space == std::string_view::npos ? s : s.substr(space + 1);
}

// A word worth looking up: it starts with a letter (or a character above
// "@"), not with a digit, quote or operator.
bool MayBeName(std::string_view word) {
  // Bytes above 64 pass, so letters, '[', '_' and any byte of 128 or more count as names; digits,
  // quotes, '&' and operators do not.
  return !word.empty() && static_cast<unsigned char>(word[0]) > 64;
}


// Each range lies strictly between its base and the next base, so a base itself belongs to no
// range; the table index is the code minus the base.
bool IsTypeDefCode(int code) { return code > dtTypeDefBase && code < dtEnumBase; }
bool IsEnumCode(int code) { return code > dtEnumBase && code < dtObjectBase; }
bool IsObjectCode(int code) { return code > dtObjectBase && code < dtExternalClassBase; }

// Notes that the declaration being evaluated names target (which it has
// just counted).
void NoteUse(NameTables& tables, DeclarationTarget kind, int target) {
  // Copies the user set by EvaluatingDeclarationOf. UserKind 0 is the state outside any
  // declaration (EvaluateDeclarations restores it on exit), and in that state nothing is recorded.
  DeclarationUse use = tables.DeclarationUser;
  if (use.UserKind == 0) return;
  use.TargetKind = kind;
  use.Target = target;
  tables.DeclarationUses.push_back(use);
}

// The declaration of item (kind, index) is evaluated from now on.
void EvaluatingDeclarationOf(NameTables& tables, int kind, int index) {
  // Only the user's kind and index matter here; NoteUse fills in the target kind and the target
  // for each use.
  tables.DeclarationUser = DeclarationUse{static_cast<std::int8_t>(kind), dtgObject, index, 0};
}

// Adds a reference to the project object (its file) of a code in the objects' range.
void CountObjectUse(Project& project, NameTables& tables, int code) {
  // An object code carries the file's index in Entries, so the code dtObjectBase+3 counts on
  // Entries[3]. Codes that fall outside the entries, index 0 included, count nothing and are not
  // noted.
  int file = code - dtObjectBase;
  if (file >= 1 && file < static_cast<int>(project.Entries.size())) {
    ++project.Entries[file].RefCount;
    NoteUse(tables, dtgObject, file);
  }
}

void CountTypeDefUse(NameTables& tables, int k) {
  ++tables.TypeDefTable[k].RefCount;
  NoteUse(tables, dtgTypeDef, k);
}

void CountEnumUse(NameTables& tables, int k) {
  ++tables.EnumTable[k].RefCount;
  NoteUse(tables, dtgEnum, k);
}

void CountConstantUse(NameTables& tables, int k) {
  ++tables.ConstantTable[k].RefCount;
  NoteUse(tables, dtgConstant, k);
}

void CountEnumMemberUse(NameTables& tables, int m) {
  ++tables.EnumMemberTable[m].RefCount;
  NoteUse(tables, dtgEnumMember, m);
}

// A type definition, enum or project object named as a type gets one
// reference; intrinsic types and external classes count nothing.
void CountTypeUse(Project& project, NameTables& tables, int code) {
  if (IsTypeDefCode(code)) CountTypeDefUse(tables, code - dtTypeDefBase);
  else if (IsEnumCode(code)) CountEnumUse(tables, code - dtEnumBase);
  else if (IsObjectCode(code)) CountObjectUse(project, tables, code);
}

// The constant a word of a declaration names as seen from file: a plain
// name, or one qualified by the module that declares it (W.K_CONST, also
// Project.W.K_CONST); 0 when it names none.
int ConstantNamed(const NameTables& tables, std::string_view word, int file) {
  // Only the last part of the qualifier is kept. For Project.W.K_CONST the qualifier becomes W,
  // which is looked up as an object name, and K_CONST is searched within it.
  std::size_t dot = word.rfind('.');
  if (dot == std::string_view::npos) return FindConstant(tables, word, file);
  std::string_view qualifier = word.substr(0, dot);
  std::size_t before = qualifier.rfind('.');
  if (before != std::string_view::npos) qualifier = qualifier.substr(before + 1);
  return FindConstantOf(tables, word.substr(dot + 1), FindObjectName(tables, qualifier), file);
}

// The enum member a word names: a plain name or Enum.Member (also
// Module.Enum.Member); 0 when none.
int EnumMemberNamed(const NameTables& tables, std::string_view word, int file) {
  std::size_t dot = word.rfind('.');
  if (dot != std::string_view::npos) {
    // With Module.Enum.Member, only Enum.Member is kept for the look-up; a single dot, or a
    // leading dot, leaves the word as it is.
    std::size_t before = word.rfind('.', dot - 1);
    if (dot > 0 && before != std::string_view::npos) word = word.substr(before + 1);
  }
  // FindEnumMember takes owner as a variable, but its value after the call is not used here.
  int owner = 0;
  return FindEnumMember(tables, word, owner, file);
}

// A word of a declaration that names a constant or, failing that, an enum
// member visible from file adds one reference to it; otherwise an
// object-library constant of that name is used.
void CountNameUse(OleLibraries& ole, NameTables& tables, std::string_view word, int file) {
  if (!MayBeName(word)) return;
  // A constant wins over an enum member of the same name. Any other word, including one that names
  // nothing, goes to CountLibraryConstantUse.
  if (int c = ConstantNamed(tables, word, file)) CountConstantUse(tables, c);
  else if (int m = EnumMemberNamed(tables, word, file)) CountEnumMemberUse(tables, m);
  else CountLibraryConstantUse(ole, word);
}

// Each word of text is counted by CountNameUse.
void CountValueReferences(OleLibraries& ole, NameTables& tables, std::string_view text, int file) {
  std::vector<std::string_view> words;
  SplitWords(text, words);
  for (std::string_view word : words) CountNameUse(ole, tables, word, file);
}

// The loop every pass shares: progress, pauses, abort and the error trap.
// name_of(i) gives the item's name, evaluate(i) does the work.
template <class NameOf, class Evaluate>
void ForEachItem(App& app, Host& host, int count, const std::string& procedure, bool set_complete,
                 NameOf name_of, Evaluate evaluate) {
  const int level = StatusLevelOf(app.options);
  // step is how many items pass between progress updates. At the minimal level no progress is
  // shown and step is not used.
  int step = count;
  if (level != LevelMinimal) step = ProgressStep(app, host, count);
  // Items count from 1, matching the tables whose slot 0 holds an empty record.
  for (int i = 1; i <= count; ++i) {
    // Every 20th item yields to the host for 10 when Yield is on, and only then is AbortFlag
    // checked here; otherwise an abort shows up through RunStep's result.
    if (i % 20 == 0 && app.options.Yield) {
      host.Pause(10);
      if (app.AbortFlag) return;
    }
    if (level == LevelNormal) SetRoutine(app, host, name_of(i));
    // RunStep runs the item under procedure's name in the error trap. An Aborted result ends the
    // whole pass, and any other result goes on to the next item.
    if (RunStep(app, host, procedure, [&] { evaluate(i); }) == StepResult::Aborted) return;
    // Progress is set every step items and at the last item; for example, with count 45 and step
    // 10 it is set at 10, 20, 30, 40 and 45.
    if (set_complete && level != LevelMinimal && (i % step == 0 || i == count))
      SetCompleteFraction(app, host, i, count);
  }
}

// all_files shows "All" as the file; the Variables, Declares and procedure passes leave the file
// display as it was.
void StartPass(App& app, Host& host, int count, const char* caption, bool all_files) {
  SetAction(app, host, "Evaluating " + FormatThousands(count) + " " + caption);
  if (all_files) SetFile(app, host, "All");
}

// The leading ByVal/ByRef/Optional/ParamArray keywords of one argument. On
// return text starts at the argument's name.
struct ArgumentKeywords {
  bool by_val = false, optional = false, param_array = false;
};
// Takes tokens off the front until one is not a keyword, and that token's position becomes the
// start of text. Later keywords overrule earlier ones, so "ByVal ByRef" leaves by_val false, and
// ParamArray also sets optional. When only keywords are present, text ends empty.
ArgumentKeywords ReadArgumentKeywords(std::string_view& text) {
  ArgumentKeywords k;
  for (;;) {
    // pos counts from 1: text.substr(pos - 1) continues after the token, and 0 means nothing is
    // left.
    int pos = 1;
    std::string_view token = NextToken(pos, text, " \t(,");
    if (token.empty()) {
      text = {};
      return k;
    }
    if (EqualsNoCase(token, "ByVal")) k.by_val = true;
    else if (EqualsNoCase(token, "ByRef")) k.by_val = false;
    else if (EqualsNoCase(token, "Optional")) k.optional = true;
    else if (EqualsNoCase(token, "ParamArray")) k.param_array = k.optional = true;
    else {
      // Cutting at the token's own offset drops any delimiters before it, such as a leading "(".
      text = text.substr(static_cast<std::size_t>(token.data() - text.data()));
      return k;
    }
    text = pos == 0 ? std::string_view() : text.substr(static_cast<std::size_t>(pos - 1));
  }
}

// The argument pieces of a list, cut at commas outside string literals.
std::vector<std::string_view> ArgumentPieces(std::string_view list) {
  std::vector<std::string_view> pieces;
  // QuoteCounter takes positions counted from 1, hence i + 1. A comma inside a string literal, as
  // in a default of "a,b", does not split the list.
  QuoteCounter quotes(list);
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != ',' || quotes.InQuotes(static_cast<int>(i) + 1)) continue;
    pieces.push_back(list.substr(start, i - start));
    start = i + 1;
  }
  // The last piece is always pushed, so an empty list gives one empty piece and "a," gives "a" and
  // an empty piece.
  pieces.push_back(list.substr(start));
  return pieces;
}

// The position of the ")" that closes the first "(" of a procedure header
// (parentheses inside string literals left aside), npos when there is none.
// A function that returns an array ends in "As Byte()", so the last ")" of
// the header is not always the end of the argument list.
std::size_t ArgumentListEnd(std::string_view header) {
  std::size_t open = header.find('(');
  if (open == std::string_view::npos) return std::string_view::npos;
  // The loop starts on the "(" itself, so depth is 1 after it; nested pairs such as those in (a()
  // As Long) are passed until depth returns to 0.
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = open; i < header.size(); ++i) {
    char c = header[i];
    // A quote toggles the state before the test, so both the opening and the closing quotes are
    // skipped; a doubled quote toggles twice and leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) return i;
  }
  // An unbalanced header gives npos, which ArgumentList treats as no list and ReturnClause treats
  // as the whole header.
  return std::string_view::npos;
}

// The argument list of a procedure header: what lies between the first "("
// and its closing ")", trimmed; empty without one.
std::string_view ArgumentList(std::string_view header) {
  std::size_t close = ArgumentListEnd(header);
  if (close == std::string_view::npos) return {};
  std::size_t open = header.find('(');
  // For example, "Function F(ByVal a As Long) As Byte()" gives "ByVal a As Long".
  return Trimmed(header.substr(open + 1, close - open - 1));
}

// The return clause of a procedure header: the text after its argument list
// (the whole header when it has none).
std::string_view ReturnClause(std::string_view header) {
  std::size_t close = ArgumentListEnd(header);
  // For the same header this gives " As Byte()".
  return close == std::string_view::npos ? header : header.substr(close + 1);
}

const std::string& DefMapOf(const Project& project, int file) {
  // A file out of range, 0 included, gets an empty map. The map is static, so the returned
  // reference outlives the call.
  static const std::string kNone;
  if (file < 1 || file >= static_cast<int>(project.Entries.size())) return kNone;
  return project.Entries[file].DefTypeMap;
}

}  // namespace

// When text has a "(", each comma-separated bound inside it gives its first word and, if it has
// two or more words, its last. So "(1 To MAX_N, LO To HI)" examines 1 (not a name), MAX_N, LO and
// HI, while middle words such as To are never examined. Without a "(", only the last word is
// examined, as with the length in "String * LEN_X".
void CountBoundReferences(OleLibraries& ole, NameTables& tables, std::string_view text, int file) {
  auto examine = [&](std::string_view word) { CountNameUse(ole, tables, word, file); };
  std::vector<std::string_view> words;
  std::size_t open = text.find('(');
  if (open != std::string_view::npos) {
    // The last ")" is used; if it is missing or comes before the "(", everything after the "(" is
    // taken.
    std::size_t close = text.rfind(')');
    std::string_view inside = close != std::string_view::npos && close > open
                                  ? text.substr(open + 1, close - open - 1)
                                  : text.substr(open + 1);
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = inside.find(',', start);
      // A length of npos takes the rest of the text, so the last piece needs no special case.
      std::string_view piece = inside.substr(start, comma == std::string_view::npos ? comma : comma - start);
      words.clear();
      SplitWords(piece, words);
      if (!words.empty()) examine(words.front());
      if (words.size() >= 2) examine(words.back());
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return;
  }
  SplitWords(text, words);
  if (!words.empty()) examine(words.back());
}

void EvaluateConstants(App& app, Host& host, Project& project, NameTables& tables) {
  const int count = CountOf(tables.ConstantTable);
  if (count == 0) return;
  StartPass(app, host, count, "Constants", true);
  std::vector<std::string_view> words;
  auto evaluate = [&](int n) {
    EvaluatingDeclarationOf(tables, kindConstant, n);
    ConstantRecord& c = tables.ConstantTable[n];
    // Only a constant without a type gets one, inferred from its value text and its file's DefType
    // map.
    if (c.DataType == dtNone) {
      std::string type_name;
      bool is_new = false;
      int source = c.TypeSource;
      c.DataType = DataTypeOf(app, host, tables, true, dtmConstant, c.ValueText, DefMapOf(project, c.File),
                              type_name, is_new, c.File, source);
      c.TypeSource = source;
    }
    // The words are views into this copy, which stays unchanged while records of the table are
    // written below.
    const std::string value = c.ValueText;
    const int file = c.File, cc = c.CcState;
    words.clear();
    SplitWords(std::string_view(value), words);
    for (std::string_view word : words) {
      if (!MayBeName(word)) continue;
      int f = ConstantNamed(tables, word, file);
      // A word that names no constant is offered to the object libraries. Enum members are not
      // looked up here because EvaluateEnums creates them later.
      if (f == 0) {
        CountLibraryConstantUse(app.ole, word);  // or an enum member: see the Enums pass
        continue;
      }
      // Among the #If variants of the constant found (its namesakes in the
      // same module) the one of n's branch is used; a namesake in another
      // module is a different constant, whatever its branch.
      int used = f;
      const int home = tables.ConstantTable[f].File;
      // The namesakes are searched only when the constant found has namesakes and lies on a
      // different #If branch from n.
      if (tables.ConstantTable[f].SameNameCount != 0 && tables.ConstantTable[f].CcState != cc) {
        const std::vector<std::int32_t>& sorted = tables.SortedConstants;
        // SortedConstants is in CompareNoCase order from slot 1, so lower_bound lands on the first
        // namesake.
        auto at = std::lower_bound(sorted.begin() + 1, sorted.end(), word, [&](std::int32_t k, std::string_view w) {
          return CompareNoCase(tables.ConstantTable[k].Name, w) < 0;
        });
        // The first namesake that is on n's branch, in f's module and in a compiled branch wins;
        // if there is none, f is used.
        for (; at != sorted.end() && EqualsNoCase(tables.ConstantTable[*at].Name, word); ++at)
          if (tables.ConstantTable[*at].CcState == cc && tables.ConstantTable[*at].File == home &&
              !IsNeverCompiled(tables, cc)) {
            used = *at;
            break;
          }
      }
      CountConstantUse(tables, used);
      // n's UsesText gets one code per occurrence, so a constant named twice in the value is
      // listed twice.
      tables.ConstantTable[n].UsesText += RefCodeOf(kindConstant, used);
    }
  };
  // set_complete is false, so this pass shows no fraction; its progress is only the overall mark
  // set after it.
  ForEachItem(app, host, count, "Evaluating Constants", false,
              [&](int i) { return tables.ConstantTable[i].Name; }, evaluate);
}

void EvaluateEnums(App& app, Host& host, Project& project, NameTables& tables) {
  // The member table is rebuilt each run, with slot 0 empty and the count reset, so a repeated
  // evaluation does not add members twice.
  tables.EnumMemberTable.assign(1, EnumMemberRecord{});
  project.ItemCounts[icEnumMembers] = 0;
  const int count = CountOf(tables.EnumTable);
  if (count == 0) return;
  StartPass(app, host, count, "Enums", true);
  tables.EnumMemberTable.reserve(kGrowth + 1);

  auto make_members = [&](int e) {
    TypeDefRecord& en = tables.EnumTable[e];
    en.MemberCount = 0;
    en.FirstMember = 0;
    // MemberText holds one member or #If directive per entry, each ended by '|'; any text after
    // the last '|' is ignored.
    const std::string text = en.MemberText;
    // Each enum starts its directive stack at its own #If state, so a member inside an #If block
    // of the body gets the state CcStateOf returns at that point.
    CcConditionStack stack(en.CcState);
    int cc = en.CcState;
    std::size_t start = 0;
    for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
      std::string_view line = Trimmed(std::string_view(text).substr(start, bar - start));
      if (!line.empty() && line.front() == '#') {
        std::string directive(line);
        cc = CcStateOf(app, host, project, stack, directive);
        continue;
      }
      std::size_t eq = line.find('=');
      // The name is the text before '=', or the whole line; for example "[Red] = 1" gives the name
      // Red and the value "1", while "Green" gives an empty value.
      std::string name(Unbracketed(Trimmed(line.substr(0, eq))));
      std::string value = eq == std::string_view::npos ? std::string() : std::string(Trimmed(line.substr(eq + 1)));
      int m = Append(tables.EnumMemberTable, project, icEnumMembers);
      EnumMemberRecord& r = tables.EnumMemberTable[m];
      r.Owner = e;
      r.Name = std::move(name);
      r.ValueText = std::move(value);
      r.CcState = cc;
      TypeDefRecord& owner = tables.EnumTable[e];
      // One enum's members are appended one after another, so FirstMember and MemberCount describe
      // a contiguous run.
      if (owner.MemberCount++ == 0) owner.FirstMember = m;
    }
  };
  ForEachItem(app, host, count, "Evaluating EnumMembers", true,
              [&](int i) { return tables.EnumTable[i].Name; }, make_members);
  // After an abort the members exist but are neither sorted, matched nor evaluated.
  if (app.AbortFlag) return;
  tables.EnumMemberTable.shrink_to_fit();

  // The sorted index: names in CompareNoCase order, equal names in table order.
  SetAction(app, host, "Sorting");
  SetFile(app, host, "Enum Members");
  const int members = CountOf(tables.EnumMemberTable);
  std::vector<std::int32_t>& sorted = tables.SortedEnumMembers;
  sorted.assign(1, 0);
  for (int m = 1; m <= members; ++m) sorted.push_back(m);
  // stable_sort keeps equal names in table order, as the sorted index requires.
  std::stable_sort(sorted.begin() + 1, sorted.end(), [&](std::int32_t a, std::int32_t b) {
    return CompareNoCase(tables.EnumMemberTable[a].Name, tables.EnumMemberTable[b].Name) < 0;
  });

  SetAction(app, host, "Matching");
  // Walks runs of equal names, and each member of a run of k gets SameNameCount k-1; for example,
  // three members named cRed each get 2, and a unique name gets 0.
  for (std::size_t p = 1; p < sorted.size();) {
    std::size_t q = p + 1;
    while (q < sorted.size() &&
           EqualsNoCase(tables.EnumMemberTable[sorted[q]].Name, tables.EnumMemberTable[sorted[p]].Name))
      ++q;
    for (std::size_t r = p; r < q; ++r)
      tables.EnumMemberTable[sorted[r]].SameNameCount = static_cast<std::int32_t>(q - p - 1);
    p = q;
  }

  NoteNeverCompiled(project, tables);  // the members' own branches
  for (int m = 1; m <= members; ++m) {
    if (app.AbortFlag) return;
    // A member without an explicit value names nothing and is skipped.
    if (tables.EnumMemberTable[m].ValueText.empty()) continue;
    RunStep(app, host, "Evaluating EnumMembers", [&] {
      const EnumMemberRecord& r = tables.EnumMemberTable[m];
      // Uses found in a member's value are credited to its owning enum, not to the member.
      EvaluatingDeclarationOf(tables, kindEnum, r.Owner);
      const std::string value = r.ValueText;
      CountValueReferences(app.ole, tables, value, tables.EnumTable[r.Owner].File);
    });
  }

  // The enum members named in constants' values (Const D = Color.cRed),
  // which the Constants pass, run before the members exist, left aside.
  std::vector<std::string_view> words;
  // Walks every constant again. Words that name a constant are skipped because EvaluateConstants
  // counted them already, so only enum members are added here.
  for (int n = 1; n <= CountOf(tables.ConstantTable); ++n) {
    if (app.AbortFlag) return;
    // Setting the user inside each step credits these uses to constant n.
    RunStep(app, host, "Evaluating EnumMembers", [&] {
      const ConstantRecord& c = tables.ConstantTable[n];
      EvaluatingDeclarationOf(tables, kindConstant, n);
      words.clear();
      SplitWords(std::string_view(c.ValueText), words);
      for (std::string_view word : words) {
        if (!MayBeName(word) || ConstantNamed(tables, word, c.File) != 0) continue;
        if (int m = EnumMemberNamed(tables, word, c.File)) CountEnumMemberUse(tables, m);
      }
    });
  }
}

void EvaluateTypeDefs(App& app, Host& host, Project& project, NameTables& tables) {
  // Rebuilt from scratch, like the enum members, so a repeated run starts at zero members.
  tables.TypeMemberTable.assign(1, TypeMemberRecord{});
  project.ItemCounts[icTypeMembers] = 0;
  const int count = CountOf(tables.TypeDefTable);
  if (count == 0) return;
  StartPass(app, host, count, "User Defined Types", true);
  tables.TypeMemberTable.reserve(kGrowth + 1);
  std::vector<std::string_view> words;

  auto evaluate = [&](int t) {
    EvaluatingDeclarationOf(tables, kindTypeDef, t);
    tables.TypeDefTable[t].MemberCount = 0;
    tables.TypeDefTable[t].FirstMember = 0;
    const std::string text = tables.TypeDefTable[t].MemberText;
    const int file = tables.TypeDefTable[t].File;
    CcConditionStack stack(tables.TypeDefTable[t].CcState);
    int cc = tables.TypeDefTable[t].CcState;
    std::size_t start = 0;
    for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1) {
      std::string_view line = Trimmed(std::string_view(text).substr(start, bar - start));
      if (!line.empty() && line.front() == '#') {
        std::string directive(line);
        cc = CcStateOf(app, host, project, stack, directive);
        continue;
      }
      words.clear();
      SplitWords(line, words);
      if (words.empty()) continue;
      // When the next-to-last word is String, the last word is counted as a possible constant,
      // such as the length of a fixed-length string member.
      if (words.size() >= 2 && EqualsNoCase(words[words.size() - 2], "String"))
        CountBoundReferences(app.ole, tables, words.back(), file);

      TypeMemberRecord member;
      member.Owner = t;
      member.Name = std::string(Unbracketed(words.front()));
      bool is_new = false;
      int source = 0;
      member.DataType = DataTypeOf(app, host, tables, true, dtmDeclaration, line, DefMapOf(project, file),
                                   member.TypeName, is_new, file, source);
      member.CcState = cc;
      // "()" marks a dynamic array (ArrayKind 2); any other "(" marks fixed bounds (ArrayKind 1),
      // whose names are counted.
      if (line.find("()") != std::string_view::npos) {
        member.ArrayKind = 2;
      } else if (line.find('(') != std::string_view::npos) {
        member.ArrayKind = 1;
        CountBoundReferences(app.ole, tables, line, file);
      }

      TypeDefRecord& owner = tables.TypeDefTable[t];
      // The type takes the type name of its first member that has one.
      if (owner.TypeName.empty()) owner.TypeName = member.TypeName;
      const int code = member.DataType;
      // Only a nested type definition is written to UsesText; enum and object member types are
      // counted without it.
      if (IsTypeDefCode(code)) {
        CountTypeDefUse(tables, code - dtTypeDefBase);
        tables.TypeDefTable[t].UsesText += RefCodeOf(kindTypeDef, code - dtTypeDefBase);
      } else if (IsEnumCode(code)) {
        CountEnumUse(tables, code - dtEnumBase);
      } else if (IsObjectCode(code)) {
        CountObjectUse(project, tables, code);
      }

      int m = Append(tables.TypeMemberTable, project, icTypeMembers);
      tables.TypeMemberTable[m] = std::move(member);
      // A type's members are appended in sequence, so FirstMember and MemberCount span a
      // contiguous run.
      if (tables.TypeDefTable[t].MemberCount++ == 0) tables.TypeDefTable[t].FirstMember = m;
    }
  };
  ForEachItem(app, host, count, "Evaluating Types", true, [&](int i) { return tables.TypeDefTable[i].Name; },
              evaluate);
  tables.TypeMemberTable.shrink_to_fit();
}

void EvaluateVariables(App& app, Host& host, Project& project, NameTables& tables) {
  const int count = CountOf(tables.VariableTable);
  if (count == 0) return;
  StartPass(app, host, count, "Variables", false);
  auto evaluate = [&](int n) {
    EvaluatingDeclarationOf(tables, kindVariable, n);
    VariableRecord& v = tables.VariableTable[n];
    // Without DeclText only the bare name is parsed, so the type can come only from the name and
    // the file's DefType map.
    const std::string text = v.DeclText.empty() ? v.Name : v.DeclText;
    // Three cases are handled: dtNone infers the type, dtUnresolvedName looks up the last word of
    // the text as a type name, and dtFixedString counts the length; the type use is then counted
    // for every case.
    switch (v.DataType) {
      case dtNone: {
        std::string type_name;
        bool is_new = false;
        int source = v.TypeSource;
        int code = DataTypeOf(app, host, tables, true, dtmDeclaration, text, DefMapOf(project, v.File), type_name,
                              is_new, v.File, source);
        VariableRecord& w = tables.VariableTable[n];
        w.DataType = code;
        w.TypeSource = source;
        if (is_new) w.IsNew = kTrue;
        break;
      }
      case dtUnresolvedName: {
        int code = ClassifyTypeName(app, host, tables, LastWordAfterSpace(text), v.File);
        tables.VariableTable[n].DataType = code;
        break;
      }
      case dtFixedString: {
        // The length after "String *"; the bounds of an array of such
        // strings are counted below with the other arrays.
        std::size_t close = text.rfind(')');
        // Only the text after the last ')' is searched, so "s(1 To N) As String * LEN" passes " As
        // String * LEN" and its last word, LEN, is counted.
        CountBoundReferences(app.ole, tables, close == std::string::npos ? std::string_view(text)
                                                                : std::string_view(text).substr(close + 1),
                             v.File);
        break;
      }
      default: break;
    }
    VariableRecord& w = tables.VariableTable[n];
    CountTypeUse(project, tables, w.DataType);
    // Fixed bounds are counted from the whole text, whose first "(" opens the bounds.
    if (w.ArrayKind == 1) CountBoundReferences(app.ole, tables, text, w.File);
    w.DeclaredType = w.DataType;
  };
  ForEachItem(app, host, count, "Evaluating Variables", true, [&](int i) { return tables.VariableTable[i].Name; },
              evaluate);
}

void EvaluateDeclares(App& app, Host& host, Project& project, NameTables& tables) {
  // The argument table is emptied even when the project has no declares, so none from an earlier
  // run remain.
  tables.DeclareArgumentTable.assign(1, DeclareArgumentRecord{});
  tables.DeclareArgumentTable.reserve(kGrowth + 1);
  project.ItemCounts[icDeclareArguments] = 0;
  const int count = CountOf(tables.DeclareTable);
  if (count == 0) return;
  StartPass(app, host, count, "API/DLL Declarations", false);

  auto evaluate = [&](int n) {
    EvaluatingDeclarationOf(tables, kindDeclare, n);
    DeclareRecord& d = tables.DeclareTable[n];
    const int file = d.File;
    d.FirstArgument = 0;
    d.ArgumentCount = 0;
    // Only Kind 4 has its return type resolved and counted here.
    if (d.Kind == 4) {
      if (d.DataType == dtNone) {
        std::string type_name;
        bool is_new = false;
        int source = d.TypeSource;
        // The header is rebuilt as Name(args) so that DataTypeOf can read it as a procedure
        // header.
        const std::string header = d.Name + "(" + d.ArgumentText + ")";
        int code = DataTypeOf(app, host, tables, true, dtmHeader, header, DefMapOf(project, file), type_name, is_new,
                              file, source);
        tables.DeclareTable[n].DataType = code;
        tables.DeclareTable[n].TypeSource = source;
      } else if (d.DataType == dtUnresolvedName) {
        const std::string type_name = d.TypeName;
        int code = ClassifyTypeName(app, host, tables, LastWordAfterSpace(type_name), file);
        tables.DeclareTable[n].DataType = code;
      }
      CountTypeUse(project, tables, tables.DeclareTable[n].DataType);
    }

    const std::string list = tables.DeclareTable[n].ArgumentText;
    // A declare without arguments keeps FirstArgument and ArgumentCount at 0.
    if (Trimmed(list).empty()) return;
    for (std::string_view piece : ArgumentPieces(list)) {
      std::string_view text = piece;
      ArgumentKeywords k = ReadArgumentKeywords(text);
      DeclareArgumentRecord a;
      a.Owner = n;
      // An Optional argument's default names constants as a Sub's does.
      if (k.optional && !k.param_array) {
        std::size_t eq = text.find('=');
        // An '=' at position 0 leaves the text as it is.
        if (eq != std::string_view::npos && eq >= 1) {
          const std::string value(Trimmed(text.substr(eq + 1)));
          text = text.substr(0, eq);
          CountValueReferences(app.ole, tables, value, file);
        }
      }
      int pos = 1;
      a.Name = std::string(StripTypeSuffix(NextToken(pos, text, " \t(,")));
      a.IsByVal = k.by_val ? kTrue : kFalse;
      a.IsOptional = k.optional ? kTrue : kFalse;
      a.IsParamArray = k.param_array ? kTrue : kFalse;
      bool is_new = false;
      int source = 0;
      a.DataType = DataTypeOf(app, host, tables, true, dtmDeclaration, text, DefMapOf(project, file), a.TypeName,
                              is_new, file, source);
      a.TypeSource = source;
      // Any "(" in the argument marks it as an array of kind 2; bounds of declare arguments are
      // not counted.
      if (text.find('(') != std::string_view::npos) a.ArrayKind = 2;
      CountTypeUse(project, tables, a.DataType);

      int index = Append(tables.DeclareArgumentTable, project, icDeclareArguments);
      tables.DeclareArgumentTable[index] = std::move(a);
      DeclareRecord& owner = tables.DeclareTable[n];
      if (owner.ArgumentCount++ == 0) owner.FirstArgument = index;
    }
  };
  ForEachItem(app, host, count, "Evaluating Declares", true, [&](int i) { return tables.DeclareTable[i].Name; },
              evaluate);
  tables.DeclareArgumentTable.shrink_to_fit();
}

void EvaluateProcedureDeclarations(App& app, Host& host, Project& project, NameTables& tables) {
  // Resets every item count from icLocalConstants to icNumericLiterals, matching the tables
  // emptied below.
  for (int c = icLocalConstants; c <= icNumericLiterals; ++c) project.ItemCounts[c] = 0;
  auto empty = [](auto& table) {
    table.assign(1, {});
    table.reserve(kGrowth + 1);
  };
  empty(tables.ArgumentTable);
  empty(tables.LabelTable);
  empty(tables.LocalVariableTable);
  empty(tables.LocalConstantTable);
  empty(tables.UnresolvedTable);
  empty(tables.StringLiteralTable);
  empty(tables.NumericLiteralTable);
  const int count = CountOf(tables.ProcedureTable);
  // One range per procedure, with slot 0 unused; the ranges are sized before the early return, so
  // they exist even when there are no procedures.
  tables.ProcedureLocalRanges.assign(static_cast<std::size_t>(count) + 1, ProcedureLocalRange{});
  for (std::size_t f = 1; f < project.Entries.size(); ++f) project.Entries[f].ItemsPerFile[ipfArguments] = 0;
  if (count == 0) return;
  StartPass(app, host, count, "Procedure Declarations", false);

  auto evaluate = [&](int p) {
    EvaluatingDeclarationOf(tables, kindProcedure, p);
    ProcedureRecord& proc = tables.ProcedureTable[p];
    const std::string header = proc.HeaderText;
    const int file = proc.File;
    // range refers into ProcedureLocalRanges, which is not resized during the pass, so it stays
    // valid while arguments are appended.
    LocalRange& range = tables.ProcedureLocalRanges[p][lrArguments];
    range = {};
    proc.FirstObjectArgument = 0;
    const std::string proc_code = RefCodeOf(kindProcedure, p);

    std::string_view list = ArgumentList(header);
    if (!list.empty()) {
      for (std::string_view piece : ArgumentPieces(list)) {
        std::string_view text = piece;
        ArgumentKeywords k = ReadArgumentKeywords(text);
        ArgumentRecord a;
        if (k.optional && !k.param_array) {
          std::size_t eq = text.find('=');
          if (eq != std::string_view::npos && eq >= 1) {
            a.DefaultText = std::string(Trimmed(text.substr(eq + 1)));
            text = text.substr(0, eq);
          }
        }
        int pos = 1;
        a.Name = std::string(Unbracketed(StripTypeSuffix(NextToken(pos, text, " \t(,"))));
        a.File = file;
        a.Procedure = p;
        a.IsByVal = k.by_val ? kTrue : kFalse;
        a.IsOptional = k.optional ? kTrue : kFalse;
        a.IsParamArray = k.param_array ? kTrue : kFalse;
        bool is_new = false;
        int source = 0;
        a.DataType = DataTypeOf(app, host, tables, true, dtmDeclaration, text, DefMapOf(project, file), a.TypeName,
                                is_new, file, source);
        a.DeclaredType = a.DataType;
        a.TypeSource = source;
        if (text.find('(') != std::string_view::npos) a.ArrayKind = 2;

        int index = Append(tables.ArgumentTable, project, icArguments);
        tables.ArgumentTable[index] = std::move(a);
        const ArgumentRecord& arg = tables.ArgumentTable[index];
        if (file >= 1 && file < static_cast<int>(project.Entries.size()))
          ++project.Entries[file].ItemsPerFile[ipfArguments];
        // A procedure's arguments are appended in sequence, giving a contiguous run that starts at
        // First.
        if (range.Count++ == 0) range.First = index;

        ProcedureRecord& owner = tables.ProcedureTable[p];
        // FirstObjectArgument is 0 when no argument is Variant or Object, the index of that
        // argument when exactly one is, and -1 once a second one is found.
        if (arg.DataType == dtVariant || arg.DataType == dtObject)
          owner.FirstObjectArgument = owner.FirstObjectArgument == 0 ? index : -1;
        const int code = arg.DataType;
        if (IsObjectCode(code)) {
          CountObjectUse(project, tables, code);
        } else if (IsEnumCode(code)) {
          TypeDefRecord& en = tables.EnumTable[code - dtEnumBase];
          CountEnumUse(tables, code - dtEnumBase);
          // An enum or type argument is cross-referenced both ways: the procedure's code goes to
          // the type's XrefText and the type's code to the procedure's UsesText. Object types are
          // only counted.
          AddRefCode(proc_code, RefCodeOf(kindEnum, code - dtEnumBase), en.XrefText, owner.UsesText);
        } else if (IsTypeDefCode(code)) {
          TypeDefRecord& td = tables.TypeDefTable[code - dtTypeDefBase];
          CountTypeDefUse(tables, code - dtTypeDefBase);
          AddRefCode(proc_code, RefCodeOf(kindTypeDef, code - dtTypeDefBase), td.XrefText, owner.UsesText);
        } else if (code == dtFixedString) {
          // For a fixed-length string argument, the name of its length is counted from the
          // argument text.
          CountBoundReferences(app.ole, tables, text, file);
        }
        if (!arg.DefaultText.empty()) {
          const std::string value = arg.DefaultText;
          CountValueReferences(app.ole, tables, value, file);
        }
      }
    }

    ProcedureRecord& r = tables.ProcedureTable[p];
    // Only functions, method functions and Property Get procedures have a return type to resolve
    // and count.
    if (r.Kind == procFunction || r.Kind == procMethodFunction || r.Kind == procPropertyGet) {
      if (r.ReturnType == dtNone) {
        std::string type_name;
        bool is_new = false;
        int source = 0;
        int code = DataTypeOf(app, host, tables, true, dtmHeader, header, DefMapOf(project, file), type_name, is_new,
                              file, source);
        tables.ProcedureTable[p].ReturnType = code;
      } else if (r.ReturnType == dtUnresolvedName) {
        std::string_view tail = ReturnClause(header);
        // For "As Foo()" the array parentheses are cut off, so the type word looked up is Foo.
        std::size_t array = tail.rfind('(');  // As Foo()
        if (array != std::string_view::npos) tail = tail.substr(0, array);
        tables.ProcedureTable[p].ReturnType = ClassifyTypeName(app, host, tables, LastWordAfterSpace(tail), file);
      }
      const int code = tables.ProcedureTable[p].ReturnType;
      // A fixed-length string return counts the name of its length from the clause after the
      // argument list; any other return type is counted as a type use.
      if (code == dtFixedString) CountBoundReferences(app.ole, tables, ReturnClause(header), file);
      else CountTypeUse(project, tables, code);
    }
    // Set for every procedure, whether or not it has a return type.
    tables.ProcedureTable[p].DeclaredReturnType = tables.ProcedureTable[p].ReturnType;
  };
  ForEachItem(app, host, count, "Evaluating Routines", true, [&](int i) { return tables.ProcedureTable[i].Name; },
              evaluate);
  tables.ArgumentTable.shrink_to_fit();
}

namespace {

void EvaluateEventArguments(App& app, Host& host, Project& project, NameTables& tables) {
  // An enum, type or class named only as the type of an event's argument
  // is used: the event's handlers receive values of it.
  for (int n = 1; n <= CountOf(tables.EventTable); ++n) {
    // Event arguments are not stored; this step only counts their types and credits those uses to
    // the event.
    EvaluatingDeclarationOf(tables, kindEvent, n);
    const EventRecord& e = tables.EventTable[n];
    const std::string list(Trimmed(e.ArgumentText));
    if (list.empty()) continue;
    for (std::string_view piece : ArgumentPieces(list)) {
      std::string_view text = piece;
      // The keywords are read only to move past them; a default after '=' stays in the text passed
      // to DataTypeOf.
      ReadArgumentKeywords(text);
      std::string type_name;
      bool is_new = false;
      int source = 0;
      const int code = DataTypeOf(app, host, tables, true, dtmDeclaration, text, DefMapOf(project, e.File), type_name,
                                  is_new, e.File, source);
      CountTypeUse(project, tables, code);
    }
  }
}

}  // namespace

bool EvaluateDeclarations(App& app, Host& host, Project& project, NameTables& tables) {
  using Pass = void (*)(App&, Host&, Project&, NameTables&);
  struct Step {
    Pass pass;
    const char* done;  // the overall progress once the pass has run
  };
  // The order matters: EvaluateEnums must follow EvaluateConstants, because it scans the
  // constants' values again for the enum members it has just made.
  static constexpr Step kSteps[] = {{EvaluateConstants, "21%"}, {EvaluateEnums, "22%"},
                                    {EvaluateTypeDefs, "23%"},  {EvaluateVariables, "24%"},
                                    {EvaluateDeclares, "25%"},  {EvaluateProcedureDeclarations, "27%"}};
  // Uses recorded by a previous run are dropped, so each run builds them afresh.
  tables.DeclarationUses.clear();
  tables.DeclarationUsesTakenBack.clear();
  // Outside resets DeclarationUser when the function returns, aborted or not, so counts made later
  // outside declarations are not credited to the last item evaluated.
  struct Outside {
    NameTables& tables;
    ~Outside() { tables.DeclarationUser = {}; }
  } outside{tables};
  for (const Step& step : kSteps) {
    step.pass(app, host, project, tables);
    // An abort stops before the next pass and skips the event arguments; the aborted pass does not
    // get its progress mark.
    if (app.AbortFlag) return false;
    SetAComplete(app, host, step.done);
  }
  // The event step has no progress mark of its own and runs only after all six passes have
  // finished.
  EvaluateEventArguments(app, host, project, tables);
  return true;
}

}  // namespace tlx
