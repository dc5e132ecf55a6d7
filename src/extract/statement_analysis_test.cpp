/*
 * Tests of the statement analyser, run against a loaded project of the fixture. Each test opens a
 * procedure body with Begin, feeds statement text through Statement or Statements, then reads back
 * the tables: reference counts, UsesText and XrefText codes, and the per-procedure literal and
 * unresolved records. The helpers Unresolved and Literal find those records in the procedure's
 * local range. KnownNameTable is also tested directly, without a fixture.
 */
#include "extract/statement_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis_support.h"
#include "app/error_trap.h"
#include "extract/lookups.h"

namespace tlx {

namespace {

class StatementAnalysisTest : public test::AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    // Load runs before every test, so each one starts from the same project, whose files and items
    // (Form1, Form2, Globals, Class1, MAXLEN, Colour) the expectations name.
    Load();
  }
  // Scans only the current procedure's lrUnresolved range and compares names exactly, case
  // included, so it finds the spelling a record was first entered with. It returns null when no
  // record matches.
  const UnresolvedRecord* Unresolved(std::string_view name) {
    const LocalRange& r = tables.ProcedureLocalRanges[static_cast<std::size_t>(procedure)][lrUnresolved];
    // A First of 0 means the procedure has no unresolved records, and the guard keeps the loop
    // from running at all.
    for (int k = r.First; r.First > 0 && k < r.First + r.Count; ++k)
      if (tables.UnresolvedTable[static_cast<std::size_t>(k)].Name == name) return &tables.UnresolvedTable[static_cast<std::size_t>(k)];
    return nullptr;
  }
  // Does the same scan over a literal table. A string literal's text includes its quotes, as in
  // "\"hello world\"".
  const LiteralRecord* Literal(const std::vector<LiteralRecord>& table, LocalRangeKind kind, std::string_view text) {
    const LocalRange& r = tables.ProcedureLocalRanges[static_cast<std::size_t>(procedure)][kind];
    for (int k = r.First; r.First > 0 && k < r.First + r.Count; ++k)
      if (table[static_cast<std::size_t>(k)].Text == text) return &table[static_cast<std::size_t>(k)];
    return nullptr;
  }
};

}  // namespace

// Only uses are counted. In "i = i + 1" both tokens count, giving 2; the Dim line adds nothing,
// and Handler counts once through On Error GoTo, not at its own "Handler:" line.
TEST_F(StatementAnalysisTest, LocalsCountEachUseAndTheirDeclarationNotAtAll) {
  Begin("Form1", "Form_Load");
  const int i = Local("i", dtInteger);
  const int unused = Local("unused", dtLong);
  const int handler = Label("Handler");
  const int line = Label("100");
  Statements({"Dim i As Integer, unused As Long", "i = i + 1", "On Error GoTo Handler", "GoTo 100", "100:",
              "Handler:"});
  EXPECT_EQ(tables.LocalVariableTable[static_cast<std::size_t>(i)].RefCount, 2);
  EXPECT_EQ(tables.LocalVariableTable[static_cast<std::size_t>(unused)].RefCount, 0);
  EXPECT_EQ(tables.LabelTable[static_cast<std::size_t>(handler)].RefCount, 1);
  // A line number and the jumps to it are numeric literals: the label keeps -1.
  EXPECT_EQ(tables.LabelTable[static_cast<std::size_t>(line)].RefCount, -1);
  // The two occurrences are the jump "GoTo 100" and the line "100:" itself.
  EXPECT_EQ(Literal(tables.NumericLiteralTable, lrNumericLiterals, "100")->Occurrences, 2);
  EXPECT_EQ(P(procedure).HasOnError, kTrue);
}

