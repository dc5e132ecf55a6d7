#include "platform/in_order.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tlx {

// Texts made on any number of threads come back in their order, whatever
// time each takes to make, until the caller has had enough.
TEST(MakeInOrderTest, UsesTheTextsInOrder) {
  for (int workers : {0, 1, 3}) {
    std::vector<std::string> used;
    MakeInOrder<std::string>(
        200, workers,
        [&](std::size_t i, int thread, std::string& text) {
          EXPECT_TRUE(thread >= 0 && thread <= workers);
          text = "text " + std::to_string(i);
          text.append((i * 7919) % 5000, '.');  // of many sizes
        },
        [&](std::size_t i, std::string& text) {
          used.push_back(text.substr(0, text.find('.')));
          return i < 150;  // the last 49 are not used
        });
    ASSERT_EQ(used.size(), 151u);
    for (std::size_t i = 0; i < used.size(); ++i) EXPECT_EQ(used[i], "text " + std::to_string(i)) << workers;
  }
  bool called = false;
  MakeInOrder<std::string>(
      0, 1, [&](std::size_t, int, std::string&) { called = true; },
      [&](std::size_t, std::string&) { return called = true; });
  EXPECT_FALSE(called);
}

// An exception from making a text comes out in that text's turn, after
// the texts before it were used; one from using a text stops the rest.
TEST(MakeInOrderTest, ErrorsComeOutInTheirTurn) {
  for (int workers : {0, 2}) {
    std::vector<std::size_t> used;
    EXPECT_THROW(MakeInOrder<std::string>(
                     100, workers,
                     [](std::size_t i, int, std::string& text) {
                       if (i == 40) throw std::runtime_error("damaged");
                       text = std::to_string(i);
                     },
                     [&](std::size_t, std::string& text) { return used.push_back(std::stoul(text)), true; }),
                 std::runtime_error);
    ASSERT_EQ(used.size(), 40u);
    EXPECT_EQ(used.back(), 39u);

    used.clear();
    EXPECT_THROW(MakeInOrder<std::string>(
                     100, workers, [](std::size_t i, int, std::string& text) { text = std::to_string(i); },
                     [&](std::size_t, std::string& text) {
                       used.push_back(std::stoul(text));
                       if (used.size() == 10) throw std::runtime_error("full disk");
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(used.size(), 10u);
  }
}

}  // namespace tlx
