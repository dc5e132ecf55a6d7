/*
 * Tests the look-ups over a project's name tables: constants and type definitions, variables,
 * procedures with #If variants, declares, controls, enums and their members, type members, events,
 * type-name classification, declaration data types and reserved words. A fixture builds five
 * entries and two compile constants, and its helpers append records to each table and return their
 * indexes. Sort builds the sorted indexes the look-ups search, so a test calls it after appending
 * and before looking up, unless it sets an index by hand or checks the unsorted path. Expected
 * results are table indexes, and 0 means nothing was found.
 */
#include "extract/lookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "name_table_support.h"
#include "test_support.h"

namespace tlx {

namespace {

// Entries of the test project: two modules, a form, a class, a third module.
enum : int { kModule1 = 1, kModule2 = 2, kForm1 = 3, kClass1 = 4, kModule3 = 5 };
// kPublic and kPrivate name the is_public arguments of the helpers. kWin16 and kWin32 are the
// CcState values given to records, and the helpers' default of 0 marks a record outside any #If
// branch, as the cases' comments treat it.
constexpr bool kPublic = true, kPrivate = false;
constexpr int kWin16 = 1, kWin32 = 2;

// The tables store flags as kTrue or kFalse, not bool, so every IsPublic and IsFriend field is set
// through this.
std::int32_t Flag(bool b) { return b ? kTrue : kFalse; }

using test::SortAndMatch;
using test::SortedByName;

// Each test gets a fresh fixture, so records appended in one test never reach another.
struct LookupFixture : ::testing::Test {
  App app;
  ScriptedHost host;
  Project project;
  NameTables tables;
  CcCompatibleMemo memo;

  void SetUp() override {
    // Version 5 is the default rule set. The declare test switches to 3 to check that the choice
    // of namesake changes with it.
    project.Version = 5;
    // Kinds are appended in the same order as the enum above, so kForm1 is the form and kClass1
    // the class when the look-ups ask a file's kind.
    for (int kind : {KindModule, KindModule, KindForm, KindClass, KindModule}) {
      project.Entries.emplace_back();
      project.Entries.back().Kind = kind;
    }
    // Slot 0 holds "None" before IsOnTable adds Win16 and Win32 to the compile constant table.
    project.CompileConstantTable.Records[0] = {0, "None", 0};
    for (const char* c : {"Win16", "Win32"})
      IsOnTable(app, host, project.CompileConstantTable, project.CompileConstantCount, c);
  }

  // One call seeds both ConstantTable and TypeDefTable with the same fields and returns the
  // constant's index. The rule A test expects FindConstant and FindTypeDef to agree, and
  // ClassifyTypeName uses this index as a type definition, so both tables must grow in step.
  int Constant(const char* name, int file, bool is_public, int cc = 0) {
    int k = Append(tables.ConstantTable, project, icConstants);
    // Clears the slot before the fields are set, so nothing left in it from before leaks into the
    // record.
    tables.ConstantTable[k] = {};
    ConstantRecord& r = tables.ConstantTable[k];
    r.Name = name, r.File = file, r.IsPublic = Flag(is_public), r.CcState = cc;
    TypeDefRecord& t = tables.TypeDefTable[Append(tables.TypeDefTable, project, icTypeDefs)];
    t.Name = name, t.File = file, t.IsPublic = Flag(is_public), t.CcState = cc;
    return k;
  }
  int Variable(const char* name, int file, bool is_public) {
    int k = Append(tables.VariableTable, project, icVariables);
    VariableRecord& r = tables.VariableTable[k];
    r.Name = name, r.File = file, r.IsPublic = Flag(is_public);
    return k;
  }
  // is_friend is stored apart from is_public. The rule B cases expect a private Friend procedure
  // of a class to be reached from a module.
  int Procedure(const char* name, int file, bool is_public, int cc = 0, bool is_friend = false) {
    int k = Append(tables.ProcedureTable, project, icProcedures);
    ProcedureRecord& r = tables.ProcedureTable[k];
    r.Name = name, r.File = file, r.IsPublic = Flag(is_public), r.CcState = cc, r.IsFriend = Flag(is_friend);
    return k;
  }
  int Declare(const char* name, int file, bool is_public, int cc = 0) {
    int k = Append(tables.DeclareTable, project, icDeclares);
    DeclareRecord& r = tables.DeclareTable[k];
    r.Name = name, r.File = file, r.IsPublic = Flag(is_public), r.CcState = cc;
    return k;
  }
  int Enum(const char* name, int file, bool is_public) {
    int k = Append(tables.EnumTable, project, icEnums);
    TypeDefRecord& r = tables.EnumTable[k];
    r.Name = name, r.File = file, r.IsPublic = Flag(is_public);
    return k;
  }
  // Members are appended enum after enum, as declaration evaluation does.
  int EnumMember(int owner, const char* name) {
    int k = Append(tables.EnumMemberTable, project, icEnumMembers);
    tables.EnumMemberTable[k].Owner = owner;
    tables.EnumMemberTable[k].Name = name;
    TypeDefRecord& e = tables.EnumTable[owner];
    // Only the first member sets FirstMember; later ones only raise MemberCount. For example, Red
    // then Green of colors_private give FirstMember = red_private and MemberCount = 2.
    if (e.FirstMember == 0) e.FirstMember = k;
    ++e.MemberCount;
    return k;
  }
  // Returns CountOf after the push, which is the index the look-ups report for the new name.
  int Object(const char* name, int kind) {
    tables.ObjectNameTable.push_back({name, kind});
    return CountOf(tables.ObjectNameTable);
  }

