#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace tlx {

namespace {

std::string Join(const std::vector<std::string_view>& parts) {
  std::string out;
  for (std::string_view p : parts) {
    if (!out.empty()) out += '|';
    out += p;
  }
  return out;
}

std::string Words(std::string_view text) {
  std::vector<std::string_view> words;
  int n = SplitWords(text, words);
  EXPECT_EQ(n, static_cast<int>(words.size()));
  return Join(words);
}

// Every token of a statement as token@start/follow, separated by spaces.
std::string CodeTokens(std::string_view text) {
  std::string out;
  int pos = 1, start = -1, follow = -1;
  for (int guard = 0; guard < 1000; ++guard) {
    std::string_view token = NextCodeToken(pos, start, follow, text);
    if (token.empty()) {
      EXPECT_EQ(pos, 0);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(follow, 0);
      break;
    }
    if (!out.empty()) out += ' ';
    out += std::string(token) + "@" + std::to_string(start) + "/" + std::to_string(follow);
    if (pos == 0) break;
  }
  return out;
}

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

}  // namespace

TEST(TextHelpers, Unquote) {
  EXPECT_EQ(Unquote("\"Sub Main\""), "Sub Main");
  EXPECT_EQ(Unquote("\"open"), "open");
  EXPECT_EQ(Unquote("plain"), "plain");
  EXPECT_EQ(Unquote("\""), "");
  EXPECT_EQ(Unquote(""), "");
}

// A count past 2^31 lines goes on counting (the blocks before stand for a
// file of more than 2 GiB of line ends), and a CR LF split over two blocks
// is one line end.
TEST(TextHelpers, LineCountsGoPastTwoGiB) {
  LineCounter counter;
  counter.Lines = 0x7FFFFFFF;
  counter.Add("a\r", 2);
  counter.Add("\nb\n\rc", 5);
  EXPECT_EQ(counter.Total(), 0x7FFFFFFFll + 4);
  counter.Add("\x1A" "d\r\n", 4);
  EXPECT_EQ(counter.Total(), 0x7FFFFFFFll + 4);
}

