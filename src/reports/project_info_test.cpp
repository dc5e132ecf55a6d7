/*
 * Checks the project information list end to end. Each fixture test writes a small project into a
 * temporary directory, reads it with GetVBProject, and builds the list with default ListMetrics,
 * so every width is a character count. The rest of the tests call the pure helpers directly with
 * built data: the estimate's rounding, adding and removing blocks, tab-to-blank alignment,
 * tab-stop spreading, the dumps and the menu state. File dates are not fixed, so expected date
 * cells are computed from the read specs the same way the code computes them.
 */
#include "reports/project_info.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/scripted_host.h"
#include "app/vocabulary.h"
#include "extract/name_tables.h"
#include "project/project_reader.h"
#include "reports/report_composer.h"
#include "reports/report_layout.h"
#include "test_support.h"
#include "text/number_format.h"
#include "text/vb_date.h"

namespace tlx {
namespace {

using test::TempDir;
using test::WriteFile;

// The marker's bytes spelled out, so the tests check the literal rather than reuse kSectionMarker.
constexpr const char* kSection = "\xA7 ";

// Every test gets a new temporary directory, App and scripted host. The vocabulary is filled
// before each test because the summary and category names come from it.
class ProjectInfoTest : public ::testing::Test {
 protected:
  TempDir dir;
  App app;
  ScriptedHost host;
  Project project;

  void SetUp() override { FillVocabulary(app.vocabulary); }

  // The project is reset first, so nothing from an earlier read carries over when a test reads
  // twice.
  void Read(const std::string& name) {
    project = Project{};
    project.Spec.Path = dir / name;
    ASSERT_TRUE(GetVBProject(app, host, project, false));
  }

  // Default metrics have no width function, so the list's widths and tab stops are in characters.
  ProjectInfo Build(bool hint = true) { return ProjectInfoList(app, host, project, ListMetrics{}, hint, std::time(nullptr)); }

  std::string DateOf(const FileSpec& spec) { return MediumDate(VbDateFields(spec.Modified)); }

  // The lines from the table's header to the project row.
  static std::vector<std::string> Table(const std::vector<std::string>& lines) {
    auto header = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind(std::string(kSection) + "File\t", 0) == 0; });
    auto end = std::find(header, lines.end(), std::string());
    return std::vector<std::string>(header, end);
  }
};

// A VB5 project of two text files: a form of 4 lines and 69 bytes and a
// module of 1,021 lines and 3,088 bytes.
void WriteTextProject(const TempDir& dir) {
  // Title="" has an empty quoted value, and Funny and Odd are unknown keys. The module lies in Sub
  // so that show_paths 1 has a directory to keep.
  WriteFile(dir / "P.vbp", "Type=Exe\r\nForm=Form1.frm\r\nModule=Mod1; Sub/Mod1.bas\r\nExeName32=\"P.exe\"\r\n"
                           "Name=\"P\"\r\nTitle=\"\"\r\nMajorVer=1\r\nFunny=yes\r\nOdd=no\r\n");
  WriteFile(dir / "Form1.frm", "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n");
  std::string module = "Attribute VB_Name = \"Mod1\"\r\n";
  // 1,020 lines of "'" plus the attribute line make 1,021 lines. 28 + 1,020 × 3 = 3,088 bytes. The
  // form's four lines are 69 bytes, so the project totals are 1,025 lines and 3,157 bytes.
  for (int i = 0; i < 1020; ++i) module += "'\r\n";
  WriteFile(dir / "Sub/Mod1.bas", module);
}

