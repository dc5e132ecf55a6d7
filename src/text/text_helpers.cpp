// Text and token helpers. See text_helpers.h.
#include "text/text_helpers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

#include <sys/types.h>

#include "text/collate.h"

namespace tlx {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when text[from..] holds nothing but spaces (or nothing at all).
bool OnlySpacesFrom(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (text[i] != ' ') return false;
  return true;
}

// True when text[from..] holds nothing but spaces and tabs.
bool OnlyBlanksFrom(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (!IsBlank(text[i])) return false;
  return true;
}

std::string_view TrimSpaces(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return text.substr(a, b - a);
}

std::string_view TrimRightSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::size_t CountByte(std::string_view text, std::size_t n, char c) {
  n = std::min(n, text.size());
  return static_cast<std::size_t>(std::count(text.data(), text.data() + n, c));
}

// How far the five-byte window of FindSpacedRem may move on, by the byte
// under its last place: up to that byte's last place among the first four
// of " rem " (Horspool's rule), or past it when it has none there.
constexpr std::array<unsigned char, 256> kSpacedRemShift = [] {
  std::array<unsigned char, 256> shift{};
  for (int c = 0; c < 256; ++c) {
    const int lower = c | 0x20;
    shift[static_cast<std::size_t>(c)] = c == ' ' ? 4 : lower == 'r' ? 3 : lower == 'e' ? 2 : lower == 'm' ? 1 : 5;
  }
  return shift;
}();

// The 0-based position of the first " rem " at or after from, in any case;
// npos when there is none. The bytes that fold to r, e and m are the ASCII
// letters alone, and setting bit 0x20 gives the lower case of those. The
// window skips ahead by its last byte, so most lines are read a fifth.
std::size_t FindSpacedRem(std::string_view line, std::size_t from) {
  auto is = [&](std::size_t i, char lower) { return (line[i] | 0x20) == lower; };
  for (std::size_t i = from; i + 5 <= line.size();) {
    const unsigned char last = static_cast<unsigned char>(line[i + 4]);
    if (last == ' ' && line[i] == ' ' && is(i + 1, 'r') && is(i + 2, 'e') && is(i + 3, 'm')) return i;
    i += kSpacedRemShift[last];
  }
  return npos;
}

// The 1-based position of the first comment candidate of a line: its first
// apostrophe, or else "Rem" found as " rem " in a space followed by the line
// (so a line starting "Rem " gives 1). 0 when there is none.
std::size_t FirstCommentCandidate(std::string_view line, bool& remMode) {
  std::size_t q = line.find('\'');
  remMode = q == npos;
  if (!remMode) return q + 1;
  if (StartsWithNoCase(line, "rem ")) return 1;
  q = FindSpacedRem(line, 0);
  return q == npos ? 0 : q + 2;
}

// Where the string literal opened by the quote at text[open] closes, with a
// doubled quote standing for a quote inside it; npos when it never closes.
//
// A literal that never closes tells that every run of adjacent quotes after
// it has an even length. evenFrom keeps that fact between calls over the
// same text (npos while unknown): a literal opened after it closes within
// the run of quotes that directly follows its opening quote, or never, so
// a scan over a line full of unclosed literals stays linear.
std::size_t ClosingQuote(std::string_view text, std::size_t open, std::size_t& evenFrom) {
  const std::size_t n = text.size();
  if (evenFrom != npos && open + 1 >= evenFrom) {
    std::size_t run = 0;
    while (open + 1 + run < n && text[open + 1 + run] == '"') ++run;
    return run % 2 == 1 ? open + run : npos;
  }
  std::size_t k = open + 1;
  while ((k = text.find('"', k)) != npos) {
    if (k + 1 < n && text[k + 1] == '"') {
      k += 2;
      continue;
    }
    return k;
  }
  evenFrom = open + 1;
  return npos;
}

int ToPos(std::size_t index) { return static_cast<int>(index); }

// NextWord with what an earlier call over the same text learnt about
// unclosed literals.
std::string_view ScanWord(int& pos, std::string_view text, std::size_t& evenFrom) {
  const std::size_t n = text.size();
  std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos) - 1;
  while (i < n) {
    const char c = text[i];
    if (IsWordStartChar(c)) {
      std::size_t j = i + 1;
      int next = -1;
      while (j < n) {
        const char d = text[j];
        if (d == '!') {
          // A bang is part of the word only when a word character follows.
          if (OnlySpacesFrom(text, j + 1)) {
            next = 0;
            break;
          }
          if (!IsWordChar(text[j + 1])) {
            next = ToPos(j + 2);
            break;
          }
        } else if (!IsWordChar(d)) {
          break;
        }
        ++j;
      }
      if (next < 0) {
        if (OnlySpacesFrom(text, j))
          next = 0;
        else if (text[j] == '\'')
          next = ToPos(j + 1);
        else
          next = ToPos(j + 2);
      }
      std::string_view word = text.substr(i, j - i);
      if (word == "&") {
        i = j;
        continue;
      }
      if (EqualsNoCase(word, "rem")) break;
      pos = next;
      return word;
    }
    if (c == '"') {
      std::size_t close = ClosingQuote(text, i, evenFrom);
      if (close == npos) {
        ++i;
        continue;
      }
      pos = OnlySpacesFrom(text, close + 1) ? 0 : ToPos(close + 2);
      return text.substr(i, close - i + 1);
    }
    if (c == '\'') break;
    ++i;
  }
  pos = 0;
  return {};
}