TEST(TextHelpers, CharacterSetsAreTheListedBytes) {
  EXPECT_EQ(WordStartChars.size(), 128u);
  EXPECT_EQ(WordChars.size(), 129u);
  EXPECT_EQ(TokenStartChars.size(), 129u);
  EXPECT_EQ(TokenChars.size(), 128u);
  std::string latin;
  for (int c = 0xC0; c <= 0xFF; ++c) latin += static_cast<char>(c);
  const std::string alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(WordStartChars, alnum + latin + "&.");
  EXPECT_EQ(WordChars, alnum + latin + "_.!");
  EXPECT_EQ(TokenStartChars, ".!&" + alnum + latin);
  EXPECT_EQ(TokenChars, "_" + alnum + "[" + latin);
  EXPECT_EQ(TypeSuffixChars, "%&@!#$");

  // What each set says about the characters that decide what is a name.
  struct Case { int c; bool wordStart, word, tokenStart, token, suffix; };
  const Case cases[] = {
      {'a', true, true, true, true, false},   {'Z', true, true, true, true, false},
      {'7', true, true, true, true, false},   {0xC0, true, true, true, true, false},
      {0xFF, true, true, true, true, false},   {'_', false, true, false, true, false},
      {'.', true, true, true, false, false},  {'!', false, true, true, false, true},
      {'&', true, false, true, false, true},   {'[', false, false, false, true, false},
      {']', false, false, false, false, false}, {'$', false, false, false, false, true},
      {'%', false, false, false, false, true}, {'#', false, false, false, false, true},
      {'@', false, false, false, false, true}, {'"', false, false, false, false, false},
      {' ', false, false, false, false, false}, {0, false, false, false, false, false},
      {0x8A, false, false, false, false, false}, {0xBF, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    const char c = static_cast<char>(k.c);
    EXPECT_EQ(IsWordStartChar(c), k.wordStart) << k.c;
    EXPECT_EQ(IsWordChar(c), k.word) << k.c;
    EXPECT_EQ(IsTokenStartChar(c), k.tokenStart) << k.c;
    EXPECT_EQ(IsTokenChar(c), k.token) << k.c;
    EXPECT_EQ(IsTypeSuffixChar(c), k.suffix) << k.c;
  }
}

TEST(TextHelpers, PositionInQuotesDatesAndParentheses) {
  const std::string doubled = R"(s = "it""s" & x)";  // quotes at 5, 8, 9, 11
  EXPECT_FALSE(InQuotes(5, doubled));
  EXPECT_TRUE(InQuotes(6, doubled));
  EXPECT_FALSE(InQuotes(9, doubled));  // between the doubled quotes the count is even
  EXPECT_TRUE(InQuotes(10, doubled));
  EXPECT_FALSE(InQuotes(12, doubled));
  EXPECT_FALSE(InQuotes(0, doubled));
  EXPECT_FALSE(InQuotes(-3, doubled));
  EXPECT_TRUE(InQuotes(100, "x = \"open"));  // beyond the end: the whole text

  EXPECT_TRUE(InDateLiteral(7, "d = #1/2/99#"));
  EXPECT_FALSE(InDateLiteral(13, "d = #1/2/99#"));
  EXPECT_FALSE(InDateLiteral(3, "x = 1"));
  EXPECT_TRUE(InDateLiteral(4, "x# = 1"));  // a type suffix counts as well

  EXPECT_TRUE(InParentheses(3, "F(a, b)"));
  EXPECT_FALSE(InParentheses(8, "F(a, b)"));
  EXPECT_TRUE(InParentheses(8, "F(a, (b)"));
  EXPECT_FALSE(InParentheses(3, "x = 1"));
  EXPECT_TRUE(InParentheses(8, R"(F("(", a))"));     // the quoted "(" is not counted
  EXPECT_FALSE(InParentheses(11, R"(x = "(" + a)"));  // only a quoted "(": balanced
  EXPECT_TRUE(InParentheses(10, R"(x = "(" ) a)"));   // a ")" alone does not balance
}

TEST(TextHelpers, QuoteCounterAnswersAsInQuotes) {
  const std::string text = R"(a = "x" & "y""z" & 'q" "e)";
  QuoteCounter counter(text);
  // Forward, backward and beyond the end, in any order.
  for (int p : {1, 2, 6, 7, 8, 12, 13, 14, 15, 3, 20, 40, 0, 9, 26, 27, 5}) {
    EXPECT_EQ(counter.InQuotes(p), InQuotes(p, text)) << p;
  }
}

TEST(TextHelpers, FindLastAndCountOccurrencesIgnoreCase) {
  EXPECT_EQ(FindLast("If a Then b Then", "then"), 13);
  EXPECT_EQ(FindLast("aaa", "aa"), 2);
  EXPECT_EQ(FindLast("x\xC0" "B", "\xE0" "b"), 2);
  EXPECT_EQ(FindLast("abc", "x"), 0);
  EXPECT_EQ(FindLast("ab", "abc"), 0);
  EXPECT_EQ(FindLast("abc", ""), 0);

  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
  EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);  // the search resumes after each match
  EXPECT_EQ(CountOccurrences("Ab ab AB", "ab"), 3);
  EXPECT_EQ(CountOccurrences("Dim x, y, z", ","), 2);
  EXPECT_EQ(CountOccurrences("x", ""), 0);
}

TEST(TextHelpers, FindInListSearchesARangeExactly) {
  const std::vector<std::string> list = {"", "alpha", "Beta", "beta", "gamma"};
  struct Case { const char* find; int first, count, result; };
  const Case cases[] = {
      {"beta", 1, 4, 3},  {"Beta", 1, 4, 2},  {"BETA", 1, 4, -1},
      {"alpha", 2, 3, -1}, {"gamma", 1, 3, -1}, {"gamma", 3, 10, 4},
      {"alpha", 1, 0, -1},
  };
  for (const Case& c : cases) {
    int count = c.count;
    FindInList(list, c.find, c.first, count);
    EXPECT_EQ(count, c.result) << c.find << " " << c.first << " " << c.count;
  }
}

TEST(TextHelpers, SmallTextChanges) {
  EXPECT_EQ(TabsToSpaces("\ta\tb", 2), "  a  b");
  EXPECT_EQ(TabsToSpaces("\ta\tb", 1), " a b");
  EXPECT_EQ(TabsToSpaces("\ta\tb", 0), "ab");

  const std::pair<const char*, const char*> suffixes[] = {
      {"Name$", "Name"}, {"x%", "x"}, {"y&", "y"}, {"c@", "c"}, {"s!", "s"}, {"d#", "d"},
      {"Name", "Name"},  {"a$$", "a$"}, {"$", ""},  {"", ""},    {"x_", "x_"}};
  for (auto [in, out] : suffixes) EXPECT_EQ(StripTypeSuffix(in), out) << in;

  EXPECT_EQ(ConvertLineBreaks("a\r\nb\nc\r\n", 0), "a|b\nc|");
  EXPECT_EQ(ConvertLineBreaks("a|b||", 1), "a\r\nb\r\n\r\n");
  EXPECT_EQ(ConvertLineBreaks("a|b\r\n", 2), "a|b\r\n");
}

TEST(TextHelpers, StripCommentFindsTheCommentOutsideLiterals) {
  const std::pair<std::string, std::string> cases[] = {
      {"x = 1 ' note", "x = 1 "},
      {R"(MsgBox "it's" ' note)", R"(MsgBox "it's" )"},
      {R"(s = "a ' b" & "c ' d" ' e)", R"(s = "a ' b" & "c ' d" )"},
      {R"(x = "a" 'it's "quoted")", R"(x = "a" )"},
      {R"(Print "'")", R"(Print "'")"},         // only an apostrophe inside a literal
      {R"(s = "a ' b)", R"(s = "a ' b)"},       // unterminated literal
      {"' comment", ""},
      {"  ' indented", "  "},
      {"Rem whole line", ""},
      {"REM whole line", ""},
      {"x = 1: Rem note", "x = 1: "},             // the space before Rem stays
      {"x = 1 rEM note", "x = 1 "},
      {"x = 1 \xD2" "em note", "x = 1 \xD2" "em note"},  // a Latin letter is no r
      {R"(s = "a rem b" Rem c)", R"(s = "a rem b")"},  // a later Rem is cut with its space
      {"Remark = 1", "Remark = 1"},
      {"x = Rem", "x = Rem"},                     // Rem needs a space after it
      {"x = 1\tRem note", "x = 1\tRem note"},     // and a space before it
      // The search steps over the line by its bytes: r, e, m and blanks
      // next to the Rem that counts.
      {"a  rem  x", "a  "},
      {"xrem rem y", "xrem "},
      {"eem mem rem  rem z", "eem mem "},
      {"x = 1 remrem REM tail", "x = 1 remrem "},
      {"m rr ee mm rem", "m rr ee mm rem"},
      {"", ""},
      {std::string("a\0b ' c", 7), std::string("a\0b ", 4)},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(StripComment(line), expected) << line;
}

TEST(TextHelpers, NextTokenStepsThroughDelimitedTokens) {
  const std::string line = "  Sub Foo(x)";
  const std::string delims = "( \t";
  int pos = 1;
  EXPECT_EQ(NextToken(pos, line, delims), "Sub");
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(NextToken(pos, line, delims), "Foo");
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(NextToken(pos, line, delims), "x)");
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(NextToken(pos, line, delims), "Sub");  // a pos of 0 starts again

  // Delimiters match without regard to case.
  pos = 1;
  EXPECT_EQ(NextToken(pos, "aXbxc", "x"), "a");
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(NextToken(pos, "aXbxc", "x"), "b");
  EXPECT_EQ(NextToken(pos, "aXbxc", "x"), "c");
  EXPECT_EQ(pos, 0);

  pos = 4;
  EXPECT_EQ(NextToken(pos, "a b ", " "), "");  // only delimiters left
  EXPECT_EQ(pos, 0);
  pos = 5;
  EXPECT_EQ(NextToken(pos, "a b", " "), "");  // beyond the end
  EXPECT_EQ(pos, 0);
  pos = 1;
  EXPECT_EQ(NextToken(pos, "", " "), "");
  EXPECT_EQ(pos, 0);
}

TEST(TextHelpers, SplitWordsFindsNamesNumbersAndLiterals) {
  const std::pair<std::string, std::string> cases[] = {
      {"Begin VB.CommandButton cmdOK", "Begin|VB.CommandButton|cmdOK"},
      {R"(Caption = "O'Brien" ' the name)", R"(Caption|"O'Brien")"},
      {"x = rs!Name & rs![Last Name]", "x|rs!Name|rs|Last|Name"},
      {R"(a = b & "say ""hi""" & c)", R"(a|b|"say ""hi"""|c)"},
      {R"(s = "" & "x")", R"(s|""|"x")"},
      {"Const X% = &H1F ' hex", "Const|X|&H1F"},
      {"d = #1/2/99#", "d|1|2|99"},
      {"Dim a(1 To 10) As Integer", "Dim|a|1|To|10|As|Integer"},
      {".Left = 0.5", ".Left|0.5"},
      {"Print 1.5E+10", "Print|1.5E|10"},
      {"If x! Then y = x!", "If|x|Then|y|x"},  // a bang not followed by a name is a suffix
      {"Rem all of it", ""},
      {"x = 1 Rem note", "x|1"},
      {"x = 1 REM", "x|1"},
      {"Remark = 1", "Remark|1"},
      {"TipoA\xE7\xE3o = 1", "TipoA\xE7\xE3o|1"},
      {"Call Foo _", "Call|Foo"},
      {R"(Me.Caption = "unterminated)", "Me.Caption|unterminated"},
      {"a & b", "a|b"},
      {"   ", ""},
      {"", ""},
      {std::string("a\0b", 3), "a|b"},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(Words(text), words) << text;

  std::vector<std::string> owned;
  EXPECT_EQ(SplitWords(std::string("Begin Form frmMain"), owned), 3);
  EXPECT_EQ(owned, (std::vector<std::string>{"Begin", "Form", "frmMain"}));
}

TEST(TextHelpers, NextWordPositions) {
  // pos after each word: past the character that ended it, at an apostrophe
  // that ended it, after a closing quote, or 0 when only spaces follow.
  struct Case { const char* text; int from; const char* word; int pos; };
  const Case cases[] = {
      {"ab+c", 1, "ab", 4},
      {"ab'c", 1, "ab", 3},
      {"ab'c", 3, "", 0},
      {"a  'c", 1, "a", 3},
      {"x = 1   ", 5, "1", 0},
      {"rs!", 1, "rs", 0},
      {"rs!  ", 1, "rs", 0},
      {"a! b", 1, "a", 3},
      {R"("q" x)", 1, R"("q")", 4},
      {"\"q\"  ", 1, "\"q\"", 0},
      {"a b", 0, "a", 3},
      {"a b", 9, "", 0},
  };
  for (const Case& c : cases) {
    int pos = c.from;
    EXPECT_EQ(NextWord(pos, c.text), c.word) << c.text << " from " << c.from;
    EXPECT_EQ(pos, c.pos) << c.text << " from " << c.from;
  }
}

TEST(TextHelpers, NextCodeTokenFindsTokensAndFollowCodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"Text1.Text = Form1!Label1.Caption", "Text1@1/46 .Text@6/0 Form1@14/46 !Label1@19/46 .Caption@26/0"},
      {"x = 1.25 + &H1F & y", "x@1/0 1.25@5/0 &H1F@12/0 y@19/0"},
      {"x = &H10&", "x@1/0 &H10@5/0"},
      {"Print 12.5.3", "Print@1/0 12.5.3@7/0"},
      {"Print 1.5E+10", "Print@1/0 1.5E@7/0 10@12/0"},
      {"x% = y! + z# & w$", "x@1/0 y@6/0 z@11/0 w@16/0"},
      {"a.b.c(1)", "a@1/46 .b@2/46 .c@4/40 (@6/0 1@7/0 )@8/0"},
      {"Foo (x)", "Foo@1/0 (@5/0 x@6/0 )@7/0"},
      {"rs![Last Name] = 1", "rs@1/46 ![Last@3/0 Name@10/0 1@18/0"},
      {"[My Name] = 1", "My@2/0 Name@5/0 1@13/0"},
      {"x = Form1!", "x@1/0 Form1@5/0"},
      {"x = a.", "x@1/0 a@5/0 .@6/0"},
      {"d = #1/2/99#", "d@1/0 1@6/0 2@8/0 99@10/0"},
      {R"(Mid$("abc", 1))", R"(Mid@1/0 (@5/0 "abc"@6/0 1@13/0 )@14/0)"},
      {R"(x = "abc"(1) + "d".Len)", R"(x@1/0 "abc"@5/40 (@10/0 1@11/0 )@12/0 "d"@16/46 .Len@19/0)"},
      {R"(s = "a ""b"" c")", R"(s@1/0 "a ""b"" c"@5/0)"},
      {R"(Caption = "Don't" 'it's)", R"(Caption@1/0 "Don't"@11/0)"},
      {R"(s = "open)", "s@1/0 open@6/0"},
      {"MsgBox \"a\" & b ' comment", "MsgBox@1/0 \"a\"@8/0 b@14/0"},
      {"a = b: Rem tail", "a@1/0 b@5/0"},
      {"rem x", ""},
      {"Remark = 1", "Remark@1/0 1@10/0"},
      {"Obj.Method _", "Obj@1/46 .Method@4/0"},
      {"Print 1 \t \t", "Print@1/0 1@7/0"},
      {"TipoA\xE7\xE3o = 1", "TipoA\xE7\xE3o@1/0 1@12/0"},
      {std::string("a\0b", 3), "a@1/0 b@3/0"},
      {" \t ", ""},
  };
  for (const auto& [text, tokens] : cases) EXPECT_EQ(CodeTokens(text), tokens) << text;
}

TEST(TextHelpers, NextCodeTokenPositions) {
  const std::string text = "Foo(x)  ";
  int pos = 1, start = 0, follow = 0;
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "Foo");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "(");
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "x");
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), ")");
  EXPECT_EQ(pos, 0);  // nothing but blanks after it

  pos = -4;  // counts as 1
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "Foo");
  pos = 7;  // within the trailing blanks
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "");
  EXPECT_EQ(pos, 0);
  pos = 50;
  EXPECT_EQ(NextCodeToken(pos, start, follow, text), "");
  EXPECT_EQ(pos, 0);
}