  // Must run after all records are appended. A record added later is missing from the indexes, and
  // BuildNameStarts in the grouping test works from them.
  void Sort() {
    tables.SortedConstants = SortAndMatch(tables.ConstantTable);
    tables.SortedTypeDefs = SortAndMatch(tables.TypeDefTable);
    tables.SortedVariables = SortAndMatch(tables.VariableTable);
    tables.SortedProcedures = SortAndMatch(tables.ProcedureTable);
    tables.SortedDeclares = SortAndMatch(tables.DeclareTable);
    tables.SortedEnums = SortAndMatch(tables.EnumTable);
    tables.SortedEnumMembers = SortAndMatch(tables.EnumMemberTable);
    tables.SortedObjectNames = SortedByName(tables.ObjectNameTable);
  }
};

}  // namespace

TEST_F(LookupFixture, RuleAForConstantsAndTypeDefinitions) {
  // Twin and TWIN are public in two modules with no #If state, so a third file has no single
  // answer and each module gets its own.
  int twin1 = Constant("Twin", kModule1, kPublic);
  int twin2 = Constant("TWIN", kModule2, kPublic);
  int hidden_private = Constant("Hidden", kModule1, kPrivate);
  int hidden_public = Constant("Hidden", kModule2, kPublic);
  int alone = Constant("Alone", kModule1, kPrivate);
  int everywhere = Constant("Everywhere", kModule3, kPublic);
  Constant("Branch", kModule1, kPublic, kWin16);
  // Both Branch variants sit in kModule1 under different #If states. Every caller gets the Win32
  // one, the last public one.
  int branch_win32 = Constant("Branch", kModule1, kPublic, kWin32);
  int private1 = Constant("Mine", kModule1, kPrivate);
  int private2 = Constant("Mine", kModule2, kPrivate);
  Constant("Three", kModule1, kPublic);
  Constant("Three", kModule2, kPublic);
  // Three has two unconditional public copies plus a Win16 one. kModule3 still sees its own, but
  // kForm1 gets 0.
  int three3 = Constant("Three", kModule3, kPublic, kWin16);
  Sort();

  struct Case {
    const char* name;
    int file;
    int expected;
  };
  const Case cases[] = {
      // Public namesakes that no #If explains: only the caller's own one.
      {"Twin", kForm1, 0},
      {"twin", kModule1, twin1},
      {"Twin", kModule2, twin2},
      // A private one hides the public one in its own file.
      {"Hidden", kModule1, hidden_private},
      {"Hidden", kModule2, hidden_public},
      {"Hidden", kForm1, hidden_public},
      {"Alone", kModule1, alone},
      {"Alone", kModule2, 0},
      {"Alone", 0, 0},
      {"Everywhere", kForm1, everywhere},
      {"EVERYWHERE", 0, everywhere},
      // Two variants in #If branches: the last public one.
      {"Branch", kModule2, branch_win32},
      {"Branch", kModule1, branch_win32},
      {"Mine", kModule1, private1},
      {"Mine", kModule2, private2},
      {"Mine", kForm1, 0},
      // Three public ones, one conditional: still more than #If explains.
      {"Three", kModule3, three3},
      {"Three", kForm1, 0},
      {"Unknown", kModule1, 0},
      {"", kModule1, 0},
  };
  for (const Case& c : cases) {
    // The same expectation serves both look-ups because Constant seeded both tables identically.
    EXPECT_EQ(FindConstant(tables, c.name, c.file), c.expected) << c.name << " from " << c.file;
    EXPECT_EQ(FindTypeDef(tables, c.name, c.file), c.expected) << c.name << " from " << c.file;
  }
}

TEST_F(LookupFixture, VariablesOfObjectFilesAreSeenOnlyFromThem) {
  // A public variable of a module is seen from a form, while the public variables of the form and
  // of the class are seen only from their own files.
  int in_module = Variable("gCount", kModule1, kPublic);
  int in_form = Variable("Caption2", kForm1, kPublic);
  int in_class = Variable("mValue", kClass1, kPublic);
  // x and X differ only in case and match as one name. The private x wins in its own module, and
  // other files get the public X.
  int private_var = Variable("x", kModule1, kPrivate);
  int public_var = Variable("X", kModule2, kPublic);
  Sort();

  struct Case {
    const char* name;
    int file;
    int expected;
  };
  const Case cases[] = {
      {"gCount", kForm1, in_module}, {"gCount", kModule1, in_module},
      {"Caption2", kForm1, in_form}, {"Caption2", kModule1, 0},
      {"mValue", kClass1, in_class}, {"mValue", kForm1, 0},
      {"x", kModule1, private_var},  {"x", kModule2, public_var},
      {"x", kClass1, public_var},
      // File 0: any namesake, whatever its scope.
      {"Caption2", 0, in_form},      {"x", 0, private_var},
  };
  for (const Case& c : cases) EXPECT_EQ(FindVariable(project, tables, c.name, c.file), c.expected) << c.name << " from " << c.file;
}

TEST_F(LookupFixture, RuleBChoosesTheVariantOfTheCallersBranch) {
  // Api has a Win16 and a Win32 variant in one module. A caller under a branch gets that branch's
  // variant, and a caller under no branch gets the order-based choice shown in the cases.
  int api16 = Procedure("Api", kModule1, kPublic, kWin16);
  int api32 = Procedure("Api", kModule1, kPublic, kWin32);
  int helper_private = Procedure("Helper", kForm1, kPrivate);
  int helper_public = Procedure("Helper", kModule1, kPublic);
  int local_private = Procedure("Local", kForm1, kPrivate, kWin16);
  int local_public = Procedure("Local", kModule1, kPublic);
  // A private but Friend procedure of the class, expected to be reachable from kModule1. Hidden,
  // private without Friend, is reached only from kClass1.
  int method = Procedure("Method", kClass1, kPrivate, 0, true);
  int hidden = Procedure("Hidden", kClass1, kPrivate);
  Procedure("Only16", kModule1, kPublic, kWin16);
  // Both public copies are Win16 only, so a Win32 caller in kModule3 finds nothing, not a copy
  // from the other branch.
  Procedure("Only16", kModule2, kPublic, kWin16);
  Sort();

  struct Case {
    const char* name;
    int file;
    int cc;
    int expected;
  };
  const Case cases[] = {
      {"Api", kModule2, kWin16, api16},
      {"Api", kModule2, kWin32, api32},
      {"Api", kModule2, 0, api16},  // both fit: the first compatible one
      {"Api", kModule1, 0, api32},  // both fit: the caller's file's public one
      {"Helper", kForm1, 0, helper_private},
      {"Helper", kModule2, 0, helper_public},
      {"Local", kForm1, kWin32, local_public},  // the private one is in the other branch
      {"Local", kForm1, kWin16, local_private},
      {"Method", kModule1, 0, method},  // Friend counts as public
      {"Hidden", kModule1, 0, 0},
      {"Hidden", kClass1, 0, hidden},
      {"Only16", kModule3, kWin32, 0},  // no variant fits the caller
      {"Api", 0, kWin32, api16},        // file 0: any namesake
  };
  // The last argument is the caller's #If state, which decides between the branch variants.
  for (const Case& c : cases)
    EXPECT_EQ(FindProcedure(project, tables, memo, c.name, c.file, c.cc), c.expected)
        << c.name << " from " << c.file << " under " << c.cc;
}

// Names shared by many procedures are grouped by file once the indexes are
// complete; every caller gets the namesake it gets when they are walked one
// by one.
TEST_F(LookupFixture, GroupedNamesakesGiveTheSameChoice) {
  for (int i = 0; i < 40; ++i) {
    // A fixed mix over i. For example, i = 0 gives Win16 because 0 % 7 == 0, i = 11 gives Win32,
    // and i = 9 gives 0.
    const int cc = i % 7 == 0 ? kWin16 : i % 11 == 0 ? kWin32 : 0;
    // The file cycles through 1 + (3i mod 5). Scope is public except for multiples of 3 and i = 4,
    // and only i = 9 is a Friend, in file 1 + 27 % 5 = 3, the form, and private because 9 % 3 ==
    // 0.
    Procedure("Handler", 1 + (i * 3) % 5, i % 3 != 0 && i != 4, cc, i == 9);
    // Shared is always public in files 1 to 4. Even i gives Win32, odd multiples of 5 give Win16
    // (i = 5), and the rest give 0.
    Procedure("Shared", 1 + i % 4, kPublic, i % 2 == 0 ? kWin32 : i % 5 == 0 ? kWin16 : 0);
  }
  Procedure("Single", kModule2, kPublic, kWin16);
  // Twenty Win16-only copies over all five files, public on even i. Win32 callers should find none
  // of them.
  for (int i = 0; i < 20; ++i) Procedure("OnlyWin16", 1 + i % 5, i % 2 == 0, kWin16);
  Sort();
  // Results from the one-by-one walk, taken before any groups exist: 5 names, 6 files (0 included)
  // and 3 states make 90 entries.
  std::vector<int> walked;
  for (const char* name : {"Handler", "Shared", "Single", "OnlyWin16", "Missing"})
    for (int file = 0; file <= kModule3; ++file)
      for (int cc : {0, kWin16, kWin32}) walked.push_back(FindProcedure(project, tables, memo, name, file, cc));
  // Builds the per-file groups. The assertion below makes sure the second pass really takes the
  // grouped path and does not just repeat the first.
  BuildNameStarts(tables);
  ASSERT_FALSE(tables.ProcedureGroups.empty());
  // The loops below keep the exact order of the first pass, so the iterator pairs each call with
  // its earlier result.
  auto it = walked.begin();
  for (const char* name : {"Handler", "Shared", "Single", "OnlyWin16", "Missing"})
    for (int file = 0; file <= kModule3; ++file)
      for (int cc : {0, kWin16, kWin32})
        EXPECT_EQ(FindProcedure(project, tables, memo, name, file, cc), *it++) << name << " from " << file << " under " << cc;
}

TEST_F(LookupFixture, DeclaresOfAVb3ProjectTakeTheLastPublicOne) {
  int first = Declare("GetTickCount", kModule1, kPublic);
  int last = Declare("GetTickCount", kModule2, kPublic);
  int w16 = Declare("GetVersion", kModule1, kPublic, kWin16);
  int w32 = Declare("GetVersion", kModule1, kPublic, kWin32);
  Sort();

  // Under version 3 the last public declare wins from every file, even from kModule1, which holds
  // the first one.
  project.Version = 3;
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetTickCount", kModule3, 0), last);
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetTickCount", kModule1, 0), last);
  // Back under version 5 the first one wins, also from file 0.
  project.Version = 5;
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetTickCount", kModule3, 0), first);
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetTickCount", kModule1, 0), first);
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetTickCount", 0, 0), first);
  // The two GetVersion variants share a file and differ only by branch, so the caller's state
  // picks one.
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetVersion", kForm1, kWin16), w16);
  EXPECT_EQ(FindDeclare(project, tables, memo, "GetVersion", kForm1, kWin32), w32);
}

TEST_F(LookupFixture, ControlsAreFoundPerForm) {
  // Files 3 and 6 both hold a Command1, with the names differing in case. File 6 is past the five
  // entries, which tests the per-file match alone.
  for (auto [name, file] : {std::pair{"Command1", 3}, {"Text1", 3}, {"command1", 6}, {"Label1", 6}}) {
    int k = Append(tables.ControlTable, project, icControls);
    tables.ControlTable[k].Name = name;
    tables.ControlTable[k].File = file;
  }
  // The sorted index is set by hand, with position 0 kept out of the order, as its comment lists
  // four names for positions 1 to 4.
  tables.SortedControls = {0, 1, 3, 4, 2};  // Command1, command1, Label1, Text1
  // File 0 takes the first namesake in sorted order, control 1. The same name from file 6 gives 3,
  // and from file 1, which has no controls, gives 0.
  EXPECT_EQ(FindControl(tables, "COMMAND1", 0), 1);
  EXPECT_EQ(FindControl(tables, "Command1", 3), 1);
  EXPECT_EQ(FindControl(tables, "Command1", 6), 3);
  EXPECT_EQ(FindControl(tables, "Command1", 1), 0);
  EXPECT_EQ(FindControl(tables, "Label1", 6), 4);
  EXPECT_EQ(FindControl(tables, "Text1", 6), 0);
  EXPECT_EQ(FindControl(tables, "Text2", 0), 0);
}

TEST_F(LookupFixture, EnumsAndTheirMembers) {
  int colors_private = Enum("Colors", kForm1, kPrivate);
  int colors_public = Enum("Colors", kModule1, kPublic);
  int sizes = Enum("Sizes", kModule2, kPrivate);
  int red_private = EnumMember(colors_private, "Red");
  int green = EnumMember(colors_private, "Green");
  int red_public = EnumMember(colors_public, "Red");
  int blue = EnumMember(colors_public, "Blue");
  int small = EnumMember(sizes, "Small");

  // FindEnum gives the first visible enum in table order, with or without
  // the sorted index.
  for (bool sorted : {false, true}) {
    // The first pass has no sorted index and the second has one. Both must give the same enums.
    if (sorted) Sort();
    EXPECT_EQ(FindEnum(tables, "colors", kForm1), colors_private);
    EXPECT_EQ(FindEnum(tables, "Colors", kModule2), colors_public);
    EXPECT_EQ(FindEnum(tables, "Sizes", kModule2), sizes);
    EXPECT_EQ(FindEnum(tables, "Sizes", kModule1), 0);
  }

  struct Case {
    const char* name;
    int enum_in;
    int file;
    int expected;
    int enum_out;
  };
  // enum_in 0 searches every visible enum. A nonzero enum_in limits the search to that enum.
  // enum_out is the owner the call leaves in enum_index.
  const Case cases[] = {
      {"Red", 0, kForm1, red_private, colors_private},
      {"Red", 0, kModule2, red_public, colors_public},
      {"blue", 0, kModule3, blue, colors_public},
      {"Small", 0, kModule1, 0, 0},
      {"Small", 0, kModule2, small, sizes},
      {"red", colors_public, kForm1, red_public, colors_public},
      {"Green", colors_public, kForm1, 0, colors_public},
      {"Colors.Green", 0, kForm1, green, colors_private},
      {"Colors.Green", 0, kModule1, 0, 0},
      {"Sizes.Small", 0, kModule1, 0, 0},
  };
  for (const Case& c : cases) {
    int enum_index = c.enum_in;
    // enum_index is both input and output. For "Colors.Green" from kForm1 the qualifier resolves
    // to the form's private Colors, and Green is found there.
    EXPECT_EQ(FindEnumMember(tables, c.name, enum_index, c.file), c.expected) << c.name;
    EXPECT_EQ(enum_index, c.enum_out) << c.name;
  }
}

TEST_F(LookupFixture, MembersAndEventsAreSearchedInTheirRange) {
  // These two calls make type definitions 1 and 2, which the lines below give member ranges by
  // hand.
  Constant("Point", kModule1, kPublic);
  Constant("Rect", kModule1, kPublic);
  for (auto [owner, name] : {std::pair{1, "X"}, {1, "Y"}, {2, "Left"}, {2, "Top"}, {2, "X"}}) {
    int k = Append(tables.TypeMemberTable, project, icTypeMembers);
    tables.TypeMemberTable[k].Owner = owner;
    tables.TypeMemberTable[k].Name = name;
  }
  // Point owns members 1 and 2 and Rect owns 3 to 5, so an X lookup in Rect must skip Point's X at
  // 1 and return 5.
  tables.TypeDefTable[1].FirstMember = 1, tables.TypeDefTable[1].MemberCount = 2;
  tables.TypeDefTable[2].FirstMember = 3, tables.TypeDefTable[2].MemberCount = 3;
  EXPECT_EQ(FindTypeMember(tables, "y", 1), 2);
  EXPECT_EQ(FindTypeMember(tables, "X", 2), 5);
  EXPECT_EQ(FindTypeMember(tables, "Left", 1), 0);
  // There is no type definition 3, so even the name X finds nothing.
  EXPECT_EQ(FindTypeMember(tables, "X", 3), 0);

  for (const char* name : {"Changed", "Done", "Changed", "Failed"}) {
    int k = Append(tables.EventTable, project, icEvents);
    tables.EventTable[k].Name = name;
  }
  // The range is inclusive and matching ignores case. ("Changed", 2, 3) skips the first Changed
  // and returns 3, and a range past the table's end (4 to 10) still finds Failed at 4.
  EXPECT_EQ(FindEventInRange(tables, "changed", 1, 2), 1);
  EXPECT_EQ(FindEventInRange(tables, "Changed", 2, 3), 3);
  EXPECT_EQ(FindEventInRange(tables, "Failed", 1, 3), 0);
  EXPECT_EQ(FindEventInRange(tables, "Failed", 4, 10), 4);
}

TEST_F(LookupFixture, ClassifyTypeNameInItsOrder) {
  int type_def = Constant("Customer", kModule1, kPublic);
  int private_type = Constant("Order", kModule2, kPrivate);
  int enum_index = Enum("Order", kModule1, kPublic);
  int object = Object("Form1", KindForm);
  Object("Customer", KindClass);
  Sort();

  // Type definitions come first: Customer is both a type definition and a class object name, and
  // the type definition wins.
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "customer", kModule2), dtTypeDefBase + type_def);
  // The private Order type definition wins in its own file. From kModule3 only the public enum
  // Order is visible.
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "Order", kModule2), dtTypeDefBase + private_type);
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "Order", kModule3), dtEnumBase + enum_index);
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "FORM1", kModule3), dtObjectBase + object);
  EXPECT_EQ(FindObjectName(tables, "form1"), object);

  // An unknown name is not an external class until ClassifyTypeName registers it. Recordset
  // becomes 1 and Workspace 2, a repeat in other case reuses 1, and the count stays 2.
  EXPECT_EQ(FindExternalClass(tables, "Recordset"), 0);
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "Recordset", kModule1), dtExternalClassBase + 1);
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "Workspace", kModule1), dtExternalClassBase + 2);
  EXPECT_EQ(ClassifyTypeName(app, host, tables, "RECORDSET", kModule1), dtExternalClassBase + 1);
  EXPECT_EQ(tables.ExternalClassCount, 2);
  EXPECT_EQ(FindExternalClass(tables, "recordset"), 1);
}

