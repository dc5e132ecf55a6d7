// The control section: the controls of the project's forms, or of one form,
// one entry per distinct control name, in columns.
//
//   3 CONTROLS USING 2 UNIQUE NAMES
//   ===============================
//
//   frmMain.frm
//      cmdGo(2)*1  lblCount
//
//   (#) indicates number of elements in control array
//   *#  indicates number of attached event procedures
//
// An entry is the control's name, with the number of elements of a control
// array in parentheses, its class when the Naming option shows control
// classes, its form's object name in front when the Naming option shows
// class names (always, or automatically for the whole project), and "*"
// with the number of its event procedures. For the whole project each form
// gets a header line; with Compact a project of a single control name puts
// the entry on its form's line. Footnotes explain the marks that were used.
#pragma once

#include <string>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

// file_index 0: every control of the project; otherwise the controls of
// that form. "" when there are none.
std::string ControlSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                           ReportOutput& out);

}  // namespace tlx
