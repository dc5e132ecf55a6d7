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
  std::vector<char> is_number(columns);
  for (std::size_t c = 0; c < columns; ++c) is_number[c] = layout.IsNumber(static_cast<int>(c)) ? 1 : 0;

  // Appends a row's line of a part to text, without its line end; gives
  // the line's length. A number stands on the right of width - 2 and is
  // followed by two blanks; a text follows the shared-out blanks, and the
  // two are cut or filled to the width.
  auto line = [&](const std::vector<std::size_t>& part, const TableRow& row, bool heading) {
    const std::size_t start = text.size();
    text += o.MarginText;
    for (std::size_t c : part) {
      const std::string_view cell = c < row.size() ? std::string_view(row[c]) : std::string_view();
      const std::size_t w = widths[c];
      if (!heading && is_number[c]) {
        const std::size_t field = w >= 2 ? w - 2 : 0;
        if (cell.size() < field) text.append(field - cell.size(), ' ');
        text += cell;
        text += "  ";
      } else {
        const std::size_t lead = std::min(spread, w);
        text.append(lead, ' ');
        const std::size_t shown = std::min(cell.size(), w - lead);
        text.append(cell.data(), shown);
        text.append(w - lead - shown, ' ');
      }
    }
    return text.size() - start;
  };
  auto rule_under = [&](std::size_t above) {
    const std::size_t rule = o.RuleLine.size() >= 2 ? o.RuleLine.size() - 2 : 0;
    text.append(o.RuleLine, 0, std::min(above, rule));
    text += CrLf;
  };
  auto write_part = [&](const std::vector<std::size_t>& part) {
    std::size_t last = 0;
    auto headings = [&] {
      for (const TableRow& row : layout.Headings) {
        last = line(part, row, true);
        text += CrLf;
      }
      rule_under(last);
    };
    headings();
    for (const TableRow& row : rows) {
      last = line(part, row, false);
      text += CrLf;
    }
    if (!rows.empty()) rule_under(last);
    if (rows.size() > 20) headings();
    line(part, totals, false);
    text += CrLf;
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