// The position after a token that ends before text[end]: end + 1, or 0 when
// only blanks follow.
int PositionAfter(std::string_view text, std::size_t end) {
  return OnlyBlanksFrom(text, end) ? 0 : ToPos(end + 1);
}

std::string_view EndOfStatement(int& pos, int& start, int& follow) {
  pos = 0;
  start = 0;
  follow = FollowNothing;
  return {};
}

// NextCodeToken with what an earlier call learnt about unclosed literals.
std::string_view ScanCodeToken(int& pos, int& start, int& follow, std::string_view text,
                               std::size_t& evenFrom) {
  const std::size_t n = text.size();
  std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos) - 1;
  while (i < n) {
    const char c = text[i];
    if (IsTokenStartChar(c)) {
      const bool number = HasCharClass(c, CharDigit);
      std::size_t j = i + 1;
      while (j < n && (IsTokenChar(text[j]) ||
                       (number && text[j] == '.' && HasCharClass(text[j - 1], CharDigit))))
        ++j;
      int f = FollowNothing;
      if (j < n) {
        // The character after the token decides, unless it ends the text.
        const char d = text[j];
        if ((d == '(' || d == '.') && !OnlyBlanksFrom(text, j + 1))
          f = d == '(' ? FollowParen : FollowMember;
        else if (d == '!' && j + 1 < n && (text[j + 1] == '[' || IsTokenStartChar(text[j + 1])))
          f = FollowMember;
      }
      std::string_view token = text.substr(i, j - i);
      if (token.size() == 1 && (c == '&' || c == '!')) {
        i = j;
        continue;
      }
      if (EqualsNoCase(token, "rem")) break;
      start = ToPos(i + 1);
      pos = PositionAfter(text, j);
      follow = f;
      return token;
    }
    if (c == '"') {
      std::size_t close = ClosingQuote(text, i, evenFrom);
      if (close == npos) {
        ++i;
        continue;
      }
      int f = FollowNothing;
      if (close + 1 < n) {
        if (text[close + 1] == '(') f = FollowParen;
        if (text[close + 1] == '.') f = FollowMember;
      }
      start = ToPos(i + 1);
      pos = PositionAfter(text, close + 1);
      follow = f;
      return text.substr(i, close - i + 1);
    }
    if (c == '\'') break;
    if (c == '(' || c == ')') {
      start = ToPos(i + 1);
      pos = PositionAfter(text, i + 1);
      follow = FollowNothing;
      return text.substr(i, 1);
    }
    ++i;
  }
  return EndOfStatement(pos, start, follow);
}

}  // namespace

// ---------------------------------------------------------------------------
// Where a position stands in a line

bool InQuotes(int p, std::string_view text) {
  if (p <= 1) return false;
  return CountByte(text, static_cast<std::size_t>(p) - 1, '"') % 2 == 1;
}

bool QuoteCounter::InQuotes(int p) {
  std::size_t want = p <= 1 ? 0 : std::min(static_cast<std::size_t>(p) - 1, text.size());
  while (counted < want) quotes += text[counted++] == '"';
  while (counted > want) quotes -= text[--counted] == '"';
  return quotes % 2 == 1;
}

