#include "extract/member_resolution.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis_support.h"
#include "extract/lookups.h"

namespace tlx {

namespace {

class MemberResolutionTest : public test::AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    Load();
  }
  VariableRecord& L(int k) { return tables.LocalVariableTable[static_cast<std::size_t>(k)]; }
  int Referenced(std::string_view object, std::string_view name, int kind = 0) { return P(Proc(object, name, kind)).Referenced; }
  // The references the public Subs Refresh of Class1 and Widget receive
  // from one statement of Form1: a new local of type, then members.
  int RefreshReferences(int indirect, int type, const std::string& members) {
    const int one = Proc("Class1", "Refresh"), widget = Proc("Widget", "Refresh");
    app.options.IndirectMode = indirect;
    for (int p : {one, widget}) tables.ProcedureTable[static_cast<std::size_t>(p)].Referenced = 0;
    run.NamesakesHandled.assign(run.NamesakesHandled.size(), 0);
    Begin("Form1", "Form_Load");
    const std::string name = "local" + std::to_string(++locals_);
    Local(name, type);
    EXPECT_FALSE(Statement(name + members));
    return P(one).Referenced + P(widget).Referenced;
  }
  int locals_ = 0;
};

}  // namespace

TEST_F(MemberResolutionTest, SetTypesAGenericVariableAndItsMembersBindInThatFile) {
  const int form2 = File("Form2");
  const int text1 = Named(tables.ControlTable, "Text1", form2);
  const int form2_refs = project.Entries[static_cast<std::size_t>(form2)].RefCount;
  Begin("Form1", "Form_Load");
  const int f = Local("f", dtForm);
  const int n = Local("n", dtLong);
  Statement("Set f = New Form2");
  EXPECT_EQ(L(f).DataType, dtObjectBase + form2);
  EXPECT_FALSE(Statement("f.Text1.Text = \"\""));
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(text1)].RefCount, 1);
  Statement("Set f = Nothing");
  EXPECT_EQ(L(f).DataType, dtForm);
  Statement("Set n = Form2");  // a specific declared type is never changed
  EXPECT_EQ(L(n).DataType, dtLong);
  EXPECT_EQ(project.Entries[static_cast<std::size_t>(form2)].RefCount, form2_refs + 2);
}

TEST_F(MemberResolutionTest, UntypedParentsAskForABailOutOutsideTheFinalPass) {
  Begin("Form1", "Form_Load");
  const int o = Local("o", dtObject);
  EXPECT_TRUE(Statement("Set o = Foo"));
  EXPECT_TRUE(Statement("Foo.Bar = 1"));
  run.FinalPass = true;
  EXPECT_FALSE(Statement("Set o = Foo"));
  EXPECT_FALSE(Statement("Foo.Bar = 1"));
  EXPECT_EQ(L(o).DataType, dtObject);
}

// A Set cycle between two generic variables leaves both generic without
// asking for another pass; once one is typed the type flows round the cycle
// and stays.
TEST_F(MemberResolutionTest, ASetCycleBetweenTwoVariablesEndsWithDefinedTypes) {
  Begin("Form1", "Form_Load");
  const int a = Local("a", dtObject), b = Local("b", dtObject);
  EXPECT_FALSE(Statement("Set a = b"));
  EXPECT_FALSE(Statement("Set b = a"));
  EXPECT_EQ(L(a).DataType, dtObject);
  EXPECT_EQ(L(b).DataType, dtObject);
  const int form2 = File("Form2");
  Statement("Set a = New Form2");
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(Statement("Set b = a"));
    EXPECT_FALSE(Statement("Set a = b"));
  }
  EXPECT_EQ(L(a).DataType, dtObjectBase + form2);
  EXPECT_EQ(L(b).DataType, dtObjectBase + form2);
}

