#include "rewrite/line_table.h"

#include <gtest/gtest.h>

#include <string>

#include "project_fixture.h"
#include "rewrite/conditional_blocks.h"
#include "test_support.h"

namespace tlx {

namespace {

int EntryNamed(const Project& project, const std::string& name) {
  for (int f = 1; f <= project.CodeFileCount; ++f)
    if (project.Entries[f].Spec.FileName == name) return f;
  return 0;
}

}  // namespace

TEST(SplitSourceLines, EveryLineEndAndALastLineWithoutOne) {
  const std::string text = "a\r\nbb\ncc\rd\r\r\ne";
  const std::vector<SourceLine> lines = SplitSourceLines(text);
  ASSERT_EQ(lines.size(), 7u);
  const std::string expected[] = {"a", "bb", "cc", "d", "", "e"};
  const int ends[] = {2, 1, 1, 1, 2, 0};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(text.substr(lines[k].Start, lines[k].Length), expected[k - 1]) << k;
    EXPECT_EQ(lines[k].EndLength, ends[k - 1]) << k;
  }
  EXPECT_EQ(SplitSourceLines("x\n").size(), 2u);  // a final line end opens no line
  EXPECT_EQ(SplitSourceLines("").size(), 1u);

  EXPECT_EQ(LineAtOffset(lines, 0), 1);
  EXPECT_EQ(LineAtOffset(lines, 2), 1);   // its line end
  EXPECT_EQ(LineAtOffset(lines, 3), 2);
  EXPECT_EQ(LineAtOffset(lines, static_cast<std::int64_t>(text.size()) - 1), 6);
  EXPECT_EQ(LineAtOffset(lines, static_cast<std::int64_t>(text.size())), 7);  // past the end
}

class LineTableTest : public test::WholeAnalysisFixture {};

// Module-level Lines count from the first line of the file (designer block
// and attribute lines included); local Lines from the first line of the
// procedure's body.
TEST_F(LineTableTest, EachItemOnTheLinesTheAnalysisRecorded) {
  Analyse(test::SourcePath("tests/fixtures/rewrite/basic/Basic.vbp"));
  const int module = EntryNamed(project, "modMain.bas");
  const int form = EntryNamed(project, "frmMain.frm");
  const int circle = EntryNamed(project, "Circle.cls");
  ASSERT_GT(module * form * circle, 0);

  auto table_of = [&](int file) {
    return BuildLineTable(tables, file, SplitSourceLines(test::ReadFile(project.Entries[file].Spec.Path)));
  };
  auto proc_named = [&](const std::string& name) {
    for (int p = 1; p < static_cast<int>(tables.ProcedureTable.size()); ++p)
      if (tables.ProcedureTable[p].Name == name) return p;
    return 0;
  };
  const int main = proc_named("Main"), dead = proc_named("Dead");

  struct Row {
    int line, kind, multiple, procedure, is_public;
  };
  const std::vector<LineInfo> m = table_of(module);
  ASSERT_EQ(m.size(), 37u);
  const Row rows[] = {
      {1, 0, 0, 0, 0},                          // Attribute line
      {3, 0, 0, 0, 0},                          // a comment
      {4, kindConstant, 0, 0, 1},
      {5, kindConstant, -1, 0, 0},              // two constants
      {6, kindVariable, -1, 0, 1},              // two variables
      {8, kindDeclare, 0, 0, 0},                // a continued declare
      {9, kindDeclare, 0, 0, 0},
      {10, kindTypeDef, 0, 0, 1},
      {13, kindTypeDef, 0, 0, 1},               // End Type
      {14, 0, 0, 0, 0},
      {15, kindProcedure, 0, main, 1},          // the comment block before Main
      {16, kindProcedure, 0, main, 1},
      {17, kindLocalVariable, -1, main, 0},     // two locals
      {18, kindLocalVariable, 0, main, 0},
      {19, kindProcedure, 0, main, 1},
      {22, kindLabel, 0, main, 0},
      {26, kindProcedure, 0, main, 1},          // End Sub
      {27, 0, 0, 0, 0},
      {32, kindProcedure, 0, dead, 0},
      {34, kindProcedure, 0, dead, 0},          // the body of a procedure never reached is not read
      {36, kindProcedure, 0, dead, 0},
  };
  for (const Row& r : rows) {
    const LineInfo& li = m[static_cast<std::size_t>(r.line)];
    EXPECT_EQ(li.Kind, r.kind) << "line " << r.line;
    EXPECT_EQ(li.Multiple, r.multiple) << "line " << r.line;
    EXPECT_EQ(li.Procedure, r.procedure) << "line " << r.line;
    EXPECT_EQ(li.IsPublic, r.is_public) << "line " << r.line;
  }
  EXPECT_EQ(tables.LocalVariableTable[m[18].Item].Name, "shape");
  EXPECT_EQ(tables.LabelTable[m[22].Item].Name, "Retry");
  EXPECT_EQ(tables.ConstantTable[m[4].Item].Name, "USED_CONST");

  const std::vector<LineInfo> f = table_of(form);
  EXPECT_EQ(f[19].Kind, 0);  // Option Explicit after the attribute lines
  EXPECT_EQ(f[20].Kind, kindVariable);
  EXPECT_EQ(tables.VariableTable[f[21].Item].Name, "mUnused");
  EXPECT_EQ(f[23].Kind, kindProcedure);
  EXPECT_EQ(f[26].Kind, kindProcedure);

  const std::vector<LineInfo> c = table_of(circle);
  EXPECT_EQ(c[11].Kind, kImplementsLine);
  EXPECT_EQ(c[11].IsPublic, 1);
}

