#include "platform/win_path.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// A checked-out project whose names differ in case from its project file.
class WinPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(tmp.path()).string();
    for (const char* f : {"Proj/Project.vbp", "Proj/Forms/MAIN.FRM", "Proj/Forms/about.frm", "Proj/modUtil.bas",
                          "Proj/DATA.TXT", "Proj/Data.txt", "Proj/data.txt", "Proj/Res/Icons/App.ICO",
                          "Common/Util.BAS", "Proj/TipoA\xC3\xA7\xC3\xA3o.bas"})
      WriteFile(root + "/" + f, "x");
    fs::create_symlink(".", root + "/Proj/loop");
    fs::create_symlink("b", root + "/Proj/a");
    fs::create_symlink("a", root + "/Proj/b");
    proj = root + "/Proj";
  }

  TempDir tmp;
  std::string root, proj;
};

}  // namespace

TEST_F(WinPathTest, ResolvesEachComponentIgnoringCase) {
  struct Case {
    const char* win_path;
    std::string expected;
  };
  const Case cases[] = {
      {"forms\\main.frm", proj + "/Forms/MAIN.FRM"},
      {"FORMS\\ABOUT.FRM", proj + "/Forms/about.frm"},
      {"MODUTIL.BAS", proj + "/modUtil.bas"},
      {"..\\common\\util.bas", root + "/Common/Util.BAS"},
      {"..\\PROJ\\..\\Common\\UTIL.bas", root + "/Common/Util.BAS"},
      {".\\Forms\\\\.\\Main.frm", proj + "/Forms/MAIN.FRM"},
      {"res\\icons\\app.ico", proj + "/Res/Icons/App.ICO"},
      {"Forms/Main.frm", proj + "/Forms/MAIN.FRM"},
      {"Forms\\", proj + "/Forms/"},
      // An exact name wins; otherwise the first in byte order.
      {"data.txt", proj + "/data.txt"},
      {"Data.txt", proj + "/Data.txt"},
      {"data.TXT", proj + "/DATA.TXT"},
      // Windows-1252 names find their UTF-8 files.
      {"TipoA\xE7\xE3o.bas", proj + "/TipoA\xC3\xA7\xC3\xA3o.bas"},
      {"TIPOA\xC7\xC3O.BAS", proj + "/TipoA\xC3\xA7\xC3\xA3o.bas"},
      // Missing components are kept as written; ".." climbs out of them.
      {"Forms\\Missing.frm", proj + "/Forms/Missing.frm"},
      {"NoDir\\Sub\\x.bas", proj + "/NoDir/Sub/x.bas"},
      {"NoDir\\..\\forms\\main.frm", proj + "/Forms/MAIN.FRM"},
      {"MAPEDI~3.FRM", proj + "/MAPEDI~3.FRM"},
      // Climbing stops at the root.
      {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..", "/"},
      // Symbolic links are followed a step at a time; cycles end in a missing name.
      {"loop\\LOOP\\Loop\\forms\\main.frm", proj + "/loop/loop/loop/Forms/MAIN.FRM"},
      {"a\\b\\c.txt", proj + "/a/b/c.txt"},
      // A native absolute path and UNC paths are taken as they are.
      {"\\\\server\\share\\x.bas", "//server/share/x.bas"},
  };
  WinPathResolver resolver;
  for (const Case& c : cases) EXPECT_EQ(resolver.Resolve(c.win_path, proj), c.expected) << c.win_path;
  // The base directory may carry a trailing separator.
  EXPECT_EQ(resolver.Resolve("MODUTIL.BAS", proj + "/"), proj + "/modUtil.bas");
  EXPECT_EQ(resolver.Resolve(root + "/common/UTIL.BAS", "/elsewhere"), root + "/Common/Util.BAS");
}

TEST_F(WinPathTest, DriveLettersGoThroughTheWinePrefix) {
  std::string prefix_dir = root + "/wine";
  fs::create_directories(prefix_dir + "/dosdevices");
  WriteFile(prefix_dir + "/drive_c/Windows/System32/COMDLG32.OCX", "x");
  WriteFile(prefix_dir + "/drive_c/VB/Proj2/Main.frm", "x");
  fs::create_symlink("../drive_c", prefix_dir + "/dosdevices/c:");
  fs::create_symlink(proj, prefix_dir + "/dosdevices/p:");
  WinePrefix prefix(prefix_dir);
  std::string c = prefix_dir + "/drive_c";

  struct Case {
    const char* win_path;
    const std::string base;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\SYSTEM32\\comdlg32.ocx", proj, c + "/Windows/System32/COMDLG32.OCX"},
      {"c:\\windows\\system\\THREED.VBX", proj, c + "/Windows/system/THREED.VBX"},
      {"C:VB\\PROJ2\\MAIN.FRM", proj, c + "/VB/Proj2/Main.frm"},
      {"P:\\forms\\main.frm", "/", proj + "/Forms/MAIN.FRM"},
      {"E:\\SHARED\\LIB.BAS", proj, "E:/SHARED/LIB.BAS"},  // a drive the prefix does not map
      // A rooted path starts at the drive holding the base directory.
      {"\\Windows\\System32\\COMDLG32.OCX", c + "/VB/Proj2", c + "/Windows/System32/COMDLG32.OCX"},
      {"\\Forms\\Main.FRM", proj + "/Res", proj + "/Forms/MAIN.FRM"},
  };
  WinPathResolver resolver(prefix);
  for (const Case& c : cases) EXPECT_EQ(resolver.Resolve(c.win_path, c.base), c.expected) << c.win_path;
  EXPECT_EQ(ResolveWinPath("C:\\vb\\proj2\\main.FRM", "", prefix), c + "/VB/Proj2/Main.frm");
}

TEST_F(WinPathTest, NativePathsAreNamedByTheDriveThatHoldsThem) {
  std::string prefix_dir = root + "/wine";
  fs::create_directories(prefix_dir + "/dosdevices");
  fs::create_directories(prefix_dir + "/drive_c/Out");
  fs::create_symlink("../drive_c", prefix_dir + "/dosdevices/c:");
  fs::create_symlink("/", prefix_dir + "/dosdevices/z:");
  WinePrefix prefix(prefix_dir);
  // The deepest drive wins over the root drive.
  EXPECT_EQ(WindowsPathOf(prefix_dir + "/drive_c/Out/App.exe", prefix), "C:\\Out\\App.exe");
  EXPECT_EQ(WindowsPathOf(prefix_dir + "/drive_c", prefix), "C:\\");
  EXPECT_EQ(WindowsPathOf("/srv/build/out", prefix), "Z:\\srv\\build\\out");
  // Without a prefix, and for a relative path, the path stays as it is.
  EXPECT_EQ(WindowsPathOf("/srv/build/out", WinePrefix()), "/srv/build/out");
  EXPECT_EQ(WindowsPathOf("out/App.exe", prefix), "out/App.exe");
}

TEST_F(WinPathTest, WithoutAPrefixDrivePathsStayAsWritten) {
  WinPathResolver resolver;
  EXPECT_EQ(resolver.Resolve("C:\\WINDOWS\\SYSTEM\\COMDLG32.OCX", proj), "C:/WINDOWS/SYSTEM/COMDLG32.OCX");
  // A rooted path starts at "/".
  EXPECT_EQ(resolver.Resolve("\\" + proj.substr(1) + "\\MODUTIL.BAS", "/"), proj + "/modUtil.bas");
}

TEST(WinPath, Utf8ToWindows1252) {
  struct Case {
    const char* utf8;
    bool ok;
    const char* ansi;
  };
  const Case cases[] = {
      {"plain.bas", true, "plain.bas"},
      {"A\xC3\xA7\xC3\xA3o", true, "A\xE7\xE3o"},       // Ação
      {"\xE2\x82\xAC \xC5\xB8", true, "\x80 \x9F"},     // € Ÿ
      {"\xC2\xA0\xC3\xBF", true, "\xA0\xFF"},           // no-break space, ÿ
      {"\xE6\x97\xA5\xE6\x9C\xAC", false, ""},          // 日本: not in the code page
      {"\xC2\x81", false, ""},                          // U+0081: not in the code page
      {"\xC3", false, ""},                              // cut short
      {"\xC3(", false, ""},                             // bad continuation
      {"\xC0\xAF", false, ""},                          // overlong
      {"\xE7\xE3o", false, ""},                         // already Windows-1252
  };
  for (const Case& c : cases) {
    std::string ansi;
    EXPECT_EQ(Utf8ToWindows1252(c.utf8, &ansi), c.ok) << c.utf8;
    if (c.ok) {
      EXPECT_EQ(ansi, c.ansi);
    }
  }
}

}  // namespace tlx
