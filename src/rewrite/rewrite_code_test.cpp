#include "rewrite/rewrite_code.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "project_fixture.h"
#include "rewrite/reorder_file.h"
#include "test_support.h"

namespace tlx {

namespace {

// Every unreferenced item of every kind, scope and file column handled by
// action.
void SetEveryAction(Options& o, int action) {
  for (auto& kind : o.UnrefAction.Cells)
    for (auto& scope : kind) scope.fill(action);
}

std::string Crlf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// A project written into the test's directory, analysed, and rewritten into
// its "out" directory with the file list the new project writer would give.
class RewriteTest : public test::WholeAnalysisFixture {
 protected:
  CodeGeneration gen;

  void SetUp() override {
    WholeAnalysisFixture::SetUp();
    SetEveryAction(app.options, actIgnore);
    app.options.Annotate = 0;
  }

  // Writes the files (a name and its bytes) and Test.vbp listing them, and
  // analyses the project.
  void AnalyseFiles(const std::map<std::string, std::string>& files) {
    std::string vbp = "Type=Exe\r\n";
    for (const auto& [name, bytes] : files) {
      test::WriteFile(dir / ("src/" + name), bytes);
      const std::string base = name.substr(0, name.rfind('.'));
      if (name.ends_with(".frm")) vbp += "Form=" + name + "\r\n";
      else if (name.ends_with(".cls")) vbp += "Class=" + base + "; " + name + "\r\n";
      else vbp += "Module=" + base + "; " + name + "\r\n";
    }
    test::WriteFile(dir / "src/Test.vbp", vbp);
    Analyse(dir / "src/Test.vbp");
  }

  bool Rewrite() {
    std::filesystem::create_directories(dir / "out");
    gen.NewProjectDir = dir / "out/";
    gen.NewFileList.resize(static_cast<std::size_t>(project.CodeFileCount) + 1);
    for (int f = 1; f <= project.CodeFileCount; ++f)
      gen.NewFileList[f].OutputPath = dir / ("out/" + project.Entries[f].Spec.FileName);
    return RewriteCode(app, host, project, tables, gen);
  }

