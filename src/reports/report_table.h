// The report's tables of files: the file details and the lines of code by
// category share one layout.
//
// A table has one or more heading rows, one row per file and a totals row.
// Each column is as wide as its longest cell plus 2. The columns are added
// from the first while they fit in TextCols; when all fit, the spare width
// is shared out (the integer part of the spare width divided by Spread, the
// same for every column) and the table is written in one part. Otherwise
// it is written in two parts: the first column and those that fit, then
// under the continuation title the first column again and all the others.
//
// Text cells (the headings and the text columns) begin with the shared-out
// blanks and stand on the left of their column; number cells stand on the
// right of width - 2, followed by two blanks. A rule as long as the line
// above it (at most the report's rule) follows the last heading row and the
// last file row; with more than 20 files the heading rows and their rule
// come again before the totals.
//
// The text grows in `text`; after each part, text longer than
// kReportFlushSize goes to the report file and starts again empty.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "reports/report_output.h"

namespace tlx {

using TableRow = std::vector<std::string>;

struct TableLayout {
  std::vector<TableRow> Headings;
  std::function<bool(int column)> IsNumber;
  int Spread = 1;              // the spare width is divided by this
  std::string ContinuedTitle;  // the title of the second part
};

void WriteTable(const Options& options, const TableLayout& layout, const std::vector<TableRow>& rows,
                const TableRow& totals, std::string& text, ReportOutput& out);

}  // namespace tlx
