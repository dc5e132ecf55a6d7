/*
 * Checks the case folding of names: which bytes fold together, the order CompareNoCase gives, that
 * the separate equality and hash loops agree with that order for every byte pair, and the searches
 * and prefix and suffix tests built on them.
 */
#include "text/collate.h"

#include <gtest/gtest.h>

namespace tlx {

TEST(Collate, FoldsAsciiAndWindows1252Letters) {
  EXPECT_TRUE(EqualsNoCase("TipoA\xC7\xC3O", "tipoa\xE7\xE3o"));  // TipoAÇÃO / tipoação
  // These four pairs are the ones the fold table joins outside its two contiguous letter ranges.
  EXPECT_TRUE(EqualsNoCase("\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"));
  EXPECT_FALSE(EqualsNoCase("\xD7", "\xF7"));  // multiplication and division signs stay apart
  EXPECT_FALSE(EqualsNoCase("abc", "abcd"));
}

TEST(Collate, OrdersLikeLowerCaseBytes) {
  struct Case { const char* a; const char* b; int sign; };
  const Case cases[] = {
      {"abc", "ABD", -1}, {"Zeta", "alpha", 1}, {"a_b", "aB", -1},  // "_" sorts before letters
      {"Ab", "ab", 0},    {"ab", "abc", -1},    {"", "a", -1},
  };
  for (const Case& c : cases) {
    int r = CompareNoCase(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(Collate, EqualityAndHashAgreeWithTheOrderForEveryBytePair) {
  // Equality and hashing have their own loops; the order decides what equal is.
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) {
      // The first bytes differ only in case, so each pair also checks that a case-only difference
      // in an earlier byte is skipped.
      const std::string a = {'n', static_cast<char>(x)}, b = {'N', static_cast<char>(y)};
      const bool equal = CompareNoCase(a, b) == 0;
      ASSERT_EQ(EqualsNoCase(a, b), equal) << x << " vs " << y;
      if (equal) {
        // The hash is checked only for equal names; unequal ones may share a hash.
        ASSERT_EQ(NoCaseHash{}(a), NoCaseHash{}(b)) << x << " vs " << y;
      }
    }
}

TEST(Collate, FindsWithoutCase) {
  EXPECT_EQ(FindNoCase("Private Sub Main", "sub"), 8u);
  // Starting at 1 skips the match at 0, so the next one is found at 3.
  EXPECT_EQ(FindNoCase("abcABC", "abc", 1), 3u);
  EXPECT_EQ(FindNoCase("abc", "abcd"), std::string_view::npos);
  EXPECT_TRUE(StartsWithNoCase("$PROJECT\\x", "$Project"));
  EXPECT_TRUE(EndsWithNoCase("c:\\x\\NUL", "\\nul"));
  EXPECT_EQ(NoCaseHash{}("Form1"), NoCaseHash{}("FORM1"));
}

}  // namespace tlx
