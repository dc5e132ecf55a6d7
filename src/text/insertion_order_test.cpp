#include "text/insertion_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/collate.h"

namespace tlx {
namespace {

// The binary insertion done literally: probe, compare with the neighbours,
// move the entries up.
std::vector<std::int32_t> InsertOneByOne(const std::vector<std::string_view>& names) {
  std::vector<std::int32_t> index{0};
  for (std::int32_t v = 1; v < static_cast<std::int32_t>(names.size()); ++v) {
    auto name_at = [&](std::int32_t p) { return names[index[p]]; };
    std::int32_t place = 1, lo = 1, hi = v - 1;
    while (lo <= hi) {
      std::int32_t p = lo + (hi - lo) / 2;
      int c = CompareNoCase(name_at(p), names[v]);
      if (c == 0) {
        place = p + 1;
        break;
      }
      if (c < 0) {
        if (p == v - 1 || CompareNoCase(name_at(p + 1), names[v]) > 0) {
          place = p + 1;
          break;
        }
        lo = p + 1;
      } else {
        if (p == 1 || CompareNoCase(name_at(p - 1), names[v]) < 0) {
          place = p;
          break;
        }
        hi = p - 1;
      }
    }
    index.insert(index.begin() + place, v);
  }
  return index;
}

TEST(InsertionSortedIndex, HandWorkedOrders) {
  struct Case {
    std::vector<std::string_view> names;  // names[0] unused
    std::vector<std::int32_t> sorted;
  };
  const Case cases[] = {
      {{}, {0}},
      {{""}, {0}},
      {{"", "b"}, {0, 1}},
      {{"", "b", "A", "a", "C", "a"}, {0, 2, 3, 5, 1, 4}},
      // Equal names: each goes after the one the search meets first.
      {{"", "x", "X", "x", "X"}, {0, 1, 3, 4, 2}},
      {{"", "a", "a", "a", "a", "a", "A"}, {0, 1, 3, 5, 6, 4, 2}},
      {{"", "c", "a", "b", "B", "b"}, {0, 2, 3, 5, 4, 1}},
      // Latin letters of Windows-1252 fold too: "\xC9" is É, "\xE9" é.
      {{"", "\xC9t\xE9", "\xE9T\xC9", "Zed"}, {0, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InsertOneByOne(c.names), c.sorted);
    EXPECT_EQ(InsertionSortedIndex(c.names), c.sorted);
  }
}

// Random lists with heavy ties: few distinct names, each in several case
// spellings, from one entry to groups of thousands.
TEST(InsertionSortedIndex, SameAsInsertingOneByOne) {
  std::mt19937 random(20261213);
  const std::vector<std::string> stems = {"a", "b", "form_load", "x1", "zz", "\xE9t\xE9"};
  for (int round = 0; round < 600; ++round) {
    std::size_t distinct = 1 + random() % stems.size();
    std::size_t n = round < 590 ? random() % 200 : 2000 + random() % 2000;
    std::vector<std::string> owned{""};
    for (std::size_t k = 0; k < n; ++k) {
      std::string name = stems[random() % distinct];
      for (char& ch : name)
        if (random() % 2) ch = ToUpperCopy(std::string(1, ch))[0];
      owned.push_back(name);
    }
    std::vector<std::string_view> names(owned.begin(), owned.end());
    ASSERT_EQ(InsertionSortedIndex(names), InsertOneByOne(names)) << "round " << round << ", " << n << " names";
  }
}

}  // namespace
}  // namespace tlx
