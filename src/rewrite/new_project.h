// The project file of the optimised copy, and where every file of the copy
// goes.
//
// CreateNP works out each entry's output path inside the new project
// directory (flat, or with RecreateDirTree the project's subdirectories
// made again under it), then writes the new project file line by line in
// the order of the source project file: entries kept or left out (with the
// removal question), object and reference lines (rebuilt from their
// registration with FixBadRefs), the settings with the new executable's
// name and place, and the modules the code generation adds. Companion
// files of forms (.frx, .ctx, .dsx, .pgx) are copied beside them.
//
// Nothing is written outside the new project directory or into a directory
// that holds a source file of the project, and no link found there is
// followed. The new project file is written whole or not at all.
//
// The re-write call (rewrite true) writes only the project file again,
// with the removal answers of the first call, after the rewrite switched
// off a module it would have added.
#pragma once

#include "app/app_state.h"
#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "rewrite/code_generation.h"

namespace tlx {

// True when the project file was written; false, having said why (through
// the host, as a notice with NoStop), otherwise.
bool CreateNP(App& app, Host& host, Project& project, const NameTables& tables, CodeGeneration& gen, bool rewrite);

}  // namespace tlx
