/*
 * Checks how DecideLine, TableAction and ActionColumn treat lines that declare items, using a
 * project of Utils.bas and Class1.cls whose name tables hold referenced and unreferenced items.
 * Each test first sets cells of app.options.UnrefAction and then calls Decide. Decide starts a
 * DecisionRun only while `started` is false. StartDecisions copies the table, so a test that
 * changes actions after a decision must clear `started` before deciding again. Questions go to a
 * ScriptedHost, which hands out the answers queued in unreferenced_answers and records every
 * question and beep, so a test can read both afterwards.
 */
#include "rewrite/decide_line.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/console_host.h"
#include "app/scripted_host.h"

namespace tlx {

namespace {

// A module Utils.bas and a class Class1.cls with a few items of each kind:
// the unreferenced ones are the ones the tests handle.
class DecideLineTest : public testing::Test {
 protected:
  // Entries 1 and 2 are the two files; entry 0 stays empty, so file numbers match entry indices.
  void SetUp() override {
    FillVocabulary(app.vocabulary);
    const int naming[] = {0, 1, 0, 1, 0, 0, 0};
    for (int k = 1; k <= 7; ++k) app.options.Naming[static_cast<std::size_t>(k)] = naming[k - 1];
    project.Entries.resize(3);
    project.Entries[1].Kind = KindModule;
    project.Entries[1].Spec.FileName = "Utils.bas";
    project.Entries[2].Kind = KindClass;
    project.Entries[2].Spec.FileName = "Class1.cls";
    // The per-file indexes are reset for two files before the helpers Add items to them by file
    // number.
    for (PerFileIndex* index : {&t.FileConstantIndex, &t.FileVariableIndex, &t.FileEventIndex}) index->Reset(2);

    // Each helper returns CountOf of its table after appending, and the tests use that as the
    // item's index. A RefCount or Referenced of 0 makes an item unreferenced: maxlen, x,
    // dup_unused, init, i, j, K and retry are unreferenced, while used, z, dup_used, main, n, done
    // and w are not.
    maxlen = Constant("MAXLEN", 0);
    used = Constant("USED", 2);
    x = Variable(1, "x", false, 0);
    z = Variable(1, "z", false, 3);
    // Two file variables named "dup", one referenced and one not, in the same file: a split line
    // naming dup must keep it.
    dup_used = Variable(1, "dup", false, 1);
    dup_unused = Variable(1, "dup", false, 0);
    shared = Variable(2, "Shared", true, 0);
    init = Procedure("Init", procSub, false);
    main = Procedure("Main", procSub, true);
    prop = Procedure("Value", procPropertyGet, false);
    // Sized only after all procedures are added, so AddLocal can index the ranges by procedure.
    t.ProcedureLocalRanges.resize(t.ProcedureTable.size());
    i = Local(main, "i", 0);
    j = Local(main, "j", 0);
    n = Local(main, "n", 4);
    AddLocal(t.LocalConstantTable, lrConstants, main, "K", 0);
    retry = Label(main, "Retry", 0);
    done = Label(main, "Done", 1);
    // Init's only local, w, is referenced (2). Tests take its index as the last entry of
    // LocalVariableTable.
    Local(init, "w", 2);
  }

