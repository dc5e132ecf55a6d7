// The catalogue of ODF files and the making of new ones.
//
// LoadOdfCatalogue lists the ODF files of the ODF directory (the
// OLELibrary directory option). The list is cached in the options file's
// TypeLibraries section, one line per file:
//   file name = GUID#TypeLib#Version#mm/dd/yyyy#Description
// so that the ODFs need not be opened at every start; a cache that names a
// missing file, or is damaged, is dropped and the directory listed again.
// One of the ODFs must describe the VB/VBA run time (TypeLib "vbvba").
//
// CreateMissingODFs makes an ODF for each library of a project that has
// none, or whose ODF is older than its type library: the type-library
// reader (objdb) writes a raw description of the library, which is then
// rewritten as an ODF (BuildOdfText) under the name TLBnnnn.odf. Runs that
// go on at once (a batch in several processes) create ODFs one at a time,
// under a lock file in the ODF directory, each first listing the directory
// again so that no ODF is made twice and no name is taken twice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct App;
class Host;
struct Project;

// Builds or reads the catalogue (app.ole) and finds the VB/VBA library's
// ODF. With rescan, or when the cache cannot be used, the directory is
// listed and the cache rewritten in the options file ini_path. When the
// directory holds no usable ODF, the person is asked for another directory
// (an unattended run says so instead). Returns false when the program
// cannot go on.
bool LoadOdfCatalogue(App& app, Host& host, const std::string& ini_path, bool rescan);

// Creates the ODFs the project's libraries lack; see above.
void CreateMissingODFs(App& app, Host& host, Project& project);

// What a raw description gives: the library's facts and its five name lists
// (duplicates dropped, sorted without regard to case; constants as
// "name value").
struct RawDescription {
  std::string TypeLib, Version, Description, GUID;
  std::vector<std::string> CoClasses, Dispinterfaces, ConstantGroups, Constants, Procedures;
};
RawDescription ReadRawDescription(std::string_view raw);

// The ODF text (CR LF lines, offsets filled in) of a description, dated day.
std::string BuildOdfText(const RawDescription& d, int day);

}  // namespace tlx
