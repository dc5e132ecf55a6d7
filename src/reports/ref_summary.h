// The ref/unref sections: how many items of each kind are referenced and how
// many are not (the summary table), and the items themselves by name (the
// details), for the whole project, one file or one procedure.
//
// FillSummaryArray counts into a grid indexed by slot, scope (0 Private,
// 1 Public, 2 Local) and file kind (0 All, 1 Form .. 6 Module). Slot r
// counts the referenced items of kind row r, slot r + 11 the unreferenced
// ones. Rows at module level: 0 Constants, 1 Variables, 2 Type Defs, 3 Enums,
// 4 Declares, 7 User-Defined Events, 8 Event Procedures, 9 Property
// Procedures, 10 General Procedures; at Local scope: 0 Constants,
// 1 Variables, 2 Labels, 3 Arguments, 4 Unresolved, 5 String Literals,
// 6 Numeric Literals. An item is referenced when its reference count is not
// 0; a procedure when code calls it or the call passes reached it (an event
// procedure always); an argument when used or its procedure is an event
// procedure, and arguments count only for procedures that are live. The
// unresolved names and literals count as referenced. For a project the
// kinds 1 to 6 are finally added into kind 0.
//
// SummarySection lays the grid out as a table of three columns (item by
// scope and type, referenced, not referenced), Public rows first, then
// Private, then Local; for a project each kind's rows go from Module up to
// Form, followed by an "All" row when more than one file kind has items of
// that kind. Counts show as " n/total" with their percentage where a
// percentage means something (not for event procedures, unresolved names
// and literals, which show "n/a" where nothing can be unreferenced). In VB3
// projects a module's public items are "Global" and private items carry no
// scope word.
//
// DetailSection lists item names, grouped by scope, file kind and kind, each
// group split into a referenced and an unreferenced list as the ReportItems
// option asks (its digit for the group's file kind, scope and kind: bit 1
// the referenced items, bit 2 the unreferenced ones; a file kind's own row
// when its Override is set, else the "All" row). Names come from
// ConstructName; entries stand in columns as wide as the longest entry,
// under a header for each file (project) and procedure (local items).
//
// Both write to the open report file whenever their text grows past
// kReportFlushSize characters and return the rest; the detail section
// writes its title first. Both return "" when there is nothing to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

struct SummaryGrid {
  static constexpr int kRows = 11;
  static constexpr int kSlots = 2 * kRows + 1;
  std::array<std::array<std::array<std::int32_t, 7>, 3>, kSlots> Counts{};

  std::int32_t& At(int slot, int scope, int kind) { return Counts[slot][scope][kind]; }
  std::int32_t At(int slot, int scope, int kind) const { return Counts[slot][scope][kind]; }
};

// The scope convention of the three procedures: file_index 0 is the whole
// project; otherwise that code file, and procedure_index not 0 one of its
// procedures.
void FillSummaryArray(const Project& project, const NameTables& tables, SummaryGrid& grid, int file_index,
                      int procedure_index);

std::string SummarySection(App& app, Host& host, const Project& project, const SummaryGrid& grid, int file_index,
                           int procedure_index, bool omit_empty, ReportOutput& out);

// The counts a procedure's summary (procedure_index not 0, omit_empty)
// shows, as bytes: procedures with the same key have the same summary.
std::string ProcedureSummaryKey(const Project& project, const SummaryGrid& grid, int file_index);

std::string DetailSection(App& app, Host& host, const Project& project, const NameTables& tables, int file_index,
                          int procedure_index, ReportOutput& out);

// Whether a procedure is live: code calls it or the call passes reached it.
bool ProcedureIsLive(const NameTables& tables, int procedure);

}  // namespace tlx