  int Constant(const char* name, int refs) {
    ConstantRecord r;
    r.File = 1, r.Name = name, r.RefCount = refs;
    t.ConstantTable.push_back(r);
    t.FileConstantIndex.Add(1, CountOf(t.ConstantTable));
    return CountOf(t.ConstantTable);
  }
  int Variable(int file, const char* name, bool is_public, int refs) {
    VariableRecord r;
    r.File = file, r.Name = name, r.IsPublic = is_public ? kTrue : kFalse, r.RefCount = refs;
    t.VariableTable.push_back(r);
    t.FileVariableIndex.Add(file, CountOf(t.VariableTable));
    return CountOf(t.VariableTable);
  }
  int Procedure(const char* name, int kind, bool referenced) {
    ProcedureRecord r;
    // BodyLines is 5 here. One test lowers it to 2, and then Comment Code leaves the body line
    // alone.
    r.File = 1, r.Name = name, r.Kind = kind, r.Referenced = referenced ? kTrue : kFalse, r.BodyLines = 5;
    t.ProcedureTable.push_back(r);
    // ProcedureEntryFlags runs parallel to ProcedureTable. kTrue there keeps an unreferenced
    // procedure (see the end of ProcedureLinesTakeTheProceduresAction).
    t.ProcedureEntryFlags.push_back(kFalse);
    return CountOf(t.ProcedureTable);
  }
  // A local item of procedure p, appended to its table and its range.
  template <class Record>
  int AddLocal(std::vector<Record>& table, LocalRangeKind range_kind, int p, const char* name, int refs) {
    Record r;
    r.File = 1, r.Procedure = p, r.Name = name, r.RefCount = refs;
    table.push_back(r);
    LocalRange& range = t.ProcedureLocalRanges[p][range_kind];
    // A range is First plus Count, so the locals of one procedure must be appended to a table one
    // after another; First is set only by the first of them.
    if (range.First == 0) range.First = CountOf(table);
    ++range.Count;
    return CountOf(table);
  }
  int Local(int p, const char* name, int refs) { return AddLocal(t.LocalVariableTable, lrVariables, p, name, refs); }
  int Label(int p, const char* name, int refs) { return AddLocal(t.LabelTable, lrLabels, p, name, refs); }

  // Every item of row and scope (in every file kind's column) gets action.
  void SetAction(int row, int scope, int action) {
    // Writes the same cell in every file-kind column, so the column Decide passes (0) sees it.
    // Rows are stored one place up: row r sits at index r + 1.
    for (auto& column : app.options.UnrefAction.Cells) column[static_cast<std::size_t>(scope)][static_cast<std::size_t>(row + 1)] = action;
  }

  // multiple is 0 for a line of one item and -1 for a line that may declare several, which
  // DecideLine then splits.
  LineDecision Decide(int kind, int item, int procedure, std::string_view line, LinePlace place = {},
                      std::string_view logical = {}, int multiple = 0, int file = 1) {
    // The run lives across calls, so remembered answers and "this type" changes carry over until a
    // test clears `started`.
    if (!started) run = StartDecisions(app.options), started = true;
    // info is reset on each call but kept in the fixture, so a test can read the Action that
    // DecideLine records in it.
    info = {};
    info.Kind = kind, info.Item = item, info.Procedure = procedure, info.Multiple = multiple;
    return DecideLine(app, host, project, t, run, file, 0, info, line, logical, place);
  }

