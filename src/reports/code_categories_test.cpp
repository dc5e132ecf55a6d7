/*
 * Checks CategorizeCode on a table of small texts, each with the counts expected in the order of
 * the header's categories, and then runs some of them again behind 0 to 33 leading blanks. The
 * blanks move every byte the 16-byte scan stops at across each place of a block. The fixture
 * writes files into a temporary directory, builds a Project from them and checks three things: the
 * whole text CatCode returns, the use of kept text over the file on disk, and what missing files
 * and AbortFlag do to AnalyzeCode and CatCode.
 */
#include "reports/code_categories.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "test_support.h"

namespace tlx {

namespace {

// Counts in category order: Form define, Declarations, Sub/Func hdr/ftr,
// Local dim, Executable, Full Line Comments, Trailing Comments, Blank, Total.
using Counts = std::array<std::int32_t, 9>;

// Runs CategorizeCode on zeroed counts and copies categories 1 to 9 into a 0-based array, dropping
// the unused slot 0 of CodeCounts, so shown[0] is Form define and shown[8] is Total.
Counts Categorized(const std::string& text, bool form) {
  CodeCounts counts{};
  CategorizeCode(text, form, counts);
  Counts shown{};
  for (int c = ccFormDefine; c <= ccTotal; ++c) shown[static_cast<std::size_t>(c - 1)] = counts[c];
  return shown;
}

// One expectation: what names the case in a failure message, and form is passed as
// has_form_section.
struct Case {
  const char* what;
  const char* text;
  bool form;
  Counts expected;
};

}  // namespace

TEST(CategorizeCode, CategoryRules) {
  // Worked form case: VERSION, Object, Begin, BeginProperty, EndProperty, Begin, Caption, End and
  // End make 9 form lines. BeginProperty is a different word than Begin, so the depth goes 1, 2,
  // 1, 0. After that, Attribute is a declaration, the lone End inside the Sub is executable, and
  // the header and End Sub make 2, for a total of 13.
  const Case cases[] = {
      {"a continued Declare is two declaration lines",
       "Private Declare Function GetTickCount Lib \"kernel32\" _\r\n    () As Long\r\n", false,
       {0, 2, 0, 0, 0, 0, 0, 0, 2}},
      {"modifiers before the procedure word; blanks after the continuation",
       "Public x As Long\r\nStatic Function F( _  \r\n  ByVal a As Long) As Long\r\n"
       "End Function\r\nFriend Property Get P()\r\nEnd Property\r\nPrivate Sub S()\r\nEnd Sub\r\n",
       false, {0, 1, 7, 0, 0, 0, 0, 0, 8}},
      {"a word that begins like Sub is no header", "Private Subtotal As Long\r\nDim Functions(3)\r\n", false,
       {0, 2, 0, 0, 0, 0, 0, 0, 2}},
      {"comments after colons, with an apostrophe or Rem",
       "Sub A()\r\n  x = 1: ' note\r\n  y = 2: Rem note\r\nEnd Sub\r\n", false, {0, 0, 2, 0, 2, 0, 2, 0, 4}},
      {"Rem lines inside and outside procedures; LF line ends, no last line end",
       "Rem top\nSub A()\n  REM inside\n  Rem\nEnd Sub", false, {0, 0, 2, 0, 0, 3, 0, 0, 5}},
      {"blank lines with blanks and tabs", "\t\r\n  \t \r\n\r\nSub A()\r\n\t\r\nEnd Sub\r\n", false,
       {0, 0, 2, 0, 0, 0, 0, 4, 6}},
      {"apostrophes inside string literals",
       "Sub A()\r\n  MsgBox \"It's\"\r\n  MsgBox \"It's\" ' says it\r\n  s = \"a rem b\"\r\nEnd Sub\r\n", false,
       {0, 0, 2, 0, 3, 0, 1, 0, 5}},
      {"local declarations, End If and End alone are executable",
       "Sub A()\r\n  Dim i As Long\r\n  ReDim Preserve v(3)\r\n  Static n\r\n  Const K = 1\r\n"
       "  If i Then\r\n  End If\r\n  End\r\nEnd Sub\r\n",
       false, {0, 0, 2, 4, 3, 0, 0, 0, 9}},
      {"rem inside a word is no comment, REM after a blank is",
       "Sub A()\r\n  Premium = 1\r\n  x = 1 REM note\r\n  Rem\r\n  y = 2 ' Rem\r\nEnd Sub\r\n", false,
       {0, 0, 2, 0, 3, 1, 2, 0, 6}},
      {"a header and its footer with comments", "Public Function F() As Long ' doc\r\nEnd Function 'F\r\n", false,
       {0, 0, 2, 0, 0, 0, 2, 0, 2}},
      {"a comment continued onto the next line", "' first _\r\n  second\r\nOption Explicit\r\n", false,
       {0, 1, 0, 0, 0, 2, 0, 0, 3}},
      {"form define lines up to the End of the first Begin",
       "VERSION 5.00\r\nObject = \"{X}#1.0#0\"; \"x.ocx\"\r\nBegin VB.Form Form1\r\n"
       "   BeginProperty Font\r\n   EndProperty\r\n   Begin VB.CommandButton cmdEnd\r\n"
       "      Caption = \"End\"\r\n   End\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\nPrivate Sub cmdEnd_Click()\r\n"
       "  End\r\nEnd Sub\r\n",
       true, {9, 1, 2, 0, 1, 0, 0, 0, 13}},
      {"an indented VB3 form with mixed line ends and a Ctrl-Z end",
       "  VERSION 2.00\nBegin Form Form1\r\n  Begin Label Label1\rEnd'x\r\nEnd\r\nSub Form_Load ()\r\nEnd Sub\r\n"
       "\x1A"
       "Sub Lost()\r\n",
       true, {5, 0, 2, 0, 0, 0, 0, 0, 7}},
      {"a form whose section never closes", "VERSION 5.00\r\nBegin VB.Form Form1\r\n  Caption = 1\r\n", true,
       {3, 0, 0, 0, 0, 0, 0, 0, 3}},
      {"an empty file", "", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // EXPECT_EQ rather than ASSERT lets every case run, and each failure names its case by what.
  for (const Case& c : cases) EXPECT_EQ(Categorized(c.text, c.form), c.expected) << c.what;
}

// The lines are found 16 bytes at a time: every line end (CR LF split or
// not), apostrophe and "rem " is moved over each place of a block, and to
// the end of the text, by blanks before the first line, which change no
// category.
TEST(CategorizeCode, EveryPlaceInTheBlocksOfTheScan) {
  // These texts put comments, string literals, CR alone, CR LF and lines longer than a block near
  // one another, so shifting them exercises every way a line end or mark can meet a block
  // boundary.
  const Case cases[] = {
      {"comments, literals, a CR alone and a last line without a line end",
       "Sub A()\r\n  x = 1 ' c\r\n  y = \"it's\"\r\n  z = 2 Rem c\r\n  Premium = 3\r\n  w = 4 'x\rEnd Sub", false,
       {0, 0, 2, 0, 5, 0, 3, 0, 7}},
      {"a Rem whose letters meet only when the lines are joined",
       "Sub A()\n  x = 1 re _\nm b\n  y = 1 re\nEnd Sub\n", false, {0, 0, 2, 0, 3, 0, 1, 0, 5}},
      {"a form section, then declarations and a comment",
       "VERSION 5.00\r\nBegin VB.Form F\r\n   Caption = \"x\" 'rem\r\nEnd\r\nAttribute VB_Name = \"F\"\r\n' note\r\n",
       true, {4, 1, 0, 0, 0, 1, 0, 0, 6}},
      {"long lines and blank lines", "Dim s As String ' a comment that is longer than one block\r\n\r\n\t\r\n"
       "Public Const K = \"a literal longer than sixteen bytes ' no comment\"\r\n", false,
       {0, 2, 0, 0, 0, 0, 1, 2, 4}},
  };
  // 34 shifts cover more than two blocks, so each byte takes every one of the 16 places of a
  // block. The blanks only lengthen the first line, which SkipWhite skips before the first word is
  // read, so the expected counts stay the same.
  for (const Case& c : cases)
    for (std::size_t shift = 0; shift < 34; ++shift)
      EXPECT_EQ(Categorized(std::string(shift, ' ') + c.text, c.form), c.expected) << c.what << ", shifted by " << shift;
}

// Each test gets its own temporary directory, App, scripted host and Project. Unattended is set so
// AnalyzeCode skips the percent-complete updates.
class CatCodeTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  App app;
  ScriptedHost host;
  Project project;

  void SetUp() override {
    FillVocabulary(app.vocabulary);
    ReportLayoutStrings(app.options);
    app.Unattended = true;
    project.Spec.FileName = "Demo.vbp";
  }

  // Adds a code file and raises CodeFileCount. An empty text writes no file at all, so the entry
  // points at a path that does not exist. The name is split at its first dot into BaseName and
  // Ext, and only KindForm gets HasDesigner, so only a form's text starts with a form section.
  void AddFile(const std::string& name, const std::string& text, int kind, bool is_text = true) {
    ProjectFile e;
    e.Spec.Path = dir / name;
    e.Spec.FileName = name;
    e.Spec.BaseName = name.substr(0, name.find('.'));
    e.Spec.Ext = name.substr(name.find('.') + 1);
    e.Kind = kind;
    e.IsText = e.WasText = is_text;
    e.HasDesigner = kind == KindForm;
    if (!text.empty()) test::WriteFile(e.Spec.Path, text);
    project.Entries.push_back(e);
    ++project.CodeFileCount;
  }
};

TEST_F(CatCodeTest, TableOfAProject) {
  // Main.frm counts 3 form lines (VERSION, Begin, End), 1 declaration (Option Explicit), 1 blank
  // line, 2 header and footer lines, 1 Dim and 1 executable line that also has a trailing comment,
  // for 9 in all. That gives 3/9 = 33% and a file share of 9/11 = 82%.
  AddFile("Main.frm",
          "VERSION 5.00\r\nBegin VB.Form Main\r\nEnd\r\nOption Explicit\r\n\r\nSub Form_Load()\r\n"
          "  Dim i\r\n  i = 1 ' one\r\nEnd Sub\r\n",
          KindForm);
  AddFile("Notes.bas", "' only\r\n' comments\r\n", KindModule);
  // IsText is false, so AnalyzeCode never reads it, and its row is all dashes.
  AddFile("Old.bas", "", KindModule, false);  // binary: not read
  ReportOutput out(nullptr);
  const std::string text = CatCode(app, host, project, out);
  // Nine lines of Main.frm, two of Notes.bas, none of the binary Old.bas;
  // the ten columns do not fit into 90 and go on in a second part.
  const std::string expected =
      "   \xA7 Demo.vbp LINES OF CODE BY CATEGORY\r\n"
      "   ====================================\r\n"
      "\r\n"
      "   File          Form    Declarations  Sub/Func  Local dim,  Executable  Full Line  \r\n"
      "   Name          define                hdr/ftr   redim                   Comments   \r\n"
      "   =================================================================================\r\n"
      "   Main    .frm  3  33%        1  11%    2  22%      1  11%      1  11%     -       \r\n"
      "   Notes   .bas  -             -         -           -           -          2 100%  \r\n"
      "   Old     .bas  -             -         -           -           -          -       \r\n"
      "   =================================================================================\r\n"
      "   Project       3  27%        1   9%    2  18%      1   9%      1   9%     2  18%  \r\n"
      "\r\n"
      "\r\n"
      "    LINES OF CODE BY CATEGORY (cont)\r\n"
      "   =================================\r\n"
      "\r\n"
      "   File          Trailing  Blank   Total    \r\n"
      "   Name          Comments                   \r\n"
      "   =========================================\r\n"
      "   Main    .frm    1  11%  1  11%   9  82%  \r\n"
      "   Notes   .bas    -       -        2  18%  \r\n"
      "   Old     .bas    -       -        -       \r\n"
      "   =========================================\r\n"
      "   Project         1   9%  1   9%  11 100%  \r\n"
      "\r\n"
      "\r\n";
  // The whole text is compared, so the titles, widths, the split into a continued second table and
  // the two closing line ends all count.
  EXPECT_EQ(text, expected);
}

// The counts are of the text the analysis read, which it keeps: the file
// is read again only when its text is not kept.
TEST_F(CatCodeTest, TheTextTheAnalysisKeptIsCounted) {
  AddFile("Kept.bas", "x = 1\r\n", KindModule);
  AddFile("Read.bas", "x = 1\r\n", KindModule);
  // Slot 1 holds non-empty kept text for Kept.bas, so that text is counted (1 comment line, 1
  // blank line) instead of its file on disk. The empty slot 2 makes AnalyzeCode read Read.bas from
  // disk.
  project.CodeTexts = {"", "' as analysed\r\n\r\n", ""};
  CodeCategoryGrid grid;
  ASSERT_TRUE(AnalyzeCode(app, host, project, grid));
  EXPECT_EQ(grid[1][ccFullLineComments], 1);
  EXPECT_EQ(grid[1][ccBlank], 1);
  EXPECT_EQ(grid[1][ccDeclarations], 0);
  EXPECT_EQ(grid[2][ccDeclarations], 1);
}

TEST_F(CatCodeTest, MissingFilesCountNothingAndAnAbortStops) {
  // Gone.bas is listed as text but no file was written, so reading it fails and its counts stay at
  // zero.
  AddFile("Gone.bas", "", KindModule);  // listed as text, no longer there
  AddFile("Here.bas", "x = 1\r\n", KindModule);
  CodeCategoryGrid grid;
  ASSERT_TRUE(AnalyzeCode(app, host, project, grid));
  // N + 2 rows: slot 0 is unused, slots 1 and 2 hold the files and slot 3 holds the project
  // totals.
  ASSERT_EQ(grid.size(), 4u);
  EXPECT_EQ(grid[1], CodeCounts{});
  EXPECT_EQ(grid[2][ccDeclarations], 1);
  // The totals row sums the files, and only Here.bas has a line.
  EXPECT_EQ(grid[3][ccTotal], 1);

  // With AbortFlag set, AnalyzeCode returns false after its first file, and CatCode then returns
  // an empty string.
  app.AbortFlag = true;
  EXPECT_FALSE(AnalyzeCode(app, host, project, grid));
  ReportOutput out(nullptr);
  EXPECT_EQ(CatCode(app, host, project, out), "");
}

}  // namespace tlx
