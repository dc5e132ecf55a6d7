// A project fixture with an ODF directory of its own: ODFs written from raw
// descriptions, object and reference libraries, control types and external
// classes, for the tests of the object-library lists and of their use.
#pragma once

#include <string>

#include "app/app_state.h"
#include "app/word_lists.h"
#include "extract/name_tables.h"
#include "oledb/odf_catalogue.h"
#include "oledb/ole_libraries.h"
#include "project_fixture.h"

namespace tlx::test {

class OleTest : public test::ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    ReadDefaultOptions();
    app.options.AutoCreateODF = 0;
    app.options.Dirs[DirOLELibrary] = dir / "odf/";
    project.Version = 5;
  }

  // An ODF of the catalogue, written from a raw description.
  int AddOdf(const std::string& file, const std::string& raw) {
    const RawDescription d = ReadRawDescription(raw);
    OdfEntry e;
    e.Path = dir / ("odf/" + file);
    test::WriteFile(e.Path, BuildOdfText(d, 40000));
    e.TypeLib = d.TypeLib;
    e.GUID = d.GUID;
    e.Version = d.Version;
    app.ole.Catalogue.push_back(e);
    return app.ole.CatalogueCount();
  }
  void AddLibrary(bool object, const std::string& guid, const std::string& version, const std::string& prog_id,
                  const std::string& description = "") {
    LibraryRef ref;
    ref.LibId = guid;
    ref.LibVersion = version;
    ref.ProgId = prog_id;
    ref.Description = description;
    if (object) {
      project.ObjectLibraries.push_back(ref);
      ++project.ObjectCount;
    } else {
      project.ReferenceLibraries.push_back(ref);
      ++project.ReferenceCount;
    }
  }
  void AddControlType(const std::string& name) {
    int count = static_cast<int>(project.ItemCounts[icControlTypes]);
    IsOnTable(app, host, tables.ControlTypeTable, count, name);
    project.ItemCounts[icControlTypes] = count;
  }
  void AddExternalClass(const std::string& name) {
    IsOnTable(app, host, tables.ExternalClassTable, tables.ExternalClassCount, name);
  }
  int Find(const std::string& name, int& kind) { return FindLibraryName(app.ole, name, kind); }
};

// Raw descriptions of a few libraries.
namespace odf_texts {
inline constexpr const char* kVba =
    "TypeLib=VBVBA,6.0,Run time\r\nGUID={V}\r\nCoclass App\r\nCoclass Collection\r\n"
    "Module Constants\r\nConst vbCrLf = \"\\r\\n\"\r\nEnum ColorConstants\r\nConst vbBlack = 0\r\n"
    "Const vbRed = 255\r\nProc MsgBox\r\n";
inline constexpr const char* kComctl =
    "TypeLib=ComctlLib,1.0,Controls\r\nGUID={C}\r\nCoclass TreeView\r\nCoclass Node\r\nCoclass ListView\r\n"
    "Enum TreeLineStyleConstants\r\nConst tvwTreeLines = 0\r\nConst tvwRootLines = 1\r\n";
inline constexpr const char* kData =
    "TypeLib=DataLib,2.0,Data access\r\nGUID={D}\r\nCoclass Recordset\r\nProc MoveNext\r\n";
inline constexpr const char* kData3 =
    "TypeLib=DataLib,3.0,Data access\r\nGUID={D}\r\nCoclass Recordset\r\nProc MoveNext\r\n";
}  // namespace odf_texts

}  // namespace tlx::test
