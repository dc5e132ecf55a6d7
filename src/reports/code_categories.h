// Lines of code by category: every physical line of the code files sorted
// into one of the categories of CodeCategoryNames, and the report table of
// the counts ("LINES OF CODE BY CATEGORY").
//
//   1 Form define          the form section of a file with a designer
//                          (up to the End that closes its first Begin)
//   2 Declarations         code outside procedures
//   3 Sub/Func hdr/ftr     procedure headers and their End Sub, End Function,
//                          End Property
//   4 Local dim, redim     Dim, ReDim, Static, Const, ... inside procedures
//   5 Executable           every other line inside procedures
//   6 Full Line Comments   lines that are only a comment (' or Rem)
//   7 Trailing Comments    logical lines with code that end in a comment
//   8 Blank                empty lines, or only blanks and tabs
//   9 Total                every physical line
//
// Lines joined by the continuation " _" form one logical line, which is
// classified once and adds its number of physical lines to its category
// (category 7 alone counts logical lines). The first word decides: outside
// a procedure it is the first word after the modifiers Public, Private,
// Static, Global, Dim, WithEvents, Friend, Implements and Shared, and Sub,
// Function or Property make a header; inside, End followed by one of those
// three ends the procedure. A comment starts at the first apostrophe
// outside a string literal or at the word Rem, as everywhere in the program.
//
// How to call:
//
//   CodeCategoryGrid grid;
//   AnalyzeCode(app, host, project, grid);      // grid[i][category]
//   std::string text = CatCode(app, host, project, out);
//
// AnalyzeCode reads each code file stored as text once more (a file that
// cannot be read keeps its counts at 0) and fills grid[1..N] for the N code
// files and grid[N + 1] with the project's totals; categories are indexed
// 1 to 9. It shows "Categorizing Code" and each file in the Status window,
// pauses with Yield, and stops when AbortFlag is set (errors go to the
// error trap as "AnalyzeCode").
//
// CatCode runs AnalyzeCode and returns the section: its underlined title
// "§ <project file> LINES OF CODE BY CATEGORY", a table (report_table.h)
// with a row per code file and a "Project" row, and two line ends. A
// count shows as "#,0" ("-" for 0) followed by its share of the row's
// total, right-aligned in 5 characters; the total column shows the file's
// share of the project. Text that grows past kReportFlushSize is written to
// out and the rest is returned. The composer prints the returned text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "project/project.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

enum CodeCategory {
  ccFormDefine = 1, ccDeclarations, ccHeaderFooter, ccLocalDeclarations, ccExecutable,
  ccFullLineComments, ccTrailingComments, ccBlank, ccTotal
};

using CodeCounts = std::array<std::int32_t, 10>;  // by CodeCategory; 0 unused
using CodeCategoryGrid = std::vector<CodeCounts>;  // [0] unused, [1..N] files, [N + 1] project

// Adds the lines of one file's text (cut at a Ctrl-Z) to counts; a file
// with a designer starts with its form section.
void CategorizeCode(std::string_view text, bool has_form_section, CodeCounts& counts);

// Fills grid for the project's code files (see above). False when AbortFlag
// stopped it.
bool AnalyzeCode(App& app, Host& host, const Project& project, CodeCategoryGrid& grid);

// The section text (see above); "" when the analysis was stopped.
std::string CatCode(App& app, Host& host, const Project& project, ReportOutput& out);

}  // namespace tlx