TEST_F(StatementAnalysisTest, ItemsOfTheProjectAreCountedWithReferenceCodes) {
  const int form1 = File("Form1"), form2 = File("Form2"), globals = File("Globals");
  // The counts are taken before the body runs, because the loaded project's files may already hold
  // references, so the test checks the change rather than an absolute count.
  const int form1_refs = project.Entries[static_cast<std::size_t>(form1)].RefCount;
  const int form2_refs = project.Entries[static_cast<std::size_t>(form2)].RefCount;
  Begin("Form1", "Form_Load");
  Statements({"Text1.Text = \"\"", "MAXLEN = 3", "Form2.Show", "Me.Caption = \"x\"", "Select Case x",
              "Case Red", "Case Colour.Green", "End Select", "t = GetTickCount()", "Dim p As Point"});
  const std::string self = Code(kindProcedure, procedure);
  const ProcedureRecord& me = P(procedure);

  // The control of this form, not Form2's namesake.
  const int text1 = Named(tables.ControlTable, "Text1", form1);
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(text1)].RefCount, 1);
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(Named(tables.ControlTable, "Text1", form2))].RefCount, 0);
  EXPECT_TRUE(HasCode(tables.ControlTable[static_cast<std::size_t>(text1)].XrefText, self));
  EXPECT_TRUE(HasCode(me.UsesText, Code(kindControl, text1)));

  // The private variable of the caller's file beats the public constant.
  const int variable = Named(tables.VariableTable, "MAXLEN", form1);
  const int constant = Named(tables.ConstantTable, "MAXLEN", globals);
  EXPECT_EQ(tables.VariableTable[static_cast<std::size_t>(variable)].RefCount, 1);
  EXPECT_EQ(tables.ConstantTable[static_cast<std::size_t>(constant)].RefCount, 0);

  // Form2 named from Form1 counts on its file; Me counts nothing.
  EXPECT_EQ(project.Entries[static_cast<std::size_t>(form2)].RefCount, form2_refs + 1);
  EXPECT_TRUE(HasCode(project.Entries[static_cast<std::size_t>(form2)].XrefText, self));
  EXPECT_TRUE(HasCode(me.UsesText, Code(kindObject, form2)));
  EXPECT_EQ(project.Entries[static_cast<std::size_t>(form1)].RefCount, form1_refs);

  // Enum members count themselves and code their enum; Colour. counts no enum.
  const int colour = Named(tables.EnumTable, "Colour");
  EXPECT_EQ(tables.EnumMemberTable[static_cast<std::size_t>(Named(tables.EnumMemberTable, "Red"))].RefCount, 1);
  EXPECT_EQ(tables.EnumMemberTable[static_cast<std::size_t>(Named(tables.EnumMemberTable, "Green"))].RefCount, 1);
  for (const char* member : {"Red", "Green"})
    EXPECT_TRUE(HasCode(tables.EnumMemberTable[static_cast<std::size_t>(Named(tables.EnumMemberTable, member))].XrefText, self)) << member;
  EXPECT_TRUE(HasCode(me.UsesText, Code(kindEnum, colour)));
  EXPECT_EQ(tables.EnumTable[static_cast<std::size_t>(colour)].RefCount, 0);

  const int declare = Named(tables.DeclareTable, "GetTickCount");
  EXPECT_EQ(tables.DeclareTable[static_cast<std::size_t>(declare)].RefCount, 1);
  EXPECT_TRUE(HasCode(me.UsesText, Code(kindDeclare, declare)));
  const int point = Named(tables.TypeDefTable, "Point");
  EXPECT_TRUE(HasCode(me.UsesText, Code(kindTypeDef, point)));
}

// The Form1 body binds to its own Helper. The Form2 body has no Helper of its own and reaches the
// public one in Globals twice, with and without Call.
TEST_F(StatementAnalysisTest, PrivateProcedureShadowsItsPublicNamesake) {
  const int own = Proc("Form1", "Helper"), shared = Proc("Globals", "Helper");
  Begin("Form1", "Command1_Click");
  Statement("Helper");
  Begin("Form2", "Form_Load");
  Statement("Helper");
  Statement("Call Helper");
  EXPECT_EQ(P(own).Referenced, 1);
  EXPECT_EQ(P(shared).Referenced, 2);
  // Reaching the Globals procedure from another file marks its entry flag and gives Scheduled the
  // value 1, even though it was referenced twice.
  EXPECT_EQ(tables.ProcedureEntryFlags[static_cast<std::size_t>(shared)], kTrue);
  EXPECT_EQ(run.Scheduled[static_cast<std::size_t>(shared)], 1);
}

