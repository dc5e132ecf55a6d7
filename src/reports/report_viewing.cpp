// What the report viewer decides without its window. See report_viewing.h.
#include "reports/report_viewing.h"

#include <charconv>

#include "text/collate.h"
#include "text/number_format.h"
#include "text/numeric.h"

namespace tlx {

namespace {

// It is compared with EqualsNoCase against the whole first line, so any letter case matches, but a
// line with a leading blank is read as text.
constexpr std::string_view kViewerInfoLine = "[TLX Viewer Info]";

// The line that starts at pos, without its line end; pos moves past the end.
std::string_view NextLine(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  const std::size_t end = text.find_first_of("\r\n", start);
  // With no line end left, the rest is the line and pos stops at the end, so later calls give
  // empty lines.
  if (end == std::string_view::npos) {
    pos = text.size();
    return text.substr(start);
  }
  pos = end + 1;
  // A Cr directly followed by Lf ends one line, and a lone Cr or Lf also ends a line. For
  // "One\r\nTwo\rThree" the calls give "One" (pos 5), "Two" (pos 9) and "Three" (pos 14).
  if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return text.substr(start, end - start);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The next item of a list-output line from pos: a quoted text (its quotes
// taken off, "" standing for one quote) or the characters up to the comma.
std::string NextListItem(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  std::string item;
  // A quoted item ends at a single quote, and what follows it up to the comma is skipped, as in
  // "Courier New" , 10. An unclosed quote takes the rest of the line.
  if (pos < line.size() && line[pos] == '"') {
    for (++pos; pos < line.size(); ++pos) {
      if (line[pos] != '"') {
        item += line[pos];
      } else if (pos + 1 < line.size() && line[pos + 1] == '"') {
        item += '"';
        ++pos;
      } else {
        ++pos;
        break;
      }
    }
    while (pos < line.size() && line[pos] != ',') ++pos;
  } else {
    // An unquoted item runs to the comma or the line end and loses the blanks and tabs around it,
    // so 0,Courier New,12 gives "Courier New".
    const std::size_t comma = line.find(',', pos);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    item = std::string(TrimBlanks(line.substr(pos, end - pos)));
    pos = end;
  }
  // Skipping the comma leaves pos at the next item; at the line end pos stays put, so missing
  // items come back empty.
  if (pos < line.size()) ++pos;  // the comma
  return item;
}

bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  double value = 0;
  // The whole text must parse as a double: "12a" and " 1" fail, and from_chars takes no leading
  // plus sign.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

ViewerInfo ParseViewerInfo(std::string_view line) {
  ViewerInfo info;
  std::size_t pos = 0;
  const std::string orientation = NextListItem(line, pos);
  const std::string font = NextListItem(line, pos);
  const std::string size = NextListItem(line, pos);
  if (IsNumber(orientation)) info.Orientation = static_cast<int>(Val(orientation));
  // A quoted name keeps the blanks inside its quotes, so it is trimmed here as well.
  info.FontName = std::string(TrimBlanks(font));
  if (IsNumber(size) && Val(size) > 0) info.FontSize = Val(size);
  return info;
}

ViewerHead ReadViewerHead(std::string_view start) {
  ViewerHead head;
  std::size_t pos = 0;
  if (EqualsNoCase(NextLine(start, pos), kViewerInfoLine)) {
    head.HasInfo = true;
    head.Info = ParseViewerInfo(NextLine(start, pos));
    head.BodyOffset = pos;
  } else {
    // Without the header, BodyOffset stays 0 and the heading starts at the first line.
    pos = 0;
  }
  for (std::string& line : head.Heading) {
    // Once the text is used up, the remaining heading lines stay empty; a final line end adds no
    // empty line.
    if (pos >= start.size()) break;
    line = std::string(NextLine(start, pos));
  }
  return head;
}

std::string ViewerStatusLine(std::int64_t current_line, std::int64_t line_count) {
  return "Line " + FormatThousands(current_line) + "   of  " + FormatThousands(line_count) + " ";
}

std::string LoadingStatusLine(const std::string& path, std::int64_t length) {
  // "#,#" shows nothing for 0.
  return "Loading " + path + ": " + (length != 0 ? FormatThousands(length) : std::string()) + " bytes";
}

std::string NotFoundStatusLine(const std::string& search_text) {
  return "    \"" + search_text + "\" not found";
}

std::string ViewerCaption(const std::string& path) { return path + " - TLX Viewer"; }

std::optional<std::int64_t> LineNumberAnswer(std::string_view answer, std::int64_t line_count) {
  answer = TrimBlanks(answer);
  if (answer.empty()) return std::nullopt;
  std::int64_t line = 0;
  const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), line);
  // A point, trailing text or a value too large for int64 makes from_chars fail or stop early,
  // which gives nullopt.
  if (error != std::errc() || end != answer.data() + answer.size()) return std::nullopt;
  if (line < 1 || line > line_count) return std::nullopt;
  return line;
}

}  // namespace tlx