TEST_F(ProjectInfoTest, TextProjectTable) {
  WriteTextProject(dir);
  Read("P.vbp");
  ASSERT_EQ(project.Entries[1].Spec.Size, 69);
  ASSERT_EQ(project.Entries[2].Spec.Size, 3088);
  const std::string form_date = DateOf(project.Entries[1].Spec), module_date = DateOf(project.Entries[2].Spec);
  const std::string project_date = DateOf(project.Spec);
  const std::string lines = FormatThousands(project.ItemCounts[icTotalLines]);
  ASSERT_EQ(lines, "1,025");
  // 3,157 bytes is 30.83 tenths of a kilobyte, which rounds to 31 and shows "3.1".
  const std::string kProjectKB = "3.1";  // the code files: 3,157 bytes
  ASSERT_EQ(project.ItemCounts[icTotalBytes], 3157);

  for (int show_paths : {0, 1, 2}) {
    SCOPED_TRACE(show_paths);
    app.options.ReportShowPaths = show_paths;
    ProjectInfo info = Build();
    std::string form = "Form1", module = "Mod1", prj = "P";
    if (show_paths == 1) module = "Sub/Mod1";
    // Path settings 1 and 2 both drop the extension; 2 keeps the temporary directory too.
    if (show_paths == 2) form = dir / "Form1", module = dir / "Sub/Mod1", prj = dir / "P";
    // Widths: File as wide as its longest cell; Lines 5 (the cells) grows
    // to "Lines " (6); KB "3.0" (3) to "KB " padded to 3; Date 9.
    const std::string rule = std::string(std::max<std::size_t>(8, module.size()), '-') + "\t----\t------\t-----\t" +
                             std::string(std::max<std::size_t>(5, form_date.size()), '-') + "\t";
    const std::vector<std::string> expected = {
        std::string(kSection) + "File\tExt\tLines \tKB \tDate",
        rule,
        form + "\t.frm\t     4\t0.1\t" + form_date,
        module + "\t.bas\t 1,021\t3.0\t" + module_date,
        rule,
        prj + "\t.vbp\t " + lines + "\t" + kProjectKB + "\t" + project_date,
    };
    EXPECT_EQ(Table(info.Lines), expected);
    // Five stops: each column's width plus one character, in quarters, the
    // first at least 8 characters.
    const int file_width = static_cast<int>(std::max(form.size(), module.size()));
    const int kb_width = static_cast<int>(kProjectKB.size());
    const int first = std::max(32, file_width * 4 + 4);
    std::vector<int> stops = {first, first + 4 * 4 + 4, 0, 0, 0};
    stops[2] = stops[1] + 6 * 4 + 4;
    stops[3] = stops[2] + std::max(3, kb_width) * 4 + 4;
    stops[4] = stops[3] + static_cast<int>(form_date.size()) * 4 + 4;
    EXPECT_EQ(info.TabStops, stops);
  }
}

TEST_F(ProjectInfoTest, TextProjectListAroundTheTable) {
  WriteTextProject(dir);
  Read("P.vbp");
  ProjectInfo info = Build();
  const std::vector<std::string>& lines = info.Lines;
  ASSERT_FALSE(lines.empty());
  // The list begins with the summary's first line, marker included.
  EXPECT_EQ(lines.front(), std::string(kSection) + "P.vbp is a VB5 Exe project.");
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].empty() && lines[i - 1].empty()) << "doubled blank line at " << i;
    EXPECT_EQ(lines[i], lines[i].empty() ? "" : lines[i]);
  }
  // After the table: the estimate, the executable, the hint, each followed
  // by an empty line.
  auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("P\t.vbp", 0) == 0; });
  ASSERT_NE(row, lines.end());
  const std::vector<std::string> tail(row + 1, lines.end());
  const std::vector<std::string> expected = {"",
                                             std::string(kSection) + "Less than 1 minute estimated processing time on a P90",
                                             "",
                                             "P.exe not found",
                                             "",
                                             " >> Right click for more options <<",
                                             ""};
  EXPECT_EQ(tail, expected);

  // Without the hint the list ends after the executable.
  info = Build(false);
  EXPECT_EQ(info.Lines.back(), "");
  EXPECT_EQ(info.Lines[info.Lines.size() - 2], "P.exe not found");
}

