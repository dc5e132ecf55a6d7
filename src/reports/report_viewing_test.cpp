/*
 * Checks how the viewer reads the start of a file with and without the header, in several letter
 * cases and line ends, and how it parses the header's values line, including odd and missing
 * values. It also checks that a header written by ViewerHeader reads back with its values, the
 * status and caption texts, and the answers Go to Line accepts.
 */
#include "reports/report_viewing.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "reports/report_composer.h"

namespace tlx {

namespace {

// Four heading lines and a blank fifth line, which must not reach the heading.
constexpr const char* kHeading =
    "   Trimlex Pro Analysis 11-Dec-98 08:15 PM\r\n"
    "   Project: Demo.vbp (/src/Demo.vbp)\r\n"
    "   Mode: Standard Mode (Internal References Only)\r\n"
    "   ==========\r\n"
    "\r\n";

}  // namespace

TEST(ReportViewing, ReadsTheStartOfAFile) {
  struct Case {
    const char* name;
    std::string start;
    bool has_info;
    std::size_t body_offset;
    const char* first_heading;
    const char* fourth_heading;
  };
  const std::string header = "[TLX Viewer Info]\r\n0,\"Courier New\",9\r\n";
  const std::string upper = "[TLX VIEWER INFO]\r\n1,\"Lucida Console\",8.5\r\n";
  // Lower case with bare Lf line ends still counts as the header.
  const std::string lower_lf = "[tlx viewer info]\n0,\"Courier New\",9\n";
  // In "header alone" the body starts at the end of the text and the heading stays empty; a line
  // without an end, as in "fewer than four lines", is taken whole.
  const Case cases[] = {
      {"report", header + kHeading, true, header.size(), "   Trimlex Pro Analysis 11-Dec-98 08:15 PM", "   =========="},
      {"upper case header", upper + kHeading, true, upper.size(),
       "   Trimlex Pro Analysis 11-Dec-98 08:15 PM", "   =========="},
      {"lf line ends", lower_lf + "One\nTwo\nThree\nFour\nFive\n", true, lower_lf.size(), "One",
       "Four"},
      {"plain text", "One\r\nTwo\rThree\nFour\r\nFive\r\n", false, 0, "One", "Four"},
      {"fewer than four lines", "Only line", false, 0, "Only line", ""},
      {"header alone", header, true, header.size(), "", ""},
      {"header with blanks is text", " [TLX Viewer Info]\r\nx\r\n", false, 0, " [TLX Viewer Info]", ""},
      {"empty file", "", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewerHead head = ReadViewerHead(c.start);
    EXPECT_EQ(head.HasInfo, c.has_info);
    EXPECT_EQ(head.BodyOffset, c.body_offset);
    EXPECT_EQ(head.Heading[0], c.first_heading);
    EXPECT_EQ(head.Heading[3], c.fourth_heading);
  }
}

TEST(ReportViewing, ReadsTheHeaderValues) {
  struct Case {
    const char* line;
    int orientation;
    const char* font;
    double size;
  };
  // The font size must be a number above 0, so -3 and "big" leave it at 0. A quoted comma or a
  // doubled quote stays part of the name.
  const Case cases[] = {
      {"0,\"Courier New\",9", 0, "Courier New", 9},
      {"1,\"Lucida Console\",8.5", 1, "Lucida Console", 8.5},
      {" 1 , \"Courier New\" , 10 ", 1, "Courier New", 10},
      {"0,\"Say \"\"Hi\"\"\",9", 0, "Say \"Hi\"", 9},
      {"0,\"Courier, New\",9", 0, "Courier, New", 9},
      {"0,Courier New,12", 0, "Courier New", 12},
      // Values that are missing or not numbers are left out.
      {"x,\"Courier New\",big", 0, "Courier New", 0},
      {"0,\"Courier New\"", 0, "Courier New", 0},
      {"0,\"Courier New\",-3", 0, "Courier New", 0},
      {"", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ViewerInfo info = ParseViewerInfo(c.line);
    EXPECT_EQ(info.Orientation, c.orientation);
    EXPECT_EQ(info.FontName, c.font);
    EXPECT_DOUBLE_EQ(info.FontSize, c.size);
  }
}

// The viewer reads back what the composer writes.
TEST(ReportViewing, ReadsTheComposersHeader) {
  Options o;
  o.Orientation = 1;
  // The blanks around the font name do not survive the round trip, because the reader trims the
  // name.
  o.ViewerFont.Name = " Lucida Console ";
  o.ViewerFont.Size = 8.5;
  const std::string header = ViewerHeader(o);
  const ViewerHead head = ReadViewerHead(header + kHeading);
  ASSERT_TRUE(head.HasInfo);
  EXPECT_EQ(head.Info.Orientation, 1);
  EXPECT_EQ(head.Info.FontName, "Lucida Console");
  EXPECT_DOUBLE_EQ(head.Info.FontSize, 8.5);
  EXPECT_EQ(head.BodyOffset, header.size());
}

TEST(ReportViewing, Texts) {
  EXPECT_EQ(ViewerStatusLine(1, 10), "Line 1   of  10 ");
  EXPECT_EQ(ViewerStatusLine(1234, 1234567), "Line 1,234   of  1,234,567 ");
  EXPECT_EQ(LoadingStatusLine("/r/Demo.txt", 104857600), "Loading /r/Demo.txt: 104,857,600 bytes");
  // A length of 0 shows no number, leaving two blanks between the colon and bytes.
  EXPECT_EQ(LoadingStatusLine("/r/Empty.txt", 0), "Loading /r/Empty.txt:  bytes");
  EXPECT_EQ(NotFoundStatusLine("Form1"), "    \"Form1\" not found");
  EXPECT_EQ(ViewerCaption("/r/Demo.txt"), "/r/Demo.txt - TLX Viewer");
}

TEST(ReportViewing, GoToLineAnswers) {
  struct Case {
    const char* answer;
    std::optional<std::int64_t> line;
  };
  // With 250 lines, 0 and 251 are out of range, and the twenty-digit answer is too large for
  // int64.
  const Case cases[] = {
      {"1", 1}, {"250", 250}, {" 7 ", 7}, {"0", std::nullopt}, {"251", std::nullopt}, {"-3", std::nullopt},
      {"", std::nullopt}, {"ten", std::nullopt}, {"12a", std::nullopt}, {"1.5", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(LineNumberAnswer(c.answer, 250), c.line);
  }
}

}  // namespace tlx
