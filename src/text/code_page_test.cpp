#include "text/code_page.h"

#include <gtest/gtest.h>

namespace tlx {

TEST(CodePage, Cp1252ToUtf8) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain ASCII\r\n", "plain ASCII\r\n"},
      {"\xA7 Sample.vbp", "\xC2\xA7 Sample.vbp"},        // the report's section mark
      {"caf\xE9", "caf\xC3\xA9"},                        // Latin-1 range
      {"\x80 \x93quoted\x94", "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},  // 80-9F
      {"\x81", "\xC2\x81"},                              // undefined: the control character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp1252ToUtf8(c.in), c.out) << c.in;
  // Every byte comes back through the UTF-8 reading and ToCp1252.
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
    char32_t c = 0;
    ASSERT_EQ(Utf8Sequence(utf8, &c), utf8.size()) << b;
    EXPECT_EQ(ToCp1252(c), b);
  }
}

}  // namespace tlx
