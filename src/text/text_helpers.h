// The text and token helpers every pass uses to read Visual Basic source:
// comments outside string literals, words and code tokens, delimited tokens,
// statements split at colons, line maps, reference codes.
//
// They are pure functions over byte strings (two of them read a file), hold
// no state and report nothing. Positions are 1-based, as the program's
// numbering of characters in a line is; a position of 0 returned by a
// scanner means "nothing more in this text". Texts are taken as shorter
// than 2 GiB, so positions fit an int.
//
// Source text is bytes in an ANSI code page, mostly Windows-1252. The
// character sets below that decide what is a name are fixed lists of bytes
// (0xC0 to 0xFF are the Latin letters of Windows-1252) and are tested with
// an exact byte comparison through one 256-entry class table. Everything
// that ignores case (Rem, delimiter sets, finding text) uses the program's
// one folding from collate.h.
//
// Results that are pieces of an argument are string_views into it: the
// caller keeps the text alive while it uses them. The token scanners
// (NextWord, NextCodeToken) allocate nothing.
//
// Cost: every helper is linear in the text it looks at. The scanners ignore
// trailing blanks without trimming the text first, so a loop over one line
// stays linear however long the line and its blank tail are. InQuotes asked
// at growing positions of one text should go through a QuoteCounter, which
// counts each character once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tlx {

// ---------------------------------------------------------------------------
// Character sets

namespace text_detail {

template <std::size_t N>
struct CharList {
  char chars[N] = {};
};

constexpr std::size_t PutText(char* out, std::size_t n, const char* text) {
  while (*text) out[n++] = *text++;
  return n;
}
constexpr std::size_t PutDigitsAndLetters(char* out, std::size_t n) {
  for (char c = '0'; c <= '9'; ++c) out[n++] = c;
  for (char c = 'A'; c <= 'Z'; ++c) out[n++] = c;
  for (char c = 'a'; c <= 'z'; ++c) out[n++] = c;
  return n;
}
constexpr std::size_t PutLatinLetters(char* out, std::size_t n) {
  for (int c = 0xC0; c <= 0xFF; ++c) out[n++] = static_cast<char>(c);
  return n;
}

constexpr CharList<128> MakeWordStartChars() {
  CharList<128> list;
  std::size_t n = PutLatinLetters(list.chars, PutDigitsAndLetters(list.chars, 0));
  PutText(list.chars, n, "&.");
  return list;
}
constexpr CharList<129> MakeWordChars() {
  CharList<129> list;
  std::size_t n = PutLatinLetters(list.chars, PutDigitsAndLetters(list.chars, 0));
  PutText(list.chars, n, "_.!");
  return list;
}
constexpr CharList<129> MakeTokenStartChars() {
  CharList<129> list;
  PutLatinLetters(list.chars, PutDigitsAndLetters(list.chars, PutText(list.chars, 0, ".!&")));
  return list;
}
constexpr CharList<128> MakeTokenChars() {
  CharList<128> list;
  std::size_t n = PutDigitsAndLetters(list.chars, PutText(list.chars, 0, "_"));
  PutLatinLetters(list.chars, PutText(list.chars, n, "["));
  return list;
}

inline constexpr CharList<128> WordStartList = MakeWordStartChars();
inline constexpr CharList<129> WordList = MakeWordChars();
inline constexpr CharList<129> TokenStartList = MakeTokenStartChars();
inline constexpr CharList<128> TokenList = MakeTokenChars();

}  // namespace text_detail

// Characters that start a word of NextWord: digits, letters, 0xC0-0xFF, "&.".
inline constexpr std::string_view WordStartChars{text_detail::WordStartList.chars, 128};
// Characters that continue a word: digits, letters, 0xC0-0xFF, "_.!".
inline constexpr std::string_view WordChars{text_detail::WordList.chars, 129};
// Characters that start a code token of NextCodeToken: ".!&", digits, letters, 0xC0-0xFF.
inline constexpr std::string_view TokenStartChars{text_detail::TokenStartList.chars, 129};
// Characters that continue a code token: "_", digits, letters, "[", 0xC0-0xFF.
inline constexpr std::string_view TokenChars{text_detail::TokenList.chars, 128};
// The type suffixes in the order of their data type codes 1 to 6.
inline constexpr std::string_view TypeSuffixChars = "%&@!#$";