TEST_F(ProjectInfoTest, BinaryProjectHasFormatColumn) {
  // A VB3 project: one text module, one binary form, one custom control
  // that is not there.
  WriteFile(dir / "OLD.MAK", "FORM1.FRM\r\nUTIL.BAS\r\nGRID.VBX\r\nProjWinSize=1,2,3,4\r\n");
  // The form's first bytes make the reader treat it as binary. With 4 + 2,044 bytes it shows "2.0"
  // KB and "?" lines.
  WriteFile(dir / "FORM1.FRM", std::string("\xFF\xCC\x01\x00", 4) + std::string(2044, 'x'));
  WriteFile(dir / "UTIL.BAS", "Sub A ()\r\nEnd Sub\r\n");
  WriteFile(dir / "GRID.VBX", "MZ");
  Read("OLD.MAK");
  ASSERT_EQ(project.BinaryFileCount, 1);
  ProjectInfo info = Build();
  const std::vector<std::string> table = Table(info.Lines);
  // Seven lines: header, rule, three files, rule, project row.
  ASSERT_EQ(table.size(), 7u);
  // With a Format column, "Date" is padded to the 9-wide date cells. Its rule has 9 dashes and
  // Format's has 12.
  EXPECT_EQ(table[0], std::string(kSection) + "File\tExt\tLines \tKB \tDate     \tFormat");
  EXPECT_EQ(table[1], "--------\t----\t------\t-----\t---------\t------------");
  EXPECT_EQ(table[2], "FORM1\t.FRM\t     ?\t2.0\t" + DateOf(project.Entries[1].Spec) + "\tBinary");
  EXPECT_EQ(table[3], "UTIL\t.BAS\t     2\t0.0\t" + DateOf(project.Entries[2].Spec) + "\tAscii");
  // The custom control's Lines cell is empty and padded to blanks. Its 2 bytes round to "0.0" KB.
  EXPECT_EQ(table[4], "GRID\t.VBX\t      \t0.0\t" + DateOf(project.Entries[3].Spec) + "\tBinary");
  EXPECT_EQ(info.TabStops.size(), 6u);
  EXPECT_NE(std::find(info.Lines.begin(), info.Lines.end(),
                      " >> Right click for more options << (Will not include info from binary files)"),
            info.Lines.end());

  // Every code file binary: no hint at all.
  WriteFile(dir / "UTIL.BAS", std::string("\xFC\x00\x01", 3));
  Read("OLD.MAK");
  ASSERT_EQ(project.BinaryFileCount, project.CodeFileCount);
  info = Build();
  for (const std::string& line : info.Lines) EXPECT_EQ(line.find("Right click"), std::string::npos);
}

TEST(ProjectInfoEstimate, RoundsHalfToEven) {
  struct Case {
    std::int64_t lines;
    const char* expected;
  };
  // Traces: 7,499 is 1.4998 and rounds to 1; 7,500 is 1.5 and 12,500 is 2.5, both giving 2 (even);
  // 12,600 gives 3; 17,500 is 3.5, giving 4. 5,000,000 checks the thousands separator.
  const Case cases[] = {{0, "Less than 1 minute"},   {7000, "Less than 1 minute"}, {7499, "Less than 1 minute"},
                        {7500, "2 minutes"},          {12500, "2 minutes"},         {12600, "3 minutes"},
                        {17500, "4 minutes"},         {5'000'000, "1,000 minutes"}};
  for (const Case& c : cases)
    EXPECT_EQ(EstimateLine(c.lines), std::string(kSection) + c.expected + " estimated processing time on a P90")
        << c.lines;
}

TEST_F(ProjectInfoTest, ExecutablesOfBothSets) {
  // Both sets build the same executable, which exists: shown once, with its
  // size.
  WriteFile(dir / "Two.mak", "Form=Main.frm\r\nExeName16=\"TWO.EXE\"\r\nExeName32=\"two.exe\"\r\n");
  WriteFile(dir / "Main.frm", "VERSION 4.00\r\nBegin VB.Form Main\r\nEnd\r\n");
  WriteFile(dir / "TWO.EXE", std::string(1234, 'e'));
  Read("Two.mak");
  ASSERT_FALSE(project.ExePath[1].empty());
  ProjectInfo info = Build();
  // Counts every executable line, found or not, so a second listing would fail.
  int shown = 0;
  for (const std::string& line : info.Lines)
    if (line.find("bytes") != std::string::npos || line.find("not found") != std::string::npos) {
      ++shown;
      EXPECT_EQ(line, "TWO.EXE: 1,234 bytes");
    }
  EXPECT_EQ(shown, 1);
}