  // A file of the copy, once the files staged so far are in place.
  std::string Out(const std::string& name) {
    EXPECT_EQ(gen.Copy.Commit(), 0);
    return test::ReadFile(dir / ("out/" + name));
  }
};

// With nothing to handle, the copy holds the bytes of the source: ANSI and
// double-byte text, tabs and trailing blanks kept; every line end CR LF; a
// Ctrl-Z ends the file; a last line without a line end is a line.
TEST_F(RewriteTest, BytesKeptAndEveryLineEndCrLf) {
  struct Case {
    const char* name;
    std::string source, copy;
  };
  const std::string head = "Attribute VB_Name = \"M\"\r\n";
  const Case cases[] = {
      {"Crlf.bas", head + "Dim a\r\n\r\n", head + "Dim a\r\n\r\n"},
      {"Lf.bas", "Attribute VB_Name = \"M\"\nPublic x\n\n' note\n", head + "Public x\r\n\r\n' note\r\n"},
      {"Mixed.bas", "Attribute VB_Name = \"M\"\r\nPublic a\nPublic b\rPublic c\r\n", head + "Public a\r\nPublic b\r\nPublic c\r\n"},
      {"NoEnd.bas", head + "Public y", head + "Public y\r\n"},
      {"CtrlZ.bas", head + "Public z\r\n\x1a" "garbage\r\n", head + "Public z\r\n"},
      {"Ansi.bas", head + "Const S = \"A\xe7\xe3o\"\t' ca\xe7\xe3o  \r\n", head + "Const S = \"A\xe7\xe3o\"\t' ca\xe7\xe3o  \r\n"},
      {"Sjis.bas", head + "Const T = \"\x83\x65\x83\x58\x83\x67\" ' \x95\x5c\x8e\xa6\r\n",
       head + "Const T = \"\x83\x65\x83\x58\x83\x67\" ' \x95\x5c\x8e\xa6\r\n"},
  };
  std::map<std::string, std::string> files;
  for (const Case& c : cases) files[c.name] = c.source;
  AnalyseFiles(files);
  ASSERT_TRUE(Rewrite());
  for (const Case& c : cases) EXPECT_EQ(Out(c.name), c.copy) << c.name;
  EXPECT_EQ(gen.Written.size(), std::size(cases));
}

// The designer block and the attribute lines of a form come out byte for
// byte, also where comment removal would find an apostrophe in them.
TEST_F(RewriteTest, DesignerBlockCopiedAsItIs) {
  const std::string designer = Crlf(
      "VERSION 5.00\n"
      "Begin VB.Form Form1 \n"
      "   Caption         =   \"It's 'quoted'\"\n"
      "   Begin VB.Label lblA   'the label\n"
      "      Caption         =   \"A\"\n"
      "   End\n"
      "End\n"
      "Attribute VB_Name = \"Form1\"\n"
      "Attribute VB_GlobalNameSpace = False\n");
  AnalyseFiles({{"Form1.frm", designer + Crlf("Option Explicit ' always\n\nPrivate Sub Form_Load()\n"
                                              "    lblA.Caption = \"B\" ' set\nEnd Sub\n")}});
  app.options.RemoveComments = 1;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("Form1.frm"), designer + Crlf("Option Explicit\n\nPrivate Sub Form_Load()\n"
                                              "    lblA.Caption = \"B\"\nEnd Sub\n"));
}

// Comment removal cuts trailing comments, drops comment lines with the
// lines they continue on, and leaves blank lines and strings alone; line
// spacing then keeps, drops or adds empty lines, never inside a statement
// continued over several lines.
TEST_F(RewriteTest, CommentsAndLineSpacing) {
  const std::string code = Crlf(
      "Attribute VB_Name = \"M\"\n"
      "' a comment _\n"
      "  that goes on\n"
      "Public Const Q = \"it's\" ' quoted apostrophe\n"
      "\n"
      "Public x As Long, _\n"
      "  y As Long ' two\n"
      "Rem old style\n"
      "\n"
      "\n"
      "Public Sub P()\n"
      "    x = 1 ' set _\n"
      "      and more\n"
      "End Sub\n");
  struct Case {
    int remove_comments, spacing;
    std::string copy;
  };
  const Case cases[] = {
      {1, 0, Crlf("Attribute VB_Name = \"M\"\nPublic Const Q = \"it's\"\n\nPublic x As Long, _\n  y As Long\n\n\n"
                  "Public Sub P()\n    x = 1\nEnd Sub\n")},
      {1, 1, Crlf("Attribute VB_Name = \"M\"\nPublic Const Q = \"it's\"\nPublic x As Long, _\n  y As Long\n"
                  "Public Sub P()\n    x = 1\nEnd Sub\n")},
      {0, 2, Crlf("Attribute VB_Name = \"M\"\n' a comment _\n  that goes on\n\nPublic Const Q = \"it's\" ' quoted apostrophe\n\n"
                  "Public x As Long, _\n  y As Long ' two\n\nRem old style\n\nPublic Sub P()\n\n    x = 1 ' set _\n"
                  "      and more\n\nEnd Sub\n\n")},
      {1, 3, Crlf("Attribute VB_Name = \"M\"\nPublic Const Q = \"it's\"\n\n\nPublic x As Long, _\n  y As Long\n\n\n"
                  "Public Sub P()\n\n\n    x = 1\n\n\nEnd Sub\n\n\n")},
  };
  AnalyseFiles({{"M.bas", code}});
  for (const Case& c : cases) {
    app.options.RemoveComments = c.remove_comments;
    app.options.LineSpacing = c.spacing;
    gen.Written.clear();
    ASSERT_TRUE(Rewrite());
    EXPECT_EQ(Out("M.bas"), c.copy) << "RemoveComments " << c.remove_comments << ", LineSpacing " << c.spacing;
  }
}

// An Attribute line goes the way of the variable it follows: removed or
// commented out with it, left where the variable stays (also when the
// variable shares its line with others), and never parted from its
// declaration by a spacing line.
TEST_F(RewriteTest, AttributeLinesGoWithTheirVariable) {
  const std::string code = Crlf(
      "Attribute VB_Name = \"M\"\n"
      "Public a As Long, b As Long\n"
      "Attribute b.VB_VarDescription = \"never read\"\n"
      "Attribute a.VB_VarDescription = \"read\"\n"
      "Public c As Long\n"
      "Attribute c.VB_VarHelpID = -1\n"
      "Sub Main()\n"
      "    a = 1\n"
      "End Sub\n");
  struct Case {
    int action;
    std::string copy;
  };
  const Case cases[] = {
      {actRemove, Crlf("Attribute VB_Name = \"M\"\nPublic a As Long\nAttribute a.VB_VarDescription = \"read\"\n\n"
                       "Sub Main()\n\n    a = 1\n\nEnd Sub\n\n")},
      {actCommentOut, Crlf("Attribute VB_Name = \"M\"\nPublic a As Long\n'Public b As Long 'TLX NR\n"
                           "'Attribute b.VB_VarDescription = \"never read\" 'TLX NR\n"
                           "Attribute a.VB_VarDescription = \"read\"\n\n'Public c As Long 'TLX NR\n"
                           "'Attribute c.VB_VarHelpID = -1 'TLX NR\n\nSub Main()\n\n    a = 1\n\nEnd Sub\n\n")},
      {actLeaveAndMark, Crlf("Attribute VB_Name = \"M\"\nPublic a As Long\nPublic b As Long 'TLX NR\n"
                             "Attribute b.VB_VarDescription = \"never read\"\n"
                             "Attribute a.VB_VarDescription = \"read\"\n\nPublic c As Long 'TLX NR\n"
                             "Attribute c.VB_VarHelpID = -1\n\nSub Main()\n\n    a = 1\n\nEnd Sub\n\n")},
  };
  AnalyseFiles({{"M.bas", code}});
  app.options.LineSpacing = 2;
  for (const Case& c : cases) {
    SetEveryAction(app.options, c.action);
    gen.Written.clear();
    ASSERT_TRUE(Rewrite());
    EXPECT_EQ(Out("M.bas"), c.copy) << "action " << c.action;
  }
}

// A file stored in binary form is copied byte for byte and said to be
// copied unanalysed; a file left out of the copy is not written.
TEST_F(RewriteTest, BinaryFilesCopiedUnchangedAndEmptyPathsSkipped) {
  const std::string binary = std::string("\xfc\x01\x02\r\nnot\ntext\x1a\x00tail", 16);
  AnalyseFiles({{"Bin.bas", binary}, {"Left.bas", Crlf("Attribute VB_Name = \"Left\"\nPublic q\n")}});
  std::filesystem::create_directories(dir / "out");
  gen.NewProjectDir = dir / "out/";
  gen.NewFileList.resize(3);
  for (int f = 1; f <= 2; ++f)
    if (project.Entries[f].Spec.FileName == "Bin.bas") gen.NewFileList[f].OutputPath = dir / "out/Bin.bas";
  ASSERT_TRUE(RewriteCode(app, host, project, tables, gen));
  EXPECT_EQ(Out("Bin.bas"), binary);
  EXPECT_FALSE(std::filesystem::exists(dir / "out/Left.bas"));
  ASSERT_EQ(gen.Written.size(), 1u);
  bool said = false;
  for (const std::string& line : host.project_list) said |= line.find("Bin.bas is stored in binary form: copied unanalysed") == 0;
  EXPECT_TRUE(said);
  for (int f = 1; f <= 2; ++f)
    EXPECT_EQ(gen.NewFileList[f].CopiedUnanalysed, project.Entries[f].Spec.FileName == "Bin.bas");
}

// Code stored in binary form was not analysed and may use any public item:
// while the project has such a file, the public items of the others stay,
// the private ones are handled as always.
TEST_F(RewriteTest, PublicItemsStayBesideUnanalysedFiles) {
  const std::string code = Crlf(
      "Attribute VB_Name = \"Text\"\n"
      "Public Const SHARED = 1\n"
      "Private Const OWN = 2\n"
      "\n"
      "Public Sub Shared(ByVal n As Long)\n"
      "    Dim unused As Long\n"
      "End Sub\n"
      "\n"
      "Private Sub Own()\n"
      "End Sub\n");
  SetEveryAction(app.options, actRemove);
  AnalyseFiles({{"Bin.bas", std::string("\xfc\x01\x02", 3)}, {"Text.bas", code}});
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("Text.bas"), Crlf("Attribute VB_Name = \"Text\"\n"
                                  "Public Const SHARED = 1\n"
                                  "\n"
                                  "Public Sub Shared(ByVal n As Long)\n"
                                  "    Dim unused As Long\n"
                                  "End Sub\n"
                                  "\n"));
  EXPECT_NE(std::find(host.project_list.begin(), host.project_list.end(),
                      "Public items are kept as they are: 1 code file stored in binary form could not be analysed, "
                      "and their code may use them."),
            host.project_list.end());
}

