// Report tables laid out in columns: the file details table and the lines
// of code by category share this layout.
//
// A table has one or more heading rows, a row per file and a totals row,
// all with the same number of cells. Each column is as wide as its longest
// cell (over every row) plus 2. The columns are added from the first while
// they fit into TextCols:
//
//   - all fit: the spare width s = (TextCols - sum of widths) / columns
//     (whole characters) is added to every column, and the table is written
//     in one part;
//   - not all fit: s is 0 and the table is written in two parts, the first
//     with the first column and the columns that fit, the second with the
//     first column and the rest, after two empty lines and the underlined
//     continuation title.
//
// Each line is MarginText and the cells. A text cell (every heading cell,
// and the cells of text columns) is s blanks and its text, left-aligned in
// the column's width (filled with blanks, cut when longer); a number cell
// is its text right-aligned in the width less 2, followed by two blanks.
// Under the last heading row and under the last file row comes an
// underline: as many characters of RuleLine as the line above has (the
// whole rule, its line break included, under a longer line). With more than
// 20 file rows the heading rows and one underline come again just before
// the totals row.
//
//      File     Form    Declar-      ...
//      Name     define  ations
//      ==========================
//      Main.frm      12       3
//      ...
//      ==========================
//      Project       40      17
//
// The text is handed to the report file whenever it has grown past
// kReportFlushSize characters after a row.
#pragma once

#include <string>
#include <vector>

#include "reports/report_output.h"

namespace tlx {

struct Options;

struct ReportTable {
  std::vector<std::vector<std::string>> Heading;  // heading rows, top first
  std::vector<std::vector<std::string>> Rows;     // one per file
  std::vector<std::string> Totals;                // the last row
  std::vector<bool> NumberColumn;                 // true: right-aligned cells in file and totals rows
  std::vector<bool> Absent;                       // true: the column has no width of its own (may be empty)
  std::string ContinuedTitle;                     // the underlined title before the second part
};

// Appends the table's lines to text (each ending in CrLf), handing text to
// out as it grows (see above).
void LayOutTable(const Options& options, const ReportTable& table, std::string& text, ReportOutput& out);

}  // namespace tlx