TEST(TextHelpers, SplitStatementsAtColonsOutsideLiterals) {
  struct Case { std::string line; bool removeComments; int count; std::string statements, comment; };
  const Case cases[] = {
      {"a = 1: b = 2", false, 2, "a = 1| b = 2", ""},
      {"a = 1:b = 2", false, 2, "a = 1|b = 2", ""},
      {"Call F(a:=1)", false, 1, "Call F(a:=1)", ""},
      {"Call F(a:=1): x = 2", false, 2, "Call F(a:=1)| x = 2", ""},
      {R"(MsgBox "a:b": x = 1)", false, 2, R"(MsgBox "a:b"| x = 1)", ""},
      {R"(x = "open: y)", false, 1, R"(x = "open: y)", ""},
      {"  x = 1 ' note: here  ", false, 1, "x = 1", "' note: here"},
      {"x = 1 ' note", true, 1, "x = 1", ""},
      {"' only a comment", false, 0, "", "' only a comment"},
      {"Rem note", false, 0, "", "Rem note"},
      {"x = 1: Rem note", false, 1, "x = 1", "Rem note"},
      // Only the first apostrophe counts: inside a literal it leaves the line whole.
      {R"(MsgBox "it's": x = 1 ' c)", false, 2, R"(MsgBox "it's"| x = 1 ' c)", ""},
      {"Label1:", false, 1, "Label1", ""},
      {": a = 1 :: b = 2 :", false, 2, "a = 1 |: b = 2", ""},
      {"\ta = 1: b", false, 2, "a = 1| b", ""},
      {"If a Then b: c Else d", false, 2, "If a Then b| c Else d", ""},
      {"   ", false, 0, "", ""},
      {" :: ", false, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> statements = {"stale"};
    std::string_view comment = "stale";
    EXPECT_EQ(SplitStatements(c.line, statements, comment, c.removeComments), c.count) << c.line;
    EXPECT_EQ(Join(statements), c.statements) << c.line;
    EXPECT_EQ(comment, c.comment) << c.line;
  }
}

TEST(TextHelpers, RefCodes) {
  EXPECT_EQ(IndexCode(300), Bytes({1, 44}));
  EXPECT_EQ(IndexCode(0), Bytes({0, 0}));
  EXPECT_EQ(IndexCode(65535), Bytes({255, 255}));
  for (int n : {0, 1, 255, 256, 300, 40000, 65535}) EXPECT_EQ(CodeIndex(IndexCode(n)), n) << n;
  EXPECT_EQ(CodeIndex(Bytes({255, 1, 7})), 65281);
  EXPECT_EQ(CodeIndex("a"), 0);
  EXPECT_EQ(CodeIndex(""), 0);

  auto code = [](int kind, int index) { return static_cast<char>(kind) + IndexCode(index); };
  std::string xref, uses;
  AddRefCode(code(10, 1), code(5, 7), xref, uses);
  AddRefCode(code(10, 1), code(5, 7), xref, uses);
  AddRefCode(code(10, 2), code(5, 7), xref, uses);
  EXPECT_EQ(xref, code(10, 1) + code(10, 2));
  EXPECT_EQ(uses, code(5, 7));

  // A code counts as present only where it starts a 3-byte code.
  std::string list = code(5, 10) + code(0, 261);  // bytes 05 00 0A 00 01 05
  AddRefCode(code(10, 1), "", list, uses);
  EXPECT_EQ(list, code(5, 10) + code(0, 261) + code(10, 1));
}

TEST(TextHelpers, RefCodeListsStopAtTheLimitWithOneMarker) {
  auto code = [](int kind, int index) { return static_cast<char>(kind) + IndexCode(index); };
  std::string list, other;
  for (int i = 0; i < 10240; ++i) list += code(5, i);
  ASSERT_EQ(list.size(), RefListLimit);
  AddRefCode(code(10, 1), code(10, 1), list, other);  // at the limit: still added
  EXPECT_EQ(list.size(), RefListLimit + 3);
  AddRefCode(code(10, 2), code(10, 2), list, other);  // past it: the marker instead
  AddRefCode(code(10, 3), code(10, 3), list, other);
  AddRefCode(code(10, 4), code(10, 4), list, other);
  EXPECT_EQ(list.size(), RefListLimit + 6);
  EXPECT_EQ(list.substr(list.size() - 3), Bytes({0, 0, 0}));
  EXPECT_EQ(list.find(Bytes({0, 0, 0})), list.size() - 3);
  EXPECT_EQ(other, code(10, 1) + code(10, 2) + code(10, 3) + code(10, 4));
}

// A list kept with an index grows exactly as one searched in full: codes of
// few kinds and small indexes, so that codes also occur across the borders
// of others; appends by other means, a list cut short, and the limit.
TEST(TextHelpers, IndexedRefCodeListsGrowAsSearchedOnes) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) & 0xFFFF);
  };
  std::string plain, indexed, uses_plain, uses_indexed;
  RefListIndex index;
  for (int i = 0; i < 60000; ++i) {
    const int spread = i < 20000 ? 1024 : 65536;
    const std::string code = static_cast<char>(next() % 4) + IndexCode(next() % spread);
    if (i == 8000) {
      plain.clear();
      indexed.clear();
    } else if (i % 997 == 0) {
      plain += code;
      indexed += code;
    } else {
      AddRefCode(code, code, plain, uses_plain);
      AddRefCode(code, code, indexed, uses_indexed, &index, nullptr);
    }
    if (i % 500 == 0) {
      ASSERT_EQ(plain, indexed) << "after " << i;
    }
  }
  EXPECT_EQ(plain, indexed);
  EXPECT_GT(plain.size(), RefListLimit);
}

