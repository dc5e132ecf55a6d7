#include "text/insertion_order.h"

#include <algorithm>
#include <string>

#include "text/collate.h"

namespace tlx {

namespace {

// Counts over the places 1..n with prefix sums and the search for the place
// at which a prefix sum reaches k.
struct Fenwick {
  std::vector<std::int32_t> tree;  // tree[0] unused
  std::size_t top = 1;             // the highest power of two not above n

  explicit Fenwick(std::size_t n) : tree(n + 1, 0) {
    while (top * 2 <= n) top *= 2;
  }
  void FillOnes() {
    for (std::size_t i = 1; i < tree.size(); ++i) tree[i] = static_cast<std::int32_t>(i & (~i + 1));
  }
  void Add(std::size_t i, std::int32_t delta) {
    for (; i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
  }
  std::int32_t Prefix(std::size_t i) const {
    std::int32_t sum = 0;
    for (; i > 0; i -= i & (~i + 1)) sum += tree[i];
    return sum;
  }
  // The smallest place whose prefix sum is k (k >= 1, not above the total).
  std::size_t Find(std::int32_t k) const {
    std::size_t pos = 0;
    for (std::size_t step = top; step > 0; step >>= 1)
      if (pos + step < tree.size() && tree[pos + step] < k) {
        pos += step;
        k -= tree[pos];
      }
    return pos + 1;
  }
};

// rank[v] (1-based) of each name among the distinct names, equal names
// sharing one rank; the number of distinct names is the largest rank.
//
// The names are compared as their folded copies, byte by byte without sign
// and the shorter first: the order of CompareNoCase, at the cost of a plain
// memory comparison.
std::vector<std::int32_t> RanksOf(const std::vector<std::string_view>& names, std::size_t n) {
  std::size_t bytes = 0;
  for (std::size_t k = 1; k <= n; ++k) bytes += names[k].size();
  std::string folded;
  folded.reserve(bytes);
  std::vector<std::size_t> starts(n + 2, 0);
  for (std::size_t k = 1; k <= n; ++k) {
    starts[k] = folded.size();
    for (const char c : names[k]) folded += static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
  }
  starts[n + 1] = folded.size();
  const std::string_view all(folded);
  auto key = [&](std::int32_t k) { return all.substr(starts[k], starts[k + 1] - starts[k]); };

  std::vector<std::int32_t> order(n);
  for (std::size_t k = 0; k < n; ++k) order[k] = static_cast<std::int32_t>(k + 1);
  std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
  std::vector<std::int32_t> rank(n + 1, 0);
  std::int32_t current = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k == 0 || key(order[k - 1]) != key(order[k])) ++current;
    rank[order[k]] = current;
  }
  return rank;
}

// The place of the first probe of the search over 1..last that falls in the
// group of equals at first .. first+size-1 (size > 0). Outside the group
// the search only narrows: a probe before the group has a smaller or an
// equal name after it, one after the group a greater or an equal one before.
std::int32_t MeetGroup(std::int32_t first, std::int32_t size, std::int32_t last) {
  std::int32_t lo = 1, hi = last, end = first + size - 1;
  for (;;) {
    std::int32_t p = lo + (hi - lo) / 2;
    if (p < first) lo = p + 1;
    else if (p > end) hi = p - 1;
    else return p;
  }
}

}  // namespace

std::vector<std::int32_t> InsertionSortedIndex(const std::vector<std::string_view>& names) {
  std::size_t n = names.empty() ? 0 : names.size() - 1;
  std::vector<std::int32_t> sorted(n + 1, 0);
  if (n == 0) return sorted;

  // The place each entry is inserted at, among those inserted before it.
  std::vector<std::int32_t> rank = RanksOf(names, n);
  std::int32_t ranks = *std::max_element(rank.begin(), rank.end());
  Fenwick placed(static_cast<std::size_t>(ranks));
  std::vector<std::int32_t> equals(static_cast<std::size_t>(ranks) + 1, 0);
  std::vector<std::int32_t> place(n + 1, 0);
  for (std::size_t v = 1; v <= n; ++v) {
    std::int32_t r = rank[v];
    std::int32_t first = placed.Prefix(static_cast<std::size_t>(r - 1)) + 1;
    std::int32_t g = equals[r];
    place[v] = g == 0 ? first : MeetGroup(first, g, static_cast<std::int32_t>(v - 1)) + 1;
    placed.Add(static_cast<std::size_t>(r), 1);
    ++equals[r];
  }

  // Read backwards: each entry takes the place-th of the places the
  // entries after it left free.
  Fenwick free_places(n);
  free_places.FillOnes();
  for (std::size_t v = n; v >= 1; --v) {
    std::size_t at = free_places.Find(place[v]);
    sorted[at] = static_cast<std::int32_t>(v);
    free_places.Add(at, -1);
  }
  return sorted;
}

}  // namespace tlx
