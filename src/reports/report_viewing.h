// What the report viewer decides without its window: how the start of a
// report file is read back, and the texts of its caption and status line.
//
// A report begins with the viewer header that the composer writes into a new
// file (report_composer.h), then the four lines of the report heading:
//
//   [TLX Viewer Info]              matched without regard to case
//   0,"Courier New",9              orientation, font name, font size
//      Trimlex Pro Analysis 11-Dec-98 08:15 PM
//      Project: Sample.vbp (/home/me/vb/Sample.vbp)
//      Mode: AutoSelect Standard Mode (Internal References Only)
//      ==========================================...
//
// The viewer shows the text after the two header lines and prints the four
// heading lines at the top of every page. A file without the header (any
// text file) is shown whole and its first four lines are its heading.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlx {

// The values of the header's second line. A value that is missing or not
// of its kind is left at its default (0, "" and 0), and is not applied.
struct ViewerInfo {
  int Orientation = 0;  // 0 portrait, 1 landscape
  std::string FontName;
  double FontSize = 0;
};

// The start of a file as the viewer reads it.
struct ViewerHead {
  bool HasInfo = false;                // the first line is the viewer header
  ViewerInfo Info;
  std::size_t BodyOffset = 0;          // where the text shown begins (after the header lines)
  std::array<std::string, 4> Heading;  // bytes as in the file, without line ends
};

// Reads the header and the heading from the first bytes of a file (a few
// kilobytes are enough: lines are ended by CrLf, Lf or a lone Cr; a line cut
// by the end of start is taken as it is).
ViewerHead ReadViewerHead(std::string_view start);

// The header's values line: list items separated by commas, a text item in
// double quotes ("" inside stands for one quote), numbers with a point.
ViewerInfo ParseViewerInfo(std::string_view line);

// "Line 1,234   of  5,678 ": each number in the "#,0 " form (thousands
// separators and a blank after the number).
std::string ViewerStatusLine(std::int64_t current_line, std::int64_t line_count);

// "Loading <path>: 12,345 bytes" while the file is read (an empty file shows
// no number: ":  bytes").
std::string LoadingStatusLine(const std::string& path, std::int64_t length);

// Four blanks and the quoted search text, then " not found".
std::string NotFoundStatusLine(const std::string& search_text);

// The caption of a viewer showing path: path & " - TLX Viewer".
std::string ViewerCaption(const std::string& path);

// The line asked for by Go to Line: a whole number from 1 to line_count,
// blanks around it allowed; anything else (0, too large, text) is nullopt.
std::optional<std::int64_t> LineNumberAnswer(std::string_view answer, std::int64_t line_count);

}  // namespace tlx