// Literals are keyed by exact text: the two spellings of hello world make two records, and 5
// occurs twice within one statement. &H1F and .5 are numeric literals.
TEST_F(StatementAnalysisTest, LiteralsAreCountedPerProcedureByExactText) {
  Begin("Form1", "Form_Load");
  Statements({"MsgBox \"hello world\"", "MsgBox \"hello world\" & \"Hello World\"", "MsgBox \"\"",
              "x = 5 + &H1F + 5", "y = .5"});
  EXPECT_EQ(Literal(tables.StringLiteralTable, lrStringLiterals, "\"hello world\"")->Occurrences, 2);
  EXPECT_EQ(Literal(tables.StringLiteralTable, lrStringLiterals, "\"Hello World\"")->Occurrences, 1);
  EXPECT_EQ(Literal(tables.StringLiteralTable, lrStringLiterals, "\"\""), nullptr);
  EXPECT_EQ(Literal(tables.NumericLiteralTable, lrNumericLiterals, "5")->Occurrences, 2);
  EXPECT_NE(Literal(tables.NumericLiteralTable, lrNumericLiterals, "&H1F"), nullptr);
  EXPECT_NE(Literal(tables.NumericLiteralTable, lrNumericLiterals, ".5"), nullptr);
  const int file = File("Form1");
  // 2 is the number of distinct string texts, both at file and project level. The empty string ""
  // is not recorded.
  EXPECT_EQ(project.Entries[static_cast<std::size_t>(file)].ItemsPerFile[ipfStringLiterals], 2);
  EXPECT_EQ(project.ItemCounts[icStringLiterals], 2);
}

// With MinLength 5, "abcd" (4 characters) is skipped and "abcde" is written without its quotes,
// followed by CRLF. The statement read in pass 2 writes nothing.
TEST_F(StatementAnalysisTest, StringsOfMinimumLengthGoToTheExtractedStringsFile) {
  app.options.StringMatching = 1;
  app.options.MinLength = 5;
  const std::string path = dir / "strings.txs";
  run.StringsFile = FileHandle(std::fopen(path.c_str(), "wb"));
  Begin("Form1", "Form_Load");
  Statements({"MsgBox \"abcd\"", "MsgBox \"abcde\""});
  run.Pass = 2;
  Statement("MsgBox \"second pass\"");
  run.StringsFile.Close();
  EXPECT_EQ(test::ReadFile(path), "abcde\r\n");
}

// The first body records Foo (3 occurrences) and x. The second body records s$, Nom$, t,
// DoSomething and x again, since unresolved records belong to each procedure. That makes 2 + 5 = 7
// for Form1.
TEST_F(StatementAnalysisTest, UnresolvedNamesOneRecordPerNameWithOrWithoutSuffix) {
  Begin("Form1", "Form_Load");
  Statements({"Foo", "x = Foo + 1", "Call Foo"});
  ASSERT_NE(Unresolved("Foo"), nullptr);
  EXPECT_EQ(Unresolved("Foo")->Occurrences, 3);
  EXPECT_EQ(Unresolved("x")->Occurrences, 1);
  Begin("Form1", "Command1_Click");
  Statements({"s$ = Nom$", "t = Nom", "DoSomething Named:=1", "x = AnalysisPrj"});
  ASSERT_NE(Unresolved("s$"), nullptr);
  ASSERT_NE(Unresolved("Nom$"), nullptr);
  // Nom and Nom$ share one record, which keeps the spelling Nom$ it was first entered with, so its
  // count is 2.
  EXPECT_EQ(Unresolved("Nom$")->Occurrences, 2);
  EXPECT_EQ(Unresolved("Named"), nullptr);        // a named argument
  EXPECT_EQ(Unresolved("AnalysisPrj"), nullptr);  // the project's name
  EXPECT_EQ(project.Entries[static_cast<std::size_t>(File("Form1"))].ItemsPerFile[ipfUnresolved], 7);
}

