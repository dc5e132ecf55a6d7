// Sorting hand-built name tables for tests the way the sorting step leaves
// them: indexes in the order of the program's binary insertion (ascending
// CompareNoCase, namesakes where the insertion puts them), and SameNameCount
// k - 1 for each record of a group of k namesakes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/collate.h"
#include "text/insertion_order.h"

namespace tlx::test {

template <class Record>
std::vector<std::int32_t> SortedByName(const std::vector<Record>& table) {
  std::vector<std::string_view> names;
  for (const Record& r : table) names.push_back(r.Name);
  return InsertionSortedIndex(names);
}

template <class Record>
std::vector<std::int32_t> SortAndMatch(std::vector<Record>& table) {
  std::vector<std::int32_t> sorted = SortedByName(table);
  for (size_t p = 1; p < sorted.size();) {
    size_t q = p;
    while (q < sorted.size() && EqualsNoCase(table[sorted[q]].Name, table[sorted[p]].Name)) ++q;
    for (size_t r = p; r < q; ++r) table[sorted[r]].SameNameCount = static_cast<std::int32_t>(q - p - 1);
    p = q;
  }
  return sorted;
}

}  // namespace tlx::test
