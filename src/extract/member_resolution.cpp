// Member resolution, property roles, procedure references and type
// inference (see member_resolution.h).
#include "extract/member_resolution.h"

#include <algorithm>
#include <string>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "extract/conditional.h"
#include "extract/lookups.h"
#include "extract/ref_code.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr std::string_view kCollectionMembers = " Add Count Item Remove _NewEnum ";
constexpr std::string_view kErrMembers =
    " Number Source Description Clear Raise HelpFile HelpContextID HelpContext LastDllError ";
constexpr std::string_view kPropertyWords = " Properties Property CreateProperty ";

// The development environment's object model, for add-ins.
struct EnvironmentList {
  std::string_view Names;
  const char* Tag;
  int Type;
};
constexpr EnvironmentList kEnvironmentLists[] = {
    {" ActiveProject Application LoadProject ProjectTemplate ", "ide-prj", dtProject},
    {" ActiveForm AddFormTemplate AddMDIFormTemplate Forms FormTemplate InsertFile ", "ide-frm", dtForm},
    {" ActiveControl AddMenu AddMenuTemplate Controls ControlTemplate ControlTemplates MenuItems MenuLine SubMenu ",
     "ide-ctl", dtControl},
    {kPropertyWords, "ide-prp", dtProperty},
};

constexpr const char* kShortKindTags[] = {"", "evt", "msub", "sub", "fnc", "mfnc", "pset", "pget", "plet"};

bool IsGeneric(int t) { return t == dtNone || t == dtVariant || t == dtObject || t == dtCollection; }

bool IsPublic(const ProcedureRecord& p) { return p.IsPublic != kFalse; }

int FileKind(const StatementAnalysis& a, int file) {
  return file >= 1 && file < static_cast<int>(a.project.Entries.size())
             ? a.project.Entries[static_cast<std::size_t>(file)].Kind
             : 0;
}

bool IsObjectKind(int kind) { return kind >= KindForm && kind <= KindClass; }

// The file of object k of the project (objects follow the code files'
// order); 0 when there is none.
int ObjectFile(const StatementAnalysis& a, int k) {
  return k >= 1 && k <= a.project.CodeFileCount && k < static_cast<int>(a.project.Entries.size()) ? k : 0;
}

template <class Flags>
bool FlagAt(const Flags& flags, int k) {
  return k >= 0 && k < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(k)] != 0;
}
template <class Flags>
void SetFlag(Flags& flags, int k) {
  if (k >= 0 && k < static_cast<int>(flags.size())) flags[static_cast<std::size_t>(k)] = 1;
}

// The first position of name in a sorted index (CompareNoCase order).
template <class Table>
int FirstSorted(const std::vector<std::int32_t>& sorted, const Table& table, std::string_view name) {
  auto it = std::partition_point(sorted.begin() + 1, sorted.end(), [&](std::int32_t k) {
    return CompareNoCase(table[static_cast<std::size_t>(k)].Name, name) < 0;
  });
  return static_cast<int>(it - sorted.begin());
}

// A reference made through an object variable: a member of an assignable
// parent (a variable, argument or type member) in a chain or a With block.
bool InIndirectContext(const StatementAnalysis& a) {
  const StatementState& s = a.st;
  const bool member = !s.Token.empty() && (s.Token[0] == '.' || s.Token[0] == '!');
  const bool chained = a.WithDepth > 0 || a.MemberStack[static_cast<std::size_t>(StackSlot(s.Depth))].Mark;
  return member && chained && a.Parent.Assignable;
}

ProcedureRecord& Proc(StatementAnalysis& a, int p) { return a.tables.ProcedureTable[static_cast<std::size_t>(p)]; }

// The facts of the run of namesakes at positions first .. end - 1, gathered
// once for all its members.
const NamesakeRunFacts& RunFactsOf(StatementAnalysis& a, int first, int end) {
  NamesakeRunFacts& facts = a.ProcedureRunFacts[first];
  if (facts.End == end) return facts;
  facts = NamesakeRunFacts{};
  facts.End = end;
  int cc = 0;
  for (int i = first; i < end; ++i) {
    const ProcedureRecord& qr = Proc(a, a.tables.SortedProcedures[static_cast<std::size_t>(i)]);
    if (i == first) cc = qr.CcState;
    else if (qr.CcState != cc) facts.OneCcState = false;
    const int kind = FileKind(a, qr.File);
    if (IsPublic(qr) && kind >= 0 && kind < static_cast<int>(facts.PublicsByKind.size())) ++facts.PublicsByKind[kind];
  }
  return facts;
}