TEST_F(ProjectInfoTest, BlocksComeAndGoLeavingTheListAsItWas) {
  WriteTextProject(dir);
  Read("P.vbp");
  std::vector<std::string> lines = Build().Lines;
  const std::vector<std::string> original = lines;
  ListBlock specs, categories;
  CodeCounts totals{};
  totals[ccDeclarations] = 3;
  totals[ccTotal] = 12;

  AddListBlock(lines, specs, ProjectSpecsBlock(project));
  // A block is appended at the end, so it starts where the original list ended.
  EXPECT_EQ(specs.Start, static_cast<int>(original.size()));
  AddListBlock(lines, categories, CodeCategoryBlock(app.vocabulary, totals, ListMetrics{}));
  EXPECT_EQ(categories.Start, specs.Start + specs.Count);
  EXPECT_EQ(lines.back(), "");
  // The category lines are kept so that, after specs is removed, they can be checked to have moved
  // up unchanged.
  const std::vector<std::string> category_lines(lines.begin() + categories.Start, lines.end());

  RemoveListBlock(lines, specs, categories);
  EXPECT_FALSE(specs.Present);
  EXPECT_EQ(categories.Start, static_cast<int>(original.size()));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + categories.Start, lines.end()), category_lines);
  RemoveListBlock(lines, categories, specs);
  EXPECT_EQ(lines, original);

  // Removing the hint takes its last occurrence only.
  const std::string hint = RightClickHint(project);
  // The built list already ends with the hint and an empty line. Adding another hint makes two,
  // and each removal takes the last one.
  lines.push_back(hint);
  EXPECT_TRUE(RemoveHintLine(lines, hint));
  EXPECT_EQ(lines.size(), original.size());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), hint), 1);
  EXPECT_TRUE(RemoveHintLine(lines, hint));
  EXPECT_FALSE(RemoveHintLine(lines, hint));
}

TEST_F(ProjectInfoTest, ProjectSpecs) {
  WriteTextProject(dir);
  Read("P.vbp");
  const std::vector<std::string> block = ProjectSpecsBlock(project);
  // Pads to 30 characters, as the block does; every name here is shorter.
  auto name = [](std::string n) { return n.append(30 - n.size(), ' '); };
  // Settings in key order, set 1 before set 2; an empty quoted value is
  // left out; unknown keys one a line.
  const std::vector<std::string> expected = {
      std::string(kSection) + "Project Specs",
      std::string(50, '-'),
      name("MajorVer") + "\t=1",
      name("Name") + "\t=\"P\"",
      name("Type") + "\t=Exe",
      name("OtherSpecs") + "\t=Funny=yes",
      name("OtherSpecs") + "\t=Odd=no",
      name("ExeName32") + "\t=\"P.exe\"",
  };
  EXPECT_EQ(block, expected);
}

TEST(ProjectInfoBlocks, CodeByCategory) {
  Vocabulary v;
  FillVocabulary(v);
  CodeCounts totals{};
  totals[ccFormDefine] = 12;
  totals[ccExecutable] = 1234;
  totals[ccBlank] = 54;
  totals[ccTotal] = 1300;
  const std::vector<std::string> block = CodeCategoryBlock(v, totals, ListMetrics{});
  // Eleven lines: title, rule and one row per category from 1 to 9, the total last.
  ASSERT_EQ(block.size(), 11u);
  EXPECT_EQ(block[0], std::string(kSection) + "Lines of Code By Category");
  std::size_t name_width = 0;
  // Names 1 to 5 are the ones the code measures. Row 9's name may be wider, and the std::min keeps
  // its padding from underflowing.
  for (int c = 1; c <= 5; ++c) name_width = std::max(name_width, v.CodeCategoryNames[c].size());
  auto padded = [&](int c) { return v.CodeCategoryNames[c] + std::string(name_width - std::min(name_width, v.CodeCategoryNames[c].size()), ' '); };
  // 12 of 1,300 is 0.9%, shown as "  1%"; 1,234 of 1,300 is 94.9%, shown as " 95%".
  EXPECT_EQ(block[2], "    12\t" + padded(1) + "\t  1%");
  EXPECT_EQ(block[3], "     0\t" + padded(2) + "\t  0%");
  EXPECT_EQ(block[6], " 1,234\t" + padded(5) + "\t 95%");
  EXPECT_EQ(block[10], " 1,300\t" + padded(9) + "\t100%");

  // No lines at all: every share 0%.
  const std::vector<std::string> empty = CodeCategoryBlock(v, CodeCounts{}, ListMetrics{});
  EXPECT_EQ(empty[10], "     0\t" + padded(9) + "\t  0%");
}

