// The optimised copy of every code file of the project.
//
// RewriteCode copies each code file line by line from its source to the
// output path CreateNP chose for it: the designer block and the attribute
// lines byte for byte, then the code section with the handling of
// unreferenced items (decide_line.h), comment removal and line spacing
// applied, and with Annotate the handling descriptions
// (describe_handling.h) written at the start of the code section and of
// each kept procedure's body; with Reorder the module-level declarations
// are then grouped by kind and condition (reorder_file.h). Every decision is
// a look-up in a per-line table built from the line numbers and byte
// offsets the analysis stored; no procedure is parsed again. Bytes are kept as they are; every written line ends CRLF. A file
// that was binary when read is copied unchanged and listed as copied
// unanalysed.
#pragma once

#include "app/app_state.h"
#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "rewrite/code_generation.h"

namespace tlx {

// True when every code file was processed; false when the run was stopped
// by the abort flag or a file could not be written (having said which and
// why).
bool RewriteCode(App& app, Host& host, Project& project, const NameTables& tables, CodeGeneration& gen);

}  // namespace tlx