// The namesakes of p that a reference may reach, in sorted order: those
// reached through an object variable (public, in a file of p's kind) and
// those of another #If branch (public like p, or in p's file).
NamesakeCandidates& CandidatesOf(StatementAnalysis& a, int p) {
  NamesakeCandidates& c = a.ProcedureNamesakes[p];
  if (c.Built) return c;
  c.Built = true;
  const NameTables& t = a.tables;
  const ProcedureRecord& pr = Proc(a, p);
  const int kind = FileKind(a, pr.File);
  const int first = FirstSorted(t.SortedProcedures, t.ProcedureTable, pr.Name);
  const int end = std::min<int>(first + pr.SameNameCount + 1, static_cast<int>(t.SortedProcedures.size()));
  // A run in one #If state has no candidates of another branch, and one
  // without other public namesakes in files of p's kind none reached
  // through an object variable: then there is nothing to walk.
  const NamesakeRunFacts& facts = RunFactsOf(a, first, end);
  const bool indirect_possible =
      IsObjectKind(kind) && (kind >= static_cast<int>(facts.PublicsByKind.size()) ||
                             facts.PublicsByKind[static_cast<std::size_t>(kind)] > (IsPublic(pr) ? 1 : 0));
  if (facts.OneCcState && !indirect_possible) return c;
  for (int i = first; i < end; ++i) {
    const int q = t.SortedProcedures[static_cast<std::size_t>(i)];
    if (q == p) continue;
    const ProcedureRecord& qr = Proc(a, q);
    if (IsObjectKind(kind) && IsPublic(qr) && FileKind(a, qr.File) == kind) c.Indirect.push_back(i);
    if (qr.CcState != pr.CcState && ((IsPublic(qr) && IsPublic(pr)) || qr.File == pr.File)) c.Cc.push_back(i);
  }
  return c;
}

// Walks the run of p's name in SortedProcedures: each namesake not handled
// yet that the reference reaches is marked handled and referenced like p.
// Only the candidates are looked at, and those handled are dropped, so
// repeated references to a much-shared name stay cheap.
void ReachProcedureNamesakes(StatementAnalysis& a, RoutineRun& run, int p) {
  const ProcedureRecord& pr = Proc(a, p);
  if (pr.SameNameCount <= 0 || FlagAt(run.NamesakesHandled, p)) return;
  NamesakeCandidates& c = CandidatesOf(a, p);
  const int caller_cc = Proc(a, a.Procedure).CcState;
  const bool indirect = a.app.options.IndirectMode != 0 && InIndirectContext(a) && !c.Indirect.empty();
  const auto handled = [&](int i) { return FlagAt(run.NamesakesHandled, a.tables.SortedProcedures[static_cast<std::size_t>(i)]); };
  std::size_t x = 0, y = 0;  // next of c.Indirect and of c.Cc
  while (y < c.Cc.size() || (indirect && x < c.Indirect.size())) {
    const bool from_indirect = indirect && x < c.Indirect.size() && (y == c.Cc.size() || c.Indirect[x] <= c.Cc[y]);
    const int i = from_indirect ? c.Indirect[x] : c.Cc[y];
    const bool cc_candidate = y < c.Cc.size() && c.Cc[y] == i;
    if (from_indirect) ++x;
    if (cc_candidate) ++y;
    const int q = a.tables.SortedProcedures[static_cast<std::size_t>(i)];
    if (FlagAt(run.NamesakesHandled, q)) continue;
    const bool reach = from_indirect || (cc_candidate && CcCompatible(a.project, run.CcMemo, Proc(a, q).CcState, caller_cc));
    if (!reach) continue;
    SetFlag(run.NamesakesHandled, q);
    ReachingAs as(a, reachNamesake);
    CountProcedure(a, run, q);
  }
  std::erase_if(c.Indirect, handled);
  std::erase_if(c.Cc, handled);
}

// Every control named name on the forms (forms_only) or on every file with
// controls is referenced: a member of a form, or of a late-bound object,
// names a control of whatever form it holds. Each name once in a run.
void ReachControlsNamed(StatementAnalysis& a, std::string_view name, bool forms_only) {
  if (name.empty()) return;
  std::string key(forms_only ? "f" : "a");
  key += name;
  if (!a.LateBoundControls.insert(std::move(key)).second) return;
  NameTables& t = a.tables;
  const int first = FirstSorted(t.SortedControls, t.ControlTable, name);
  for (int i = first; i < static_cast<int>(t.SortedControls.size()); ++i) {
    const int c = t.SortedControls[static_cast<std::size_t>(i)];
    ControlRecord& r = t.ControlTable[static_cast<std::size_t>(c)];
    if (!EqualsNoCase(r.Name, name)) break;
    if (forms_only && FileKind(a, r.File) != KindForm) continue;
    ++r.RefCount;
    AddUseCodes(a, kindControl, c, r.XrefText);
  }
}

// A member of a late-bound object (IndirectMode): the controls of that
// name on every file, unless the member is a bang (rs!Name names a field).
void ReachLateBoundControls(StatementAnalysis& a, std::string_view name) {
  if (a.app.options.IndirectMode == 0 || (!a.st.Token.empty() && a.st.Token[0] == '!')) return;
  ReachControlsNamed(a, name, false);
}