TEST(TextHelpers, DefTypeRanges) {
  auto mapOf = [](const std::string& letters, int rest, int last) {
    // letters: "A1B1..." pairs of a letter and a type code digit or letter k-a+10
    std::string map(27, static_cast<char>(rest));
    for (size_t i = 0; i + 1 < letters.size(); i += 2) {
      char t = letters[i + 1];
      map[letters[i] - 'A'] = static_cast<char>(t >= 'a' ? t - 'a' + 10 : t - '0');
    }
    map[26] = static_cast<char>(last);
    return map;
  };
  std::array<std::string, 12> ranges;

  DefTypeRanges(mapOf("A1B1C1F1", 8, 8), ranges, false);
  EXPECT_EQ(ranges[1], "A-C,F");
  EXPECT_EQ(ranges[8], "D-E,G-Z");
  for (int j : {0, 2, 3, 4, 5, 6, 7, 9, 10, 11}) EXPECT_EQ(ranges[j], "") << j;

  DefTypeRanges(mapOf("A1B1C1F1", 8, 8), ranges, true);
  EXPECT_EQ(ranges[1], "DefInt A-C,F");
  EXPECT_EQ(ranges[8], "DefVar D-E,G-Z");
  EXPECT_EQ(ranges[6], "");

  DefTypeRanges(mapOf("X6Z6Mb", 8, 8), ranges, true);
  EXPECT_EQ(ranges[6], "DefStr X,Z");
  EXPECT_EQ(ranges[11], "DefByte M");
  EXPECT_EQ(ranges[8], "DefVar A-L,N-W,Y");

  // A Def statement over A-Z: only the type of A, as A-Z.
  DefTypeRanges(mapOf("A5", 2, 2), ranges, true);
  EXPECT_EQ(ranges[5], "DefDbl A-Z");
  EXPECT_EQ(ranges[2], "");
  DefTypeRanges(mapOf("A5", 2, 2), ranges, false);
  EXPECT_EQ(ranges[5], "A-Z");

  // Codes outside 1 to 11 have no entry; a map of another length gives none.
  DefTypeRanges(mapOf("A0", 9, 8), ranges, false);
  EXPECT_EQ(ranges[9], "B-Z");
  EXPECT_EQ(ranges[0], "");
  DefTypeRanges(std::string(26, '\x08'), ranges, true);
  for (const std::string& r : ranges) EXPECT_EQ(r, "");
}

