// Why an item ends referenced or unreferenced, in lines a person can check
// against the code (--why, and the "why" field of the JSON export).
//
// A referenced procedure: the chain that reached it, from its entry point
// (an event procedure, Sub Main, a handler of an interface, a member
// exposed in Server mode, a keep-list pattern, the item action of the
// options, an object handed to a component) down to it, each step with the
// file and line of the reference. Each procedure keeps only the first
// reference that reached it (ProcedureRecord::ReachFrom), so the chain is
// the one the analysis found first, which is as short as any.
//
// Another referenced item: the first live procedure that references it,
// with that procedure's chain and the line where it names the item; or the
// referenced declaration that names it; or the keep list.
//
// An unreferenced item: that nothing reaches it, then every place where its
// name stands (whole word, without regard to case) with why that place does
// not count: its own declaration, a comment, a string, an #If block that is
// never compiled, the body or declaration of an item that is itself
// unreferenced (with that item's own reason, one level deep), or code
// where the look-up bound the name to something else.
//
// The texts are the program's own ("Module1.Helper (procedure): referenced").
// Lines of files count from 1.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// One item and the lines that explain its verdict.
struct ItemReason {
  int Kind = 0;   // ItemKindCode; kindEnum with Member set for an enum member
  int Index = 0;
  bool Member = false;
  std::string Name;  // File.Name
  bool Referenced = false;
  std::vector<std::string> Lines;
};

// The items NAME names (File.Name, or every item of a bare name), each
// explained; empty when none has that name.
std::vector<ItemReason> ExplainVerdicts(const App& app, const Project& project, const NameTables& tables,
                                        std::string_view name);

// Every item of the tables explained, by (kind, index); enum members under
// the kind -kindEnum. The places of unreferenced items' names are found in
// one pass over the code.
std::map<std::pair<int, int>, std::vector<std::string>> ExplainAllVerdicts(const App& app, const Project& project,
                                                                           const NameTables& tables);

}  // namespace tlx