// A member of PropertyPage.SelectedControls(i): the user controls' public
// procedures of that name, the property procedures by the role the
// statement gives the name (Get when read, Let or Set when assigned).
void ReachSelectedControls(StatementAnalysis& a, RoutineRun& run, std::string_view name) {
  StatementState& s = a.st;
  const int n = EqualsCount(a);
  const bool in_condition = s.IfPos > 0 && s.IfPos < s.Start && s.ThenPos > s.Start;
  const bool get = n == 0 || (n == 1 && s.FirstEquals < s.Start) || in_condition || s.Follow == FollowMember;
  const bool set = !get;
  const NameTables& t = a.tables;
  ReachingAs as(a, reachLateBound);
  for (int i = FirstSorted(t.SortedProcedures, t.ProcedureTable, name); i < static_cast<int>(t.SortedProcedures.size());
       ++i) {
    const int q = t.SortedProcedures[static_cast<std::size_t>(i)];
    const ProcedureRecord& qr = Proc(a, q);
    if (!EqualsNoCase(qr.Name, name)) break;
    if (!IsPublic(qr) || FileKind(a, qr.File) != KindUserControl) continue;
    const bool wanted = qr.Kind == procPropertyGet ? get || n > 1
                        : qr.Kind == procPropertyLet || qr.Kind == procPropertySet ? set
                                                                                     : true;
    if (wanted) CountProcedure(a, run, q);
  }
}

// Whether a member of parent is a method of an object outside the project:
// a class of a referenced library other than the VB and VBA run time, or a
// late-bound object (not the run time's own objects, not a Collection).
bool OutsideObject(StatementAnalysis& a, const TokenBinding& parent) {
  const OleLibraries& ole = a.app.ole;
  auto runtime_name = [&](std::string_view name) {
    int list = 0;
    const int id = FindLibraryName(a.app.ole, name, list);
    if (id == 0 || list < OleCoClasses || list > OleProcedures) return id != 0 && list == 0;
    return ole.Lists[static_cast<std::size_t>(list)][static_cast<std::size_t>(id)].Library == ole.VbaOdfIndex;
  };
  const int T = parent.Type;
  if (T > dtExternalClassBase) {
    const std::vector<NameListEntry>& classes = a.tables.ExternalClassTable.Records;
    const std::size_t k = static_cast<std::size_t>(T - dtExternalClassBase);
    if (k >= classes.size()) return false;
    std::string_view name = classes[k].Name;
    if (StartsWithNoCase(name, "VBA.") || StartsWithNoCase(name, "VB.")) return false;
    return !runtime_name(name);
  }
  // A variable declared Object, Variant or with no type holds whatever was
  // set into it: bound late.
  const bool late = parent.Assignable && parent.Kind != kindTypeMember &&
                    (parent.DeclaredType == dtNone || parent.DeclaredType == dtVariant || parent.DeclaredType == dtObject);
  if (T == dtLibraryObject && late) return true;
  if (T == dtLibraryObject) {
    const int list = parent.Kind - kindLibrary;
    if (list < OleCoClasses || list > OleProcedures || parent.Index < 1) return false;
    const auto& entries = ole.Lists[static_cast<std::size_t>(list)];
    if (parent.Index >= static_cast<int>(entries.size())) return false;
    return entries[static_cast<std::size_t>(parent.Index)].Library != ole.VbaOdfIndex;
  }
  if (parent.Kind == kindBuiltIn) return false;  // Printer, Screen, Debug ...
  return T == dtObject || T == dtVariant || (parent.Assignable && T == dtNone);
}

// The Set, Get and Let procedures named like p in file.
std::array<int, 3> PropertySlots(StatementAnalysis& a, int file, int p) {
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(file)) << 32) |
                            static_cast<std::uint32_t>(p);
  if (auto hit = a.PropertySlotCache.find(key); hit != a.PropertySlotCache.end()) return hit->second;
  std::array<int, 3> slots{};  // Set, Get, Let
  const std::string& name = Proc(a, p).Name;
  const PerFileIndex& procs = a.tables.FileProcedureIndex;
  if (file >= 1 && file < static_cast<int>(procs.Rows.size())) {
    for (int k = 1; k <= procs.Count(file); ++k) {
      const int q = procs.At(k, file);
      const ProcedureRecord& qr = Proc(a, q);
      if (qr.Kind >= procPropertySet && qr.Kind <= procPropertyLet && EqualsNoCase(qr.Name, name))
        slots[static_cast<std::size_t>(qr.Kind - procPropertySet)] = q;
    }
  }
  a.PropertySlotCache.emplace(key, slots);
  return slots;
}