bool InDateLiteral(int p, std::string_view text) {
  if (text.find('#') == npos || p <= 1) return false;
  return CountByte(text, static_cast<std::size_t>(p) - 1, '#') % 2 == 1;
}

bool InParentheses(int p, std::string_view text) {
  if (p <= 1) return false;
  std::string_view before = text.substr(0, std::min(static_cast<std::size_t>(p) - 1, text.size()));
  if (before.find('(') == npos) return false;
  long depth = 0;
  bool quoted = false;
  for (char c : before) {
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && c == '(')
      ++depth;
    else if (!quoted && c == ')')
      --depth;
  }
  return depth != 0;
}

// ---------------------------------------------------------------------------
// Finding and changing text

int FindLast(std::string_view text, std::string_view find) {
  if (find.empty() || find.size() > text.size()) return 0;
  const unsigned char first = FoldByte(static_cast<unsigned char>(find[0]));
  for (std::size_t i = text.size() - find.size() + 1; i-- > 0;) {
    if (FoldByte(static_cast<unsigned char>(text[i])) != first) continue;
    if (EqualsNoCase(text.substr(i, find.size()), find)) return ToPos(i + 1);
  }
  return 0;
}

int CountOccurrences(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  int count = 0;
  for (std::size_t p = FindNoCase(text, find); p != npos; p = FindNoCase(text, find, p + find.size()))
    ++count;
  return count;
}

void FindInList(std::span<const std::string> list, std::string_view find, int first, int& count) {
  const long last = std::min<long>(static_cast<long>(first) + count - 1, static_cast<long>(list.size()) - 1);
  for (long i = std::max(first, 0); i <= last; ++i) {
    if (list[static_cast<std::size_t>(i)] == find) {
      count = static_cast<int>(i);
      return;
    }
  }
  count = -1;
}

std::string TabsToSpaces(std::string_view text, int n) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      out.append(static_cast<std::size_t>(std::max(n, 0)), ' ');
    else
      out += c;
  }
  return out;
}

std::string_view StripComment(std::string_view line) {
  bool remMode = false;
  std::size_t p = FirstCommentCandidate(line, remMode);
  if (p == 0) return line;
  if (p == 1) return {};
  // A candidate inside a string literal gives way to the next one; the
  // quotes before the candidates are counted once, left to right.
  QuoteCounter quotes(line);
  for (;;) {
    if (!quotes.InQuotes(ToPos(p))) return line.substr(0, p - 1);
    // In Rem mode the line holds no apostrophe, so only the next " rem "
    // (from four characters after this Rem) can be a comment.
    const std::size_t next = remMode ? FindSpacedRem(line, p + 4) : line.find('\'', p);
    if (next == npos) return line;
    p = next + 1;
  }
}

std::string_view StripTypeSuffix(std::string_view name) {
  if (!name.empty() && IsTypeSuffixChar(name.back())) name.remove_suffix(1);
  return name;
}

std::string Unquote(std::string_view text) {
  if (!text.empty() && text.front() == '"') text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return std::string(text);
}

std::string ConvertLineBreaks(std::string_view text, int direction) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (direction == 0 && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '|';
      ++i;
    } else if (direction == 1 && text[i] == '|') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Tokens and words

std::string_view NextToken(int& pos, std::string_view text, std::string_view delims) {
  if (text.empty() || (pos > 0 && static_cast<std::size_t>(pos) > text.size())) {
    pos = 0;
    return {};
  }
  std::uint64_t folded[4] = {};
  for (char d : delims) {
    unsigned char f = FoldByte(static_cast<unsigned char>(d));
    folded[f >> 6] |= std::uint64_t{1} << (f & 63);
  }
  auto isDelim = [&folded](char c) {
    unsigned char f = FoldByte(static_cast<unsigned char>(c));
    return ((folded[f >> 6] >> (f & 63)) & 1) != 0;
  };
  const std::size_t n = text.size();
  std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos) - 1;
  while (i < n && isDelim(text[i])) ++i;
  if (i == n) {
    pos = 0;
    return {};
  }
  std::size_t j = i;
  while (j < n && !isDelim(text[j])) ++j;
  pos = j < n ? ToPos(j + 1) : 0;
  return text.substr(i, j - i);
}

