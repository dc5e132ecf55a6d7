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
// followed. Files already at the places of the copy (an earlier copy,
// another project's files, a report) are replaced only when the person
// agrees, asked once for all of them, or without asking with NoStop or
// without CodeOverWritePrompt; an unattended run refuses and says how to
// allow it. In a batch, a copy that would replace a file another project of
// the batch wrote (App::BatchOutputs) goes to a subdirectory named after its
// project file instead, and a line of the project list says so.
//
// Every file is staged (gen.Copy): the pipeline puts the whole copy in
// place once the rewrite has written the code files too.
//
// The re-write call (rewrite true) writes only the project file again,
// with the removal answers of the first call, after the rewrite switched
// off a module it would have added.
//
// What the first call leaves in the CodeGeneration:
//   - NewProjectDir: the NewProject directory option ("$Project" resolved,
//     made absolute), with its "/"; NewProjectPath defaults to it and the
//     project's file name.
//   - NewFileList[e] for every entry: a code file (kinds 1 to 6) left out
//     of the copy has an empty OutputPath; a kept one its path in the new
//     directory, the text the project file names it by ("Util.bas",
//     "ui\Main.frm") and CopiedUnanalysed when it is stored in binary form.
//     A custom control (kind 7) is not copied: its OutputPath is its own.
//   - SpecialPaths and the module names of the added modules; the removal
//     answers by line of the source project file.
//   - DesignerTexts: the project-file text of each designer file a
//     "Designer" line names; such files are copied unchanged, with their
//     ".dsx" companions, as the rewrite does not read them.
//   - Written and Copy: the designer files, the companion files and the
//     new project file, staged.
//
// Two code files that would be one output file (one name in two source
// directories, compared without case) keep the first in project-file order
// at its name; a later one takes the first free name whose last base-name
// character is a digit 1 to 9, and the project file lists it so. A form,
// user control, property page or user document with a companion file
// cannot be renamed (its designer names the companion by the file's own
// name): the copy is then refused with both files named.
//
// Paths in the new project file are written as VB writes them, never as
// native paths: the new executable's directory (Path) relative to the new
// project's directory, or by its Windows drive when another drive of the
// Wine prefix holds it (platform/win_path.h, PathFromDir). A relative path
// of the source project file that names something (ResFile, CompatibleEXE,
// HelpFile, RelatedDoc, the file of a "*\A" or "*\G" Object or Reference
// line, a custom control) is rebased so that it names the same thing from
// the new project's directory; absolute paths, and relative ones that name
// nothing, stay as written.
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