TEST_F(MemberResolutionTest, PropertyRolesFollowTheShapeOfTheStatement) {
  const int get = Proc("Class1", "Value", procPropertyGet), let = Proc("Class1", "Value", procPropertyLet);
  const int oget = Proc("Class1", "Obj", procPropertyGet), oset = Proc("Class1", "Obj", procPropertySet),
            olet = Proc("Class1", "Obj", procPropertyLet);
  struct Case {
    const char* statement;
    int get, let, oget, oset, olet;
  };
  const Case cases[] = {
      {"c.Value = 5", 0, 1, 0, 0, 0},
      {"y = c.Value", 1, 0, 0, 0, 0},
      {"If c.Value = 5 Then y = 1", 1, 0, 0, 0, 0},
      {"If c.Value = 5 Then", 1, 0, 0, 0, 0},
      {"ElseIf c.Value = 5 Then", 1, 0, 0, 0, 0},
      {"c.Value", 1, 0, 0, 0, 0},
      {"y = c.Value = 5", 1, 1, 0, 0, 0},
      {"Set c.Obj = x", 0, 0, 0, 1, 0},
      {"c.Obj = x", 0, 0, 0, 0, 1},
      {"c.Obj.Refresh", 0, 0, 1, 0, 0},
  };
  // Without IndirectMode: an object variable's reference would also reach
  // the other roles, public namesakes in a file of the same kind.
  app.options.IndirectMode = 0;
  Begin("Form1", "Form_Load");
  Local("c", dtObjectBase + File("Class1"));
  for (const Case& c : cases) {
    const int before[] = {P(get).Referenced, P(let).Referenced, P(oget).Referenced, P(oset).Referenced, P(olet).Referenced};
    Statement(c.statement);
    EXPECT_EQ(P(get).Referenced - before[0], c.get) << c.statement;
    EXPECT_EQ(P(let).Referenced - before[1], c.let) << c.statement;
    EXPECT_EQ(P(oget).Referenced - before[2], c.oget) << c.statement;
    EXPECT_EQ(P(oset).Referenced - before[3], c.oset) << c.statement;
    EXPECT_EQ(P(olet).Referenced - before[4], c.olet) << c.statement;
  }
  // Inside the class, plain names weigh the roles the same way.
  Begin("Class1", "Refresh");
  Statement("Value = 5");
  EXPECT_EQ(P(let).Referenced, 3);
  // Through With.
  Begin("Form1", "Form_Load");
  Statements({"With c", ".Value = 7", "End With"});
  EXPECT_EQ(P(let).Referenced, 4);
}

TEST_F(MemberResolutionTest, AssigningTheOwnValueCountsNothing) {
  const int total = Proc("Globals", "Total");
  const int title_get = Proc("Class1", "Title", procPropertyGet), title_let = Proc("Class1", "Title", procPropertyLet);
  Begin("Globals", "Total");
  Statement("Total = a + b");
  EXPECT_EQ(P(total).Referenced, 0);
  Statement("x = Total(1, 2)");
  EXPECT_EQ(P(total).Referenced, 1);
  Begin("Class1", "Title", procPropertyGet);
  Statement("Title = \"t\"");
  EXPECT_EQ(P(title_get).Referenced + P(title_let).Referenced, 0);
}

TEST_F(MemberResolutionTest, CollectionsRememberTheTypeOfWhatTheyHold) {
  const int form2 = File("Form2");
  Begin("Form1", "Form_Load");
  const int c = Local("c", dtCollection);
  const int f = Local("f", dtObject);
  Statement("c.Add Form2");
  EXPECT_EQ(tables.CollectionVariableTable.back().ItemType, dtObjectBase + form2);
  Statement("Set f = c.Item(1)");
  EXPECT_EQ(L(f).DataType, dtObjectBase + form2);
  EXPECT_EQ(L(c).RefCount, 1);
}

// What a Collection holds is not known here: a member it does not have is
// a late-bound call when IndirectMode is on, and reaches the Refresh of
// both classes.
TEST_F(MemberResolutionTest, OtherMembersOfACollectionItemAreProceduresInIndirectMode) {
  for (int indirect : {0, 1})
    EXPECT_EQ(RefreshReferences(indirect, dtCollection, ".Item(1).Refresh"), 2 * indirect) << indirect;
}

TEST_F(MemberResolutionTest, ObjectVariablesReachPublicNamesakesOnlyInIndirectMode) {
  for (int indirect : {0, 1}) EXPECT_EQ(RefreshReferences(indirect, dtObject, ".Refresh"), indirect ? 2 : 1) << indirect;
}

// Only a member is reached through the object before it: a plain name in
// a With block of an object variable is not, though the object is the
// last parent taken.
TEST_F(MemberResolutionTest, APlainNameInsideAWithBlockIsNoIndirectReference) {
  EXPECT_EQ(RefreshReferences(1, dtObject, ".Tag = 1"), 0);
  const int one = Proc("Class1", "Refresh"), widget = Proc("Widget", "Refresh");
  Statements({"With local1", "Refresh", "End With"});
  EXPECT_EQ(P(one).Referenced + P(widget).Referenced, 1);
}

