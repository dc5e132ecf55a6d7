// Routine reading: the bodies of the reachable procedures, statement by
// statement.
//
// ReadRoutines runs after declaration evaluation and the procedure-call
// passes. It starts from the procedures whose ProcedureEntryFlags are set
// and reads their bodies pass after pass; a body that references a
// procedure not reached yet schedules it (ScheduleProcedure), and the passes
// go on until nothing is scheduled. A procedure never reached is never read:
// its locals and literals never enter the tables.
//
// Each body is read twice over. Sub-pass 1 (once per procedure in the run)
// collects its local constants, local variables (Dim, Static, ReDim) and
// labels into the procedure-level tables, with RefCount -1 so that the
// declaring statement, analysed like any other, brings them to 0.
// Sub-pass 2 hands every statement to the statement analyser, which counts
// references, records literals and unresolved names and infers types.
//
// Statements. Physical lines are joined over a final " _"; blank and
// comment lines are passed over; a line is split at its first colon outside
// string and date literals that is not a named argument (":="), the rest
// being the next statement on the same line. A statement that starts with a
// digit starts with a line number, read as a label. The part before a colon
// is a label when it holds no space and no ".", is a number or starts in the
// first column, and is not a procedure, a declare or a reserved word.
// "#" lines change the conditional-compilation state (starting from the
// procedure's own) and are not analysed; statements in a branch that is
// never compiled (#If False ...) are neither collected nor analysed;
// "Attribute " lines are not analysed either. Line numbers of statements
// and procedure-level records count from 1 at the first line after the
// procedure's header.
//
// Put-back. The analyser may ask to bail out of a body whose member
// accesses cannot be typed yet: the body stays scheduled, the literals and
// unresolved names it recorded in this pass are given back, and it is read
// again in a later pass, after other bodies have refined the types it
// depends on. When a pass after the second ends with as many procedures
// scheduled as the pass before, FinalPass is set and one more pass reads
// them without bail-outs; should even that leave some scheduled, the passes
// end. So the passes always end.
//
// Progress: Action "Reading Procedures" ("Reading Procedures 2" from pass 2
// on) at each pass and "Analyzing Procedures" (": Pass 2" ...) per body;
// File the file's display name and line count; Routine the procedure and its
// lines (level Normal); Complete the share of the project's lines gone
// through and AComplete 35% + 64% of it. With Options::Yield on,
// host.Pause(10) runs before each procedure and AbortFlag ends the pass.
// Errors go to the error trap as "ReadRoutines": Retry reads the body again
// (its records of the failed attempt taken back first), Ignore goes on with
// the next procedure, Abort ends the run with AbortFlag set.
//
// With Options::DebugMode on, the procedures still scheduled after each
// pass are written to the debug log. With Options::StringMatching on, the
// extracted-strings file (Temp directory, project base name, ".TXS") is
// open for the analyser during the run and deleted at the end when empty.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_utils.h"
#include "app/host.h"
#include "extract/conditional.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// The working state of one ReadRoutines run, shared with the statement
// analyser. The flag vectors are indexed by table index (element 0 unused).
struct RoutineRun {
  std::vector<std::uint8_t> Scheduled;                // per procedure: to be read
  std::vector<std::uint8_t> DeclarationsCollected;    // per procedure: sub-pass 1 done
  std::vector<std::uint8_t> NamesakesHandled;         // per procedure
  std::vector<std::uint8_t> VariableNamesakesHandled; // per module-level variable
  int Pass = 0;
  bool FinalPass = false;
  CcCompatibleMemo CcMemo;
  // The extracted-strings file while the run lasts (no file when
  // StringMatching is off).
  FileHandle StringsFile;
  std::string StringsPath;
};

// One statement of sub-pass 2, as handed to the analyser.
struct StatementSite {
  std::string_view Text;    // trimmed; a label is handed over as its name, without the colon
  std::int32_t Procedure = 0;
  std::int32_t File = 0;
  std::int32_t CcState = 0;  // the conditional-compilation state in force
  std::int32_t Line = 0;     // first physical line, counted from the body's first line
  std::int32_t LineCount = 0;
};

// The statement analyser ReadRoutines drives. BeginBody runs before the
// statements of a body are handed over in sub-pass 2 (the analyser clears
// its per-body state: member, Set and With stacks, With depth). Analyse
// returns true to ask for a bail-out: outside the final pass the body is
// then abandoned and put back. Either may be left empty.
struct StatementAnalyser {
  std::function<void(RoutineRun& run, std::int32_t procedure)> BeginBody;
  std::function<bool(RoutineRun& run, const StatementSite& statement)> Analyse;
};

// Schedules procedure p when its entry flag is not yet set: the flag becomes
// -1 and the procedure Scheduled, so this pass reads it when it comes later
// in file order and the next pass otherwise. False when p was already
// flagged (a procedure is scheduled once in a run).
bool ScheduleProcedure(RoutineRun& run, NameTables& tables, std::int32_t p);

// Reads the bodies of the reachable procedures (see above). analyser is
// given every statement of sub-pass 2.
void ReadRoutines(App& app, Host& host, Project& project, NameTables& tables,
                  const StatementAnalyser& analyser);

// As above with the run's state kept by the caller (for tests and for an
// analyser that needs the run outside its callbacks).
void ReadRoutines(App& app, Host& host, Project& project, NameTables& tables,
                  const StatementAnalyser& analyser, RoutineRun& run);

}  // namespace tlx
