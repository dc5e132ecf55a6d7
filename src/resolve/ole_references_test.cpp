#include "resolve/ole_references.h"

#include <gtest/gtest.h>

#include "ole_fixture.h"

namespace tlx {
namespace {

using test::OleTest;
using namespace test::odf_texts;

TEST_F(OleTest, ControlClassesAndExternalClassesMarkTheirLibrariesUsed) {
  app.ole.VbaOdfIndex = AddOdf("VBVBA.ODF", kVba);
  AddOdf("TLB0001.odf", kComctl);
  AddOdf("TLB0002.odf", kData);
  AddLibrary(true, "{C}", "1.0", "ComctlLib.TreeCtrl");    // 1: used through its TreeView control
  AddLibrary(true, "{NOODF}", "1.0", "RichText.RichCtrl");  // 2: no ODF: used, cannot be judged
  AddLibrary(true, "{X}", "1.0", "Grid.GridCtrl");         // 3: no ODF either
  AddLibrary(false, "{D}", "2.0", "DataLib.Engine");       // 1: used through As Recordset
  AddLibrary(false, "{Q}", "1.0", "Unused.Lib");           // 2: no ODF, so used
  LoadOLELibraries(app, host, project);
  for (auto* libs : {&project.ObjectLibraries, &project.ReferenceLibraries})
    for (auto& l : *libs) l.Used = false;  // judge by names alone below

  AddControlType("VB.CommandButton");
  AddControlType("ComctlLib.TreeView");
  AddControlType("GridCtl.Grid");  // a control of a library without ODF, by its ProgId stem and "Ctl"
  AddExternalClass("Recordset");
  project.ReferenceLibraries[2].Description = "Unresolved: {Q}";
  ResolveOLEReferences(app, host, project, tables);

  int kind = 0;
  EXPECT_EQ(app.ole.Lists[OleCoClasses][Find("TreeView", kind)].UseCount, 1);
  EXPECT_EQ(app.ole.Lists[OleCoClasses][Find("Recordset", kind)].UseCount, 1);
  EXPECT_TRUE(project.ObjectLibraries[1].Used);
  EXPECT_FALSE(project.ObjectLibraries[2].Used);
  EXPECT_TRUE(project.ObjectLibraries[3].Used);
  EXPECT_TRUE(project.ReferenceLibraries[1].Used);
  EXPECT_TRUE(project.ReferenceLibraries[2].Used);  // "Unresolved: " is always in use
}

TEST_F(OleTest, IntrinsicControlsAloneLeaveObjectLibrariesUnused) {
  app.ole.VbaOdfIndex = AddOdf("VBVBA.ODF", kVba);
  AddOdf("TLB0001.odf", kComctl);
  AddLibrary(true, "{C}", "1.0", "ComctlLib.TreeCtrl");
  LoadOLELibraries(app, host, project);
  AddControlType("VB.TextBox");
  AddControlType("VBA.Something");
  ResolveOLEReferences(app, host, project, tables);
  EXPECT_FALSE(project.ObjectLibraries[1].Used);
}

TEST_F(OleTest, NamesOfOneRunShareTheirUseCounts) {
  app.ole.Lists[OleProcedures] = {OleName{}, {"Move", 1, 2, ""}, {"MOVE", 1, 3, ""}, {"Other", 1, 0, ""},
                                  {"Move", 2, 0, ""}};
  ResolveOLEReferences(app, host, project, tables);
  const auto& list = app.ole.Lists[OleProcedures];
  EXPECT_EQ(list[1].UseCount, 5);
  EXPECT_EQ(list[2].UseCount, 5);
  EXPECT_EQ(list[4].UseCount, 0);  // not next to the others
}

}  // namespace
}  // namespace tlx
