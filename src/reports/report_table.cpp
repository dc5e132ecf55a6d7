// Report tables laid out in columns (see report_table.h).
#include "reports/report_table.h"

#include <algorithm>

#include "app/app_state.h"
#include "reports/report_layout.h"

namespace tlx {

namespace {

constexpr std::size_t kRowsBeforeRepeat = 20;

// text in a field of width characters: filled with blanks, cut when longer.
void AppendLeft(std::string& line, std::string_view text, std::size_t width) {
  const std::size_t used = std::min(text.size(), width);
  line.append(text.substr(0, used));
  line.append(width - used, ' ');
}
void AppendRight(std::string& line, std::string_view text, std::size_t width) {
  const std::size_t used = std::min(text.size(), width);
  line.append(width - used, ' ');
  line.append(text.substr(0, used));
}

const std::string& CellOf(const std::vector<std::string>& row, std::size_t column) {
  static const std::string empty;
  return column < row.size() ? row[column] : empty;
}

}  // namespace

void LayOutTable(const Options& o, const ReportTable& table, std::string& text, ReportOutput& out) {
  std::size_t columns = table.Totals.size();
  for (const auto& row : table.Heading) columns = std::max(columns, row.size());
  for (const auto& row : table.Rows) columns = std::max(columns, row.size());
  if (columns == 0) return;
  auto absent = [&](std::size_t c) { return c < table.Absent.size() && table.Absent[c]; };
  auto number = [&](std::size_t c) { return c < table.NumberColumn.size() && table.NumberColumn[c]; };

  std::vector<std::size_t> width(columns, 0);
  auto widen = [&](const std::vector<std::string>& row) {
    for (std::size_t c = 0; c < row.size(); ++c)
      if (!absent(c)) width[c] = std::max(width[c], row[c].size() + 2);
  };
  for (const auto& row : table.Heading) widen(row);
  for (const auto& row : table.Rows) widen(row);
  widen(table.Totals);
  for (std::size_t c = 0; c < columns; ++c)
    if (!absent(c)) width[c] = std::max<std::size_t>(width[c], 2);

  const std::size_t text_cols = static_cast<std::size_t>(std::max(0, o.TextCols));
  std::size_t fitting = 0, sum = 0;
  while (fitting < columns && sum + width[fitting] <= text_cols) sum += width[fitting++];
  std::size_t spare = 0;
  std::vector<std::vector<std::size_t>> parts;
  if (fitting == columns) {
    spare = (text_cols - sum) / columns;
    for (std::size_t& w : width) w += spare;
    parts.emplace_back();
    for (std::size_t c = 0; c < columns; ++c) parts.back().push_back(c);
  } else {
    parts.resize(2);
    parts[0].push_back(0);
    parts[1].push_back(0);
    for (std::size_t c = 1; c < columns; ++c) parts[c < fitting ? 0 : 1].push_back(c);
  }

  const std::string blanks(spare, ' ');
  const std::size_t rule_width = o.RuleLine.size() >= CrLf.size() ? o.RuleLine.size() - CrLf.size() : 0;
  for (std::size_t part = 0; part < parts.size(); ++part) {
    const std::vector<std::size_t>& cols = parts[part];
    std::string line;
    auto row_line = [&](const std::vector<std::string>& row, bool heading) {
      line = o.MarginText;
      for (const std::size_t c : cols) {
        const std::string& cell = CellOf(row, c);
        if (heading || !number(c)) {
          AppendLeft(line, blanks + cell, width[c]);
        } else {
          AppendRight(line, cell, width[c] >= 2 ? width[c] - 2 : 0);
          line += "  ";
        }
      }
      text += line;
      text += CrLf;
    };
    // As much of the rule as the line above is long.
    auto underline = [&] {
      text += line.size() > rule_width ? o.RuleLine : o.RuleLine.substr(0, line.size());
      text += CrLf;
    };
    auto headings = [&] {
      for (const auto& row : table.Heading) row_line(row, true);
      underline();
    };
    auto flush = [&] {
      if (text.size() > kReportFlushSize) {
        out.Write(text);
        text.clear();
      }
    };

    if (part > 0) text += CrLf2 + UnderlineTitle(o, table.ContinuedTitle) + CrLf;
    headings();
    for (const auto& row : table.Rows) {
      row_line(row, false);
      flush();
    }
    if (!table.Rows.empty()) underline();
    if (table.Rows.size() > kRowsBeforeRepeat) headings();
    row_line(table.Totals, false);
    flush();
  }
}

}  // namespace tlx
