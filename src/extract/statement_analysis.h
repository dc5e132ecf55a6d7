// Statement analysis: binds every code token of a procedure body to what it
// names and counts the reference.
//
// Routine reading hands each statement of a body (its second sub-pass) to
// AnalyseStatement. The statement is cut into code tokens (NextCodeToken);
// each token is bound and the binding recorded:
//
//   - a string or numeric literal is counted in the procedure's literal
//     tables (one record per distinct text, with its occurrences);
//   - a plain name is looked up in this order, the first hit winning: the
//     procedure's local variables, arguments, labels and local constants;
//     controls (an instance of one of the project's user controls is an
//     object of that control's file); (after RaiseEvent) the file's events;
//     constants and enums and enum members (a variable, procedure or
//     declare of the caller's own file beats a public constant or enum
//     member of another file); module variables; procedures; declares;
//     objects of the project; type definitions; external classes; object
//     libraries; built-in words; the box options B, F, BF of Line; and
//     otherwise the name is unresolved (one UnresolvedTable record per
//     distinct name, Foo and Foo$ being one). After New and in an As
//     clause (not that of Open or Name) the name is a type: neither the
//     body's own items nor the file-level items but enums are looked at;
//   - a member (".x", "!x") is bound by the value before it or by the
//     object of the enclosing With block (member_resolution.h).
//
// Calls by name: CallByName obj, "Name", ... with a literal name is a
// late-bound call of Name; an object handed to a script host
// (host.AddObject "name", object) makes every public procedure of its
// class an entry point, as the script calls them by name.
//
// Recording a reference raises the item's count and, for the kinds that
// carry reference codes, adds the item's code to the procedure's UsesText
// and the procedure's code to the item's XrefText (AddRefCode).
//
// The analyser keeps, per body, a member stack (by parenthesis depth: the
// last token followed by "(", "." or "!"), a With stack (by With depth) and
// a Set stack (by parenthesis depth, the tokens of a Set or For Each
// statement). Each holds 65 entries, 0 to 64; depths past either end are
// held at the nearest entry, so unbalanced parentheses or With blocks
// nested or left open without end never index outside them.
//
// Some work waits for the types that other bodies supply: a member whose
// parent has no usable type yet asks for a bail-out; the body is then read
// again in a later pass (routine_reader.h). In the final pass nothing bails
// out and, with IndirectMode on, a trailing member left unresolved is
// looked up among all public procedures and variables.
//
// With Options::DebugMode 1 to 3 the statements (with a trace of the tags
// their tokens got) are written to the debug log: mode 1 those with an
// unresolved token or a member that could not be typed, mode 2 those with
// any "?" tag, mode 3 all of them.
//
// Cost: per token a constant number of look-ups; the procedure's own
// records (locals, arguments, labels, literals, unresolved names) are found
// through hashes built when the body starts, and what a statement needs of
// its own text ("=" count, Then position, the word Line) is computed once
// per statement. A plain name is hashed once: a filter of the body's own
// names and one run-wide map of the names of every other table it could be
// in (StatementAnalysis::KnownNames) let it skip each table that cannot
// hold it, so a keyword costs one look-up, not one per table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "extract/routine_reader.h"
#include "oledb/ole_libraries.h"
#include "project/project.h"
#include "text/collate.h"
#include "text/text_helpers.h"