// ---------------------------------------------------------------------------
// Line maps

namespace {

struct MapLine {
  std::string text;     // the line without its end
  std::string end;      // "\r\n", "\n", "\r" or ""
  int lead;             // leading spaces and tabs
  int codeLength;
};

// The map every line of the table must produce, rows counted from Start 1.
void ExpectRows(const LineMap& map, const std::vector<MapLine>& lines, int firstStart) {
  ASSERT_EQ(map.Count(), static_cast<int>(lines.size()));
  int start = firstStart;
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineRow& row = map.Rows[i + 1];
    const MapLine& line = lines[i];
    EXPECT_EQ(row.Start, start) << "row " << i + 1 << ": " << line.text;
    EXPECT_EQ(row.Length, static_cast<int>(line.text.size())) << "row " << i + 1;
    EXPECT_EQ(row.EndLength, static_cast<int>(line.end.size())) << "row " << i + 1;
    EXPECT_EQ(row.CodeStart, start + line.lead) << "row " << i + 1 << ": " << line.text;
    EXPECT_EQ(row.CodeLength, line.codeLength) << "row " << i + 1 << ": " << line.text;
    start += static_cast<int>(line.text.size() + line.end.size());
  }
}

std::string Joined(const std::vector<MapLine>& lines) {
  std::string text;
  for (const MapLine& l : lines) text += l.text + l.end;
  return text;
}