TEST_F(MemberResolutionTest, CallsTypeTheArgumentsOfProceduresNotReadYet) {
  const int show = Proc("Globals", "ShowForm"), doit = Proc("Globals", "DoIt");
  const int form2 = File("Form2");
  Begin("Form1", "Form_Load");
  Statement("Call ShowForm(Form2)");
  const int x = tables.ProcedureLocalRanges[static_cast<std::size_t>(show)][lrArguments].First;
  EXPECT_EQ(tables.ArgumentTable[static_cast<std::size_t>(x)].DataType, dtObjectBase + form2);
  EXPECT_EQ(run.Scheduled[static_cast<std::size_t>(show)], 1);
  Statement("DoIt w:=Form1, v:=\"s\"");
  const int v = tables.ProcedureLocalRanges[static_cast<std::size_t>(doit)][lrArguments].First;
  EXPECT_EQ(tables.ArgumentTable[static_cast<std::size_t>(v)].DataType, dtString);
  EXPECT_EQ(tables.ArgumentTable[static_cast<std::size_t>(v + 1)].DataType, dtObjectBase + File("Form1"));

  // In ShowForm's body, x's members now bind in Form2; as other callers may
  // pass other forms, the member also reaches the control of that name on
  // every form (Form2's once more).
  Begin("Globals", "ShowForm");
  Statement("x.Text1.Text = \"\"");
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(Named(tables.ControlTable, "Text1", form2))].RefCount, 2);
}

TEST_F(MemberResolutionTest, TypeMembersThroughWithAndFinalPassLookUp) {
  const int gpoint = Named(tables.VariableTable, "gPoint");
  Begin("Form1", "Form_Load");
  Statements({"With gPoint", ".X = 1", ".Y = .X + 1", "End With"});
  EXPECT_EQ(tables.VariableTable[static_cast<std::size_t>(gpoint)].RefCount, 1);
  EXPECT_EQ(analysis.WithDepth, 0);
  // A trailing member of an untyped parent, in the final pass, is looked up
  // among the public procedures.
  const int doit = Proc("Globals", "DoIt");
  EXPECT_TRUE(Statement("Foo.DoIt"));
  EXPECT_EQ(P(doit).Referenced, 0);
  run.FinalPass = true;
  EXPECT_FALSE(Statement("Foo.DoIt"));
  EXPECT_EQ(P(doit).Referenced, 1);
}

TEST_F(MemberResolutionTest, VariantsInConditionalBranchesAreReachedTogether) {
  std::vector<int> variants;
  for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p)
    if (P(p).Name == "Init") variants.push_back(p);
  ASSERT_EQ(variants.size(), 2u);
  Begin("Form1", "Form_Load");
  Statement("Init");
  for (int p : variants) EXPECT_EQ(P(p).Referenced, 1) << P(p).HeaderText;
  Statement("Init");  // the namesakes are reached once
  EXPECT_EQ(P(variants[0]).Referenced + P(variants[1]).Referenced, 3);
}

TEST_F(MemberResolutionTest, WithBlocksForEachAndEvents) {
  const int form2 = File("Form2");
  Begin("Form1", "Form_Load");
  const int f = Local("f", dtObject);
  Statements({"With Form2", ".Text1.Text = \"\"", "End With", "For Each f In Forms", "Next"});
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(Named(tables.ControlTable, "Text1", form2))].RefCount, 1);
  EXPECT_EQ(L(f).DataType, dtForm);
  Begin("Class1", "Refresh");
  Statement("RaiseEvent Changed(1)");
  EXPECT_EQ(tables.EventTable[static_cast<std::size_t>(Named(tables.EventTable, "Changed"))].RefCount, 1);
}

// A chain ends with its statement: the next statement's member belongs to
// the With block, not to the value that ended the chain before.
TEST_F(MemberResolutionTest, AMemberNeverContinuesTheChainOfTheStatementBefore) {
  const int text1 = Named(tables.ControlTable, "Text1", File("Form2"));
  Begin("Form1", "Form_Load");
  Statements({"With Form2", "y = gPoint.X", ".Text1.Text = \"\"", "End With"});
  EXPECT_EQ(tables.ControlTable[static_cast<std::size_t>(text1)].RefCount, 1);
}

TEST_F(MemberResolutionTest, DebugLogTellsWhyABodyIsPutBack) {
  app.options.Files[FileDebugOutput] = dir / "debug.log";
  app.options.DebugMode = 1;
  Begin("Form1", "Form_Load");
  Local("o", dtObject);
  Statements({"Set o = Foo", ".Orphan = 1"});
  const std::string log = test::ReadFile(dir / "debug.log");
  EXPECT_NE(log.find("Setstack TDT Unknown\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Set o = Foo\r\n1 <vb><lVar:Object><?>\r\nBailing Out...\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("???Dotted Token, But Stack Empty .Orphan\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(".Orphan = 1\r\n"), std::string::npos) << log;
}

}  // namespace tlx
