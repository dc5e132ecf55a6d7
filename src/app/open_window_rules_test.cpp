/*
 * Tests the open and save window rules. Each test either builds files, directories and links in a
 * temporary directory or passes plain values, then checks one rule function against a table of
 * cases. The rules cover pattern matching, directory listings, the starting pattern and the answer
 * to OK. They also cover the new-file check, Enter in the name box, drives, directory lines and
 * dialog placement.
 */
#include "app/open_window_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/file_utils.h"
#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Patterns are split at ';' with spaces after it allowed, and each must match the whole name:
// "*.txt" misses "notes.txt.bak", "?" takes exactly one character, "*.*" matches "Makefile", which
// has no dot, and an empty list matches nothing.
TEST(OpenWindowRulesTest, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* patterns;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.mak;*.vbp", "Proj.VBP", true},   {"*.mak; *.vbp", "old.MAK", true},  {"*.mak;*.vbp", "a.vbw", false},
      {"*.*", "Makefile", true},           {"*.txt", "notes.txt.bak", false},   {"ResWords.lst", "reswords.LST", true},
      {"", "a.vbp", false},                {"?.bas", "a.bas", true},            {"?.bas", "ab.bas", false},
  };
  for (const Case& c : cases) {
    // Labels a failing expectation with its patterns and name, so a table row can be told apart.
    SCOPED_TRACE(std::string(c.patterns) + " / " + c.name);
    EXPECT_EQ(MatchesFilePatterns(c.patterns, c.name), c.matches);
  }
}

// Only matching files are listed, sorted without regard to case ("A.VBP" before "b.vbp"). Links to
// directories count as subdirectories. Names starting with '.' and the broken link are left out.
// "sub" is listed because writing "sub/x.vbp" made it.
TEST(OpenWindowRulesTest, ListsSubdirectoriesAndMatchingFilesSorted) {
  test::TempDir dir;
  for (const char* file : {"b.vbp", "A.VBP", "c.mak", "notes.txt", ".hidden.vbp", "sub/x.vbp"})
    test::WriteFile(dir / file, "");
  fs::create_directories(dir / "Beta");
  fs::create_directories(dir / ".git");
  fs::create_symlink(dir / "Beta", dir / "link to beta");
  fs::create_symlink(dir / "gone.vbp", dir / "broken.vbp");
  DirectoryListing listing;
  ASSERT_EQ(ReadDirectoryListing(dir.path(), "*.mak;*.vbp", listing), 0);
  EXPECT_EQ(listing.Subdirs, (Names{"Beta", "link to beta", "sub"}));
  EXPECT_EQ(listing.Files, (Names{"A.VBP", "b.vbp", "c.mak"}));

  // The listing still holds the entries from the call above, so the emptiness check shows that a
  // failed read clears both lists.
  EXPECT_NE(ReadDirectoryListing(dir / "none", "*.*", listing), 0);
  EXPECT_TRUE(listing.Files.empty() && listing.Subdirs.empty());
}

// A proposed name that is already a pattern is kept as it is. A plain name such as "tlx.ini" gives
// way to the filter's first pattern. With neither, the result is "*.*".
TEST(OpenWindowRulesTest, TheFirstPatternComesFromTheNameOrTheFilter) {
  struct Case {
    const char* proposed;
    const char* filter;
    const char* pattern;
  };
  const Case cases[] = {
      {"*.mak;*.vbp", "VB Projects (*.mak; *.vbp)|*.mak; *.vbp", "*.mak;*.vbp"},
      {"", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", "*.txt"},
      {"tlx.ini", "INI Files (*.ini)|*.ini", "*.ini"},
      {"", "", "*.*"},
  };
  for (const Case& c : cases) {
    FileRequest request;
    request.FileName = c.proposed;
    request.Filter = c.filter;
    EXPECT_EQ(InitialPattern(request), c.pattern) << c.filter;
  }
}

class OpenWindowOkTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  void SetUp() override {
    test::WriteFile(dir / "only.vbp", "");
    test::WriteFile(dir / "kept.txt", "keep me");
    fs::create_directories(dir / "sub");
  }
};