void PropertyRoles(StatementAnalysis& a, RoutineRun& run, int p, bool plain) {
  StatementState& s = a.st;
  const ProcedureRecord& pr = Proc(a, p);
  const ProcedureRecord& cr = Proc(a, a.Procedure);
  if (cr.Kind == procPropertyGet && EqualsNoCase(cr.Name, pr.Name)) {
    ReferenceProcedure(a, run, p, false);
    return;
  }
  if (plain && pr.File != s.Result.ContextFile) s.Result.ContextFile = pr.File;
  std::array<int, 3> slots = PropertySlots(a, s.Result.ContextFile, p);
  // A property found in another file than the member's object: its own file.
  if (slots == std::array<int, 3>{} && pr.File != s.Result.ContextFile) slots = PropertySlots(a, pr.File, p);
  a.SetSlot = slots[0];
  a.GetSlot = slots[1];
  a.LetSlot = slots[2];

  const int n = EqualsCount(a);
  const bool in_condition = s.IfPos > 0 && s.IfPos < s.Start && s.ThenPos > s.Start;
  const bool get = n == 0 || (n == 1 && s.FirstEquals < s.Start) || in_condition || s.Follow == FollowMember;
  s.Result.Kind = kindProcedure;
  s.Result.Index = p;
  if (get) {
    if (a.GetSlot) ReferenceProcedure(a, run, a.GetSlot, false);
  } else if (n == 1) {
    const int q = s.IsSet && a.SetSlot ? a.SetSlot : a.LetSlot;
    if (q) ReferenceProcedure(a, run, q, false);
  } else {
    for (int q : {a.GetSlot, a.SetSlot, a.LetSlot})
      if (q) ReferenceProcedure(a, run, q, false);
  }
}

// Binds a module variable found by the procedure look-up.
void BindFoundVariable(StatementAnalysis& a, RoutineRun& run, int v) {
  RecordModuleVariable(a, run, v);
  a.st.Result.ContextFile = a.tables.VariableTable[static_cast<std::size_t>(v)].File;
}

// The library names, then the development environment's lists. True when
// either knows the name.
bool LookUpLibraryAndEnvironment(StatementAnalysis& a, std::string_view name) {
  bool found = LookUpLibraryName(a, name);
  for (const EnvironmentList& list : kEnvironmentLists) {
    if (!InWordList(list.Names, name)) continue;
    a.st.Result.Kind = kindBuiltIn;
    a.st.Result.Type = list.Type;
    a.st.Tag = list.Tag;
    return true;
  }
  return found;
}

// The Add, Count, Item, Remove and _NewEnum members of a Collection.
bool CollectionMember(StatementAnalysis& a, std::string_view name) {
  if (!InWordList(kCollectionMembers, name)) return false;
  StatementState& s = a.st;
  NameTables& t = a.tables;
  s.Result.Kind = kindBuiltIn;
  s.Tag = "cpm";
  const int current = a.CurrentCollection;
  const bool known = current >= 1 && current <= CountOf(t.CollectionVariableTable);
  if (EqualsNoCase(name, "Item")) {
    const int item = known ? t.CollectionVariableTable[static_cast<std::size_t>(current)].ItemType : 0;
    s.Result.Type = item != 0 ? item : dtCollection;
    s.Result.Category = CategoryOfType(s.Result.Type);
  } else if (EqualsNoCase(name, "Add") && !s.IsSet && !s.IsWith && known) {
    // The item added: the first argument, or the one named Item.
    std::string_view rest = s.Text.substr(std::min(s.Text.size(), static_cast<std::size_t>(s.Start - 1) + s.Token.size()));
    for (std::size_t p = FindNoCase(rest, " Item"); p != std::string_view::npos; p = FindNoCase(rest, " Item", p + 1)) {
      std::size_t q = p + 5;
      while (q < rest.size() && (rest[q] == ' ' || rest[q] == '\t')) ++q;
      if (rest.substr(q, 2) == ":=") {
        rest = rest.substr(q + 2);
        break;
      }
    }
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    bool quoted = false;
    int parens = 0;
    std::size_t cut = rest.size();
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const char c = rest[i];
      if (c == '"') quoted = !quoted;
      else if (!quoted && c == '(') ++parens;
      else if (!quoted && c == ')' && parens > 0) --parens;
      else if (!quoted && parens == 0 && c == ' ') {
        cut = i;
        break;
      }
    }
    rest = rest.substr(0, cut);
    if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);
    const std::size_t last = rest.find_last_of(".)! ");
    const std::string_view word = last == std::string_view::npos ? rest : rest.substr(last + 1);
    if (!word.empty()) {
      s.AddTracking = true;
      s.AddWord = std::string(word);
      s.AddCollection = current;
      s.AddToken = s.TokenNumber;
    }
  }
  return true;
}

// Members of an object of a library (and of the error object after Err).
void LibraryMember(StatementAnalysis& a, const TokenBinding& parent, std::string_view name, bool err_case) {
  StatementState& s = a.st;
  if (err_case && a.ErrMark) {
    a.ErrMark = false;
    if (InWordList(kErrMembers, name)) {
      s.Result.Kind = kindBuiltIn;
      s.Tag = "epm";
      return;
    }
  }
  if (LookUpLibraryName(a, name)) return;
  if (LookUpBuiltInWord(a, name, true)) return;
  s.Tag = parent.Kind == kindLibCoClass || parent.Kind == kindLibDispinterface ? "ole_p/m" : "?ole";
}

