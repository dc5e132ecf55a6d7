/*
 * Checks WriteTable against whole expected texts: a three-column table in a width where all
 * columns fit, in one where the third moves to a second part, and with 20 and 21 rows, where only
 * the larger repeats the headings before the totals.
 */
#include "reports/report_table.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "test_support.h"

namespace tlx {

namespace {

// The margin and rule that WriteTable reads come from ReportLayoutStrings after the widths are
// set; in the expected texts a margin of 2 shows as two leading blanks.
Options Layout(int marg_cols, int text_cols) {
  Options o;
  o.MargCols = marg_cols;
  o.TextCols = text_cols;
  ReportLayoutStrings(o);
  return o;
}

struct Table {
  TableLayout layout;
  std::vector<TableRow> rows;
  TableRow totals;
};

// Widths are the longest cell plus 2: "bb.frm" gives 8, and "Lines" and "1,024" give 7. The
// columns after the first are numbers, so their cells stand on the right.
Table Small() {
  Table t;
  t.layout.Headings = {{"Name", "Lines", "Size"}};
  t.layout.IsNumber = [](int column) { return column > 0; };
  t.layout.Spread = 3;
  t.layout.ContinuedTitle = " TABLE (cont)";
  t.rows = {{"a.bas", "7", "1,024"}, {"bb.frm", "12", "-"}};
  t.totals = {"Total", "19", "1,024"};
  return t;
}

// Only the text left in text is returned; these tables are expected to stay below the flush size,
// so none of it goes to out.
std::string Laid(const Options& o, const Table& t) {
  std::string text;
  ReportOutput out(nullptr);
  WriteTable(o, t.layout, t.rows, t.totals, text, out);
  return text;
}

}  // namespace

TEST(ReportTable, SpareWidthIsSpreadOverTheColumns) {
  // Widths 8, 7, 7 (22) in 31 columns: 3 more each, and text cells start
  // with the 3 blanks.
  EXPECT_EQ(Laid(Layout(2, 31), Small()),
            "     Name       Lines     Size   \r\n"
            "  ===============================\r\n"
            "     a.bas          7     1,024  \r\n"
            "     bb.frm        12         -  \r\n"
            "  ===============================\r\n"
            "     Total         19     1,024  \r\n");
}

TEST(ReportTable, ColumnsThatDoNotFitMoveToASecondPart) {
  // Widths 8, 7, 7 in 20 columns: the third goes on, after the first.
  EXPECT_EQ(Laid(Layout(0, 20), Small()),
            "Name    Lines  \r\n"
            "===============\r\n"
            "a.bas       7  \r\n"
            "bb.frm     12  \r\n"
            "===============\r\n"
            "Total      19  \r\n"
            "\r\n\r\n"
            " TABLE (cont)\r\n"
            "=============\r\n"
            "\r\n"
            "Name    Size   \r\n"
            "===============\r\n"
            "a.bas   1,024  \r\n"
            "bb.frm      -  \r\n"
            "===============\r\n"
            "Total   1,024  \r\n");
}

TEST(ReportTable, HeadingComesAgainBeforeTheTotalsOfMoreThanTwentyRows) {
  for (const std::size_t rows : {20u, 21u}) {
    Table t = Small();
    // The second heading row has empty first and third cells, which are laid out as blanks. Widths
    // 7, 7 and 7 (21) in 22 columns leave a spare of 1, and 1 / 3 is 0, so no blanks are shared
    // out.
    t.layout.Headings.push_back({"", "n", ""});
    t.rows.assign(rows, {"x", "1", "2"});
    const std::string text = Laid(Layout(0, 22), t);
    std::size_t headings = 0;
    const std::string heading = "Name   Lines  Size   \r\n       n             \r\n=====================\r\n";
    // Each match is a whole heading block (both heading rows and their rule), so the rule under
    // the rows is not counted.
    for (std::size_t at = 0; (at = text.find(heading, at)) != std::string::npos; ++at) ++headings;
    EXPECT_EQ(headings, rows > 20 ? 2u : 1u) << rows;
    // In both cases the totals follow a rule: the one under the rows for 20, and the one under the
    // repeated headings for 21.
    EXPECT_NE(text.find("=\r\nTotal     19  1,024  \r\n"), std::string::npos);
  }
}

}  // namespace tlx