// One bit per set in the class of every byte.
enum CharClassBit : std::uint8_t {
  CharWordStart = 1,
  CharWord = 2,
  CharTokenStart = 4,
  CharToken = 8,
  CharTypeSuffix = 16,
  CharDigit = 32,
};

namespace text_detail {
constexpr std::array<std::uint8_t, 256> MakeCharClasses() {
  std::array<std::uint8_t, 256> classes{};
  auto mark = [&classes](std::string_view set, std::uint8_t bit) {
    for (char c : set) classes[static_cast<unsigned char>(c)] |= bit;
  };
  mark(WordStartChars, CharWordStart);
  mark(WordChars, CharWord);
  mark(TokenStartChars, CharTokenStart);
  mark(TokenChars, CharToken);
  mark(TypeSuffixChars, CharTypeSuffix);
  mark("0123456789", CharDigit);
  return classes;
}
}  // namespace text_detail

inline constexpr std::array<std::uint8_t, 256> CharClasses = text_detail::MakeCharClasses();

constexpr bool HasCharClass(char c, CharClassBit bit) {
  return (CharClasses[static_cast<unsigned char>(c)] & bit) != 0;
}
constexpr bool IsWordStartChar(char c) { return HasCharClass(c, CharWordStart); }
constexpr bool IsWordChar(char c) { return HasCharClass(c, CharWord); }
constexpr bool IsTokenStartChar(char c) { return HasCharClass(c, CharTokenStart); }
constexpr bool IsTokenChar(char c) { return HasCharClass(c, CharToken); }
constexpr bool IsTypeSuffixChar(char c) { return HasCharClass(c, CharTypeSuffix); }

// ---------------------------------------------------------------------------
// Where a position stands in a line

// True when the first p - 1 characters hold an odd number of double quotes.
bool InQuotes(int p, std::string_view text);

// InQuotes for many positions of one text: the quotes are counted from the
// last position asked, so asking at growing positions looks at each
// character once. Gives exactly what InQuotes gives.
struct QuoteCounter {
  explicit QuoteCounter(std::string_view text) : text(text) {}
  bool InQuotes(int p);

  std::string_view text;
  std::size_t counted = 0;  // characters counted so far (a prefix of text)
  int quotes = 0;           // double quotes among them
};

// False when the text holds no "#"; else true when the first p - 1
// characters hold an odd number of "#".
bool InDateLiteral(int p, std::string_view text);

// False when the first p - 1 characters hold no "("; else true when their
// parentheses outside double-quoted parts do not balance.
bool InParentheses(int p, std::string_view text);

// ---------------------------------------------------------------------------
// Finding and changing text

// Position of the last occurrence of find, ignoring case; 0 when there is
// none or find is empty.
int FindLast(std::string_view text, std::string_view find);

// Non-overlapping occurrences of find, ignoring case, each search resuming
// after the previous match; 0 when find is empty.
int CountOccurrences(std::string_view text, std::string_view find);

// Searches list[first .. first + count - 1] (cut to the list) for an entry
// equal to find, comparing bytes exactly. count becomes the index of the
// first match, or -1.
void FindInList(std::span<const std::string> list, std::string_view find, int first, int& count);

// Every Tab replaced by n spaces (none when n is 0 or less).
std::string TabsToSpaces(std::string_view text, int n);

// The line up to its comment: the first apostrophe outside a string literal,
// or else the word Rem between spaces (or at the start of the line followed
// by a space). A Rem found in the middle leaves the space before it in the
// result when it is the first candidate, and not when a Rem inside a
// literal came first; a line without a comment comes back whole.
std::string_view StripComment(std::string_view line);

// The name without a final type suffix character.
std::string_view StripTypeSuffix(std::string_view name);

// One leading and then one trailing double quote removed.
std::string Unquote(std::string_view text);