void RequestBailOut(StatementAnalysis& a, const char* tag) {
  a.st.Tag = tag;
  a.st.BailOut = true;
}

}  // namespace

void ResolveMember(StatementAnalysis& a, RoutineRun& run) {
  StatementState& s = a.st;
  TokenBinding& r = s.Result;
  std::string_view name = s.Token.substr(1);
  if (!name.empty() && name[0] == '[') name.remove_prefix(1);

  const TokenBinding& chained = a.MemberStack[static_cast<std::size_t>(StackSlot(s.Depth))];
  const int with_depth = a.WithDepth - (s.IsWith ? 1 : 0);
  if (chained.Mark) {
    a.Parent = chained;
  } else if (with_depth > 0) {
    a.Parent = a.WithStack[static_cast<std::size_t>(StackSlot(with_depth))];
  } else {
    // No value before the member: bound as a built-in word when it is one.
    if (a.app.options.DebugMode > 0) WriteDebugLog(a.app, "???Dotted Token, But Stack Empty " + std::string(s.Token));
    s.ForceLog = true;
    if (!name.empty()) LookUpBuiltInWord(a, name, true);
    return;
  }
  if (name.empty()) return;
  const TokenBinding parent = a.Parent;
  const int T = parent.Type;
  NameTables& t = a.tables;

  if (T > dtExternalClassBase) {
    s.Tag = "oo-p/m";
    r.Type = T;
    r.DeclaredType = parent.DeclaredType;
    r.Category = CategoryOfType(T);
    LookUpBuiltInWord(a, name, true);
    // An object that CreateObject or GetObject put into a generic variable.
    if (IsGeneric(parent.DeclaredType)) ReachLateBound(a, run, name);
  } else if (T > dtObjectBase) {
    const int file = ObjectFile(a, T - dtObjectBase);
    r.ContextFile = file;
    if (!LookUpFileItems(a, run, name, file, true) && !LookUpLibraryAndEnvironment(a, name) &&
        !LookUpBuiltInWord(a, name, true))
      s.Tag = "?cls p/m";
  } else if (T > dtEnumBase) {
    int e = T - dtEnumBase;
    if (e <= CountOf(t.EnumTable) && FindEnumMember(t, name, e, r.ContextFile) != 0) {
      s.Tag = t.EnumTable[static_cast<std::size_t>(e)].Name + ":Member";
      r.Type = dtEnumValue;
      r.Category = CategoryOfType(dtEnumValue);
    }
  } else if (T > dtTypeDefBase) {
    const int k = T - dtTypeDefBase;
    const int m = FindTypeMember(t, name, k);
    if (m != 0) {
      const TypeMemberRecord& member = t.TypeMemberTable[static_cast<std::size_t>(m)];
      r.Kind = kindTypeMember;
      r.Index = m;
      r.Type = member.DataType;
      r.DeclaredType = 0;
      r.Category = CategoryOfType(member.DataType);
      r.Assignable = true;
      s.Tag = t.TypeDefTable[static_cast<std::size_t>(k)].Name + ":el";
      if (a.app.options.DebugMode > 0) s.Tag = TypedTag(a, s.Tag + ":", member.DataType);
    } else {
      s.Tag = "el?";
    }
  } else if (T == dtCollection) {
    // An item of a collection that holds what is not known.
    if (!CollectionMember(a, name) && a.app.options.IndirectMode != 0) {
      ProcedureLookUp(a, run, name);
      ReachLateBound(a, run, name);
    }
  } else if (T == dtProject) {
    if (int k = FindObjectName(t, name)) RecordObject(a, k);
    else LookUpLibraryAndEnvironment(a, name);
  } else if (T == dtForm) {
    if (!LookUpLibraryAndEnvironment(a, name) && !LookUpBuiltInWord(a, name, true)) {
      if (int c = FindControl(t, name, 0)) {
        r.Kind = kindControl;
        r.Index = c;
        r.Type = ControlValueType(a, c);
        r.Category = 2;
        s.Tag = "ctl";
        // Which form the value holds is not followed: the control of that
        // name on every form.
        ReachControlsNamed(a, name, true);
      } else {
        if (!ProcedureLookUp(a, run, name)) s.Tag = "?ctl";
        ReachLateBound(a, run, name);
      }
    }
  } else if (T == dtProperty) {
    s.Tag = "prp-p/m";
    r.Type = dtProperty;
  } else if (T == dtControl) {
    if (EqualsNoCase(name, "Add")) {
      r.Type = dtControl;
      s.Tag = "ide-ctl";
    } else if (InWordList(kPropertyWords, name)) {
      r.Type = dtProperty;
      s.Tag = "prp-p/m";
    } else {
      r.Type = dtControl;
      s.Tag = "ctl p/m";
      LookUpBuiltInWord(a, name, true);
      // Through a variable or a Controls item any control may answer; a
      // property page sets its user controls' properties by name.
      if (parent.Category == kSelectedControlsCategory) ReachSelectedControls(a, run, name);
      else if (parent.Kind != kindControl) ReachLateBound(a, run, name);
    }
  } else if (T == dtLibraryObject) {
    LibraryMember(a, parent, name, true);
  } else if (T == dtVariant) {
    if (!CollectionMember(a, name) && !(a.app.options.IndirectMode != 0 && ProcedureLookUp(a, run, name)))
      s.Tag = "?vnt p/m";
    ReachLateBound(a, run, name);
    ReachLateBoundControls(a, name);
  } else {
    switch (parent.Category) {
      case 1:
        r.ContextFile = parent.ContextFile;
        if (!LookUpFileItems(a, run, name, parent.ContextFile, true) && !LookUpBuiltInWord(a, name, true))
          s.Tag = "??cls p/m";
        break;
      case 7: {
        int e = 0;
        if (int m = FindEnumMember(t, name, e, r.ContextFile)) RecordEnumMember(a, m, e);
        else s.Tag = "??EnumM";
        break;
      }
      case 2: s.Tag = "p/m"; break;
      case 20: LibraryMember(a, parent, name, false); break;
      case 3:
        if (!LookUpBuiltInWord(a, name, true) && !LookUpLibraryAndEnvironment(a, name)) s.Tag = "?obj p/m";
        break;
      case 14: s.Tag = "?uo p/m"; break;
      case dtEnumBase: s.Tag = "EMem??"; break;
      case dtTypeDefBase: s.Tag = "el??"; break;
      case 5: RequestBailOut(a, "?urt"); break;
      default:
        if (parent.Category == 9 || T == dtNothing) {
          if (!ProcedureLookUp(a, run, name) && !LookUpLibraryAndEnvironment(a, name)) s.Tag = "?obj p/m";
          ReachLateBound(a, run, name);
          ReachLateBoundControls(a, name);
        } else {
          RequestBailOut(a, "??urt");
        }
    }
  }
  // A member of a variable or argument declared Object, Variant, Form or
  // Control (or with no type) is bound late, whatever the variable was
  // last seen to hold.
  if (parent.Assignable && parent.Kind != kindTypeMember) {
    switch (parent.DeclaredType) {
      case dtNone: case dtVariant: case dtObject:
        ReachLateBound(a, run, name);
        // Typed by the first caller or Set seen: other values may reach it.
        ReachLateBoundControls(a, name);
        break;
      case dtForm: case dtControl: ReachLateBound(a, run, name); break;
      default: break;
    }
  }
  // An object of the project handed to a component outside it.
  if (s.Follow != FollowMember && OutsideObject(a, parent)) HandOverArguments(a, run);
}

