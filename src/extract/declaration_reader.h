// Declaration extraction: the first analysis pass over a project's sources.
//
// ReadProject reads every code file of the project once, top to bottom, and
// fills the module-level name tables (name_tables.h):
//
//   - the controls of every form-like file (forms, user controls, property
//     pages, user documents) from its form section: one ControlTable record
//     per distinct name, a control array counted in Instances, every nested
//     "Begin" counted as a control block. Property lines, BeginProperty
//     blocks and "$"x.frx":0000" values are passed over;
//   - the constants, variables, Declare statements, type definitions, enums
//     and user-defined events of the declarations sections;
//   - one ProcedureTable record per procedure header with its byte and line
//     extents; a header written again in another #If branch of the same body
//     gets a record of its own that shares the body;
//   - the per-file results of ProjectFile: object name, Option and Def
//     statements, module attributes, code offset, Implements count and the
//     item counts.
//
// It also marks the procedures that count as referenced whatever the code
// says: event procedures of the form, its controls and of classes; Sub Main
// of a module when the project has no start-up form; handlers of the
// file's Implements interfaces and WithEvents variables; procedures that
// carry Attribute lines; in server mode the public methods and properties
// of exposed files and forms; and every procedure whose UnrefAction (by
// scope and file kind) is Ignore or Leave and Mark.
//
// Reading. Each file is read whole into memory and scanned once. Line ends
// may be CR LF, LF or a lone CR, mixed; a Ctrl-Z byte ends the file; a last
// line without a line end is a line. Physical lines are joined into
// statements over a final " _"; a comment line ending in " _" makes the
// next line a comment too. At the declarations level a line is split at
// its first colon when that colon is outside string and date literals,
// before any comment, and followed by more code that is not "=" (a named
// argument): the rest is read as the next statement, on the same line
// number. When only a comment follows such a colon, the colon and the
// comment are dropped and nothing is read again.
//
// Offsets. All byte offsets are 0-based positions in the file as stored
// (CodeOffset, FirstProcedureOffset, StartOffset, BodyOffset), and the
// lengths count bytes including line ends, so
//
//   bytes.substr(StartOffset, ByteLength)   is the procedure with the comment
//                                           lines directly above it, through
//                                           the line end of its End line;
//   bytes.substr(BodyOffset, BodyLength)    is its body, End line included.
//
// A comment block is the run of comment lines directly above a statement; a
// blank line or any other statement ends it. Line numbers are 1-based
// physical lines.
//
// A file that ends inside a procedure (no End line) ends that procedure at
// the end of the file: its extents run to the last byte, and the following
// files are read as usual. A file that ends inside a Type or Enum block ends
// the block on its last line. A dangling " _" on the last line is dropped.
//
// Progress: Action "Extracting Controls & Procedures", then per file
// "Extracting Controls", "Extracting Declarations" and "Extracting
// Procedures"; File the file name and its line count; Routine the control
// or procedure at hand (level Normal); Complete the share of the project's
// lines read (ItemCounts[icTotalLines]) and AComplete a fifth of it, ending
// at "100%" and "20%". With Options::Yield on, host.Pause(10) runs before
// each file and before each declarations-level statement; AbortFlag is
// tested at both places and ends the pass.
//
// Errors: every step runs under the error trap as "ReadProject" with the
// statement at hand as the code line. Retry reads the statement again,
// Ignore goes on with the next one, Abort ends the pass with AbortFlag set.
//
// What comes next: ReadProject builds ObjectNameTable and SortedObjectNames
// only. Its caller then runs the sorting and name-matching step over the
// tables filled here (the other sorted indexes, SameNameCount, and setting
// TablesSorted, after which DataTypeOf classifies named types); until then
// the As-clause types of this pass are the raw codes of DataTypeOf.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// Reads the code files 1 to project.CodeFileCount of project.Entries into
// tables (replacing whatever they held) and fills the per-file results.
// server_mode is the analysis mode: public members of exposed files and
// forms count as referenced. The project's ItemCounts for the tables filled
// here (0 to 9, 19 and 22) are set from scratch. Leaves early, with
// app.AbortFlag set, when the person cancels or aborts.
void ReadProject(App& app, Host& host, Project& project, NameTables& tables, bool server_mode);

// The "Line count" part of a File status text: " (1,234 lines)", with the
// count written "#,#" (so 0 gives " ( lines)").
std::string LinesText(std::int64_t lines);

// SortedObjectNames: the indexes 1..n of ObjectNameTable in ascending order
// of their names (CompareNoCase), names equal to earlier ones after them,
// as inserting each in turn after its last equal would leave them.
std::vector<std::int32_t> SortObjectNames(const std::vector<ObjectNameRecord>& table);

}  // namespace tlx
