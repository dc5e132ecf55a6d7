#include "reports/printed_pages.h"

#include <gtest/gtest.h>

namespace tlx {

namespace {

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::u16string Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// Lays out every page of setup over lines, fitting at most fit characters
// a line; each page as its lines joined by "|".
std::vector<std::string> Pages(const PageSetup& setup, const std::vector<std::string>& lines,
                               std::size_t fit = 1000) {
  LineSource line_of = [&lines](std::int64_t n) { return Wide(lines.at(static_cast<std::size_t>(n - 1))); };
  FitLength fit_length = [fit](std::u16string_view line) { return std::min(line.size(), fit); };
  std::vector<std::string> pages;
  PageCursor cursor = StartPages(setup);
  PrintedPage page;
  while (NextPrintedPage(setup, cursor, line_of, fit_length, page)) {
    std::string joined;
    for (std::size_t i = 0; i < page.Lines.size(); ++i) joined += (i ? "|" : "") + Narrow(page.Lines[i]);
    pages.push_back(std::to_string(page.Number) + ":" + joined);
  }
  return pages;
}

PageSetup TextSetup(int body_lines, std::int64_t first, std::int64_t last) {
  PageSetup s;
  s.Heading = {u"H1", u"H2", u"H3", u"H4"};
  s.MargRows = 2;
  s.TextCols = 20;
  s.BodyLines = body_lines;
  s.FirstLine = first;
  s.LastLine = last;
  return s;
}

}  // namespace

TEST(PrintedPages, PageArithmetic) {
  // 70 lines a page less two margins of 2 and six heading lines.
  EXPECT_EQ(BodyLinesPerPage(70, 2), 60);
  EXPECT_EQ(BodyLinesPerPage(10, 2), 1);  // a font too large for the page
  EXPECT_EQ(BodyLinesPerPage(0, 0), 1);
  EXPECT_EQ(PageCount(120, 60), 3);  // the count the print dialog offers
  EXPECT_EQ(PageCount(119, 60), 2);
  EXPECT_EQ(PageCount(0, 60), 1);

  struct Case {
    int from, to, body;
    std::int64_t count, first, last;
  };
  const Case cases[] = {
      {1, 1, 60, 200, 1, 60},  {2, 3, 60, 200, 61, 180}, {3, 4, 60, 200, 121, 200},
      {4, 4, 60, 200, 181, 200}, {5, 5, 60, 200, 241, 200},  // past the end: nothing
  };
  for (const Case& c : cases) {
    const LineRange r = PagesToLines(c.from, c.to, c.body, c.count);
    EXPECT_EQ(r.First, c.first) << c.from << ".." << c.to;
    EXPECT_EQ(r.Last, c.last) << c.from << ".." << c.to;
  }
}

TEST(PrintedPages, PageLabel) {
  struct Case {
    const char* heading;
    const char* label;
    int page, cols;
    const char* expected;
  };
  const Case cases[] = {
      // A heading of exactly TextCols characters ending in blanks makes room.
      {"   Analysis        ", "Page", 1, 19, "   Analysis  Page 1"},
      {"   Analysis        ", "Page", 12, 19, "   Analysis Page 12"},
      // Only blanks are taken off; a full line keeps its text.
      {"   Analysis        ", "Page", 123, 10, "   AnalysisPage 123"},
      {"Short", "Page", 3, 90, "ShortPage 3"},
      {"Text   ", "Selected Text: Page", 2, 90, "Text   Selected Text: Page 2"},
      {"", "Page", 1, 90, "Page 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(HeadingWithPageLabel(Wide(c.heading), Wide(c.label), c.page, c.cols)), c.expected)
        << c.heading << "/" << c.page;
  }
}

TEST(PrintedPages, LinesOnEachPage) {
  const std::vector<std::string> text = {"a", "b", "c", "d", "e", "f", "g"};
  struct Case {
    const char* name;
    PageSetup setup;
    std::vector<std::string> pages;
  };
  PageSetup top_margin = TextSetup(4, 1, 7);
  top_margin.MargRows = 3;
  PageSetup selected = TextSetup(2, 3, 5);
  selected.Label = u"Selected Text: Page";
  PageSetup range = TextSetup(3, 4, 6);  // pages 2 to 2
  range.FirstPage = 2;
  const Case cases[] = {
      {"all", TextSetup(3, 1, 7), {"1:|H1Page 1|H2|H3|H4||a|b|c", "2:|H1Page 2|H2|H3|H4||d|e|f", "3:|H1Page 3|H2|H3|H4||g"}},
      {"one page", TextSetup(60, 1, 7), {"1:|H1Page 1|H2|H3|H4||a|b|c|d|e|f|g"}},
      {"top margin", top_margin, {"1:||H1Page 1|H2|H3|H4||a|b|c|d", "2:||H1Page 2|H2|H3|H4||e|f|g"}},
      {"selection", selected, {"1:|H1Selected Text: Page 1|H2|H3|H4||c|d", "2:|H1Selected Text: Page 2|H2|H3|H4||e"}},
      {"page range", range, {"2:|H1Page 2|H2|H3|H4||d|e|f"}},
      {"nothing", TextSetup(3, 1, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pages(c.setup, text), c.pages);
  }
}

TEST(PrintedPages, LongLinesAreCut) {
  const PageSetup setup = TextSetup(5, 1, 2);
  EXPECT_EQ(Pages(setup, {"0123456789", "abc"}, 4), std::vector<std::string>{"1:|H1Page 1|H2|H3|H4||0123|abc"});
}

TEST(PrintedPages, RepeatedHeadingsOfAReport) {
  // A report shows its heading first; an appended run repeats it.
  const std::vector<std::string> report = {
      "   Analysis   ", "   Project", "   Mode", "   ====", "", "   x1", "   x2",
      "   Analysis   ", "   Project", "   Mode", "   ====", "", "   y1"};
  PageSetup setup = TextSetup(7, 1, 13);
  setup.Heading = {u"   Analysis   ", u"   Project", u"   Mode", u"   ===="};
  setup.SkipRepeatedHeading = true;
  // The left-out lines keep their places in the page's count.
  EXPECT_EQ(Pages(setup, report), (std::vector<std::string>{
                                      "1:|   Analysis   Page 1|   Project|   Mode|   ====||   x1|   x2",
                                      "2:|   Analysis   Page 2|   Project|   Mode|   ====||   y1"}));

  // A heading cut by a page end goes on being left out on the next page.
  setup.BodyLines = 9;
  EXPECT_EQ(Pages(setup, report), (std::vector<std::string>{
                                      "1:|   Analysis   Page 1|   Project|   Mode|   ====||   x1|   x2",
                                      "2:|   Analysis   Page 2|   Project|   Mode|   ====||   y1"}));

  // A plain text file is printed whole, even where a line holds its first line.
  PageSetup plain = TextSetup(10, 1, 7);
  plain.Heading = {u"End Sub", u"b", u"c", u"d"};
  EXPECT_EQ(Pages(plain, {"End Sub", "b", "c", "d", "e", "End Sub", "g"}),
            std::vector<std::string>{"1:|End SubPage 1|b|c|d||End Sub|b|c|d|e|End Sub|g"});

  // A blank first heading line is in every line: nothing is left out.
  PageSetup blank = setup;
  blank.Heading = {u"  ", u"b", u"c", u"d"};
  blank.LastLine = 3;
  EXPECT_EQ(Pages(blank, {"  one", "  two", "three"}),
            std::vector<std::string>{"1:|  Page 1|b|c|d||  one|  two|three"});
}

}  // namespace tlx