void ReferenceFoundProcedure(StatementAnalysis& a, RoutineRun& run, int p, bool plain) {
  const int kind = Proc(a, p).Kind;
  if (kind >= procPropertySet && kind <= procPropertyLet) {
    PropertyRoles(a, run, p, plain);
  } else {
    ReferenceProcedure(a, run, p, true);
  }
}

void ReferenceProcedure(StatementAnalysis& a, RoutineRun& run, int p, bool direct) {
  StatementState& s = a.st;
  TokenBinding& r = s.Result;
  const ProcedureRecord& pr = Proc(a, p);
  const ProcedureRecord& cr = Proc(a, a.Procedure);
  const int kind = pr.Kind >= 1 && pr.Kind <= 8 ? pr.Kind : 0;
  s.Tag = a.app.options.DebugMode > 0 ? kShortKindTags[kind] : a.app.vocabulary.ProcKindNames[static_cast<std::size_t>(kind)];
  r.Kind = kindProcedure;
  r.Index = p;
  if (kind == procFunction || kind == procMethodFunction || kind == procPropertyGet) {
    r.Type = pr.ReturnType;
    r.DeclaredType = pr.DeclaredReturnType;
    r.Category = CategoryOfType(pr.ReturnType);
    if (a.app.options.DebugMode > 0) s.Tag = TypedTag(a, s.Tag + ":", pr.ReturnType);
    EqualsCount(a);
    if (p == a.Procedure && s.LastEquals > s.Start) {
      s.Tag = "Ret";  // the function's value is assigned
      return;
    }
  }
  if (cr.Kind == procPropertyGet && (kind == procPropertyLet || kind == procPropertySet) && pr.File == cr.File &&
      EqualsNoCase(pr.Name, cr.Name)) {
    s.Tag = "Ret";
    return;
  }
  CountProcedure(a, run, p);
  ReachProcedureNamesakes(a, run, p);
  if (direct && !s.ArgTracking && p != a.Procedure && pr.FirstObjectArgument != 0 && FlagAt(run.Scheduled, p)) {
    const LocalRange& args = a.tables.ProcedureLocalRanges[static_cast<std::size_t>(p)][lrArguments];
    if (args.First >= 1 && args.Count > 0 && args.First + args.Count - 1 <= CountOf(a.tables.ArgumentTable)) {
      s.ArgTracking = true;
      s.ArgProc = p;
      s.ArgFirst = args.First;
      s.ArgCount = args.Count;
      s.ArgPos = -1;
      s.ArgProcToken = s.TokenNumber;
    }
  }
}