std::string_view NextWord(int& pos, std::string_view text) {
  std::size_t evenFrom = npos;
  return ScanWord(pos, text, evenFrom);
}

int SplitWords(std::string_view text, std::vector<std::string_view>& words) {
  words.clear();
  std::size_t evenFrom = npos;
  int pos = 1;
  while (pos != 0) {
    std::string_view word = ScanWord(pos, text, evenFrom);
    if (!word.empty()) words.push_back(word);
  }
  return static_cast<int>(words.size());
}

int SplitWords(std::string_view text, std::vector<std::string>& words) {
  words.clear();
  std::size_t evenFrom = npos;
  int pos = 1;
  while (pos != 0) {
    std::string_view word = ScanWord(pos, text, evenFrom);
    if (!word.empty()) words.emplace_back(word);
  }
  return static_cast<int>(words.size());
}

std::string_view NextCodeToken(int& pos, int& start, int& follow, std::string_view text) {
  std::size_t evenFrom = npos;
  return ScanCodeToken(pos, start, follow, text, evenFrom);
}

int SplitStatements(std::string_view line, std::vector<std::string_view>& statements,
                    std::string_view& comment, bool removeComments) {
  statements.clear();
  comment = {};
  line = TrimSpaces(line);
  bool remMode = false;
  std::size_t p = FirstCommentCandidate(line, remMode);
  if (p > 0 && !InQuotes(ToPos(p), line)) {
    if (!removeComments) comment = line.substr(p - 1);
    if (p == 1) return 0;
    line = TrimSpaces(line.substr(0, p - 1));
  }
  if (line.empty()) return 0;
  if (line.find(':') == npos) {
    statements.push_back(line);
    return 1;
  }
  auto edge = [](char c) { return c == '\t' || c == ' ' || c == ':'; };
  while (!line.empty() && edge(line.front())) line.remove_prefix(1);
  while (!line.empty() && edge(line.back())) line.remove_suffix(1);
  if (line.empty()) return 0;
  bool quoted = false;
  std::size_t from = 0;
  std::size_t lastSeparator = npos;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ':' && !quoted) {
      const bool namedArgument = i + 1 < line.size() && line[i + 1] == '=';
      const bool doubled = lastSeparator != npos && i == lastSeparator + 1;
      if (namedArgument || doubled) continue;
      statements.push_back(line.substr(from, i - from));
      from = i + 1;
      lastSeparator = i;
    }
  }
  statements.push_back(line.substr(from));
  return static_cast<int>(statements.size());
}

// ---------------------------------------------------------------------------
// Line maps