// A copy that cannot be written says which file and why and stops; one
// that would land on a source file of the project, outside the new
// project directory or through a link, is refused. Nothing half written
// is left.
TEST_F(RewriteTest, FailedAndRefusedWrites) {
  AnalyseFiles({{"A.bas", Crlf("Attribute VB_Name = \"A\"\nPublic a\n")}});
  struct Case {
    std::string path, said;
  };
  const Case cases[] = {
      {dir / "out/A.bas", "Could not write " + dir / "out/A.bas" + ": Is a directory"},
      {dir / "src/A.bas", "would be written outside"},
      {dir / "out/link.bas", "a file of the project"},
      {dir / "out/other.bas", dir / "out/other.bas is a symbolic link, which the copy does not follow"},
  };
  std::filesystem::create_directories(dir / "out/A.bas");  // a directory in the way
  std::filesystem::create_symlink(dir / "src/A.bas", dir / "out/link.bas");
  test::WriteFile(dir / "elsewhere.bas", "kept");
  std::filesystem::create_symlink(dir / "elsewhere.bas", dir / "out/other.bas");
  const std::string source = test::ReadFile(dir / "src/A.bas");
  for (const Case& c : cases) {
    host.notices.clear();
    gen = CodeGeneration{};
    gen.NewProjectDir = dir / "out/";
    gen.NewFileList.resize(2);
    gen.NewFileList[1].OutputPath = c.path;
    EXPECT_FALSE(RewriteCode(app, host, project, tables, gen)) << c.path;
    ASSERT_FALSE(host.notices.empty()) << c.path;
    EXPECT_NE(host.notices.back().find(c.said), std::string::npos) << host.notices.back();
    EXPECT_TRUE(gen.Written.empty());
  }
  EXPECT_EQ(test::ReadFile(dir / "src/A.bas"), source);
  EXPECT_EQ(test::ReadFile(dir / "elsewhere.bas"), "kept");
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out"))
    EXPECT_TRUE(entry.path().filename() == "A.bas" || entry.is_symlink()) << entry.path();
}