  App app;
  ScriptedHost host;
  Project project;
  NameTables t;
  DecisionRun run;
  bool started = false;
  LineInfo info;
  int maxlen = 0, used = 0, x = 0, z = 0, dup_used = 0, dup_unused = 0, shared = 0;
  int init = 0, main = 0, prop = 0, i = 0, j = 0, n = 0, retry = 0, done = 0;
};

// An answer given with OK.
UnreferencedAnswer Answer(int action, bool this_type = false, bool all = false, bool no_beep = false) {
  UnreferencedAnswer a;
  a.Cancelled = false;
  a.Action = action, a.ThisType = this_type, a.All = all, a.NoBeep = no_beep;
  return a;
}

// What a decision wrote: its text, or "<dropped>".
std::string Written(const LineDecision& d) { return d.Dropped ? "<dropped>" : d.Text; }

}  // namespace

TEST_F(DecideLineTest, LinesOfOneItemWithEachAction) {
  struct Case {
    int kind;
    int item;
    int procedure;
    int action;  // for the item's row and scope
    const char* line;
    const char* written;
  };
  // Index of the one local constant K added in SetUp.
  const int K = 1;  // the local constant
  // Worked case: Remove on "Retry: n = 1" replaces the seven characters "Retry: " with seven
  // spaces, so n stays in its column. "Done: n = 1" stays because done is referenced. Comment Code
  // on a variable changes nothing.
  const Case cases[] = {
      {kindVariable, x, 0, actCommentOut, "Dim x As Integer", "'Dim x As Integer 'TLX NR"},
      {kindVariable, x, 0, actLeaveAndMark, "Dim x As Integer", "Dim x As Integer 'TLX NR"},
      {kindVariable, x, 0, actRemove, "Dim x As Integer", "<dropped>"},
      {kindVariable, x, 0, actIgnore, "Dim x As Integer", "Dim x As Integer"},
      {kindVariable, x, 0, actCommentCode, "Dim x As Integer", "Dim x As Integer"},
      {kindVariable, z, 0, actRemove, "Dim z As Integer", "Dim z As Integer"},
      {kindConstant, maxlen, 0, actRemove, "Private Const MAXLEN = 80 ' longest", "<dropped>"},
      {kindConstant, used, 0, actRemove, "Private Const USED = 1", "Private Const USED = 1"},
      // The colon rules of Remove.
      {kindLabel, retry, main, actRemove, "Retry: n = 1", "       n = 1"},
      {kindLabel, retry, main, actRemove, "Retry:", "<dropped>"},
      {kindLabel, done, main, actRemove, "Done: n = 1", "Done: n = 1"},
      {kindLocalVariable, i, main, actRemove, "  n = 1: Dim i", "  n = 1"},
      {kindLocalVariable, i, main, actRemove, "  Dim i: n = 1", "  n = 1"},
      {kindLocalVariable, i, main, actRemove, "  n = 1: Dim i: n = 2 ' twice", "  n = 1: n = 2 ' twice"},
      {kindLocalVariable, i, main, actRemove, "  n = 1: Dim i ' note", "  n = 1 ' note"},
      {kindLocalConstant, K, main, actRemove, "Const K = \"a:b\"", "<dropped>"},
      {kindLocalConstant, K, main, actRemove, "Const K = \"a:b\": n = 1", "n = 1"},
      {kindLocalConstant, K, main, actRemove, "Const K = #12:30:00#", "<dropped>"},
      {kindLocalConstant, K, main, actRemove, "Const K = #12:30:00#: n = 1", "n = 1"},
      // Labels are never commented out: the statement after one would go.
      {kindLabel, retry, main, actCommentOut, "Retry: n = 1", "Retry: n = 1 'TLX NR"},
      // A line number in front stays, as a GoTo may jump to it.
      {kindLocalVariable, i, main, actCommentOut, "100 Dim i", "100 'Dim i 'TLX NR"},
      {kindLocalVariable, i, main, actRemove, "  100 Dim i", "  100"},
      // Comment Out keeps the other statements of the line.
      {kindLocalVariable, i, main, actCommentOut, "  n = 1: Dim i", "  n = 1\r\n'  Dim i 'TLX NR"},
      // Lines that do not plainly declare the item stay as they are.
      {kindLocalVariable, i, main, actRemove, "If n Then Dim i", "If n Then Dim i"},
      {kindLocalVariable, i, main, actRemove, "If n Then n = 2: Dim i", "If n Then n = 2: Dim i"},
      {kindVariable, x, 0, actRemove, "Private y As Long", "Private y As Long"},
      {kindVariable, x, 0, actCommentOut, "Private xy As Long", "Private xy As Long"},
      {kindLocalVariable, i, main, actLeaveAndMark, "' Dim i", "' Dim i"},
      // Implements lines and lines of no item.
      {kImplementsLine, 0, 0, actRemove, "Implements IThing", "Implements IThing"},
      {0, 0, 0, actRemove, "Option Explicit", "Option Explicit"},
  };
  // Every case starts from an empty action table, sets only the cell of its item's row and scope,
  // and restarts the run, so no case sees an earlier case's table or answers.
  for (const Case& c : cases) {
    app.options.UnrefAction = {};
    // In this mapping labels use the rowTypeDefs row; labels and locals use Local scope, module
    // items Private.
    const int row = c.kind == kindLabel ? rowTypeDefs : c.kind == kindLocalConstant || c.kind == kindConstant ? rowConstants
                                                                                                               : rowVariables;
    SetAction(row, c.kind == kindLabel || c.kind == kindLocalVariable || c.kind == kindLocalConstant ? scopeLocal : scopePrivate,
              c.action);
    started = false;
    const LineDecision d = Decide(c.kind, c.item, c.procedure, c.line);
    EXPECT_EQ(Written(d), c.written) << c.line << " action " << c.action;
    // Changed must be true exactly when the written text differs from the input line, a dropped
    // line included.
    EXPECT_EQ(d.Changed, Written(d) != c.line) << c.line;
    EXPECT_EQ(info.Action, d.Action) << c.line;
  }
  // No case sets actInteractive, so the host is never asked.
  EXPECT_TRUE(host.unreferenced_questions.empty());
}

// With Continued set, an unreferenced item is decided on the joined line and UseLogical tells the
// driver to write that text in place of the physical lines.
TEST_F(DecideLineTest, AContinuedLineIsDecidedOnItsLogicalLine) {
  SetAction(rowConstants, scopePrivate, actLeaveAndMark);
  LinePlace place;
  place.Continued = true;
  LineDecision d = Decide(kindConstant, maxlen, 0, "Private Const MAXLEN _", place, "Private Const MAXLEN = 80");
  EXPECT_TRUE(d.UseLogical);
  EXPECT_EQ(d.Text, "Private Const MAXLEN = 80 'TLX NR");
  // A referenced item keeps its physical lines.
  d = Decide(kindConstant, used, 0, "Private Const USED _", place, "Private Const USED = 1");
  EXPECT_FALSE(d.UseLogical);
  EXPECT_EQ(d.Text, "Private Const USED _");
  // Without a logical line the physical line is decided.
  d = Decide(kindConstant, maxlen, 0, "Private Const MAXLEN = 80", place, "");
  EXPECT_FALSE(d.UseLogical);
  EXPECT_EQ(d.Text, "Private Const MAXLEN = 80 'TLX NR");
}

TEST_F(DecideLineTest, ServerModeKeepsPublicVariablesOfClasses) {
  SetAction(rowVariables, scopePublic, actRemove);
  app.options.ServerMode = true;
  // Entry 2 is the class, and shared is its public variable. Server mode counts it as referenced,
  // so Remove leaves it; without server mode it is dropped.
  EXPECT_FALSE(Decide(kindVariable, shared, 0, "Public Shared As Long", {}, {}, 0, 2).Dropped);
  app.options.ServerMode = false;
  EXPECT_TRUE(Decide(kindVariable, shared, 0, "Public Shared As Long", {}, {}, 0, 2).Dropped);
}

// Every line of Init is decided with kind procedure and procedure Init. Only the place flags
// differ: three heading lines, two body lines, one last line.
TEST_F(DecideLineTest, ProcedureLinesTakeTheProceduresAction) {
  struct Line {
    const char* text;
    LinePlace place;
  };
  LinePlace before, body, last;
  before.BeforeBody = true;
  last.LastLine = true;
  const Line lines[] = {{"' Sets things up", before}, {"#If Win32 Then", before}, {"Sub Init()", before},
                        {"  n = 1", body},            {"", body},                 {"End Sub", last}};
  struct Case {
    int action;
    int body_lines;
    std::vector<std::string> written;
  };
  // Remove drops the comment heading and the Sub line but keeps "#If Win32 Then". Comment Out and
  // Leave and Mark touch only the Sub line, the non-empty body line and End Sub. The empty body
  // line stays empty in every case.
  const Case cases[] = {
      {actCommentCode, 5, {"' Sets things up", "#If Win32 Then", "Sub Init()", "'  n = 1 'TLX NR", "", "End Sub"}},
      {actCommentCode, 2, {"' Sets things up", "#If Win32 Then", "Sub Init()", "  n = 1", "", "End Sub"}},
      {actCommentOut, 5,
       {"' Sets things up", "#If Win32 Then", "'Sub Init() 'TLX NR", "'  n = 1 'TLX NR", "", "'End Sub 'TLX NR"}},
      {actLeaveAndMark, 5,
       {"' Sets things up", "#If Win32 Then", "Sub Init() 'TLX NR", "  n = 1 'TLX NR", "", "End Sub 'TLX NR"}},
      {actRemove, 5, {"<dropped>", "#If Win32 Then", "<dropped>", "<dropped>", "<dropped>", "<dropped>"}},
  };
  for (const Case& c : cases) {
    app.options.UnrefAction = {};
    SetAction(rowProcedures, scopePrivate, c.action);
    // With BodyLines 2 instead of 5, Comment Code leaves "  n = 1" as it is.
    t.ProcedureTable[init].BodyLines = c.body_lines;
    started = false;
    std::vector<std::string> written;
    for (const Line& l : lines) written.push_back(Written(Decide(kindProcedure, init, init, l.text, l.place)));
    EXPECT_EQ(written, c.written) << "action " << c.action;
  }
  // Referenced, or reached by the call passes: untouched.
  EXPECT_EQ(Written(Decide(kindProcedure, main, main, "Sub Main()")), "Sub Main()");
  // Init is still unreferenced, but its entry flag now keeps its lines unchanged.
  t.ProcedureEntryFlags[init] = kTrue;
  EXPECT_EQ(Written(Decide(kindProcedure, init, init, "Sub Init()")), "Sub Init()");
}

// Property Get Value is looked up under rowPropertyProcedures, so a Remove set only for
// rowProcedures leaves it in place.
TEST_F(DecideLineTest, PropertyProceduresHaveTheirOwnRow) {
  SetAction(rowProcedures, scopePrivate, actRemove);
  EXPECT_FALSE(Decide(kindProcedure, prop, prop, "Property Get Value()").Dropped);
  SetAction(rowPropertyProcedures, scopePrivate, actRemove);
  // The run must restart to pick up the second cell.
  started = false;
  EXPECT_TRUE(Decide(kindProcedure, prop, prop, "Property Get Value()").Dropped);
}

// w is referenced, yet its line goes when its procedure is removed, both alone and on a line that
// may declare several items.
TEST_F(DecideLineTest, ALocalOfAProcedureThatGoesGoesWithIt) {
  SetAction(rowProcedures, scopePrivate, actRemove);
  const int w = CountOf(t.LocalVariableTable);  // referenced
  EXPECT_TRUE(Decide(kindLocalVariable, w, init, "  Dim w As Long").Dropped);
  EXPECT_TRUE(Decide(kindLocalVariable, w, init, "  Dim w, v", {}, {}, -1).Dropped);
  // Marking the procedure leaves its locals to their own verdicts.
  app.options.UnrefAction = {};
  SetAction(rowProcedures, scopePrivate, actLeaveAndMark);
  started = false;
  // With the procedure only marked, w keeps its own verdict (referenced) and stays unchanged.
  EXPECT_EQ(Written(Decide(kindLocalVariable, w, init, "  Dim w As Long")), "  Dim w As Long");
}

// Each case sets the action for constants, variables and labels (rowTypeDefs) at once. Item 1 with
// multiple -1 makes DecideLine split the line and look up each piece by name in the procedure or
// file.
TEST_F(DecideLineTest, LinesOfSeveralItemsAreSplitWhereAnItemIsHandled) {
  struct Case {
    int procedure;
    int action;  // for every kind in scope Local (procedure) or Private (module)
    const char* line;
    const char* written;
  };
  // Worked case: "100 Dim i, n" with Remove drops i and keeps n. Its line number stays alone on
  // the first line, and n's piece is indented four spaces, the width of "100 ". A line naming an
  // unknown label (Foo), another procedure's local (w) or a name with no item (q) is left whole.
  const Case cases[] = {
      {main, actRemove, "  Dim n, i As Long", "  Dim n"},
      {main, actCommentOut, "  Dim n, i As Long", "  Dim n\r\n'  Dim i As Long 'TLX NR"},
      {main, actLeaveAndMark, "  Dim n, i As Long ' counters", "  Dim n        ' counters\r\n  Dim i As Long 'TLX NR"},
      {main, actRemove, "  Dim i, j", "<dropped>"},
      {main, actRemove, "  Dim n: Dim i", "  Dim n"},
      {main, actRemove, "Retry: Dim i", "<dropped>"},
      {main, actRemove, "Done: Dim i", "Done:"},
      {main, actRemove, "  Done: Dim i, n ' note", "  Done:        ' note\r\n  Dim n"},
      {main, actLeaveAndMark, "Retry: Dim n", "Retry: 'TLX NR\r\nDim n"},
      {main, actRemove, "100 Dim i, n", "100\r\n    Dim n"},
      {main, actRemove, "  Dim n, w", "  Dim n, w"},  // w is Init's local: nothing here declares it
      {main, actRemove, "Foo: Dim i", "Foo: Dim i"},  // is Foo a statement or a label? left alone
      {main, actRemove, "If n Then Dim i, j", "If n Then Dim i, j"},
      {main, actRemove, "  Dim n As Long, q", "  Dim n As Long, q"},
      {0, actRemove, "Private x As Integer, z As Long", "Private z As Long"},
      {0, actCommentCode, "Private x As Integer, z As Long", "Private x As Integer, z As Long"},
      // dup names a referenced and an unreferenced variable (under #If): left alone.
      {0, actRemove, "Private dup, x", "Private dup"},
      {0, actRemove, "Private Const MAXLEN = 1, USED = 2", "Private Const USED = 2"},
  };
  for (const Case& c : cases) {
    app.options.UnrefAction = {};
    for (int row : {rowConstants, rowVariables, rowTypeDefs}) SetAction(row, c.procedure ? scopeLocal : scopePrivate, c.action);
    started = false;
    const LineDecision d = Decide(c.procedure ? kindLocalVariable : kindVariable, 1, c.procedure, c.line, {}, {}, -1);
    EXPECT_EQ(Written(d), c.written) << c.line << " action " << c.action;
    EXPECT_EQ(d.Changed, Written(d) != c.line) << c.line;
  }
}

// A continued line of several items is split on its logical line. With i removed, "  Dim n"
// replaces the physical lines.
TEST_F(DecideLineTest, AContinuedLineOfSeveralItemsIsSplitOnItsLogicalLine) {
  SetAction(rowVariables, scopeLocal, actRemove);
  LinePlace place;
  place.Continued = true;
  LineDecision d = Decide(kindLocalVariable, n, main, "  Dim n, _", place, "  Dim n, i", -1);
  EXPECT_TRUE(d.UseLogical);
  EXPECT_EQ(d.Text, "  Dim n");
}

// Four interactive cells and four Remove answers give one question per item. The Where line leaves
// a double space where no procedure is named, and a procedure's Item line adds its kind in
// parentheses.
TEST_F(DecideLineTest, TheQuestionNamesTheItemAndWhereItIs) {
  SetAction(rowVariables, scopeLocal, actInteractive);
  SetAction(rowConstants, scopePrivate, actInteractive);
  SetAction(rowTypeDefs, scopeLocal, actInteractive);
  SetAction(rowProcedures, scopePrivate, actInteractive);
  host.unreferenced_answers.assign(4, Answer(actRemove));
  EXPECT_TRUE(Decide(kindLocalVariable, i, main, "Dim i").Dropped);
  EXPECT_TRUE(Decide(kindConstant, maxlen, 0, "Const MAXLEN = 1").Dropped);
  EXPECT_EQ(Written(Decide(kindLabel, retry, main, "Retry: n = 1")), "       n = 1");
  EXPECT_TRUE(Decide(kindProcedure, init, init, "Sub Init()").Dropped);
  ASSERT_EQ(host.unreferenced_questions.size(), 4u);
  const UnreferencedQuestion& local = host.unreferenced_questions[0];
  EXPECT_EQ(local.ItemLine, "Item: i");
  EXPECT_EQ(local.WhereLine, "Local Variable in Procedure Main in File Utils.bas");
  EXPECT_FALSE(local.ForLabel || local.ForProcedure);
  EXPECT_EQ(host.unreferenced_questions[1].WhereLine, "Private Constant  in File Utils.bas");
  EXPECT_EQ(host.unreferenced_questions[2].WhereLine, "Label in Procedure Main in File Utils.bas");
  EXPECT_TRUE(host.unreferenced_questions[2].ForLabel);
  EXPECT_EQ(host.unreferenced_questions[3].ItemLine, "Item: Init(Sub)");
  EXPECT_EQ(host.unreferenced_questions[3].WhereLine, "Private Procedure  in File Utils.bas");
  EXPECT_TRUE(host.unreferenced_questions[3].ForProcedure);
  // One beep for each question, since no answer ticked "Don't Beep".
  EXPECT_EQ(host.beeps, 4);
  EXPECT_EQ(run.Unanswered, 0);
}

// One question covers a whole block. The three Type lines all take Comment Out from the first
// answer, and the three Enum lines all take Remove from the second.
TEST_F(DecideLineTest, EveryLineOfATypeOrEnumBlockTakesOneAnswer) {
  t.TypeDefTable.resize(2);
  t.TypeDefTable[1].Name = "Point";
  t.EnumTable.resize(2);
  t.EnumTable[1].Name = "Colour";
  SetAction(rowTypeDefs, scopePrivate, actInteractive);
  SetAction(rowEnums, scopePrivate, actInteractive);
  host.unreferenced_answers = {Answer(actCommentOut), Answer(actRemove)};
  std::vector<std::string> written;
  for (const char* line : {"Private Type Point", "  X As Long", "End Type"})
    written.push_back(Written(Decide(kindTypeDef, 1, 0, line)));
  for (const char* line : {"Private Enum Colour", "  Red = 1", "End Enum"})
    written.push_back(Written(Decide(kindEnum, 1, 0, line)));
  EXPECT_EQ(written, (std::vector<std::string>{"'Private Type Point 'TLX NR", "'  X As Long 'TLX NR",
                                               "'End Type 'TLX NR", "<dropped>", "<dropped>", "<dropped>"}));
  ASSERT_EQ(host.unreferenced_questions.size(), 2u);
  EXPECT_EQ(host.unreferenced_questions[0].WhereLine, "Private Type Definition  in File Utils.bas");
  EXPECT_EQ(host.unreferenced_questions[1].WhereLine, "Private Enum  in File Utils.bas");
}

TEST_F(DecideLineTest, LongLinesAndLinesOfAThousandItems) {
  SetAction(rowConstants, scopePrivate, actCommentOut);
  SetAction(rowVariables, scopePrivate, actRemove);
  // A 100000-character literal ending in a colon inside quotes must not be read as a statement
  // separator, so the whole line is commented out.
  const std::string literal = "\"" + std::string(100000, 'a') + ":\"";
  const LineDecision long_line = Decide(kindConstant, maxlen, 0, "Private Const MAXLEN = " + literal);
  EXPECT_EQ(long_line.Text, "'Private Const MAXLEN = " + literal + " 'TLX NR");

  // v0 .. v999, the odd ones referenced; the even ones go.
  std::string line = "Private v0 As Long", kept;
  // RefCount k % 2 makes every odd v referenced. Removing the 500 even ones leaves each odd one as
  // its own "Private" line, joined with CRLF.
  for (int k = 0; k < 1000; ++k) {
    Variable(1, ("v" + std::to_string(k)).c_str(), false, k % 2);
    if (k > 0) line += ", v" + std::to_string(k) + " As Long";
    if (k % 2 == 1) kept += (kept.empty() ? "" : "\r\n") + std::string("Private v") + std::to_string(k) + " As Long";
  }
  started = false;
  EXPECT_EQ(Written(Decide(kindVariable, 1, 0, line, {}, {}, -1)), kept);
}

// The first answer marks Init with "Don't Beep". The second, for w, removes it and sets All, so
// the constant later takes Remove without a question.
TEST_F(DecideLineTest, AnswersAreRememberedForTheProcedureAndEveryItem) {
  SetAction(rowProcedures, scopePrivate, actInteractive);
  SetAction(rowVariables, scopeLocal, actInteractive);
  SetAction(rowConstants, scopePrivate, actInteractive);
  host.unreferenced_answers = {Answer(actLeaveAndMark, false, false, true), Answer(actRemove, false, true, true)};
  EXPECT_EQ(Written(Decide(kindProcedure, init, init, "Sub Init()")), "Sub Init() 'TLX NR");
  // A local of the marked procedure is asked about; its answer holds for all items from now on...
  const int w = CountOf(t.LocalVariableTable);
  // w's count is cleared so that the local is asked about.
  t.LocalVariableTable[w].RefCount = 0;
  EXPECT_TRUE(Decide(kindLocalVariable, w, init, "  Dim w").Dropped);
  // ...but the procedure keeps the answer given for it, on every line.
  EXPECT_EQ(Written(Decide(kindProcedure, init, init, "  n = 1")), "  n = 1 'TLX NR");
  EXPECT_TRUE(Decide(kindConstant, maxlen, 0, "Const MAXLEN = 1").Dropped);
  EXPECT_EQ(host.unreferenced_questions.size(), 2u);
  // Only the first question beeps; the second opens with NoBeep already set from the first answer.
  EXPECT_EQ(host.beeps, 1);  // "Don't Beep" was ticked at the first question
  EXPECT_TRUE(host.unreferenced_questions[1].NoBeep);
  EXPECT_EQ(run.AllAnswer, actRemove);
}

// A "this type" answer writes Comment Out into the run's copy of the table, so j is not asked.
// app.options keeps actInteractive.
TEST_F(DecideLineTest, ThisTypeAnswersEveryLaterItemOfTheKindScopeAndColumn) {
  SetAction(rowVariables, scopeLocal, actInteractive);
  SetAction(rowConstants, scopePrivate, actInteractive);
  host.unreferenced_answers = {Answer(actCommentOut, true)};
  EXPECT_EQ(Written(Decide(kindLocalVariable, i, main, "Dim i")), "'Dim i 'TLX NR");
  EXPECT_EQ(Written(Decide(kindLocalVariable, j, main, "Dim j")), "'Dim j 'TLX NR");
  EXPECT_EQ(TableAction(run, rowVariables, scopeLocal, 0), actCommentOut);
  EXPECT_EQ(app.options.UnrefAction.Cells[0][scopeLocal][rowVariables + 1], actInteractive);  // settings unchanged
  // Another kind is still asked about; the host answers nothing more: Cancel.
  EXPECT_EQ(Written(Decide(kindConstant, maxlen, 0, "Const MAXLEN = 1")), "Const MAXLEN = 1");
  EXPECT_EQ(host.unreferenced_questions.size(), 2u);
  EXPECT_EQ(run.Unanswered, 1);
}

TEST_F(DecideLineTest, CancelLeavesEveryLineOfTheItemAsItIs) {
  SetAction(rowProcedures, scopePrivate, actInteractive);
  // The default answer cancels. The End Sub line of the same procedure is not asked again and
  // stays unchanged.
  host.unreferenced_answers = {UnreferencedAnswer{}, Answer(actRemove)};
  EXPECT_EQ(Written(Decide(kindProcedure, init, init, "Sub Init()")), "Sub Init()");
  EXPECT_EQ(Written(Decide(kindProcedure, init, init, "End Sub")), "End Sub");
  EXPECT_EQ(host.unreferenced_questions.size(), 1u);
  EXPECT_EQ(run.Unanswered, 1);
}

TEST_F(DecideLineTest, AConsoleRunAsksNothingAndCountsWhatItLeft) {
  SetAction(rowVariables, scopeLocal, actInteractive);
  // The console host writes to a temporary file. It asks no question, so the line stays and the
  // run counts it as unanswered.
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  ConsoleHost console(sink, sink, 0, 80);
  run = StartDecisions(app.options);
  LineInfo line_info;
  line_info.Kind = kindLocalVariable, line_info.Item = i, line_info.Procedure = main;
  const LineDecision d = DecideLine(app, console, project, t, run, 1, 0, line_info, "Dim i", {}, {});
  EXPECT_EQ(d.Text, "Dim i");
  EXPECT_FALSE(d.Changed);
  EXPECT_EQ(run.Unanswered, 1);
  std::fclose(sink);
}

// After i was answered Comment Out, the label's question opens with Selected 0, because Comment
// Out is not offered for labels.
TEST_F(DecideLineTest, HiddenChoicesAreNeverPreselected) {
  SetAction(rowTypeDefs, scopeLocal, actInteractive);
  SetAction(rowVariables, scopeLocal, actInteractive);
  host.unreferenced_answers = {Answer(actCommentOut)};
  Decide(kindLocalVariable, i, main, "Dim i");
  Decide(kindLabel, retry, main, "Retry: n = 1");
  ASSERT_EQ(host.unreferenced_questions.size(), 2u);
  EXPECT_EQ(host.unreferenced_questions[1].Selected, 0);
  // An answer a label cannot take leaves it unchanged.
  host.unreferenced_answers = {Answer(actCommentOut)};
  // A Comment Out answer given anyway for a label leaves the line unchanged.
  EXPECT_EQ(Written(Decide(kindLabel, retry, main, "Retry: n = 1")), "Retry: n = 1");
}

// Only KindClass has Override set, so only it gets its own column; every other kind, and 0, maps
// to column 0.
TEST(ActionColumn, TheFileKindWhenItsOverrideIsSet) {
  ItemGrid grid;
  grid.Override[KindClass] = 1;
  EXPECT_EQ(ActionColumn(grid, KindClass), KindClass);
  EXPECT_EQ(ActionColumn(grid, KindForm), 0);
  EXPECT_EQ(ActionColumn(grid, 0), 0);
}

}  // namespace tlx
