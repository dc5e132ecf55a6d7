// The project and file reports: what the project and its files are, rather
// than what they declare.
//
// ProjectReport describes the project as a whole. Its report form goes
// under the "FILE SUMMARY" title:
//
//   § Sample.vbp is a VB5 Exe project.
//
//      4 Files                 56 Lines                1,210 Bytes
//
//      2 Forms                 1 Class                 1 Module
//
//   Smallest File: modUtil.bas      ...     Oldest   File: ...
//
// then the binary (VB3) storage, the files that could not be read as text
// and what that means for the verdicts, the object and reference libraries
// with their use (a library whose names are not described counts as used,
// and its line says so), the resource files, the use of Option Explicit,
// the DLLs with a note for those none of whose procedures is called, and
// the conditional-compilation constants. Its list form, for the project
// information list, holds the same facts up to the resource files, joined
// with tabs and blanks instead of laid out in columns.
//
// PrjFileDetails is the file details table: one row per listed file (name,
// date, kind, VB3 storage format, Option Explicit, bytes, lines,
// procedures, controls, whether it declares something public, whether the
// project uses it) and a totals row. Columns are as wide as their longest
// cell plus 2 and share the spare width; a table wider than TextCols goes on
// under a "(cont)" title with the file-name column repeated. The target
// executables follow it.
//
// FileReport writes one code file's part of the report: its facts (kind,
// class name, content, Def types, options, module attributes), its
// ref/unref summary, its controls, its ref/unref details and its
// cross-references, as ModuleSection's bits 1, 2, 16, 4 and 8 ask.
//
// Long texts go to the open report file in pieces as they grow.
#pragma once

#include <ctime>
#include <string>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

enum class SummaryForm { List = 0, Report = 1 };

// now is the moment of the report: files dated more than a day after it
// are never the newest.
std::string ProjectReport(App& app, Host& host, const Project& project, const NameTables& tables, SummaryForm form,
                          std::time_t now);

std::string PrjFileDetails(App& app, Host& host, const Project& project, const NameTables& tables, ReportOutput& out);

void FileReport(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                ReportOutput& out);

// Whether code file file_index declares a public constant, variable, type,
// enum, Declare, event or procedure.
bool FileDeclaresPublic(const NameTables& tables, int file_index);

// A VB date as "11-Dec-98 08:15 PM".
std::string MediumDateTime(double date);

}  // namespace tlx
