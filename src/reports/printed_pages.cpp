// Printed pages of a report. See printed_pages.h.
#include "reports/printed_pages.h"

#include <algorithm>
#include <climits>

namespace tlx {

namespace {

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

std::u16string NumberText(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

int BodyLinesPerPage(int page_lines, int marg_rows) { return std::max(1, page_lines - 2 * marg_rows - 6); }

int PageCount(std::int64_t line_count, int body_lines) {
  // One page more than the full pages: 120 lines at 60 a page give 120 / 60 + 1 = 3, and 119 lines
  // give 2. A negative count is taken as 0, giving one page, and the result is capped at INT_MAX.
  const std::int64_t pages = std::max<std::int64_t>(line_count, 0) / std::max(body_lines, 1) + 1;
  return static_cast<int>(std::min<std::int64_t>(pages, INT_MAX));
}

LineRange PagesToLines(int from, int to, int body_lines, std::int64_t line_count) {
  const std::int64_t per_page = std::max(body_lines, 1);
  LineRange range;
  range.First = (std::max(from, 1) - std::int64_t{1}) * per_page + 1;
  range.Last = std::min(std::int64_t{to} * per_page, line_count);
  return range;
}

std::u16string HeadingWithPageLabel(std::u16string_view heading, std::u16string_view label, int page,
                                    int text_cols) {
  const std::u16string page_label = std::u16string(label) + u" " + NumberText(page);
  const std::size_t cols = static_cast<std::size_t>(std::max(text_cols, 0));
  // Only trailing blanks are dropped. A heading with no trailing blank left keeps its length, even
  // past cols.
  while (heading.size() + page_label.size() > cols && !heading.empty() && heading.back() == u' ')
    heading.remove_suffix(1);
  return std::u16string(heading) + page_label;
}

PageCursor StartPages(const PageSetup& setup) { return {setup.FirstLine, setup.FirstPage, 0}; }

bool NextPrintedPage(const PageSetup& setup, PageCursor& cursor, const LineSource& line_of,
                     const FitLength& fit_length, PrintedPage& page) {
  if (cursor.NextLine > setup.LastLine) return false;
  page.Number = cursor.Number;
  page.Lines.clear();
  // Default-constructed strings form the MargRows - 1 empty top lines. A margin of 0 adds none.
  page.Lines.resize(static_cast<std::size_t>(std::max(setup.MargRows - 1, 0)));
  page.Lines.push_back(HeadingWithPageLabel(setup.Heading[0], setup.Label, cursor.Number, setup.TextCols));
  for (std::size_t i = 1; i < setup.Heading.size(); ++i) page.Lines.push_back(setup.Heading[i]);
  page.Lines.emplace_back();

  // An empty or blank first heading line is in every line: nothing is taken
  // for a repeated heading then.
  const std::u16string_view first_heading = setup.Heading[0];
  const bool skip_headings = setup.SkipRepeatedHeading && !IsBlankText(first_heading);
  // The page takes the next BodyLines text lines, ending no later than LastLine, whether or not
  // any of them is skipped.
  const std::int64_t page_end = std::min(setup.LastLine, cursor.NextLine + std::max(setup.BodyLines, 1) - 1);
  for (std::int64_t n = cursor.NextLine; n <= page_end; ++n) {
    // SkipLeft carries over in the cursor, so a heading cut by a page end goes on being skipped on
    // the next page.
    if (cursor.SkipLeft > 0) {
      --cursor.SkipLeft;
      continue;
    }
    std::u16string line = line_of(n);
    if (skip_headings && line.find(first_heading) != std::u16string::npos) {
      // Four lines are left out: the three heading lines after the match and the empty line after
      // them.
      cursor.SkipLeft = 4;
      continue;
    }
    const std::size_t fits = fit_length(line);
    // fit_length can only shorten a line, never pad it.
    if (fits < line.size()) line.resize(fits);
    page.Lines.push_back(std::move(line));
  }
  cursor.NextLine = page_end + 1;
  ++cursor.Number;
  return true;
}

}  // namespace tlx
