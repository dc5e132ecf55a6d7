// The SARIF export: the unreferenced items of an analysis as the results of
// a SARIF 2.1.0 log (--export-sarif), so that code-scanning services and
// editors show them in place. The format is described in
// docs/sarif-export.md.
//
// One run, whose tool lists one rule per kind of item (a stable id such as
// "TLX1009" for procedures, a name, descriptions and a help text) and one
// result per unreferenced item (the verdicts of analysed_items.h). A
// result's location is the file relative to the project's directory (the
// base id PROJECTROOT, which originalUriBaseIds ties to that directory) with
// the line and column of the item's name in its declaration; columns count
// characters (Unicode code points). Its properties give the item's kind,
// scope, procedure and the action the code step would take on it with the
// current options (UnrefAction).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// The log for an analysed project.
nlohmann::ordered_json AnalysisSarif(const App& app, const Project& project, const NameTables& tables);

// Writes the log to path, replacing the file there only once the new one is
// complete; never over one of the project's own files. On failure the
// person is told ("The unreferenced items could not be exported to ...")
// and false is returned.
bool ExportAnalysisSarif(App& app, Host& host, const Project& project, const NameTables& tables,
                         const std::string& path);

// path as a URI reference: UTF-8 (see JsonText), every byte but letters,
// digits, "-._~" and "/" percent-encoded.
std::string UriEncoded(const std::string& path);

}  // namespace tlx