// "|" stands for a line break in texts kept on one line. Direction 0 turns
// every CR LF into "|", direction 1 every "|" into CR LF; any other
// direction returns the text unchanged.
std::string ConvertLineBreaks(std::string_view text, int direction);

// ---------------------------------------------------------------------------
// Tokens and words

// The next run of characters not in delims, from pos on (a pos below 1
// counts as 1). Delimiters are compared ignoring case. pos becomes the
// position of the delimiter that ended the token, or 0 when the token ran to
// the end of the text or no token was left.
std::string_view NextToken(int& pos, std::string_view text, std::string_view delims);

// The next word from pos on: a name, number or dotted name (rs!Name and
// &H1F are single words), or a string literal with its quotes. Trailing
// spaces of the text are ignored; a lone "&" is passed over; an apostrophe
// or the word Rem ends the scan. pos moves past the character that ended
// the word (to it when it is an apostrophe), past a closing quote, or to 0
// when nothing but spaces follows.
std::string_view NextWord(int& pos, std::string_view text);

// All words of the text in order; returns how many. A loop over NextWord
// gives the same words, but only this stays linear on a line full of
// unclosed literals. The first form hands out views into text (so text may
// not be a temporary); the second copies the words.
int SplitWords(std::string_view text, std::vector<std::string_view>& words);
int SplitWords(std::string&& text, std::vector<std::string_view>& words) = delete;
int SplitWords(std::string_view text, std::vector<std::string>& words);

// Follow codes of NextCodeToken: what directly follows a token.
constexpr int FollowNothing = 0;
constexpr int FollowParen = 40;   // "("
constexpr int FollowMember = 46;  // "." or a bang member access "!x"

// The next token of a statement from pos on (a pos below 1 counts as 1): a
// name, keyword, number (1.25, &H1F), member (.Text, !Label1), string
// literal with its quotes, or a single parenthesis. Operators, commas and
// blanks are passed over; a lone "&" or "!" too; an apostrophe or the word
// Rem ends the statement. start becomes the token's position, pos the
// position after it (0 once the rest is blank) and follow the follow code.
// An empty token (start 0, follow 0, pos 0) ends the statement.
std::string_view NextCodeToken(int& pos, int& start, int& follow, std::string_view text);

// Splits a line into its statements at colons outside string literals,
// leaving named arguments (":=") and a colon right after another one alone.
// A trailing comment is cut off first and, unless removeComments is set,
// handed back in comment. The line is trimmed of spaces; the statements are
// the texts between separators, not trimmed. Statements and comment are
// views into line. Returns the number of statements.
int SplitStatements(std::string_view line, std::vector<std::string_view>& statements,
                    std::string_view& comment, bool removeComments);
int SplitStatements(std::string&& line, std::vector<std::string_view>& statements,
                    std::string_view& comment, bool removeComments) = delete;

// ---------------------------------------------------------------------------
// Line maps
//
// A line map describes the physical lines of a piece of source: where each
// starts, how long it is, and where its code (the part before any comment,
// without leading and trailing blanks) lies. A row whose code length is 0 is
// blank or a comment line; a comment line ending in " _" makes the next row
// a comment line too.
//
// Line ends are CR LF, a lone LF or a lone CR, mixed freely; a Ctrl-Z byte
// ends the text. Length never includes the line end; EndLength says how
// many bytes it had (2, 1, or 0 for a last line without one), so the row
// after starts at Start + Length + EndLength and the original bytes can be
// written back exactly.

struct LineRow {
  std::int32_t Start = 0;       // 1-based position of the line's first character
  std::int32_t Length = 0;      // without its line end
  std::int32_t CodeStart = 0;   // after leading spaces and tabs
  std::int32_t CodeLength = 0;  // 0 for blank and comment lines
  std::int32_t EndLength = 0;   // bytes of the line end: 2 CR LF, 1 LF or CR, 0 none
};

struct LineMap {
  std::vector<LineRow> Rows = std::vector<LineRow>(1);  // Rows[1..Count()]; 0 unused