// A literal class name given to CreateObject becomes the type of the Set target: an external class
// entered under that name, or the project's own class when the name is qualified by the project's
// name.
TEST_F(StatementAnalysisTest, CreateObjectEntersTheClassNamed) {
  Begin("Form1", "Form_Load");
  const int o = Local("o", dtObject);
  Statement("Set o = CreateObject(\"Excel.Application\")");
  const int id = FindExternalClass(tables, "Excel.Application");
  ASSERT_NE(id, 0);
  EXPECT_EQ(tables.LocalVariableTable[static_cast<std::size_t>(o)].DataType, dtExternalClassBase + id);
  // A class of the project named through the project's name is that object.
  Statement("Set o = CreateObject(\"AnalysisPrj.Class1\")");
  EXPECT_EQ(tables.LocalVariableTable[static_cast<std::size_t>(o)].DataType, dtObjectBase + File("Class1"));
}

TEST_F(StatementAnalysisTest, ANameEnteredDuringTheRunIsFoundInLaterBodies) {
  // Sprocket and Gear are nothing the project declares: in the first body
  // Sprocket stays unresolved; CreateObject then enters each as an external
  // class (the second into a record the list already holds), which later
  // bodies find by name.
  Begin("Form1", "Form_Load");
  const int o = Local("o", dtObject);
  Statements({"x = Sprocket", "Set o = CreateObject(\"Sprocket\")"});
  EXPECT_NE(Unresolved("Sprocket"), nullptr);
  const int sprocket = FindExternalClass(tables, "Sprocket");
  ASSERT_NE(sprocket, 0);
  EXPECT_EQ(tables.LocalVariableTable[static_cast<std::size_t>(o)].DataType, dtExternalClassBase + sprocket);
  // UseCount is read before and after the later bodies, so each check shows one more use per
  // reference found.
  const auto uses = [&](int id) { return tables.ExternalClassTable.Records[static_cast<std::size_t>(id)].UseCount; };
  const int sprocket_uses = uses(sprocket);
  Begin("Form1", "Command1_Click");
  Statements({"y = SPROCKET", "Set o = CreateObject(\"Gear\")"});
  // SPROCKET now resolves to the Sprocket class without regard to case, so no unresolved record is
  // made.
  EXPECT_EQ(Unresolved("SPROCKET"), nullptr);
  EXPECT_EQ(uses(sprocket), sprocket_uses + 1);
  const int gear = FindExternalClass(tables, "Gear");
  ASSERT_NE(gear, 0);
  const int gear_uses = uses(gear);
  Begin("Form1", "Helper");
  // Gear was entered by the previous body. The names of records added since KnownNames was filled
  // are gathered at the next look-up, which is why lowercase gear is found here.
  Statement("z = gear");
  EXPECT_EQ(Unresolved("gear"), nullptr);
  EXPECT_EQ(uses(gear), gear_uses + 1);
}

TEST(KnownNameTableTest, NamesAreFoundWithoutRegardToCaseAsTheTableGrows) {
  KnownNameTable table;
  const auto find = [&](const std::string& name) { return table.Find({name, NameHash{}(name)}).Tables; };
  // 5000 entries force the slot array to grow several times, and every name must still be found
  // after each rehash.
  constexpr unsigned kNames = 5000;  // several times the first size
  for (unsigned k = 1; k <= kNames; ++k) table.Enter("Name" + std::to_string(k)).Tables = k;
  // Each look-up uses upper case, against names entered in mixed case.
  for (unsigned k = 1; k <= kNames; ++k) ASSERT_EQ(find("NAME" + std::to_string(k)), k);
  EXPECT_EQ(find("Name0"), 0u);
  EXPECT_EQ(find(""), 0u);
  // Entering a name again gives its own facts.
  EXPECT_EQ(table.Enter("nAmE42").Tables, 42u);
  table.Clear();
  EXPECT_EQ(find("Name42"), 0u);
  table.Enter("Name42").Tables = 7;
  EXPECT_EQ(find("name42"), 7u);
}