namespace {

bool EndsWithContinuation(std::string_view code) {
  code = TrimRightSpaces(code);
  return code.size() >= 2 && code.substr(code.size() - 2) == " _";
}

// Fills the code columns of a row from its line (without the line end).
// continued tells that the previous line was a comment ending in " _".
void MapCode(std::string_view line, bool trimTabs, LineRow& row, bool& continued) {
  std::size_t lead = 0;
  while (lead < line.size() && IsBlank(line[lead])) ++lead;
  std::string_view code = line.substr(lead);
  std::size_t length = code.size();
  if (continued || (!code.empty() && code.front() == '\'') || StartsWithNoCase(code, "rem ")) {
    length = 0;
    continued = EndsWithContinuation(code);
  } else {
    std::size_t p = code.find('\'');
    if (p == npos) p = FindNoCase(code, " rem ");
    if (p != npos && !InQuotes(ToPos(p + 1), code)) {
      length = p;
      continued = EndsWithContinuation(code);
    }
  }
  while (length > 0 && (code[length - 1] == ' ' || (trimTabs && code[length - 1] == '\t'))) --length;
  row.CodeStart = row.Start + static_cast<std::int32_t>(lead);
  row.CodeLength = static_cast<std::int32_t>(length);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::size_t LineEndFrom(std::string_view text, std::size_t from) {
  if (from >= text.size()) return text.size();
  // The first LF, then a CR before it (a CR of CR LF, or one alone).
  const char* begin = text.data() + from;
  const void* lf = std::memchr(begin, '\n', text.size() - from);
  const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
  const void* cr = std::memchr(begin, '\r', end - from);
  return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - text.data()) : end;
}

std::size_t LineEndFrom(std::string_view text, std::size_t from, bool has_cr) {
  if (has_cr) return LineEndFrom(text, from);
  if (from >= text.size()) return text.size();
  const void* lf = std::memchr(text.data() + from, '\n', text.size() - from);
  return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
}

int MapBufferLines(std::string_view text, LineMap& map, int tail) {
  map.Clear();
  const std::size_t cut = std::min(static_cast<std::size_t>(std::max(tail, 0)), text.size());
  const std::size_t textEnd = std::min(text.size(), text.find('\x1A'));
  const std::size_t lastStart = std::min(text.size() - cut, textEnd);  // rows start before this
  bool continued = false;
  std::size_t s = 0;
  while (s < lastStart && s < textEnd) {
    const std::size_t e = LineEndFrom(text.substr(0, textEnd), s);
    std::size_t endLength = 0;
    if (e < textEnd) endLength = (text[e] == '\r' && e + 1 < textEnd && text[e + 1] == '\n') ? 2 : 1;
    LineRow row;
    row.Start = static_cast<std::int32_t>(s + 1);
    row.Length = static_cast<std::int32_t>(e - s);
    row.EndLength = static_cast<std::int32_t>(endLength);
    MapCode(text.substr(s, e - s), true, row, continued);
    map.Rows.push_back(row);
    if (endLength == 0) break;
    s = e + endLength;
  }
  return map.Count();
}

int MapFileLines(std::FILE* file, std::int32_t& position, std::int32_t end, LineMap& map) {
  if (position < 1) position = 1;
  if (!file || position >= end) return 0;
  const int before = map.Count();
  if (fseeko(file, static_cast<off_t>(position) - 1, SEEK_SET) != 0) {
    position = end;
    return 0;
  }
  // Bytes read but not yet mapped; buffer[0] is at file position bufferStart.
  constexpr std::size_t kBlock = 16384;
  std::string buffer;
  std::int64_t bufferStart = position;
  bool atEnd = false;
  auto readMore = [&]() {
    if (atEnd) return false;
    const std::size_t old = buffer.size();
    buffer.resize(old + kBlock);
    const std::size_t got = std::fread(buffer.data() + old, 1, kBlock, file);
    buffer.resize(old + got);
    if (got == 0) atEnd = true;
    return got > 0;
  };
  bool continued = false;
  std::int64_t pos = position;
  while (pos < end) {
    std::size_t off = static_cast<std::size_t>(pos - bufferStart);
    if (off >= kBlock) {
      buffer.erase(0, off);
      bufferStart = pos;
      off = 0;
    }
    // Find the line end; a CR at the end of the bytes read waits for the
    // next byte to tell CR LF from a lone CR.
    std::size_t k = off;
    for (;;) {
      while (k < buffer.size() && !IsLineEnd(buffer[k]) && buffer[k] != '\x1A') ++k;
      if (k < buffer.size() && !(buffer[k] == '\r' && k + 1 == buffer.size())) break;
      if (!readMore()) break;
    }
    const bool fileEnds = k == buffer.size() || buffer[k] == '\x1A';
    std::size_t endLength = 0;
    if (!fileEnds) endLength = (buffer[k] == '\r' && k + 1 < buffer.size() && buffer[k + 1] == '\n') ? 2 : 1;
    const std::int64_t next = pos + static_cast<std::int64_t>(k - off + endLength);
    if (next > std::numeric_limits<std::int32_t>::max()) {
      pos = end;
      break;
    }
    if (k > off || !fileEnds) {
      LineRow row;
      row.Start = static_cast<std::int32_t>(pos);
      row.Length = static_cast<std::int32_t>(k - off);
      row.EndLength = static_cast<std::int32_t>(endLength);
      MapCode(std::string_view(buffer).substr(off, k - off), false, row, continued);
      map.Rows.push_back(row);
    }
    if (fileEnds) {
      pos = end;
      break;
    }
    pos = next;
  }
  position = static_cast<std::int32_t>(pos);
  return map.Count() - before;
}

void LineCounter::Add(const char* data, std::size_t n) {
  // Line ends are CR LF, a lone LF (files checked out with LF line ends) or a
  // lone CR; a Ctrl-Z byte ends the file.
  if (Ended) return;
  if (const void* end = std::memchr(data, 0x1A, n)) {
    n = static_cast<std::size_t>(static_cast<const char*>(end) - data);
    Ended = true;
    if (n == 0) return;
  }
  // No branch per byte: CR LF was counted at its CR. The block's count fits
  // a 32-bit counter; the total does not need to.
  unsigned char before = Last;
  std::uint32_t lines = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(data[i]);
    lines += (c == '\r') + (c == '\n' && before != '\r');
    before = c;
  }
  Lines += lines;
  Last = before;
  Any = true;
}

