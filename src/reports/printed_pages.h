// Printed pages of a report: what the viewer puts on each page it prints.
//
// A page is counted in lines of the printer font:
//
//   MargRows - 1 empty lines
//   the four heading lines, the first ending in the page label ("Page 3")
//   an empty line
//   up to BodyLines lines of the text
//
// so BodyLines = page lines - 2 x MargRows - 6 (BodyLinesPerPage), which
// leaves MargRows + 1 lines free at the bottom of the page.
//
// The text's lines are numbered from 1 and taken in blocks of BodyLines:
// page k of a whole print holds lines (k - 1) x BodyLines + 1 to
// k x BodyLines, and a print of pages 3 to 5 holds exactly what pages 3 to 5
// of the whole print hold (PagesToLines). A print of the selected text takes
// the lines from the selection's first to its last, its pages labelled
// "Selected Text: Page 1", "Selected Text: Page 2", ...
//
// The page label goes at the end of the first heading line: the line loses
// trailing blanks until the line and the label together fit in TextCols
// characters (a report's first heading line is padded to TextCols - 8
// characters after the margin, which leaves room for the label); a line with
// no trailing blank left keeps its length.
//
// A report (a file that began with the viewer header) shows its heading as
// its first lines, and a report appended to an earlier one repeats it: a
// body line that contains the first heading line is not printed, nor are
// the four lines after it (the rest of the heading and its empty line). The
// lines left out still count toward their page, so pages keep their lines
// whatever is left out. A file without the header is printed whole: its
// first four lines head every page and its text repeats nothing, so none of
// its lines is taken for a heading.
//
// A line wider than the printable width loses characters from its end until
// it fits (FitLength says how many fit).
//
// Text is UTF-16, as the viewer holds it; widths count UTF-16 units, which
// are characters for every text the program writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct PageSetup {
  std::array<std::u16string, 4> Heading;
  std::u16string Label = u"Page";        // the page number follows after a blank
  bool SkipRepeatedHeading = false;       // a report: leave out the heading where the text repeats it
  std::int64_t FirstLine = 1, LastLine = 0;  // the text's lines to print, 1-based, inclusive
  int FirstPage = 1;                      // the number of the first page printed
  int BodyLines = 1;                      // text lines per page, at least 1
  int MargRows = 2;
  int TextCols = 90;
};

struct PrintedPage {
  int Number = 0;
  std::vector<std::u16string> Lines;  // every line of the page, from its top
};

// Where the next page begins.
struct PageCursor {
  std::int64_t NextLine = 1;
  int Number = 1;
  int SkipLeft = 0;  // lines of a repeated heading still to leave out
};

// The text's line n (1-based).
using LineSource = std::function<std::u16string(std::int64_t n)>;
// How many characters from the start of a line fit the printable width.
using FitLength = std::function<std::size_t(std::u16string_view line)>;

// Text lines per page for a page of page_lines lines; at least 1, so that a
// font too large for the page still prints every line (one a page).
int BodyLinesPerPage(int page_lines, int marg_rows);

// The number of pages offered for a text of line_count lines.
int PageCount(std::int64_t line_count, int body_lines);

// The lines that pages from..to (1-based) hold, the last no further than
// line_count.
struct LineRange {
  std::int64_t First = 1, Last = 0;
};
LineRange PagesToLines(int from, int to, int body_lines, std::int64_t line_count);

// The first heading line with the label and page number at its end.
std::u16string HeadingWithPageLabel(std::u16string_view heading, std::u16string_view label, int page,
                                    int text_cols);

PageCursor StartPages(const PageSetup& setup);

// Lays out the page that begins at cursor and moves cursor past it; false
// (page untouched) when every line of the setup is printed.
bool NextPrintedPage(const PageSetup& setup, PageCursor& cursor, const LineSource& line_of,
                     const FitLength& fit_length, PrintedPage& page);

}  // namespace tlx