namespace tlx {

struct App;

// The kind the analyser gives a member of a type definition (no item kind
// of the tables names one).
constexpr int kindTypeMember = 19;

// The stacks have entries 0 to kStackTop.
constexpr int kStackTop = 64;

// The resolution of one token, and an entry of the member, With and Set
// stacks.
struct TokenBinding {
  bool Mark = false;       // stack entries: may serve as the parent of a member
  int Kind = 0;            // ItemKindCode (kindTypeMember for a type member)
  int Index = 0;           // record index in that kind's table
  int Type = 0;            // DataTypeCode of the value
  int DeclaredType = 0;
  int Category = 0;        // 1 object, 2 control, 3 library object, 7 enum, 18 project, 20 library item,
                           // else the type range (dtTypeDefBase ...) or type code
  int ContextFile = 0;     // where members of this value are looked up
  bool Assignable = false; // argument, local or module variable, type member
};

// The state of one statement (reset before each).
struct StatementState {
  std::string_view Text;
  const StatementSite* Site = nullptr;
  int TokenNumber = 0;
  int Depth = 0;  // parenthesis depth (may go below 0 or past 64; stacks index it clamped)
  int IfPos = 0, ThenPos = 0;
  bool IsSet = false;        // a Set or For Each statement
  bool SetActive = false;    // its type inference still on
  bool IsWith = false;
  int SetPos = 0;            // the "=" after Set, or " In " after Each
  int LastNamePos = 0;       // the position of the last name token so far
  bool TargetTaken = false;
  int TargetKind = 0, TargetIndex = 0;
  bool RaiseEvent = false;   // the next token is an event
  bool EventToken = false;   // this token follows RaiseEvent
  bool TypeToken = false;    // this token follows New, or an As that is no Open's or Name's: a type
  bool BailOut = false;
  bool ForceLog = false;     // a message asked for this statement in the log
  std::string Trace;

  // The current token.
  std::string_view Token;
  int Start = 0, Follow = 0, Next = 0;  // Next: the position after the token (0 at the end)
  TokenBinding Result;
  bool Counted = false;
  std::string Tag;

  // Argument tracking of the procedure called by the statement.
  bool ArgTracking = false;
  int ArgProc = 0, ArgFirst = 0, ArgCount = 0, ArgPos = 0, ArgProcToken = 0;
  int NamedArgument = -1;  // set by a named argument, taken by the tracking step
  // Add tracking of a Collection.Add.
  bool AddTracking = false;
  std::string AddWord;
  int AddCollection = 0;
  int AddToken = 0;  // the token number of the Add member

  // Facts of the text, computed on first use.
  int EqualsCount = -1, FirstEquals = 0, LastEquals = 0;
  int HasLineWord = -1;
};

// The namesakes a procedure's references may reach (positions in
// SortedProcedures, in order), built at its first reference.
struct NamesakeCandidates {
  bool Built = false;
  std::vector<int> Indirect, Cc;
};

// What all procedures of a run of namesakes in SortedProcedures share:
// whether they stand in one #If state, and how many of them are public in
// files of each kind.
struct NamesakeRunFacts {
  int End = 0;  // one past the run's last position
  bool OneCcState = true;
  std::array<int, 16> PublicsByKind{};
};

// A name with its NoCaseHash, computed once for all the maps it is looked
// up in (NameHash takes the hash as it stands).
struct HashedName {
  std::string_view Text;
  std::size_t Hash = 0;
  operator std::string_view() const { return Text; }
};
struct NameHash : NoCaseHash {
  using NoCaseHash::operator();
  std::size_t operator()(const HashedName& name) const { return name.Hash; }
};
using NameIndex = std::unordered_map<std::string, int, NameHash, NoCaseEqual>;

// Which tables outside the body hold some item of a name (one bit per
// table), and the name's reserved word (FindReservedWord's answer, 0 when
// none).
struct NameFacts {
  unsigned Tables = 0;
  int ReservedWord = 0;
};

// Names with their NameFacts, found without regard to case: open addressing
// over a power-of-two array of slots, each holding its name and hash, so a
// look-up mostly touches one slot.
class KnownNameTable {
 public:
  // The facts of name; all clear when it is not held.
  NameFacts Find(const HashedName& name) const;
  // The facts of name, entered (all clear) when not held yet.
  NameFacts& Enter(std::string_view name);
  void Clear();

