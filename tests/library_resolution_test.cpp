// A whole analysis of a project that takes names from object libraries: the
// run-time library's ODF, an ODF made from a type library on the fly for a
// control's library, and a reference whose names are never used.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "app/file_utils.h"
#include "app/options.h"
#include "run/run_pipeline.h"
#include "app/word_lists.h"
#include "oledb/odf_catalogue.h"
#include "oledb/ole_libraries.h"
#include "project/project_reader.h"
#include "reports/json_export.h"
#include "project_fixture.h"
#include "text/collate.h"

namespace tlx {
namespace {

class LibraryResolutionTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.Yield = 0;
    app.options.AutoCreateODF = 1;
    app.options.Dirs[DirTemp] = dir.path() + "/";
    app.options.Dirs[DirOLELibrary] = dir / "odf/";
    app.options.Files[FileReservedWords] = test::SourcePath("data/ResWords.lst");
    app.options.Files[FileCurrentINI] = dir / "opts.ini";
    ASSERT_TRUE(GetPut_Reserved(app, host, ListMode::Read, ReservedWordList));
    test::WriteFile(dir / "odf/VBVBA.ODF", test::ReadFile(test::SourcePath("data/odf/VBVBA.ODF")));
    // The type libraries of both libraries, registered as a registry export
    // would register them.
    std::string reg = "REGEDIT4\r\n";
    auto type_lib = [&](const char* guid, const char* version, const char* description, const char* file) {
      const std::string key = std::string("[HKEY_CLASSES_ROOT\\TypeLib\\") + guid + "\\" + version;
      reg += "\r\n" + key + "]\r\n@=\"" + description + "\"\r\n";
      reg += "\r\n" + key + "\\0\\win32]\r\n@=\"" + test::SourcePath(std::string("tests/fixtures/typelib/") + file) +
             "\"\r\n";
    };
    type_lib("{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "2.0", "Test Common Controls", "mscomctllib.tlb");
    type_lib("{6A1D3C52-0B7E-4F19-9C2A-5E8B7D4F1A0D}", "3.1", "Objects, for tests", "general.tlb");
    test::WriteFile(dir / "libraries.reg", reg);
    app.command_line.RegistryFiles = {dir / "libraries.reg"};
    ASSERT_TRUE(LoadOdfCatalogue(app, host, app.options.Files[FileCurrentINI], false));
  }

  void Analyse() {
    project = Project();
    tables = NameTables();
    project.Spec.Path = test::SourcePath("tests/fixtures/oledb/Libraries.vbp");
    ASSERT_TRUE(GetVBProject(app, host, project, false));
    ASSERT_TRUE(AnalyzeProject(app, host, project, tables));
  }

  bool Unresolved(std::string_view name) const {
    for (std::size_t k = 1; k < tables.UnresolvedTable.size(); ++k)
      if (EqualsNoCase(tables.UnresolvedTable[k].Name, name)) return true;
    return false;
  }
  int UseCount(int kind, std::string_view name) const {
    int list = 0;
    const int id = FindLibraryName(app.ole, name, list);
    EXPECT_EQ(list, kind) << name;
    return id == 0 || list != kind ? -1 : app.ole.Lists[kind][static_cast<std::size_t>(id)].UseCount;
  }
};

TEST_F(LibraryResolutionTest, LibraryNamesResolveAndOnlyTheUsedLibrariesCountAsUsed) {
  Analyse();
  ASSERT_EQ(project.ObjectCount, 1);
  ASSERT_EQ(project.ReferenceCount, 1);
  // Both ODFs were made from the type libraries and entered the catalogue.
  EXPECT_TRUE(FileExists(dir / "odf/TLB0001.odf"));
  EXPECT_TRUE(FileExists(dir / "odf/TLB0002.odf"));
  EXPECT_EQ(app.ole.CatalogueCount(), 3);

  for (const char* name : {"vbCrLf", "App", "Path", "Title", "MsgBox", "vbYesNo", "vbYes", "tvwRootLines", "LineStyle"})
    EXPECT_FALSE(Unresolved(name)) << name;
  EXPECT_EQ(UseCount(OleConstants, "vbCrLf"), 2);  // the constant's value and the statement
  EXPECT_EQ(UseCount(OleConstants, "tvwRootLines"), 1);
  EXPECT_EQ(UseCount(OleCoClasses, "TreeView"), 1);  // the control on the form
  EXPECT_TRUE(project.ObjectLibraries[1].Used);
  // Object line 1 is used, which says nothing of Reference line 1.
  EXPECT_FALSE(project.ReferenceLibraries[1].Used);

  // The JSON export names each library's ODF and whether it is used.
  const auto doc = AnalysisJson(app, project, tables);
  ASSERT_EQ(doc["libraries"].size(), 2u);
  EXPECT_EQ(doc["libraries"][0]["kind"], "object");
  EXPECT_EQ(doc["libraries"][0]["odf"], dir / "odf/TLB0001.odf");
  EXPECT_EQ(doc["libraries"][0]["used"], true);
  EXPECT_EQ(doc["libraries"][1]["odf"], dir / "odf/TLB0002.odf");
  EXPECT_EQ(doc["libraries"][1]["used"], false);

  // A second analysis finds current ODFs and makes none.
  Analyse();
  EXPECT_FALSE(FileExists(dir / "odf/TLB0003.odf"));
  EXPECT_TRUE(project.ObjectLibraries[1].Used);
  EXPECT_FALSE(project.ReferenceLibraries[1].Used);
  EXPECT_EQ(UseCount(OleCoClasses, "TreeView"), 1);
}

}  // namespace
}  // namespace tlx
