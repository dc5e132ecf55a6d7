// The order of a name list as the program's binary insertion builds it.
//
// Every sorted name index of the program (the name tables' indexes and the
// object-library lists) is built by inserting the entries v = 1, 2, 3, ...
// one by one into an index whose places 1 .. v-1 are sorted already, names
// compared with CompareNoCase. The place is found by a binary search over
// lo = 1 .. hi = v-1 probing p = lo + (hi - lo) / 2 (the first entry goes to
// place 1):
//   - the name at p equals v's: v goes directly after p;
//   - it is smaller: v goes after p when p is the last place or the name at
//     p+1 is greater; else the search goes on with lo = p+1;
//   - it is greater: v goes before p when p is the first place or the name
//     at p-1 is smaller; else the search goes on with hi = p-1.
// Distinct names therefore end up in ascending order, but equal names do
// not keep their table order: v lands directly after whichever of its
// equals the search meets first, so the order within a group of equal names
// depends on the group's place in the index and on how many entries come
// before v.
//
// InsertionSortedIndex gives that exact order in O(n log n) without moving
// anything: with the names ranked once, the group of v's equals stands at
// places a .. a+g-1, where a-1 is the number of earlier names that are
// smaller (a Fenwick tree over the ranks counts them), and the probes of
// the search depend on a, g and v-1 alone. When g = 0 the place is a; else
// the probe sequence is a plain bisection that stops at the first probe
// inside the group. Each v thus gets the place q it is inserted at, and
// the final place of every entry follows from the q's read backwards (the
// last entry keeps its place; each earlier one takes the q-th place not
// taken by a later one).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tlx {

// The indexes 1..n of names in the order the binary insertion above leaves
// them; element 0 is 0. names[0] is not looked at.
std::vector<std::int32_t> InsertionSortedIndex(const std::vector<std::string_view>& names);

}  // namespace tlx
