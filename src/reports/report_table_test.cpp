#include "reports/report_table.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "test_support.h"

namespace tlx {

namespace {

Options Layout(int marg_cols, int text_cols) {
  Options o;
  o.MargCols = marg_cols;
  o.TextCols = text_cols;
  ReportLayoutStrings(o);
  return o;
}

ReportTable Small() {
  ReportTable t;
  t.Heading = {{"Name", "Lines", "Size"}};
  t.Rows = {{"a.bas", "7", "1,024"}, {"bb.frm", "12", "-"}};
  t.Totals = {"Total", "19", "1,024"};
  t.NumberColumn = {false, true, true};
  t.ContinuedTitle = " TABLE (cont)";
  return t;
}

std::string Laid(const Options& o, const ReportTable& t) {
  std::string text;
  ReportOutput out(nullptr);
  LayOutTable(o, t, text, out);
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
    ReportTable t = Small();
    t.Heading.push_back({"", "n", ""});
    t.Rows.assign(rows, {"x", "1", "2"});
    const std::string text = Laid(Layout(0, 22), t);
    std::size_t headings = 0;
    const std::string heading = "Name   Lines  Size   \r\n       n             \r\n=====================\r\n";
    for (std::size_t at = 0; (at = text.find(heading, at)) != std::string::npos; ++at) ++headings;
    EXPECT_EQ(headings, rows > 20 ? 2u : 1u) << rows;
    EXPECT_NE(text.find("=\r\nTotal     19  1,024  \r\n"), std::string::npos);
  }
}

TEST(ReportTable, UnderALineLongerThanTheRuleComesTheWholeRule) {
  ReportTable t = Small();
  t.Rows = {{"a-very-long-file-name.bas", "7", "1"}};
  // 27 + 7 + 7 = 41 columns do not fit into 10; the first part alone is
  // longer than the rule.
  const std::string text = Laid(Layout(1, 10), t);
  EXPECT_EQ(text.substr(0, text.find(" TABLE")),
            " Name                       \r\n"
            " ==========\r\n\r\n"
            " a-very-long-file-name.bas  \r\n"
            " ==========\r\n\r\n"
            " Total                      \r\n"
            "\r\n\r\n ");
}

}  // namespace tlx