bool ProcedureLookUp(StatementAnalysis& a, RoutineRun& run, std::string_view name) {
  NameTables& t = a.tables;
  if (int p = FindProcedure(a.project, t, run.CcMemo, name, 0, 0)) {
    const ProcedureRecord& pr = Proc(a, p);
    if (!IsPublic(pr) && pr.SameNameCount <= 0) return false;
    a.st.Result.ContextFile = pr.File;
    ReferenceFoundProcedure(a, run, p, false);
    return true;
  }
  if (int v = FindVariable(a.project, t, name, 0)) {
    const VariableRecord& vr = t.VariableTable[static_cast<std::size_t>(v)];
    if (vr.IsPublic == kFalse && vr.SameNameCount <= 0) return false;
    BindFoundVariable(a, run, v);
    return true;
  }
  return false;
}

void CountProcedure(StatementAnalysis& a, RoutineRun& run, int p) {
  if (ScheduleProcedure(run, a.tables, p)) {
    ProcedureRecord& reached = Proc(a, p);
    reached.ReachFrom = a.Procedure;
    reached.ReachLine = a.st.Site != nullptr ? a.st.Site->Line : 0;
    reached.ReachReason = a.Reach;
  }
  ProcedureRecord& r = Proc(a, p);
  ++r.Referenced;
  AddUseCodes(a, kindProcedure, p, r.XrefText);
  a.st.Counted = true;
}

void ReachLateBound(StatementAnalysis& a, RoutineRun& run, std::string_view name) {
  // rs!Name passes the name to the default member: it calls nothing of
  // that name.
  if (a.app.options.IndirectMode == 0 || name.empty() || (!a.st.Token.empty() && a.st.Token[0] == '!')) return;
  const NameTables& t = a.tables;
  const int first = FirstSorted(t.SortedProcedures, t.ProcedureTable, name);
  const int end = static_cast<int>(t.SortedProcedures.size());
  auto named = [&](int i) { return i < end && EqualsNoCase(Proc(a, t.SortedProcedures[static_cast<std::size_t>(i)]).Name, name); };
  if (!named(first) || !a.LateBoundRuns.insert(first).second) return;
  // Left to the member's own binding: the procedures of the file it found
  // one in, and the namesakes its reference already reached.
  const TokenBinding& r = a.st.Result;
  const int bound_file = r.Kind == kindProcedure && r.Index >= 1 ? Proc(a, r.Index).File : 0;
  ReachingAs as(a, reachLateBound);
  for (int i = first; named(i); ++i) {
    const int q = t.SortedProcedures[static_cast<std::size_t>(i)];
    const ProcedureRecord& qr = Proc(a, q);
    if (IsPublic(qr) && IsObjectKind(FileKind(a, qr.File)) && qr.File != bound_file && !FlagAt(run.NamesakesHandled, q))
      CountProcedure(a, run, q);
  }
}

void ReachVariableNamesakes(StatementAnalysis& a, RoutineRun& run, int v) {
  NameTables& t = a.tables;
  const VariableRecord& vr = t.VariableTable[static_cast<std::size_t>(v)];
  if (vr.SameNameCount <= 0 || FlagAt(run.VariableNamesakesHandled, v) || a.app.options.IndirectMode == 0 ||
      !InIndirectContext(a))
    return;
  SetFlag(run.VariableNamesakesHandled, v);
  const int kind = FileKind(a, vr.File);
  if (!IsObjectKind(kind)) return;
  const int first = FirstSorted(t.SortedVariables, t.VariableTable, vr.Name);
  const int end = std::min<int>(first + vr.SameNameCount + 1, static_cast<int>(t.SortedVariables.size()));
  for (int i = first; i < end; ++i) {
    const int u = t.SortedVariables[static_cast<std::size_t>(i)];
    VariableRecord& ur = t.VariableTable[static_cast<std::size_t>(u)];
    if (ur.IsPublic == kFalse || FileKind(a, ur.File) != kind) continue;
    ++ur.RefCount;
    AddUseCodes(a, kindVariable, u, ur.XrefText);
    SetFlag(run.VariableNamesakesHandled, u);
  }
}

