// What happens to a line of code that declares an unreferenced item.
//
// For every line the rewrite driver copies, DecideLine looks up the item
// the line declares (its LineInfo), and when the item is unreferenced takes
// the action the run's action table gives for its kind, scope and file
// column: nothing, a mark, commenting out, removal, a question to the
// person, or, for procedures, commenting out the body while the
// declaration stays. A line that declares several items is split into one
// declaration per line (one_per_line.h) and each piece is decided alone.
//
// The question ("Decision Time!") goes through the Host; its answers can be
// remembered for the rest of the run (for the procedure or type asked
// about, for every item of that kind, or for every item). A host that asks
// nothing (an unattended run) leaves the item unchanged, and the run counts
// it so that the person is told.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/app_state.h"
#include "app/host.h"
#include "app/options.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "rewrite/code_generation.h"
#include "text/collate.h"

namespace tlx {

// The decisions of one rewrite run: its copy of the UnrefAction settings
// (which "this type" answers change) and the remembered answers.
struct DecisionRun {
  ItemGrid Actions;
  std::int32_t AskedProcedure = 0;  // the procedure asked about last, and the answer
  int ProcedureAnswer = 0;
  std::int32_t AskedTypeDef = 0;    // the type definition asked about last, and the answer
  int TypeDefAnswer = 0;
  int AllAnswer = -1;               // the answer for every further question; -1 none
  bool NoBeep = false;
  int Unanswered = 0;               // questions the host did not answer (item left unchanged)
  // The enum asked about last, and the answer: every line of its block is
  // handled alike.
  std::int32_t AskedEnum = 0;
  int EnumAnswer = 0;
  int LastChoice = 0;               // the choice selected when the next question opens

  // Names of the items declared in the file and in the procedure whose
  // lines were split last, kept while lines of the same file or procedure
  // follow one another (kind and table index by name).
  using NameIndex = std::unordered_multimap<std::string, std::pair<int, std::int32_t>, NoCaseHash, NoCaseEqual>;
  int IndexedFile = 0;
  NameIndex FileItems;
  std::int32_t IndexedProcedure = 0;
  NameIndex ProcedureItems;
};

// A run's decisions with the run's copy of the options' action table.
DecisionRun StartDecisions(const Options& options);

// The action column of a file kind: the kind when its Override flag is set
// in the action table, else 0 (All).
int ActionColumn(const ItemGrid& actions, int file_kind);

// Where a line stands, as the rewrite driver knows it.
struct LinePlace {
  bool BeforeBody = false;  // a line of a procedure's heading (comment block, header lines, the #If
                            // lines around them) or one of its attribute lines
  bool LastLine = false;    // the procedure's last line
  bool Continued = false;   // the line ends with " _"; logical then holds the joined line
  bool Attribute = false;   // an Attribute line of the member declared before it: never marked
};

struct LineDecision {
  int Action = actIgnore;   // what was applied (also recorded in LineInfo::Action)
  bool Dropped = false;     // nothing of the line is written
  bool UseLogical = false;  // the joined logical line was decided; it replaces the physical lines
  bool Changed = false;     // Text differs from the line
  std::string Text;         // the line to write, without its line end; pieces of a split line
                            // are joined with CRLF
};

// What the analysis says about an item, as the handling of unreferenced
// items sees it: the action-table row and scope it falls under. In Server
// mode a public variable of a file other than a standard module counts as
// referenced (a property the server's clients may use).
struct Verdict {
  bool Known = false;  // the item exists in its table
  bool Referenced = true;
  int Row = 0, Scope = 0;
  bool operator==(const Verdict&) const = default;
};
// kind is a LineInfo kind (constant .. label), item its table index.
Verdict VerdictOf(const App& app, const Project& project, const NameTables& tables, int kind, std::int32_t item);

// The action the run's table gives an item of row and scope in the file
// column (0 All, or the file kind when its Override is set).
int TableAction(const DecisionRun& run, int row, int scope, int column);

// Decides one physical line (and its logical line when it is continued).
// file is the entry index, column the file's action column. Only the
// declaration of an unreferenced item is ever changed: the other statements
// and a line number on its line stay, and a line that cannot be read safely
// (see decide_line.cpp) is left as it is.
LineDecision DecideLine(App& app, Host& host, const Project& project, const NameTables& tables, DecisionRun& run,
                        int file, int column, LineInfo& info, std::string_view line, std::string_view logical,
                        const LinePlace& place);

// An Attribute line at module level ("Attribute Name.VB_VarHelpID = -1")
// goes the way of the declaration of Name before it: removed when that
// declaration was removed, commented out when it was commented out, else
// left as it is. owner_source is the declaration as read, owner_text what
// the copy holds for it (pieces joined with CRLF).
LineDecision DecideAttributeLine(const Options& options, std::string_view line, std::string_view owner_source,
                                 std::string_view owner_text, bool owner_dropped);

}  // namespace tlx