std::int64_t LineCounter::Total() const {
  return Lines + (Any && Last != '\n' && Last != '\r' && Last >= 32 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Reference codes and Def types

std::string IndexCode(int n) {
  return {static_cast<char>((n >> 8) & 0xFF), static_cast<char>(n & 0xFF)};
}

int CodeIndex(std::string_view text) {
  if (text.size() < 2) return 0;
  return static_cast<unsigned char>(text[0]) * 256 + static_cast<unsigned char>(text[1]);
}

namespace {

void AddOnce(std::string_view code, std::string& list, RefListIndex* index = nullptr) {
  static constexpr std::string_view overflow("\0\0\0", 3);
  std::string_view add;
  if (list.size() <= RefListLimit)
    add = code;
  else if (!list.ends_with(overflow))
    add = overflow;
  else
    return;
  // Only the first occurrence is looked at: a code counts as present when
  // it starts on a 3-byte boundary.
  const std::size_t p = index && add.size() == 3 ? index->Find(list, add) : list.find(add);
  if (p != npos && p % 3 == 0) return;
  list += add;
}

std::uint32_t Run3(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 | static_cast<unsigned char>(p[2]);
}

}  // namespace

std::size_t RefListIndex::Find(const std::string& list, std::string_view code) {
  if (list.size() < kMinLength) return list.find(code);
  if (list.size() < synced_) {
    first_.clear();
    synced_ = 0;
  }
  // The runs that start before synced_ - 2 are indexed already.
  for (std::size_t q = synced_ >= 2 ? synced_ - 2 : 0; q + 3 <= list.size(); ++q)
    first_.try_emplace(Run3(list.data() + q), static_cast<std::uint32_t>(q));
  synced_ = list.size();
  const auto it = first_.find(Run3(code.data()));
  return it == first_.end() ? npos : it->second;
}

void AddRefCode(std::string_view a, std::string_view b, std::string& listA, std::string& listB) {
  AddOnce(a, listA);
  AddOnce(b, listB);
}

void AddRefCode(std::string_view a, std::string_view b, std::string& listA, std::string& listB,
                RefListIndex* indexA, RefListIndex* indexB) {
  AddOnce(a, listA, indexA);
  AddOnce(b, listB, indexB);
}

const std::array<std::string_view, 12> DefKeywords = {
    "",       "DefInt",  "DefLng", "DefCur", "DefSng",  "DefDbl",
    "DefStr", "DefDate", "DefVar", "DefObj", "DefBool", "DefByte"};

void DefTypeRanges(std::string_view map, std::array<std::string, 12>& ranges, bool withKeyword) {
  for (std::string& r : ranges) r.clear();
  if (map.size() != 27) return;
  auto codeOf = [&map](int i) { return static_cast<unsigned char>(map[static_cast<std::size_t>(i)]); };
  auto finish = [&](int type) {
    if (withKeyword && !ranges[type].empty()) ranges[type] = std::string(DefKeywords[type]) + " " + ranges[type];
  };
  if (codeOf(26) != 8) {
    const int type = codeOf(0);
    if (type >= 1 && type <= 11) {
      ranges[type] = "A-Z";
      finish(type);
    }
    return;
  }
  for (int type = 1; type <= 11; ++type) {
    std::string& out = ranges[type];
    for (int i = 0; i < 26;) {
      if (codeOf(i) != type) {
        ++i;
        continue;
      }
      int last = i;
      while (last + 1 < 26 && codeOf(last + 1) == type) ++last;
      if (!out.empty()) out += ',';
      out += static_cast<char>('A' + i);
      if (last > i) {
        out += '-';
        out += static_cast<char>('A' + last);
      }
      i = last + 1;
    }
    finish(type);
  }
}

}  // namespace tlx
