// The report's tables of files (see report_table.h).
#include "reports/report_table.h"

#include <algorithm>

#include "app/app_state.h"
#include "reports/report_layout.h"
#include "reports/report_text.h"

namespace tlx {

void WriteTable(const Options& o, const TableLayout& layout, const std::vector<TableRow>& rows,
                const TableRow& totals, std::string& text, ReportOutput& out) {
  const std::size_t columns = totals.size();
  std::vector<std::size_t> widths(columns, 0);
  auto measure = [&](const TableRow& row) {
    for (std::size_t c = 0; c < columns && c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 2);
  };
  for (const TableRow& row : layout.Headings) measure(row);
  for (const TableRow& row : rows) measure(row);
  measure(totals);
  // An empty column (one the table does not have) has no width of its own.
  for (std::size_t c = 0; c < columns; ++c)
    if (widths[c] == 2) {
      bool empty = true;
      for (const TableRow& row : layout.Headings) empty = empty && (c >= row.size() || row[c].empty());
      if (empty) widths[c] = 0;
    }

  const std::size_t text_cols = static_cast<std::size_t>(std::max(0, o.TextCols));
  std::size_t fitting = 0, sum = 0;
  while (fitting < columns && sum + widths[fitting] <= text_cols) sum += widths[fitting++];
  std::size_t spread = 0;
  if (fitting == columns) {
    spread = (text_cols - sum) / static_cast<std::size_t>(std::max(1, layout.Spread));
    for (std::size_t& w : widths) w += spread;
  }
  const std::string blanks(spread, ' ');

  auto line = [&](const std::vector<std::size_t>& part, const TableRow& row, bool heading) {
    std::string l = o.MarginText;
    for (std::size_t c : part) {
      const std::string& cell = c < row.size() ? row[c] : std::string();
      if (!heading && layout.IsNumber(static_cast<int>(c)))
        l += RightAligned(cell, widths[c] >= 2 ? widths[c] - 2 : 0) + "  ";
      else
        l += Field(blanks + cell, widths[c]);
    }
    return l;
  };
  auto rule_under = [&](const std::string& above) {
    const std::size_t rule = o.RuleLine.size() >= 2 ? o.RuleLine.size() - 2 : 0;
    return o.RuleLine.substr(0, std::min(above.size(), rule)) + CrLf;
  };
  auto write_part = [&](const std::vector<std::size_t>& part) {
    std::string last;
    auto headings = [&] {
      for (const TableRow& row : layout.Headings) {
        last = line(part, row, true);
        text += last + CrLf;
      }
      text += rule_under(last);
    };
    headings();
    for (const TableRow& row : rows) {
      last = line(part, row, false);
      text += last + CrLf;
    }
    if (!rows.empty()) text += rule_under(last);
    if (rows.size() > 20) headings();
    text += line(part, totals, false) + CrLf;
    if (text.size() > kReportFlushSize) {
      out.Write(text);
      text.clear();
    }
  };

  std::vector<std::size_t> first, second;
  for (std::size_t c = 0; c < columns; ++c) (c < std::max<std::size_t>(fitting, 1) ? first : second).push_back(c);
  write_part(first);
  if (second.empty()) return;
  second.insert(second.begin(), 0);
  text += CrLf2 + UnderlineTitle(o, layout.ContinuedTitle) + CrLf;
  write_part(second);
}

}  // namespace tlx
