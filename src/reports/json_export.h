// The JSON export of an analysis: every item of the name tables with its
// verdict, and the project's object and reference libraries, for scripts
// and CI jobs (--export-json). The format is described in
// docs/json-export.md; its "schema" field is raised whenever a field
// changes meaning or goes away (added fields keep the number).
//
// Texts from the project (names, literals, paths) are written as UTF-8:
// bytes that already are UTF-8 as they are, other bytes read as
// Windows-1252.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

constexpr int kJsonExportSchema = 1;

// The document for an analysed project.
nlohmann::ordered_json AnalysisJson(const App& app, const Project& project, const NameTables& tables);

// Writes the document to path, replacing the file there only once the new
// one is complete. On failure the person is told ("The analysis could not
// be exported to ...") and false is returned.
bool ExportAnalysisJson(App& app, Host& host, const Project& project, const NameTables& tables,
                        const std::string& path);

// bytes as UTF-8 (see above).
std::string JsonText(const std::string& bytes);

// Appends text (UTF-8) as a JSON string the way dump() writes it: quoted,
// with '"', '\\' and the control characters escaped, everything else as it
// is.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace tlx