const std::vector<MapLine>& MixedLines() {
  static const std::vector<MapLine> lines = {
      {"Sub A()", "\r\n", 0, 7},
      {"  x = 1 ' set", "\n", 2, 5},
      {"\t' comment _", "\r", 1, 0},            // a comment continued ...
      {"  continued comment", "\r\n", 2, 0},    // ... onto this line
      {"Rem old", "\n", 0, 0},
      {"rem", "\n", 0, 3},                      // Rem needs a space after it
      {"", "\r\n", 0, 0},
      {"   ", "\n", 3, 0},
      {"  y = \"a'b\" ' c  \t", "\r\n", 2, 13},  // the first apostrophe is quoted: no cut
      {"z = 2 Rem note", "\r\n", 0, 5},
      {"x = 1 ' tail _", "\n", 0, 5},
      {"still comment", "\n", 0, 0},
      {"Call Foo _", "\n", 0, 10},               // code continues: not a comment
      {"  , 2", "\n", 2, 3},
      {"End Sub", "", 0, 7},
  };
  return lines;
}

}  // namespace

TEST(LineMap, LineEndFromFindsTheFirstCrOrLf) {
  struct Case {
    std::string_view text;
    std::size_t from, end;
  };
  const Case cases[] = {
      {"ab\ncd", 0, 2},      {"ab\r\ncd", 0, 2},   {"ab\rcd\n", 0, 2},  // LF, CR LF, a CR alone
      {"abc", 0, 3},         {"", 0, 0},            {"ab\n", 3, 3},      // no line end; from at or past the end
      {"ab\ncd\r\n", 3, 5}, {"\n\r", 0, 0},       {"a\n\r", 2, 2},    // from a later line; line ends first
      {"x\n\ry", 1, 1},      {"xy\r", 9, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineEndFrom(c.text, c.from), c.end) << c.text << " from " << c.from;
    // Told whether the text holds a CR at all, the same ends.
    const bool has_cr = c.text.find('\r') != std::string_view::npos;
    EXPECT_EQ(LineEndFrom(c.text, c.from, has_cr), c.end) << c.text << " from " << c.from;
  }
}