// A directory choice answers the directory with a trailing '/' ("/" stays "/"), and no directory
// answers nothing. Otherwise a selected file wins over the typed name. A pattern answers only when
// exactly one file is listed. An empty box answers the only file. A directory's name is refused.
TEST_F(OpenWindowOkTest, AnswersOrStaysOpen) {
  struct Case {
    const char* what;
    bool directory_choice;
    std::string dir, selected, name;
    Names files;
    std::optional<std::string> result;
  };
  const std::string d = dir.path();
  const Case cases[] = {
      {"directory choice", true, d, "only.vbp", "x", {}, d + "/"},
      {"directory choice at the root", true, "/", "", "", {}, "/"},
      {"directory choice, no directory", true, "", "", "", {}, std::nullopt},
      {"selected file", false, d, "only.vbp", "new.txt", {"only.vbp"}, d + "/only.vbp"},
      {"typed existing file", false, d, "", "kept.txt", {}, d + "/kept.txt"},
      {"typed absolute path", false, "/", "", d + "/kept.txt", {}, d + "/kept.txt"},
      {"typed new name", false, d, "", "new report.txt", {}, d + "/new report.txt"},
      {"pattern, one file", false, d, "", "*.vbp", {"only.vbp"}, d + "/only.vbp"},
      {"pattern, two files", false, d, "", "*.*", {"kept.txt", "only.vbp"}, std::nullopt},
      {"empty box, no file", false, d, "", "", {}, std::nullopt},
      {"a directory's name is refused", false, d, "", "sub", {}, std::nullopt},
      {"empty box, one file", false, d, "", "", {"only.vbp"}, d + "/only.vbp"},
      // Never another file than the one typed: a save would go over it.
      {"refused name, one file", false, d, "", "missing/x.txt", {"only.vbp"}, std::nullopt},
      {"refused name, no file", false, d, "", "missing/x.txt", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The view's fields in order: directory choice, current directory, selected file, typed name
    // and listed files.
    OpenWindowView view{c.directory_choice, c.dir, c.selected, c.name, c.files};
    EXPECT_EQ(OpenWindowOkResult(view), c.result);
  }
  // The new name was tried and removed; nothing existing was touched.
  EXPECT_FALSE(fs::exists(dir / "new report.txt"));
  // The typed existing file was answered without being opened for writing, so its contents are
  // unchanged.
  EXPECT_EQ(test::ReadFile(dir / "kept.txt"), "keep me");
}

TEST_F(OpenWindowOkTest, TheNewFileTestNeverGoesThroughALink) {
  fs::create_symlink(dir / "kept.txt", dir / "to kept.txt");
  fs::create_directories(dir / "elsewhere");
  fs::create_symlink(dir / "elsewhere/target.txt", dir / "dangling.txt");
  // A dangling link looks like a new name, but the file it names is not
  // made: the name is refused.
  EXPECT_FALSE(CanCreateNewFile(dir / "dangling.txt"));
  // The link's target was not made, and the link itself is still there.
  EXPECT_FALSE(fs::exists(dir / "elsewhere/target.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
  EXPECT_EQ(OpenWindowOkResult({false, dir.path(), "", "dangling.txt", {}}), std::nullopt);
  // An existing file, through a link or not, is never created over.
  EXPECT_FALSE(CanCreateNewFile(dir / "to kept.txt"));
  EXPECT_FALSE(CanCreateNewFile(dir / "kept.txt"));
  EXPECT_EQ(test::ReadFile(dir / "kept.txt"), "keep me");
  // A fresh name passes the check and is gone again afterwards, so the check leaves no file
  // behind.
  EXPECT_TRUE(CanCreateNewFile(dir / "fresh.txt"));
  EXPECT_FALSE(fs::exists(dir / "fresh.txt"));
}

// A wildcard in the last part applies the pattern in place, or goes to the named directory first.
// An existing file presses OK. A directory, even through ".." or a trailing '/', is gone to in its
// normal form. A missing directory, a new name and empty text give the default action.
TEST(OpenWindowRulesTest, EnterInTheNameBox) {
  test::TempDir dir;
  const std::string d = dir.path();
  test::WriteFile(dir / "a.txt", "");
  fs::create_directories(dir / "sub/deeper");
  using A = NameBoxAction;
  struct Case {
    std::string text;
    NameBoxAction action;
  };
  const Case cases[] = {
      {"*.txt", {A::ApplyPattern, "", "*.txt"}},
      {"a?.bas", {A::ApplyPattern, "", "a?.bas"}},
      {"sub/*.bas", {A::GoToDirectory, d + "/sub", "*.bas"}},
      {d + "/sub/deeper/*.*", {A::GoToDirectory, d + "/sub/deeper", "*.*"}},
      {"/*.txt", {A::GoToDirectory, "/", "*.txt"}},
      {"missing/*.txt", {}},
      {"a.txt", {A::PressOk, "", ""}},
      {d + "/a.txt", {A::PressOk, "", ""}},
      {"sub", {A::GoToDirectory, d + "/sub", ""}},
      {"sub/deeper/..", {A::GoToDirectory, d + "/sub", ""}},
      {"..", {A::GoToDirectory, fs::path(d).parent_path().string(), ""}},
      {d + "/sub/", {A::GoToDirectory, d + "/sub", ""}},
      {"new.txt", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NameBoxEnter(c.text, d), c.action);
  }
}

// The list starts with "/", then one entry per dosdevices link, shown as "name [target]" with the
// target made canonical. A default prefix gives only "/".
TEST(OpenWindowRulesTest, DrivesAreTheRootAndThePrefixsDrives) {
  test::TempDir dir;
  fs::create_directories(dir / "prefix/drive_c/Program Files");
  fs::create_directories(dir / "prefix/dosdevices");
  fs::create_symlink("../drive_c", dir / "prefix/dosdevices/c:");
  fs::create_symlink("/", dir / "prefix/dosdevices/z:");
  const std::string c_root = fs::canonical(dir / "prefix/drive_c").string();
  const std::vector<DriveEntry> drives = DriveEntries(WinePrefix(dir / "prefix"));
  EXPECT_EQ(drives, (std::vector<DriveEntry>{{"/", "/"}, {"c: [" + c_root + "]", c_root}, {"z: [/]", "/"}}));
  // Entries 0 and 2 ("/") also contain this path, yet the c: entry is chosen.
  EXPECT_EQ(DriveIndexOf(drives, c_root + "/Program Files"), 1u);
  EXPECT_EQ(DriveIndexOf(drives, c_root), 1u);
  // Containment goes by whole path parts, so a name that only extends the drive's directory text
  // falls back to the root.
  EXPECT_EQ(DriveIndexOf(drives, c_root + "x"), 0u);  // a sibling of the drive's directory
  EXPECT_EQ(DriveIndexOf(drives, "/usr"), 0u);
  EXPECT_EQ(DriveEntries(WinePrefix()), (std::vector<DriveEntry>{{"/", "/"}}));
}

// Each line holds a name, a full path, a depth and whether it is the current directory.
// Subdirectories sit one level below the current directory. A root other than "/" is shown under
// its full path at depth 0.
TEST(OpenWindowRulesTest, DirectoryLinesRunFromTheRootToTheSubdirectories) {
  using L = DirectoryLine;
  EXPECT_EQ(DirectoryLines("/", "/home/me", {"a", "b"}),
            (std::vector<L>{{"/", "/", 0, false},
                            {"home", "/home", 1, false},
                            {"me", "/home/me", 2, true},
                            {"a", "/home/me/a", 3, false},
                            {"b", "/home/me/b", 3, false}}));
  EXPECT_EQ(DirectoryLines("/w/drive_c", "/w/drive_c", {"vb"}),
            (std::vector<L>{{"/w/drive_c", "/w/drive_c", 0, true}, {"vb", "/w/drive_c/vb", 1, false}}));
  EXPECT_EQ(DirectoryLines("/", "/", {}), (std::vector<L>{{"/", "/", 0, true}}));
}

// The work area is 15360 by 11520 twips and the dialog is 6000 by 4800. Centred (-1, -1) gives
// (15360-6000)/2 = 4680 and (11520-4800)/2 = 3360. Near a caller adds 480: 1000 gives 1480.
// Placement is clamped to 15360-6000 = 9360 and 11520-4800 = 6720, and to no less than 0.
TEST(OpenWindowRulesTest, DialogsOpenCentredOrNearTheirCaller) {
  const TwipsRect work{0, 0, 15360, 11520};
  struct Case {
    int left, top;
    TwipsRect place;
  };
  const Case cases[] = {
      {-1, -1, {4680, 3360, 6000, 4800}},         // centred
      {1000, 2000, {1480, 2480, 6000, 4800}},     // below and right of the caller
      {14000, 10000, {9360, 6720, 6000, 4800}},   // kept inside the work area
      {-3000, -500, {0, 0, 6000, 4800}},
  };
  for (const Case& c : cases) EXPECT_EQ(DialogPlaceNear(c.left, c.top, 6000, 4800, work), c.place) << c.left;
}

}  // namespace

}  // namespace tlx