 private:
  struct Slot {
    std::size_t Hash = 0;
    std::string Name;
    NameFacts Facts;
    bool Used = false;
  };
  std::size_t SlotOf(std::size_t hash) const;
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 64;
};

// The sizes of the tables whose names StatementAnalysis::KnownNames holds:
// eleven tables of the project, the ODF catalogue, the library name lists,
// the reserved words.
using KnownNameSizeArray = std::array<std::size_t, 12 + OleListCount + 1>;

// Everything the analyser keeps while routine reading runs.
struct StatementAnalysis {
  StatementAnalysis(App& app, Host& host, Project& project, NameTables& tables)
      : app(app), host(host), project(project), tables(tables) {}

  App& app;
  Host& host;
  Project& project;
  NameTables& tables;

  // The body being analysed.
  int Procedure = 0, File = 0;
  std::string ProcCode;  // the procedure's reference code
  std::array<TokenBinding, kStackTop + 1> MemberStack{}, WithStack{}, SetStack{};
  int MemberMarksBelow = 0;  // no member stack entry from this slot up is marked
  int WithDepth = 0;
  // The procedure's own records by name (first record of each name).
  NameIndex Locals, Arguments, Labels, LocalConstants;
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> Unresolved;
  // One bit per name of those four, by its hash: a name whose bit is clear
  // is none of the body's own.
  std::array<std::uint64_t, 4> LocalNameBits{};
  std::unordered_map<std::string, int> StringLiterals, NumericLiterals;
  // The items whose codes this body has added (kind << 32 | index, an enum
  // member -index << 32 | enum): a
  // second reference adds nothing to either list, so it is not searched.
  std::unordered_set<std::uint64_t> CodesAdded;
  // The indexes of the items' reference lists, by the same keys, kept for
  // the whole run: an item named in thousands of bodies is not searched for
  // every one of them.
  std::unordered_map<std::uint64_t, RefListIndex> XrefIndexes;
  std::unordered_map<int, RefListIndex> UsesIndexes;  // of the procedures' UsesText, by procedure

  // Kept from statement to statement for the whole run.
  TokenBinding Parent;    // the entry last taken as a member's parent
  bool ErrMark = false;   // Err was found as a library name
  int SetSlot = 0, GetSlot = 0, LetSlot = 0;  // the property procedures of a name
  // The Set, Get and Let procedures of a property name in a file, by file
  // and procedure (the tables do not change while routines are read).
  std::unordered_map<std::uint64_t, std::array<int, 3>> PropertySlotCache;
  std::unordered_map<int, NamesakeCandidates> ProcedureNamesakes;
  std::unordered_map<int, NamesakeRunFacts> ProcedureRunFacts;  // by the run's first position
  // The names a late-bound call has reached every procedure of, by the
  // first position of their run in SortedProcedures: each is walked once.
  std::unordered_set<int> LateBoundRuns;
  // The files whose objects were handed to a script host or another
  // component.
  std::unordered_set<int> ScriptObjectFiles;
  // The names whose controls a member of a form or late-bound object has
  // reached on every form (each name once in a run).
  std::unordered_set<std::string, NoCaseHash, NoCaseEqual> LateBoundControls;
  // How a procedure reached now is reached (ProcedureRecord::ReachReason).
  ReachReason Reach = reachReference;
  // The file of the project's user control that each entry of
  // ControlTypeTable names (0 for other classes), filled on first use.
  std::vector<int> ControlTypeFiles;
  // Every name of the module-level tables, the objects, type definitions,
  // external classes, library names and reserved words, with the tables
  // holding it; a table whose bit is clear has no item of that name. The
  // sizes are those of the tables when their names were gathered: names of
  // records added since are gathered at the next look-up.
  KnownNameTable KnownNames;
  KnownNameSizeArray KnownNameSizes{};
  int CurrentCollection = 0;                  // CollectionVariableTable record
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> CollectionsByName;
  int CollectionsIndexed = 0;
  bool LogStarted = false;
  int LoggedFile = 0, LoggedProcedure = 0;