// A host that asks nothing leaves an item set to "Interactive" as it is,
// and the run says how many were left so, in one line.
TEST_F(RewriteTest, UnansweredQuestionsLeaveItemsAndAreCounted) {
  const std::string code = Crlf("Attribute VB_Name = \"A\"\nPrivate a As Long\nPrivate b As Long\n");
  AnalyseFiles({{"A.bas", code}});
  SetEveryAction(app.options, actInteractive);
  app.Unattended = true;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("A.bas"), code);
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0], "2 unreferenced items set to \"Interactive\" left unchanged: an unattended run asks no questions.");
}

// The abort flag stops the run between files; the person's Naming digits
// come back.
TEST_F(RewriteTest, AbortStopsBetweenFilesAndNamingComesBack) {
  AnalyseFiles({{"A.bas", Crlf("Attribute VB_Name = \"A\"\nPublic a\n")}});
  app.options.Naming = {0, 1, 1, 1, 1, 1, 1, 1};
  const auto naming = app.options.Naming;
  app.AbortFlag = true;
  EXPECT_FALSE(Rewrite());
  EXPECT_TRUE(gen.Written.empty());
  EXPECT_EQ(app.options.Naming, naming);
}

// The handling description of the file stands at the start of its code
// section; a procedure's stands at the start of its body, after its header,
// the header's continuation lines and its Attribute lines. (Take carries an
// attribute: it is in use.)
TEST_F(RewriteTest, AnnotationsAfterHeaderAndAttributes) {
  AnalyseFiles({{"M.bas", Crlf("Attribute VB_Name = \"M\"\n"
                               "Option Explicit\n"
                               "Private Const UNUSED_C = 1\n"
                               "\n"
                               "Public Sub Take(ByVal _\n"
                               "                HowMany As Long)\n"
                               "Attribute Take.VB_Description = \"Takes.\"\n"
                               "    Dim Spare As Long\n"
                               "    Debug.Print HowMany\n"
                               "End Sub\n")}});
  app.options.Annotate = 1;
  gen.Stamp.tm_year = 98, gen.Stamp.tm_mon = 11, gen.Stamp.tm_mday = 11, gen.Stamp.tm_wday = 5;
  gen.Stamp.tm_hour = 15, gen.Stamp.tm_min = 54;
  ASSERT_TRUE(Rewrite());
  const std::string rule = "'" + std::string(90, '*') + "\r\n";
  auto framed = [](std::string line) { return line + std::string(90 - line.size(), ' ') + "*\r\n"; };
  auto stars = [](std::string line) { return line + std::string(91 - line.size(), '*') + "\r\n"; };
  const std::string note = framed("'* Note: TLX id'd the following unreferenced items and handled them as described:");
  EXPECT_EQ(Out("M.bas"),
            "Attribute VB_Name = \"M\"\r\n" + rule +
                stars("'***** Trimlex Pro 6.01.32 generated this copy of M.bas on Fri 12/11/98 @ 3:54 PM ") +
                stars("'*****Mode: AutoSelect Standard Mode (Internal References Only) ") + rule + note +
                framed("'* ") + framed("'* Private Constants (Ignored)") +
                framed("'* UNUSED_C" + std::string(22, ' ')) + rule +
                Crlf("Option Explicit\n"
                     "Private Const UNUSED_C = 1\n"
                     "\n"
                     "Public Sub Take(ByVal _\n"
                     "                HowMany As Long)\n"
                     "Attribute Take.VB_Description = \"Takes.\"\n") +
                rule + note + framed("'* ") + framed("'* Local Variables (Ignored)") +
                framed("'* Spare" + std::string(25, ' ')) + rule +
                Crlf("    Dim Spare As Long\n"
                     "    Debug.Print HowMany\n"
                     "End Sub\n"));
}