TEST_F(LookupFixture, DataTypeOfDeclarations) {
  int type_def = Constant("Customer", kModule1, kPublic);
  Sort();

  // Def map: Variant everywhere but DefInt I-N, DefStr S and Long for the
  // letters beyond Z.
  std::string map(27, static_cast<char>(dtVariant));
  // The map is indexed by letter minus 'A', and index 26 covers a first byte beyond Z.
  for (char c = 'I'; c <= 'N'; ++c) map[c - 'A'] = static_cast<char>(dtInteger);
  map['S' - 'A'] = static_cast<char>(dtString);
  map[26] = static_cast<char>(dtLong);

  struct Case {
    int mode;
    const char* text;
    bool sorted;
    int code;
    int source;  // -9: left as it was
    bool is_new;
    const char* type_name;
  };
  const Case cases[] = {
      {1, "x As New Collection", false, dtCollection, tsAsClause, true, ""},
      {1, "s As String * 20", false, dtFixedString, tsAsClause, false, ""},
      {1, "s As String", false, dtString, tsAsClause, false, ""},
      {1, "n%", false, dtInteger, tsSuffix, false, ""},
      {1, "total# As Long", false, dtDouble, tsSuffix, false, ""},
      {1, "v(1 To 5) As Byte", false, dtByte, tsAsClause, false, ""},
      {1, "a() AS boolean", false, dtBoolean, tsAsClause, false, ""},
      {1, "x As Excel.Application", false, dtUnresolvedName, tsAsClause, false, "Excel"},
      {1, "c As Customer", true, dtTypeDefBase + type_def, tsAsClause, false, "Customer"},
      {1, "r As New Recordset", true, dtExternalClassBase + 1, tsAsClause, true, "Recordset"},
      {1, "p As Any", false, dtAny, tsAsClause, false, ""},
      {1, "index", false, dtInteger, tsDefDefault, false, ""},
      {1, "Size(10)", false, dtString, tsDefDefault, false, ""},
      {1, "\xE9t\xE9", false, dtLong, tsDefDefault, false, ""},
      {3, "Count(ByVal a As Long)", false, dtVariant, tsDefDefault, false, ""},
      {3, "Name(a As Long) As String", false, dtString, tsAsClause, false, ""},
      {3, "Total&(a As Integer)", false, dtLong, tsSuffix, false, ""},
      {2, "10&", false, dtLong, tsSuffix, false, ""},
      {2, "\"Hello\"", false, dtString, tsConstantValue, false, ""},
      {2, "A + B# * 2", false, dtDouble, tsConstantValue, false, ""},
      {2, "A + 1", false, dtNone, tsConstantValue, false, ""},
      {2, "(1 + 2)", false, dtNone, tsConstantValue, false, ""},
      {1, "   ", false, dtNone, -9, false, ""},
  };
  for (const Case& c : cases) {
    std::string type_name;
    bool is_new = false;
    // -9 is written before each call so that a call which decides no source leaves it visibly
    // unchanged, as the blank text does.
    int source = -9;
    EXPECT_EQ(DataTypeOf(app, host, tables, c.sorted, c.mode, c.text, map, type_name, is_new, kModule1, source), c.code)
        << c.text;
    EXPECT_EQ(source, c.source) << c.text;
    EXPECT_EQ(is_new, c.is_new) << c.text;
    EXPECT_EQ(type_name, c.type_name) << c.text;
  }

  // Without a Def map there is no default type; a type name already noted
  // is kept.
  std::string type_name = "First";
  bool is_new = false;
  int source = -9;
  // With an empty map, a bare name has no default type, and source stays -9.
  EXPECT_EQ(DataTypeOf(app, host, tables, false, 1, "x", "", type_name, is_new, kModule1, source), dtNone);
  EXPECT_EQ(source, -9);
  // Widget is in no table and the look-up is unsorted, so the name stays unresolved.
  EXPECT_EQ(DataTypeOf(app, host, tables, false, 1, "x As Widget", "", type_name, is_new, kModule1, source),
            dtUnresolvedName);
  EXPECT_EQ(type_name, "First");
}

