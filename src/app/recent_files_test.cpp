/*
 * Checks the recent-file list through its two functions: each test fills an Options directly, runs
 * ManageRecentFiles or RebuildRecentFileItems, and compares every RecentFiles entry, or the
 * returned captions and visibility, with the expected ones. Several cases turn on the clamped
 * capacity: entries beyond NumRecentFiles are neither searched nor shifted on open, but the
 * rebuild clears them.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace tlx {
namespace {

// All kMaxRecentFiles entries as a vector, so a comparison also covers the entries past the ones a
// case lists.
std::vector<std::string> Entries(const Options& o) { return {o.RecentFiles.begin(), o.RecentFiles.end()}; }

TEST(RecentFiles, ManageMovesTheOpenedProjectToTheTop) {
  struct Case {
    const char* name;
    int capacity;
    std::vector<std::string> before;
    std::string opened;
    std::vector<std::string> after;
  };
  // With capacity 4 and five entries, E lies beyond capacity and keeps its place while D, the last
  // in use, drops out; with capacity 2, C at index 2 is not searched, so it is added again and the
  // shift copies A over B.
  const Case cases[] = {
      {"already first", 4, {"/p/A.vbp", "/p/B.vbp", "/p/C.vbp"}, "/p/A.vbp", {"/p/A.vbp", "/p/B.vbp", "/p/C.vbp"}},
      {"third moves up, nothing drops", 4, {"/p/A.vbp", "/p/B.vbp", "/p/C.vbp", "/p/D.vbp"}, "/p/C.vbp",
       {"/p/C.vbp", "/p/A.vbp", "/p/B.vbp", "/p/D.vbp"}},
      {"full list drops the last in use", 4, {"/p/A.vbp", "/p/B.vbp", "/p/C.vbp", "/p/D.vbp", "/p/E.vbp"},
       "/p/N.vbp", {"/p/N.vbp", "/p/A.vbp", "/p/B.vbp", "/p/C.vbp", "/p/E.vbp"}},
      {"letter case counts as the same file", 4, {"/p/A.vbp", "/p/B.vbp"}, "/P/b.VBP", {"/P/b.VBP", "/p/A.vbp"}},
      {"a match beyond the capacity is new", 2, {"/p/A.vbp", "/p/B.vbp", "/p/C.vbp"}, "/p/C.vbp",
       {"/p/C.vbp", "/p/A.vbp", "/p/C.vbp"}},
      {"capacity 0 keeps the path in the first entry", 0, {"/p/A.vbp", "/p/B.vbp"}, "/p/N.vbp",
       {"/p/N.vbp", "/p/B.vbp"}},
      {"capacity 1", 1, {"/p/A.vbp", "/p/B.vbp"}, "/p/N.vbp", {"/p/N.vbp", "/p/B.vbp"}},
      {"capacity 10, empty list", 10, {}, "/p/N.vbp", {"/p/N.vbp"}},
  };
  for (const Case& c : cases) {
    Options o;
    o.NumRecentFiles = c.capacity;
    for (std::size_t i = 0; i < c.before.size(); ++i) o.RecentFiles[i] = c.before[i];
    ManageRecentFiles(o, c.opened);
    std::vector<std::string> expected = c.after;
    // Padding with empty strings means every entry a case does not list must come out empty.
    expected.resize(kMaxRecentFiles);
    EXPECT_EQ(Entries(o), expected) << c.name;
  }
}

TEST(RecentFiles, RebuildShowsEntriesInUseAndClearsTheRest) {
  Options o;
  o.NumRecentFiles = 4;
  o.GeneralShowPaths = 0;
  for (int i = 0; i < 6; ++i) o.RecentFiles[i] = "/home/me/P" + std::to_string(i + 1) + ".vbp";
  // Entry 2 is empty but within capacity, and entry 1 holds an ampersand, which its caption should
  // show doubled.
  o.RecentFiles[2].clear();
  o.RecentFiles[1] = "/home/me/R&D.vbp";
  RecentFileItems items = RebuildRecentFileItems(o);
  EXPECT_EQ(items[0].Caption, "&1 P1.vbp");
  EXPECT_TRUE(items[0].Visible);
  EXPECT_EQ(items[1].Caption, "&2 R&&D.vbp");
  EXPECT_FALSE(items[2].Visible);  // an empty entry in use is hidden
  EXPECT_EQ(items[3].Caption, "&4 P4.vbp");
  for (int i = 4; i < kMaxRecentFiles; ++i) {
    EXPECT_FALSE(items[i].Visible) << i;
    EXPECT_EQ(o.RecentFiles[i], "") << i;
  }
  // Entry 3 is within capacity 4, so the rebuild must leave its text untouched while it clears
  // entries 4 and 5.
  EXPECT_EQ(o.RecentFiles[3], "/home/me/P4.vbp");

  // Ten in use, with full paths: the tenth is "1&0".
  o.NumRecentFiles = 10;
  o.GeneralShowPaths = 1;
  for (int i = 0; i < 10; ++i) o.RecentFiles[i] = "/p/" + std::to_string(i + 1) + ".mak";
  items = RebuildRecentFileItems(o);
  EXPECT_EQ(items[8].Caption, "&9 /p/9.mak");
  EXPECT_EQ(items[9].Caption, "1&0 /p/10.mak");
  for (const RecentFileItem& item : items) EXPECT_TRUE(item.Visible);

  // Capacity 0 shows nothing and clears everything.
  o.NumRecentFiles = 0;
  items = RebuildRecentFileItems(o);
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    EXPECT_FALSE(items[i].Visible);
    EXPECT_EQ(o.RecentFiles[i], "");
  }
}

}  // namespace
}  // namespace tlx