TEST(ProjectInfoText, ReplaceTabsWithSpaces) {
  struct Case {
    const char* name;
    std::vector<std::string> lines, expected;
  };
  const std::string s = kSection;
  // In "each block has its own widths", "§ A" is three bytes, and "abcdef" plus one sets the first
  // column to 7. The second marker line starts a new block whose widths come from "§ B" and "333"
  // alone.
  const Case cases[] = {
      {"letters left, numbers right, one blank after each cell",
       {"Form1\t12\t.frm", "LongName\t1,234\t.bas"},
       {"Form1       12 .frm ", "LongName 1,234 .bas "}},
      {"a rule is left-aligned; cells are trimmed",
       {"  ab \t 7", "----\t--"},
       {"ab    7 ", "---- -- "}},
      {"a line of one cell stays as it is, trimmed",
       {"  only one  ", "x\t1"},
       {"only one", "x 1 "}},
      {"each block has its own widths",
       {s + "A\t1", "abcdef\t22", s + "B\t333", "g\t4"},
       {s + "A     1 ", "abcdef 22 ", s + "B 333 ", "g     4 "}},
      {"a block where one line has cells",
       {s + "Title", "text", "k\t12345"},
       {s + "Title", "text", "k 12345 "}},
      {"empty cells and a line of tabs",
       {"a\t\tb", "\t\t"},
       {"a  b ", "     "}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceTabsWithSpaces(c.lines), c.expected) << c.name;
}

TEST(ProjectInfoText, SpreadTabStops) {
  // 100 pixels of 4-pixel characters less a 16-pixel scroll bar: 21
  // characters, 84 units; the last stop at 40 leaves 44 units for 4 gaps.
  EXPECT_EQ(SpreadTabStops({8, 16, 24, 32, 40}, 100, 4, 16), (std::vector<int>{8, 27, 46, 65, 84}));
  // 34 pixels less the scroll bar make 34 units, fewer than the last stop's 40, so nothing
  // changes.
  EXPECT_EQ(SpreadTabStops({8, 16, 24, 32, 40}, 50, 4, 16), (std::vector<int>{8, 16, 24, 32, 40}));
  EXPECT_EQ(SpreadTabStops({40}, 500, 4, 16), (std::vector<int>{40}));
  EXPECT_EQ(SpreadTabStops({}, 500, 4, 16), (std::vector<int>{}));
}

TEST(ProjectInfoText, Dumps) {
  Options o;
  // The margin precedes both the title and its underline of "=".
  o.MarginText = "  ";
  const std::vector<std::string> lines = {"a\tb", "", "c"};
  const std::string title = "  Project Information\r\n  ===================\r\n";
  EXPECT_EQ(DumpFileText(o, lines), title + "\r\na\tb\r\n\r\nc\r\n");
  o.ReportEncoding = 1;
  // With ReportEncoding 1 the byte 0xE9 comes out as two UTF-8 bytes.
  EXPECT_EQ(DumpFileText(o, {"caf\xE9"}), title + "\r\ncaf\xC3\xA9\r\n");
  EXPECT_EQ(DumpClipboardText(o, lines), title + "\r\na\tb\r\n\r\nc");
  // With no lines the clipboard text is the title alone, with no CrLf added.
  EXPECT_EQ(DumpClipboardText(o, {}), title);
}

TEST(ProjectInfoMenu, StateFollowsTheProject) {
  struct Case {
    const char* name;
    int code_files, version;
    bool batch;
    std::string batch_caption;
    bool saves;
    std::string ascii_caption;
  };
  // Version -1 with no code files stands for no project. Only versions 2 and 3 show the save
  // items, and the path setting 2 is passed through unchanged.
  const Case cases[] = {
      {"nothing loaded", 0, -1, false, "&Analyze", false, "&ASCII Save"},
      {"a VB3 project", 2, 3, true, "&Analyze Inv", true, "&ASCII Save Inv"},
      {"a VB2 project", 1, 2, true, "&Analyze Inv", true, "&ASCII Save Inv"},
      {"a VB4 project", 2, 4, true, "&Analyze Inv", false, "&ASCII Save"},
      {"a VB5 project", 2, 5, true, "&Analyze Inv", false, "&ASCII Save"},
  };
  for (const Case& c : cases) {
    Project p;
    p.Spec.BaseName = "Inv";
    p.CodeFileCount = c.code_files;
    p.Version = c.version;
    const ProjectMenuState state = MenuStateFor(p, 2);
    EXPECT_EQ(state.BatchProjectEnabled, c.batch) << c.name;
    EXPECT_EQ(state.BatchProjectCaption, c.batch_caption) << c.name;
    EXPECT_EQ(state.SaveItemsVisible, c.saves) << c.name;
    EXPECT_EQ(state.AsciiSaveCaption, c.ascii_caption) << c.name;
    EXPECT_EQ(state.ShowPathsChecked, 2) << c.name;
  }
}

}  // namespace
}  // namespace tlx
