// The cross-reference sections: who uses what.
//
// XRefProcSection lists, for each procedure, the items its body refers to,
// grouped by scope (Public, then Private) and by kind:
//
//   Form_Load References
//   ====================
//
//   Public Procedures: FormatCount
//
//   Private Variables:
//         mCount     mTotal     mLast
//
// XRefItemSection lists, for each item, the procedures that refer to it:
//
//   Public Constants
//   ================
//
//   APP_TITLE is referenced in Form_Load and cmdAbout_Click
//
// The kinds, in report order: Constants, Variables, Type Defs, Enums,
// Declares, Procedures, Property Procedures, User-Defined Events, Forms,
// Controls, Classes (forms, controls and classes count as public). Both read
// the reference lists the analysis left: a procedure's UsesText and an
// item's XrefText.
//
// The CrossReference options decide what is listed: per file kind (a kind's
// own row when its Override is set, else the "All" row) and scope, 22 flags,
// 1 to 11 for the kinds of the by-procedure section and 12 to 22 for the
// by-item section, and a "Sections" pair switching each section on for
// files of that kind. By procedure, the flags are those of the procedure's
// file; by item, those of the item's file.
//
// Names are those of ConstructName; a property procedure shows its kind
// when the Naming option hides procedure types, and the object's name goes
// in front when the Naming option shows class names always, or
// automatically for the whole project or for an item of another file. With
// Compact, one or two names that fit stand on the heading's line.
//
// Each runs over the whole project (file_index 0), one file, or one
// procedure (procedure_index not 0: no section title and, by item, only
// that procedure). Both walk each reference list once, so their time grows
// with the number of references. Within one report (the output keeps
// repeated blocks) the facts, names and text of each procedure and item are
// worked out once and repeated at the other levels that list it. Text goes
// to the report file in pieces as it grows; both return "" when nothing was
// listed.
#pragma once

#include <string>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

std::string XRefProcSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                            int procedure_index, ReportOutput& out);

std::string XRefItemSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                            int procedure_index, ReportOutput& out);

}  // namespace tlx