TEST(LineMap, BufferLinesOverMixedLineEnds) {
  const std::string text = Joined(MixedLines());
  LineMap map;
  map.Rows.resize(5);  // whatever was there goes
  EXPECT_EQ(MapBufferLines(text, map, 0), static_cast<int>(MixedLines().size()));
  ExpectRows(map, MixedLines(), 1);

  // The rows give back the bytes exactly.
  std::string again;
  for (int i = 1; i <= map.Count(); ++i)
    again += text.substr(map.Rows[i].Start - 1, map.Rows[i].Length + map.Rows[i].EndLength);
  EXPECT_EQ(again, text);
}

TEST(LineMap, BufferEndsTailAndCtrlZ) {
  struct Case { std::string text; int tail; std::vector<MapLine> rows; };
  const Case cases[] = {
      {"a\r\nbc", 0, {{"a", "\r\n", 0, 1}, {"bc", "", 0, 2}}},
      {"a\r\nbc", 2, {{"a", "\r\n", 0, 1}}},  // the incomplete line is left out
      {"a\r\nbc", 1, {{"a", "\r\n", 0, 1}, {"bc", "", 0, 2}}},
      {"a\r\nb\r\n", 0, {{"a", "\r\n", 0, 1}, {"b", "\r\n", 0, 1}}},
      {"a\n\n", 0, {{"a", "\n", 0, 1}, {"", "\n", 0, 0}}},
      {"a\r\nb\x1A" "c\r\n", 0, {{"a", "\r\n", 0, 1}, {"b", "", 0, 1}}},
      {"a\r\n\x1A", 0, {{"a", "\r\n", 0, 1}}},
      {"' last _", 0, {{"' last _", "", 0, 0}}},
      {"x = 1 _", 0, {{"x = 1 _", "", 0, 7}}},
      {std::string("a\0b\n", 4), 0, {{std::string("a\0b", 3), "\n", 0, 3}}},
      {"", 0, {}},
      {"abc", 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineMap map;
    EXPECT_EQ(MapBufferLines(c.text, map, c.tail), static_cast<int>(c.rows.size()));
    ExpectRows(map, c.rows, 1);
  }
}

TEST(LineMap, FileLinesOverRangesAndLongLines) {
  test::TempDir dir;
  std::vector<MapLine> lines = MixedLines();
  lines.back().end = "\r\n";
  const std::string longLine(5000, 'x');
  lines.push_back({"x = 1\t", "\r\n", 0, 6});  // a trailing tab stays in a file row
  lines[8].codeLength = 16;  // y = "a'b" ' c  <Tab>: only spaces are trimmed here
  lines.push_back({"  s = \"" + longLine + "\"", "\r\n", 2, 5006});
  lines.push_back({"Last", "", 0, 4});
  const std::string text = Joined(lines);
  test::WriteFile(dir / "a.bas", text);

  std::FILE* f = std::fopen((dir / "a.bas").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  LineMap map;
  std::int32_t position = 1;
  EXPECT_EQ(MapFileLines(f, position, static_cast<std::int32_t>(text.size()) + 1, map),
            static_cast<int>(lines.size()));
  ExpectRows(map, lines, 1);
  EXPECT_EQ(position, static_cast<std::int32_t>(text.size()) + 1);

  // A range from the start of row 3 up to within row 5: rows 3 to 5 are
  // appended, the last one whole, and position stops at row 6.
  LineMap part;
  part.Rows.push_back(LineRow{});  // an existing row stays
  position = map.Rows[3].Start;
  EXPECT_EQ(MapFileLines(f, position, map.Rows[5].Start + 2, part), 3);
  EXPECT_EQ(part.Count(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(part.Rows[2 + i].Start, map.Rows[3 + i].Start);
    EXPECT_EQ(part.Rows[2 + i].CodeLength, map.Rows[3 + i].CodeLength);
  }
  EXPECT_EQ(position, map.Rows[6].Start);

  // Nothing to map, or a range past the end of the file.
  position = 10;
  EXPECT_EQ(MapFileLines(f, position, 10, part), 0);
  EXPECT_EQ(position, 10);
  position = static_cast<std::int32_t>(text.size()) + 5;
  EXPECT_EQ(MapFileLines(f, position, position + 100, part), 0);
  EXPECT_EQ(part.Count(), 4);
  std::fclose(f);
}

TEST(LineMap, FileLinesEndAtCtrlZAndAcrossReadBlocks) {
  test::TempDir dir;
  // A CR LF whose CR is the last byte of a read block, then a Ctrl-Z.
  const std::string first(16383, 'a');
  test::WriteFile(dir / "z.bas", first + "\r\nb\r\nc\x1A" "garbage\r\n");
  std::FILE* f = std::fopen((dir / "z.bas").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  LineMap map;
  std::int32_t position = 1;
  EXPECT_EQ(MapFileLines(f, position, 100000, map), 3);
  ExpectRows(map, {{first, "\r\n", 0, 16383}, {"b", "\r\n", 0, 1}, {"c", "", 0, 1}}, 1);
  EXPECT_EQ(position, 100000);
  std::fclose(f);

  LineMap none;
  position = 1;
  EXPECT_EQ(MapFileLines(nullptr, position, 10, none), 0);
}

// ---------------------------------------------------------------------------
// Bad input: megabyte lines go through every loop in one pass.

TEST(TextHelpers, MegabyteLinesTakeLinearLoops) {
  constexpr int kReps = 80000;

  // Tokens: one call per token plus the closing one, however long the blank tail.
  std::string statements;
  for (int i = 0; i < kReps; ++i) statements += "ab = cd + ef: ";
  statements += std::string(500000, ' ');
  int pos = 1, start = 0, follow = 0, calls = 0, tokens = 0, last = 0;
  for (;;) {
    ++calls;
    if (NextCodeToken(pos, start, follow, statements).empty()) break;
    ++tokens;
    ASSERT_GT(start, last);
    last = start;
    if (pos == 0) break;
  }
  EXPECT_EQ(tokens, 3 * kReps);
  EXPECT_LE(calls, tokens + 1);

  std::vector<std::string_view> words;
  EXPECT_EQ(SplitWords(statements, words), 3 * kReps);
  std::vector<std::string_view> pieces;
  std::string_view comment;
  EXPECT_EQ(SplitStatements(statements, pieces, comment, false), kReps);

  // One unterminated quote, then quotes in pairs right after names: every
  // later quote is tried as an opening one.
  std::string quotes = "\"";
  for (int i = 0; i < kReps * 4; ++i) quotes += "x\"\"";
  EXPECT_EQ(SplitWords(quotes, words), kReps * 4);
  pos = 1;
  calls = 0;
  while (pos != 0 && calls <= kReps * 8 + 1) {
    NextCodeToken(pos, start, follow, quotes);
    ++calls;
  }
  EXPECT_EQ(calls, kReps * 8);  // each x and each "" pair

  // Comments: every apostrophe before the real one is inside a literal.
  std::string quoted;
  for (int i = 0; i < kReps; ++i) quoted += "x = \"'\" & ";
  EXPECT_EQ(StripComment(quoted + "' end"), quoted);
  std::string rems;
  for (int i = 0; i < kReps; ++i) rems += "s = \" rem \" & ";
  EXPECT_EQ(StripComment(rems + "x Rem end"), rems + "x");

  QuoteCounter counter(quoted);
  int inside = 0;
  for (size_t i = quoted.find('\''); i != std::string::npos; i = quoted.find('\'', i + 1))
    inside += counter.InQuotes(static_cast<int>(i) + 1);
  EXPECT_EQ(inside, kReps);
  EXPECT_LE(counter.counted, quoted.size());

  // One line of a megabyte.
  LineMap map;
  EXPECT_EQ(MapBufferLines(quoted + "' end\r\n", map, 0), 1);
  EXPECT_EQ(map.Rows[1].CodeLength, static_cast<int>(quoted.size()) + 5);  // no cut: first apostrophe quoted
}

}  // namespace tlx