TEST(ReservedWords, BinarySearchOverTheSortedList) {
  WordLists words;
  // The words are pushed in ascending byte order, and the search relies on that order. Slot 0 of
  // Reserved is not used, since the loops count from 1.
  for (const char* w : {"abs", "app", "beep", "do", "end", "left$", "print", "\xE9t\xE9", "\xFFz"})
    words.Reserved.push_back({w, false});
  for (int k = 1; k <= words.ReservedCount(); ++k) {
    EXPECT_EQ(FindReservedWord(words, words.Reserved[k].Word), k) << words.Reserved[k].Word;
    // Matching ignores case: the uppercased copy must find the same index.
    EXPECT_EQ(FindReservedWord(words, ToUpperCopy(words.Reserved[k].Word)), k) << words.Reserved[k].Word;
  }
  // Each absent word falls between listed ones or next to them. "left" is missing even though
  // "left$" exists, and the high-byte words check the ends of the list.
  for (const char* absent : {"", "a", "abc", "zzz", "left", "\xC9T", "\xFF"}) EXPECT_EQ(FindReservedWord(words, absent), 0) << absent;
  // An empty list finds nothing.
  EXPECT_EQ(FindReservedWord(WordLists{}, "abs"), 0);
}

TEST(ReservedWords, EveryWordOfTheShippedListIsFound) {
  App app;
  ScriptedHost host;
  app.options.Files[FileReservedWords] = test::SourcePath("data/ResWords.lst");
  ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
  // More than 100 words guards against an empty or cut-short read making the loop below pass with
  // nothing to check.
  ASSERT_GT(app.words.ReservedCount(), 100);
  for (int k = 1; k <= app.words.ReservedCount(); ++k) {
    int found = FindReservedWord(app.words, ToUpperCopy(app.words.Reserved[k].Word));
    ASSERT_GT(found, 0) << app.words.Reserved[k].Word;
    // Words are compared, not indexes, so a word listed twice may be found at its other position.
    EXPECT_EQ(app.words.Reserved[found].Word, app.words.Reserved[k].Word);
  }
}

}  // namespace tlx