// Reordered by kind: Option and Def statements first; each declaration
// with its continuation lines, its trailing comment, its Attribute lines
// and the comment block directly above it; a declaration under #If in a
// block of its own condition; Implements before every other declaration;
// the procedures as they were.
TEST_F(RewriteTest, ReorderKeepsWhatGoesWithEachDeclaration) {
  const std::string class_head = Crlf(
      "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\nAttribute VB_Name = \"K\"\n"
      "Attribute VB_GlobalNameSpace = False\nAttribute VB_Creatable = True\n"
      "Attribute VB_PredeclaredId = False\nAttribute VB_Exposed = False\n");
  AnalyseFiles({{"M.bas", Crlf("Attribute VB_Name = \"M\"\n"
                               "Option Explicit\n"
                               "DefLng A-Z\n"
                               "\n"
                               "Private Const PA = 1 ' private\n"
                               "' The count,\n"
                               "' documented.\n"
                               "Public Count As Long\n"
                               "\n"
                               "' Between declarations.\n"
                               "\n"
                               "Public Declare Function Ticks Lib \"kernel32\" Alias \"GetTickCount\" _\n"
                               "    () As Long\n"
                               "#If DEBUG Then\n"
                               "Public Const DB = 1\n"
                               "#End If\n"
                               "\n"
                               "Sub Main()\n"
                               "    Debug.Print PA + Count + Ticks() + DB\n"
                               "End Sub\n")},
                {"K.cls", class_head + Crlf("Option Explicit\n"
                                            "Public Event Done()\n"
                                            "Public Value As Long\n"
                                            "Attribute Value.VB_VarUserMemId = 0\n"
                                            "Implements IThing\n"
                                            "\n"
                                            "Private Sub IThing_Run()\n"
                                            "    RaiseEvent Done\n"
                                            "End Sub\n")},
                {"IThing.cls", class_head + Crlf("Option Explicit\nPublic Sub Run()\nEnd Sub\n")}});
  app.options.Reorder = reorderByType;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("M.bas"), Crlf("Attribute VB_Name = \"M\"\n"
                               "Option Explicit\n"
                               "DefLng A-Z\n"
                               "\n"
                               "\n"
                               "#If DEBUG Then\n"
                               "Public Const DB = 1\n"
                               "#End If\n"
                               "\n"
                               "Private Const PA = 1 ' private\n"
                               "Public Declare Function Ticks Lib \"kernel32\" Alias \"GetTickCount\" _\n"
                               "    () As Long\n"
                               "' The count,\n"
                               "' documented.\n"
                               "Public Count As Long\n"
                               "\n"
                               "Sub Main()\n"
                               "    Debug.Print PA + Count + Ticks() + DB\n"
                               "End Sub\n"));
  EXPECT_EQ(Out("K.cls"), class_head + Crlf("Option Explicit\n"
                                            "\n"
                                            "Implements IThing\n"
                                            "Public Event Done()\n"
                                            "Public Value As Long\n"
                                            "Attribute Value.VB_VarUserMemId = 0\n"
                                            "\n"
                                            "Private Sub IThing_Run()\n"
                                            "    RaiseEvent Done\n"
                                            "End Sub\n"));
}