TEST_F(StatementAnalysisTest, DebugLogWritesTheStatementsOfTheMode) {
  app.options.Files[FileDebugOutput] = dir / "debug.log";
  // LogStarted and the logged file and procedure are reset before each mode. Without this, the
  // second run would not write the log's opening line or its file and procedure headings.
  const auto log_of = [&](int mode) {
    std::remove((dir / "debug.log").c_str());
    app.options.DebugMode = mode;
    analysis.LogStarted = false;
    analysis.LoggedFile = analysis.LoggedProcedure = 0;
    Begin("Form1", "Form_Load");
    Statements({"Text1.Text = \"\"", "Foo"});
    return test::ReadFile(dir / "debug.log");
  };
  const std::string mode1 = log_of(1);
  // Text1.Text resolves fully, so mode 1, which logs only statements with an unresolved or untyped
  // token, leaves it out.
  EXPECT_EQ(mode1.find("Text1.Text"), std::string::npos);
  EXPECT_NE(mode1.find("\r\nForm_Load\r\nFoo\r\n1 <?>\r\n\r\n"), std::string::npos) << mode1;
  EXPECT_NE(mode1.find("Form1.frm O/E="), std::string::npos) << mode1;
  // The log opens with a row of 60 "=" characters.
  EXPECT_EQ(mode1.rfind(std::string(60, '='), 0), 0u);
  const std::string mode3 = log_of(3);
  // Mode 3 writes every statement, each followed by its token number and the tags its tokens got.
  EXPECT_NE(mode3.find("Text1.Text = \"\"\r\n1 <ctl><vb><slt>\r\n"), std::string::npos) << mode3;
  EXPECT_NE(mode3.find("Foo\r\n1 <unk>\r\n"), std::string::npos) << mode3;
}

// Bad input: defined results, nothing read or written outside the stacks.
TEST_F(StatementAnalysisTest, HostileStatementsStayWithinTheStacks) {
  Begin("Form1", "Form_Load");
  std::string long_statement = "x = a";
  // The terms cycle through b0 to b6. b3 comes at k = 3, 10, …, 9997, which is (9997 - 3) / 7 + 1
  // = 1429 times.
  for (int k = 0; k < 10000; ++k) long_statement += " + b" + std::to_string(k % 7);
  std::string chain = "Text1";
  // A chain of 100 members, together with 200 open parentheses, drives the member stack's depth
  // far past entry 64, which StackSlot holds at the top entry.
  for (int k = 0; k < 100; ++k) chain += ".Font";
  std::string open(200, '('), close(200, ')');
  const std::string long_name(5000, 'z');
  Statement(long_statement);
  Statement(chain + " = 1");
  Statement("x = " + open + "1");
  Statement("x = 1" + close + ".Foo");
  Statement(close + open + ".Bar");
  // One hundred unclosed With blocks push the With depth past the stack's 65 entries, and the
  // later surplus End With lines push it down past entry 0.
  for (int k = 0; k < 100; ++k) Statement("With Text1");  // never closed
  Statement(".Text = 1");
  for (int k = 0; k < 150; ++k) Statement("End With");
  Statement("With " + open + "Text1");
  Statement(long_name + " = " + long_name + "$");
  Statement("Set " + open + " = ");
  Statement("For Each");
  Statement("x = \"unclosed");
  EXPECT_EQ(analysis.WithDepth, 201);
  // The 5000-character name and the same name with $ share one unresolved record, giving 2
  // occurrences.
  EXPECT_EQ(Unresolved(long_name)->Occurrences, 2);
  EXPECT_EQ(Unresolved("b3")->Occurrences, 1429);
}

}  // namespace tlx