  int Count() const { return static_cast<int>(Rows.size()) - 1; }
  void Clear() { Rows.resize(1); }
};

// The index of the first CR or LF of text at or after from, or text.size()
// when there is none: where the physical line that starts at from ends.
std::size_t LineEndFrom(std::string_view text, std::size_t from);
// The same for a text whose caller knows whether it holds a CR at all
// (has_cr): without one, the line ends at the next LF.
std::size_t LineEndFrom(std::string_view text, std::size_t from, bool has_cr);

// Maps the lines of a buffer, replacing the map's rows; positions are
// 1-based in text. The last tail characters are an incomplete line and get
// no row: mapping stops at the first line that starts within them. Code
// lengths are cut at the comment and lose trailing spaces and tabs.
// Returns the number of rows.
int MapBufferLines(std::string_view text, LineMap& map, int tail);

// Appends to the map the lines of an open file that start from byte
// position `position` up to, not including, byte position `end` (both
// 1-based); a line that starts before end is mapped whole, of any length.
// Code lengths are cut at the comment and lose trailing spaces (not tabs).
// position moves to the start of the first line not mapped; when the file
// ends (its end, a Ctrl-Z byte or a read failure) before `end`, position
// becomes `end`. Returns the number of rows appended.
int MapFileLines(std::FILE* file, std::int32_t& position, std::int32_t end, LineMap& map);

// The count CountFileLines (platform/regular_file.h) makes, over the blocks of a text in turn.
struct LineCounter {
  std::int64_t Lines = 0;  // line ends so far
  unsigned char Last = 0;  // the last byte counted
  bool Any = false;        // a byte was counted
  bool Ended = false;      // a Ctrl-Z was met: the rest is not counted
  // Counts the line ends of the next block.
  void Add(const char* data, std::size_t size);
  // The lines of the text counted so far, a last line without an end included.
  std::int64_t Total() const;
};

// ---------------------------------------------------------------------------
// Reference codes and Def types

// A table index as two bytes, high byte first (n is taken modulo 65536).
std::string IndexCode(int n);

// The inverse of IndexCode: byte 1 * 256 + byte 2; 0 for a text shorter
// than two bytes.
int CodeIndex(std::string_view text);

// Reference-code lists stop growing past this length; an overflow marker of
// three 0 bytes is appended once instead.
constexpr std::size_t RefListLimit = 30720;

// Appends code a to list A and code b to list B, each only when it is not
// already there (its first occurrence does not start on a 3-byte boundary)
// and the list has not passed RefListLimit.
void AddRefCode(std::string_view a, std::string_view b, std::string& listA, std::string& listB);

// Where each 3-byte run of a long reference list first starts, kept beside
// the list so that the presence test of a code need not search the list.
// The index follows appends to its list by itself; a list that was cut
// short is indexed afresh. Lists shorter than a few hundred bytes are
// searched as they are.
class RefListIndex {
 public:
  // Below this length a list is searched as it is.
  static constexpr std::size_t kMinLength = 384;

  // list.find(code) for a code of three bytes.
  std::size_t Find(const std::string& list, std::string_view code);

 private:
  std::size_t synced_ = 0;  // the length of the list as indexed
  std::unordered_map<std::uint32_t, std::uint32_t> first_;
};

// AddRefCode with the presence tests answered by the lists' indexes, where
// given.
void AddRefCode(std::string_view a, std::string_view b, std::string& listA, std::string& listB,
                RefListIndex* indexA, RefListIndex* indexB);

// The Def keywords by data type code 1 to 11 (entry 0 empty).
extern const std::array<std::string_view, 12> DefKeywords;

// The letter ranges per data type code 1 to 11 of a Def type map (27
// bytes: the code of each letter A to Z, then 8 when no Def statement other
// than DefVar covers A-Z). Ranges are like "A-C,F", prefixed with the Def
// keyword and a space when withKeyword is set. Entry 0 stays empty, and all
// do when the map is not 27 bytes long.
void DefTypeRanges(std::string_view map, std::array<std::string, 12>& ranges, bool withKeyword);

}  // namespace tlx
