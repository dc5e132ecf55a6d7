#include "oledb/ole_libraries.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "ole_fixture.h"

namespace tlx {
namespace {

using test::OleTest;
using namespace test::odf_texts;

TEST_F(OleTest, LibrariesMatchByGuidAndVersionThenGuidAndLoadOnce) {
  app.ole.VbaOdfIndex = AddOdf("VBVBA.ODF", kVba);
  const int comctl = AddOdf("TLB0001.odf", kComctl);
  const int data_old = AddOdf("TLB0002.odf", kData);
  const int data_new = AddOdf("TLB0003.odf", kData3);
  ASSERT_EQ(app.ole.Catalogue[data_new].Version, "3.0");
  AddLibrary(true, "{c}", "1.0", "ComctlLib.TreeCtrl");      // GUID in another case
  AddLibrary(false, "{C}", "1.0", "ComctlLib.Whatever");     // the same ODF again, as a reference
  AddLibrary(false, "{D}", "3.0", "DataLib.Engine");         // GUID and version
  AddLibrary(false, "{D}", "9.9", "DataLib.Engine");         // GUID alone: the first of that GUID
  AddLibrary(false, "{NONE}", "1.0", "Gone.Thing", "Gone");  // no ODF
  app.options.DebugMode = 1;
  LoadOLELibraries(app, host, project);

  EXPECT_EQ(app.ole.Catalogue[comctl].User, -1);  // the reference's index wins
  EXPECT_EQ(app.ole.Catalogue[data_new].User, -2);
  EXPECT_EQ(app.ole.Catalogue[data_old].User, -3);
  EXPECT_TRUE(app.ole.Catalogue[comctl].Loaded && app.ole.Catalogue[data_old].Loaded);
  EXPECT_TRUE(project.ReferenceLibraries[4].Used);
  EXPECT_EQ(project.ReferenceLibraries[4].Description, "Gone(NoTlb)");
  EXPECT_FALSE(project.ObjectLibraries[1].Used);
  // Each ODF's names entered once: TreeView, Node, ListView, App, Collection,
  // and Recordset from each of the two DataLib versions.
  EXPECT_EQ(app.ole.ListCount(OleCoClasses), 7);
  EXPECT_EQ(app.ole.ListCount(OleConstants), 5);

  int kind = -1;
  const int tree = Find("treeview", kind);
  EXPECT_EQ(kind, OleCoClasses);
  EXPECT_EQ(app.ole.Lists[OleCoClasses][tree].Name, "TreeView");
  EXPECT_EQ(app.ole.Lists[OleConstants][Find("VBCRLF", kind)].Name, "vbCrLf");
  EXPECT_EQ(kind, OleConstants);
  EXPECT_EQ(Find("ComctlLib", kind), comctl);  // a library's own name
  EXPECT_EQ(kind, OleLibraryName);
  kind = 7;
  EXPECT_EQ(Find("NoSuchName", kind), 0);
  EXPECT_EQ(kind, 7);

  // A second project of a batch starts from nothing used and nothing matched.
  app.ole.Lists[OleCoClasses][tree].UseCount = 5;
  Project second;
  second.Version = 5;
  LoadOLELibraries(app, host, second);
  EXPECT_EQ(app.ole.Lists[OleCoClasses][tree].UseCount, 0);
  EXPECT_EQ(app.ole.Catalogue[comctl].User, 0);
  EXPECT_EQ(app.ole.ListCount(OleCoClasses), 7);  // nothing loaded twice
}

TEST_F(OleTest, AVb3ProjectLoadsNothing) {
  app.ole.VbaOdfIndex = AddOdf("VBVBA.ODF", kVba);
  project.Version = 3;
  LoadOLELibraries(app, host, project);
  EXPECT_FALSE(app.ole.Catalogue[1].Loaded);
  EXPECT_EQ(app.ole.ListCount(OleCoClasses), 0);
}

TEST_F(OleTest, DamagedOdfsGiveDefinedListsWithoutReadingPastThem) {
  const std::string long_line(100 * 1024, 'x');
  const struct {
    const char* what;
    std::string text;
    int coclasses, constants, procedures;
    const char* first_constant;
  } cases[] = {
      {"counts past the sections",
       "[General]\r\nCoClasses=4\r\nConstants=3\r\nConstantsOffset=00000110\r\n\r\n[CoClasses]\r\n1=One\r\n3=Three\r\n\r\n"
       "[Constants]\r\nvbBlack 0\r\n",
       4, 1, 0, "vbBlack"},
      {"offsets past the end", "[General]\r\nConstants=2\r\nConstantsOffset=99999999\r\nProcedures=1\r\nProcOffset=-5\r\n",
       0, 0, 1, ""},
      {"a line of 100 KB", "[General]\r\nProcedures=1\r\nProcOffset=00000041\r\n\r\n[Procedures]\r\n" + long_line, 0, 0, 1,
       ""},
      {"no General section", "[CoClasses]\r\n1=A\r\n", 0, 0, 0, ""},
      // No more entries than the file has lines.
      {"huge counts", "[General]\r\nCoClasses=2000000000\r\nConstants=2000000000\r\n", 3, 3, 0, ""},
      {"not an ODF at all", std::string("\0\xff\x01garbage", 10), 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.ole = OleLibraries();
    OdfEntry e;
    e.Path = dir / "odf/bad.odf";
    test::WriteFile(e.Path, c.text);
    app.ole.Catalogue.push_back(e);
    LoadOdfNames(app.ole, 1);
    EXPECT_TRUE(app.ole.Catalogue[1].Loaded);
    EXPECT_EQ(app.ole.ListCount(OleCoClasses), c.coclasses);
    EXPECT_EQ(app.ole.ListCount(OleConstants), c.constants);
    EXPECT_EQ(app.ole.ListCount(OleProcedures), c.procedures);
    if (*c.first_constant) {
      EXPECT_EQ(app.ole.Lists[OleConstants][1].Name, c.first_constant);
      // An absent key is an entry with no name and no library.
      EXPECT_EQ(app.ole.Lists[OleCoClasses][2].Name, "");
      EXPECT_EQ(app.ole.Lists[OleCoClasses][2].Library, 0);
      EXPECT_EQ(app.ole.Lists[OleCoClasses][3].Name, "Three");
    }
  }
}

TEST_F(OleTest, ExactlyTheCountedConstantsAreReadFromTheirOffset) {
  const std::string text = BuildOdfText(ReadRawDescription(kVba), 40000);
  test::WriteFile(dir / "odf/v.odf", text);
  OdfEntry e;
  e.Path = dir / "odf/v.odf";
  app.ole.Catalogue.push_back(e);
  LoadOdfNames(app.ole, 1);
  ASSERT_EQ(app.ole.ListCount(OleConstants), 3);
  EXPECT_EQ(app.ole.Lists[OleConstants][1].Name, "vbBlack");
  EXPECT_EQ(app.ole.Lists[OleConstants][3].Name, "vbRed");
  ASSERT_EQ(app.ole.ListCount(OleProcedures), 1);
  EXPECT_EQ(app.ole.Lists[OleProcedures][1].Name, "MsgBox");
  EXPECT_EQ(app.ole.Lists[OleProcedures][1].Library, 1);
}

}  // namespace
}  // namespace tlx
