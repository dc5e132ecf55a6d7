// Text and token helpers. See text_helpers.h.
#include "text/text_helpers.h"

#include <cstdio>

namespace tlx {

std::string Unquote(std::string_view text) {
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

std::int32_t CountFileLines(const std::string& path) {
  // Line ends are CR LF, a lone LF (files checked out with LF line ends) or a
  // lone CR; a Ctrl-Z byte ends the file.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  char chunk[20480];
  std::int32_t lines = 0;
  unsigned char last = 0;
  bool any = false, ended = false;
  size_t n = 0;
  while (!ended && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = static_cast<unsigned char>(chunk[i]);
      if (c == 0x1A) {
        ended = true;
        break;
      }
      if (c == '\n') {
        if (last != '\r') ++lines;  // CR LF was counted at its CR
      } else if (c == '\r') {
        ++lines;
      }
      last = c;
      any = true;
    }
  }
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return 0;
  if (any && last != '\n' && last != '\r' && last >= 32) ++lines;
  return lines;
}

}  // namespace tlx