// The #If lines among an enum's members go with the enum; a declaration
// under "#If False" (kept for the letter case of a member) stays under it.
TEST_F(RewriteTest, ReorderKeepsTheIfLinesInsideAnEnum) {
  AnalyseFiles({{"E.bas", Crlf("Attribute VB_Name = \"E\"\n"
                               "Public Enum Keep\n    kUpper = 1\n#If VBA7 Then\n    kWide = 8\n#Else\n    kWide = 4\n"
                               "#End If\nEnd Enum\n"
                               "#If False Then\nPrivate Const kUpper = 0\n#End If\n"
                               "Public Const LIMIT = 3\n")}});
  app.options.Reorder = reorderByType;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("E.bas"), Crlf("Attribute VB_Name = \"E\"\n"
                               "\n"
                               "Public Const LIMIT = 3\n"
                               "\n"
                               "#If False Then\nPrivate Const kUpper = 0\n#End If\n"
                               "\n"
                               "Public Enum Keep\n    kUpper = 1\n#If VBA7 Then\n    kWide = 8\n#Else\n    kWide = 4\n"
                               "#End If\nEnd Enum\n"
                               "\n"));
  EXPECT_TRUE(host.project_list.empty());
}

// Declarations the reordering cannot move without changing what compiles
// stay in their order, and the project list says why: an #ElseIf branch
// (whose condition holds only when the ones before it do not), an #Const
// under #If, a statement that is no declaration.
TEST_F(RewriteTest, ReorderLeavesWhatItCannotMoveSafely) {
  const std::string elseif = Crlf("Attribute VB_Name = \"A\"\n"
                                  "#If Win64 Then\nPublic X As LongLong\n#ElseIf Win32 Then\nPublic X As Long\n#End If\n"
                                  "Public Const C = 1\n");
  const std::string consts = Crlf("Attribute VB_Name = \"B\"\n"
                                  "#If Win32 Then\n#Const W = 1\n#Else\n#Const W = 2\n#End If\n"
                                  "Public Y As Long\nPublic Const D = 1\n");
  AnalyseFiles({{"A.bas", elseif}, {"B.bas", consts}});
  app.options.Reorder = reorderByType;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("A.bas"), elseif);
  EXPECT_EQ(Out("B.bas"), consts);
  const std::vector<std::string>& list = host.project_list;
  EXPECT_NE(std::find(list.begin(), list.end(),
                      "A.bas: declarations left in their order (its declarations stand in an #ElseIf branch)."),
            list.end());
  EXPECT_NE(std::find(list.begin(), list.end(),
                      "B.bas: declarations left in their order (an #Const, Option or Def statement stands in an #If "
                      "block)."),
            list.end());
}

// ByCC with a single condition in use leaves the file as the rewrite wrote
// it; with two, each condition's declarations stand in a block of their own.
TEST_F(RewriteTest, ReorderByConditionNeedsTwoConditions) {
  const std::string one = Crlf("Attribute VB_Name = \"A\"\nPublic Y As Long\n\nPublic Const D = 1\n");
  const std::string two = Crlf("Attribute VB_Name = \"B\"\n#If DEBUG Then\nPublic Z As Long\n#End If\n"
                               "Public Y2 As Long\n#If DEBUG Then\nPublic Const E = 1\n#End If\n");
  AnalyseFiles({{"A.bas", one}, {"B.bas", two}});
  app.options.Reorder = reorderByCC;
  ASSERT_TRUE(Rewrite());
  EXPECT_EQ(Out("A.bas"), one);
  EXPECT_EQ(Out("B.bas"), Crlf("Attribute VB_Name = \"B\"\n\nPublic Y2 As Long\n\n#If DEBUG Then\nPublic Z As Long\n"
                               "Public Const E = 1\n#End If 'DEBUG\n\n\n"));
}

}  // namespace tlx
