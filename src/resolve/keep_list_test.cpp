/*
 * Tests the keep list through hand-built data: MatchesWildcard against whole names in any case,
 * ParseKeepList's split of lines into file and name, and MarkKeptItems on small tables whose entry
 * 0 is padding.
 */
#include "resolve/keep_list.h"

#include <gtest/gtest.h>

namespace tlx {

namespace {

TEST(KeepListTest, WildcardsMatchWholeNamesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // "*" matches an empty name while an empty pattern fails on "x"; "cmdOK_ClickX" fails because
  // matching covers the whole name.
  const Case cases[] = {
      {"Test*", "TestAdd", true},   {"Test*", "test", true},        {"Test*", "MyTest", false},
      {"*Click", "cmdOK_Click", true}, {"*Click", "cmdOK_ClickX", false}, {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc_", false},   {"T?st", "Test", true},         {"T?st", "Tst", false},
      {"*", "", true},              {"", "x", false},               {"Init", "INIT", true},
      {"**x", "abx", true},         {"\xC4" "BC*", "\xE4" "bcd", true},  // Windows-1252 letters fold too
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(KeepListTest, LinesGiveNamesOrFileQualifiedNames) {
  // Line ends mix CRLF and bare LF, and the last line has none; the two comments and the blank
  // line drop out, and blanks and the tab are trimmed, leaving four patterns.
  const std::vector<KeepPattern> patterns =
      ParseKeepList("' comment\r\n# comment too\r\n\r\n  Test*  \nclsPlugin.*\r\n\tfrm.Sub.Name\r\nlast");
  ASSERT_EQ(patterns.size(), 4u);
  EXPECT_EQ(patterns[0].File, "");
  EXPECT_EQ(patterns[0].Name, "Test*");
  EXPECT_EQ(patterns[1].File, "clsPlugin");
  EXPECT_EQ(patterns[1].Name, "*");
  EXPECT_EQ(patterns[2].File, "frm.Sub");  // the name is what follows the last period
  EXPECT_EQ(patterns[2].Name, "Name");
  EXPECT_EQ(patterns[3].Name, "last");
}

TEST(KeepListTest, MatchingProceduresBecomeEntryPointsAndVariablesReferenced) {
  Project project;
  project.Entries.resize(3);
  project.Entries[1].ObjectName = "modMain";
  project.Entries[2].ObjectName = "clsPlugin";
  NameTables t;
  auto procedure = [&](int file, const char* name) {
    ProcedureRecord r;
    r.File = file;
    r.Name = name;
    t.ProcedureTable.push_back(r);
  };
  t.ProcedureTable.resize(1);
  procedure(1, "TestOne");
  procedure(1, "Helper");
  procedure(2, "Run");
  t.VariableTable.resize(3);
  t.VariableTable[1].File = 2;
  t.VariableTable[1].Name = "Caption";
  t.VariableTable[2].File = 1;
  t.VariableTable[2].Name = "Caption";
  // "test*" matches TestOne but not Helper; "CLSPLUGIN.*" matches Run and variable 1 in file 2,
  // but not variable 2 in modMain, so three items are marked.
  EXPECT_EQ(MarkKeptItems(ParseKeepList("test*\r\nCLSPLUGIN.*\r\n"), project, t), 3);
  EXPECT_EQ(t.ProcedureTable[1].Referenced, kTrue);
  EXPECT_EQ(t.ProcedureTable[2].Referenced, 0);
  EXPECT_EQ(t.ProcedureTable[3].Referenced, kTrue);
  EXPECT_EQ(t.VariableTable[1].RefCount, 1);
  EXPECT_EQ(t.VariableTable[2].RefCount, 0);
}

}  // namespace

}  // namespace tlx