  StatementState st;
};

// Clears the per-body state for procedure (stacks, With depth) and indexes
// the procedure's own records.
void BeginStatementBody(StatementAnalysis& a, RoutineRun& run, int procedure);

// Analyses one statement; true when it asks for a bail-out (never in the
// final pass).
bool AnalyseStatement(StatementAnalysis& a, RoutineRun& run, const StatementSite& site);

// The analyser routine reading drives, bound to a.
StatementAnalyser MakeStatementAnalyser(StatementAnalysis& a);

// --- Used by member resolution ----------------------------------------------

// The stack entry of a depth, held within 0 to 64.
inline int StackSlot(int depth) { return depth < 0 ? 0 : depth > kStackTop ? kStackTop : depth; }

// A debug tag followed, when the debug log is on, by the name of a type
// (the tags show only there).
std::string TypedTag(const StatementAnalysis& a, std::string_view tag, int type);

// Whether name, with a space before and after, is in list (a fixed text of
// words between spaces), ignoring case.
bool InWordList(std::string_view list, std::string_view name);

// The category of an item found with type t.
int CategoryOfType(int t);

// Look-up steps 5 to 11 (controls, events after RaiseEvent, constants,
// enums and enum members, module variables, procedures, declares) of name
// in file; is_member limits module variables to those of file. True when
// one of them bound the token.
bool LookUpFileItems(StatementAnalysis& a, RoutineRun& run, std::string_view name, int file, bool is_member);

// The built-in word check (reserved-word list with its special words); true
// when the word is on the list.
bool LookUpBuiltInWord(StatementAnalysis& a, std::string_view name, bool is_member);

// The object-library names; true on a hit (none until libraries are loaded).
bool LookUpLibraryName(StatementAnalysis& a, std::string_view name);

// Records a reference to a module variable v (count, reference code, type,
// namesakes).
void RecordModuleVariable(StatementAnalysis& a, RoutineRun& run, int v);

// Records a reference to enum member m of enum owner.
void RecordEnumMember(StatementAnalysis& a, int m, int owner);

// Adds the codes of a reference from the current procedure to item (kind,
// index): the procedure's code to the item's list xref, the item's code to
// the procedure's UsesText (AddRefCode), once per body. An enum member
// (member, its index) has its own list and is coded by its enum.
void AddUseCodes(StatementAnalysis& a, int kind, int index, std::string& xref, int member = 0);

// While it lives, procedures reached are reached as reason says.
struct ReachingAs {
  ReachingAs(StatementAnalysis& a, ReachReason reason) : a(a), before(a.Reach) { a.Reach = reason; }
  ~ReachingAs() { a.Reach = before; }
  ReachingAs(const ReachingAs&) = delete;
  ReachingAs& operator=(const ReachingAs&) = delete;
  StatementAnalysis& a;
  ReachReason before;
};

// The category the analyser gives PropertyPage.SelectedControls (and its
// items): the user controls a property page edits, bound late.
constexpr int kSelectedControlsCategory = 23;

// The current token, a member, is a method of an object outside the
// project (a class of a referenced library other than the VB and VBA run
// time, or a late-bound object): every argument that is an object of the
// project's forms, user controls or classes is handed to it, and the
// component may call each of its public members by name, so they are
// entry points.
void HandOverArguments(StatementAnalysis& a, RoutineRun& run);

// Records a reference to an object of the project (kind 1).
void RecordObject(StatementAnalysis& a, int k);

// The type of control c's value: an instance of one of the project's own
// user controls is an object of that control's file, any other control is
// of type Control.
int ControlValueType(StatementAnalysis& a, int c);

// The number of "=" in the statement; FirstEquals and LastEquals of the
// statement state are set with it.
int EqualsCount(StatementAnalysis& a);

}  // namespace tlx