// Alternative headers under #If are one procedure: every line of them, the
// #If line before the first header included, goes to one record, a live
// one when any is. A line of a branch before that branch's header is module
// level; attribute lines belong to what they follow.
TEST_F(LineTableTest, AlternativeHeadersAndAttributeLines) {
  Analyse(test::SourcePath("tests/fixtures/rewrite/conditional/Conditional.vbp"));
  auto table_of = [&](const std::string& name) {
    const int file = EntryNamed(project, name);
    const std::string text = test::ReadFile(project.Entries[file].Spec.Path);
    const std::vector<SourceLine> lines = SplitSourceLines(text);
    const ConditionalBlocks blocks =
        FindConditionalBlocks(text, lines, LineAtOffset(lines, project.Entries[file].CodeOffset));
    return BuildLineTable(tables, file, lines, text, &blocks);
  };
  struct Row {
    int line, kind;
    const char* procedure;
    int role;
  };
  auto check = [&](const std::vector<LineInfo>& info, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      const LineInfo& li = info[static_cast<std::size_t>(r.line)];
      EXPECT_EQ(li.Kind, r.kind) << "line " << r.line;
      EXPECT_EQ(li.Procedure == 0 ? "" : tables.ProcedureTable[li.Procedure].Name, r.procedure) << "line " << r.line;
      EXPECT_EQ(li.Role, r.role) << "line " << r.line;
    }
  };
  check(table_of("modApi.bas"),
        {{4, 0, "", roleBody},                        // a comment before the #If line
         {5, kindProcedure, "Unused", roleHeading},   // #If VBA7 Then
         {6, kindProcedure, "Unused", roleHeading},   {7, kindProcedure, "Unused", roleHeading},
         {8, kindProcedure, "Unused", roleHeading},   {9, kindProcedure, "Unused", roleHeading},
         {10, kindProcedure, "Unused", roleBody},     {13, kindProcedure, "Unused", roleBody},
         {25, kindProcedure, "Paint32", roleHeading},  // the live one of two names
         {26, kindProcedure, "Paint32", roleHeading}, {30, kindProcedure, "Paint32", roleBody},
         {33, kindProcedure, "Idle", roleHeading},    {34, kindDeclare, "", roleBody},
         {35, kindProcedure, "Idle", roleHeading},    {36, kindProcedure, "Idle", roleHeading},
         {37, 0, "", roleBody},                       // the Declare of the other branch
         {38, kindProcedure, "Idle", roleHeading},    {39, kindProcedure, "Idle", roleHeading},
         {40, kindProcedure, "Idle", roleBody},       {43, 0, "", roleBody}});
  check(table_of("Items.cls"),
        {{13, kindVariable, "", roleBody},             {14, 0, "", roleAttribute},
         {24, kindProcedure, "Item", roleHeading},     {25, kindProcedure, "Item", roleAttribute},
         {26, kindProcedure, "Item", roleAttribute},   {27, kindProcedure, "Item", roleBody},
         {30, kindProcedure, "Describe", roleHeading}, {31, kindProcedure, "Describe", roleHeading},
         {32, kindProcedure, "Describe", roleAttribute}});
}

}  // namespace tlx