void AfterToken(StatementAnalysis& a, RoutineRun& run, bool paren, bool is_name) {
  StatementState& s = a.st;
  NameTables& t = a.tables;
  if (paren) return;
  const TokenBinding& r = s.Result;

  // The first name after the "=" of a Set (or the In of a For Each): the
  // target is what the Set stack holds at this depth.
  if (is_name && s.IsSet && s.SetActive && !s.TargetTaken && s.SetPos > s.LastNamePos && s.SetPos < s.Start) {
    const TokenBinding& target = a.SetStack[static_cast<std::size_t>(StackSlot(s.Depth))];
    s.TargetTaken = true;
    s.TargetKind = target.Kind;
    s.TargetIndex = target.Index;
    const int reference = target.DeclaredType != 0 ? target.DeclaredType : target.Type;
    switch (reference) {
      case dtNone: case dtVariant: case dtObject: case dtCollection: case dtForm: case dtControl:
      case dtProperty: case dtLibraryObject: break;
      default: s.SetActive = false;  // a specific type is never changed
    }
  }
  if (is_name) s.LastNamePos = s.Start;
  if (s.IsSet && s.TokenNumber > 1) a.SetStack[static_cast<std::size_t>(StackSlot(s.Depth))] = r;
  if (s.IsWith && s.TokenNumber > 1) {
    TokenBinding entry = r;
    entry.Mark = true;
    a.WithStack[static_cast<std::size_t>(StackSlot(a.WithDepth))] = entry;
  }

  if (s.AddTracking && s.TokenNumber > s.AddToken) {
    std::string_view word = s.Token;
    if (!word.empty() && (word[0] == '.' || word[0] == '!')) word.remove_prefix(1);
    if (EqualsNoCase(word, s.AddWord)) {
      t.CollectionVariableTable[static_cast<std::size_t>(s.AddCollection)].ItemType = r.Type != 0 ? r.Type : dtCollection;
      s.AddTracking = false;
    }
  } else if (s.ArgTracking && !s.IsSet && !s.IsWith && !s.AddTracking) {
    if (s.TokenNumber == s.ArgProcToken && s.Follow == FollowMember) {
      s.ArgTracking = false;  // an object returned by the procedure
    } else {
      if (s.ArgPos >= 0 && s.ArgPos < s.ArgCount) {
        ArgumentRecord& arg = t.ArgumentTable[static_cast<std::size_t>(s.ArgFirst + s.ArgPos)];
        if (IsGeneric(arg.DataType) && r.Type != 0) arg.DataType = r.Type;
      }
      if (s.ArgPos < s.ArgCount - 1) ++s.ArgPos;
      if (s.NamedArgument >= 0) s.ArgPos = s.NamedArgument;
    }
  }
  s.NamedArgument = -1;

  if (r.Type == dtCollection) {
    // The current collection: the first record of the token's name.
    std::vector<CollectionVariableRecord>& records = t.CollectionVariableTable;
    for (; a.CollectionsIndexed < CountOf(records); ++a.CollectionsIndexed)
      a.CollectionsByName.emplace(records[static_cast<std::size_t>(a.CollectionsIndexed + 1)].Name,
                                  a.CollectionsIndexed + 1);
    std::string_view name = s.Token;
    if (!name.empty() && (name[0] == '.' || name[0] == '!')) name.remove_prefix(1);
    auto hit = a.CollectionsByName.find(std::string(name));
    a.CurrentCollection = hit == a.CollectionsByName.end() ? 0 : hit->second;
  }
}

void InferSetType(StatementAnalysis& a) {
  StatementState& s = a.st;
  if (!s.IsSet || !s.SetActive || !s.TargetTaken) return;
  NameTables& t = a.tables;
  const int k = s.TargetIndex;
  int* current = nullptr;
  int declared = 0;
  auto pick = [&](auto& table, auto field, auto declared_field) {
    if (k < 1 || k > CountOf(table)) return;
    current = &(table[static_cast<std::size_t>(k)].*field);
    declared = table[static_cast<std::size_t>(k)].*declared_field;
  };
  switch (s.TargetKind) {
    case kindArgument: pick(t.ArgumentTable, &ArgumentRecord::DataType, &ArgumentRecord::DeclaredType); break;
    case kindLocalVariable: pick(t.LocalVariableTable, &VariableRecord::DataType, &VariableRecord::DeclaredType); break;
    case kindVariable: pick(t.VariableTable, &VariableRecord::DataType, &VariableRecord::DeclaredType); break;
    case kindProcedure:
      pick(t.ProcedureTable, &ProcedureRecord::ReturnType, &ProcedureRecord::DeclaredReturnType);
      break;
    case kindTypeMember:
      if (k >= 1 && k <= CountOf(t.TypeMemberTable)) current = &t.TypeMemberTable[static_cast<std::size_t>(k)].DataType;
      break;
    default: break;
  }
  if (current == nullptr) return;
  const int S = a.SetStack[static_cast<std::size_t>(StackSlot(s.Depth))].Type;
  const bool generic_target = declared == dtNone || declared == dtVariant || declared == dtObject ||
                              declared == dtCollection || declared == dtLibraryObject;
  const bool form_like_target = declared == dtForm || declared == dtControl || declared == dtProperty;
  if (S == dtNone) {
    if (form_like_target) return;
    s.BailOut = true;
    if (a.app.options.DebugMode > 0) WriteDebugLog(a.app, "Setstack TDT Unknown");
    s.ForceLog = true;
    return;
  }
  bool update = false;
  if (generic_target) update = S != dtObject;
  else if (form_like_target) update = !(S == dtVariant || S == dtObject || S == dtCollection || S == dtLibraryObject);
  if (update) *current = S == dtNothing ? declared : S;
}

}  // namespace tlx
