/*
 * Tests WinePrefix against fake prefixes built in temporary directories. MakeFakePrefix lays out
 * drive_c, dosdevices links and a system.reg. Each test then calls WinePrefix::Find with a prefix
 * path and a home path, and checks the root found, the Windows, system and registry paths, and how
 * drive letters resolve.
 */
#include "platform/wine_prefix.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// A prefix laid out the way wine lays one out.
void MakeFakePrefix(const std::string& root) {
  fs::create_directories(root + "/drive_c/windows/system32");
  fs::create_directories(root + "/dosdevices");
  fs::create_directories(root + "/media/cdrom");
  // Link targets are relative to dosdevices, so "../drive_c" resolves to root/drive_c.
  fs::create_symlink("../drive_c", root + "/dosdevices/c:");
  fs::create_symlink("/", root + "/dosdevices/z:");
  // An upper-case link name; the test expects DriveRoot('d') to find it all the same.
  fs::create_symlink("../media/cdrom", root + "/dosdevices/D:");
  fs::create_symlink("/dev/null", root + "/dosdevices/d::");  // a raw device, not a drive
  fs::create_symlink("../gone", root + "/dosdevices/e:");     // a drive whose directory is missing
  WriteFile(root + "/system.reg", "WINE REGISTRY Version 2\n");
}

}  // namespace

TEST(WinePrefix, LooksUpTheWindowsDirectoriesAndDrives) {
  TempDir tmp;
  std::string root = tmp / "prefix";
  MakeFakePrefix(root);
  // The trailing slash is passed on purpose; Root() is expected to come back without it.
  WinePrefix prefix = WinePrefix::Find({root + "/", ""});
  ASSERT_TRUE(prefix.Found());
  EXPECT_EQ(prefix.Root(), root);
  EXPECT_EQ(prefix.WindowsDir(), root + "/drive_c/windows");
  // Unlike WindowsDir, SystemDir is expected to end in a slash.
  EXPECT_EQ(prefix.SystemDir(), root + "/drive_c/windows/system32/");
  EXPECT_EQ(prefix.RegistryFile(), root + "/system.reg");

  // DriveRoot answers with links resolved, so the expected values start from the canonical root
  // rather than root.
  std::string real_root = fs::canonical(root).string();
  EXPECT_EQ(prefix.DriveRoot('c'), real_root + "/drive_c");
  EXPECT_EQ(prefix.DriveRoot('C'), real_root + "/drive_c");
  EXPECT_EQ(prefix.DriveRoot('d'), real_root + "/media/cdrom");
  EXPECT_EQ(prefix.DriveRoot('Z'), "/");
  EXPECT_EQ(prefix.DriveRoot('e'), "");
  EXPECT_EQ(prefix.DriveRoot('q'), "");
  std::string letters;
  for (const DriveMapping& d : prefix.Drives()) letters += d.Letter;
  // Only c:, D: and z: count, reported upper-case; "d::" and the dangling "e:" are left out.
  EXPECT_EQ(letters, "CDZ");
}

TEST(WinePrefix, WhichPrefixIsFound) {
  TempDir tmp;
  MakeFakePrefix(tmp / "home/.wine");
  MakeFakePrefix(tmp / "other");
  fs::create_directories(tmp / "emptyhome");
  struct Case {
    WineEnvironment env;
    std::string expected_root;  // "" for none
  };
  // A named prefix wins over home. When it is empty, home's .wine is used, and a trailing slash on
  // home changes nothing.
  const Case cases[] = {
      {{tmp / "other", tmp / "home"}, tmp / "other"},
      {{"", tmp / "home"}, tmp / "home/.wine"},
      {{"", tmp / "home/"}, tmp / "home/.wine"},
      {{tmp / "missing", tmp / "home"}, ""},  // a named prefix that is absent is not replaced
      {{"", tmp / "emptyhome"}, ""},
      {{"", ""}, ""},
  };
  for (const Case& c : cases) {
    WinePrefix prefix = WinePrefix::Find(c.env);
    EXPECT_EQ(prefix.Root(), c.expected_root) << c.env.WinePrefix << " | " << c.env.Home;
    EXPECT_EQ(prefix.Found(), !c.expected_root.empty());
  }
}

TEST(WinePrefix, WithoutAPrefixEveryLookUpFindsNothing) {
  // A default-constructed prefix and one whose paths do not exist must answer alike.
  for (const WinePrefix& prefix : {WinePrefix(), WinePrefix::Find({"/nonexistent/prefix", "/nonexistent/home"})}) {
    EXPECT_FALSE(prefix.Found());
    EXPECT_EQ(prefix.WindowsDir(), "");
    EXPECT_EQ(prefix.SystemDir(), "");
    EXPECT_EQ(prefix.RegistryFile(), "");
    EXPECT_EQ(prefix.DriveRoot('C'), "");
    EXPECT_TRUE(prefix.Drives().empty());
  }
}

TEST(WinePrefix, AnUnfinishedPrefixAnswersWhatItHas) {
  TempDir tmp;
  fs::create_directories(tmp / "p/drive_c");  // no windows directory, no dosdevices, no registry
  WinePrefix prefix = WinePrefix::Find({tmp / "p", ""});
  ASSERT_TRUE(prefix.Found());
  EXPECT_EQ(prefix.WindowsDir(), "");
  EXPECT_EQ(prefix.SystemDir(), "");
  EXPECT_EQ(prefix.RegistryFile(), "");
  // Even without dosdevices, drive C resolves to the prefix's drive_c.
  EXPECT_EQ(prefix.DriveRoot('c'), fs::canonical(tmp / "p/drive_c").string());
}

}  // namespace tlx
