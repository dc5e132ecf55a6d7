// Name matching over whole tables: the sorted name indexes and the search
// for procedure calls that tells live procedures from dead ones.
//
// SortNameTables runs right after ReadProject. It fills the sorted indexes
// of NameTables (SortedControls, SortedProcedures, SortedVariables,
// SortedConstants, SortedDeclares, SortedTypeDefs, SortedEnums): the table
// indexes 1..n in ascending order of their names under CompareNoCase, in
// the order the program's binary insertion leaves them: among equal names
// each record stands directly after the equal one the insertion's search
// met first, which is not always table order (see InsertionSortedIndex in
// text/insertion_order.h). Every look-up by name binary-searches these.
// It also gives each record of a group of k equal names (all tables but the
// controls) the SameNameCount k - 1. Its result is the TablesSorted flag the
// caller keeps for DataTypeOf.
//
// FindProcedureCalls runs after declaration evaluation. Starting from the
// procedures ReadProject marked Referenced (the entry points), it scans the
// bodies of reached procedures for calls of procedures not reached yet,
// pass after pass, until a pass scans nothing new. The outcome is
// ProcedureEntryFlags: -1 for every reached procedure, 0 for the others;
// Referenced is cleared for the routine reader to rebuild.
//
// A call of candidate C from caller P counts when some logical line of P's
// body (physical lines joined over a final " _"), with its comment removed,
// holds C's search text - "VB_Name.Name" of C's file and then the plain
// name, or only the plain name for a class candidate or in a VB3 project -
// and the first occurrence of that text in the line is outside string
// literals, preceded by nothing, a tab or one of " =+*/-\.():;," and
// followed by nothing, a tab or one of " =+*/-\.():;,%&@!#$". Besides, a
// private C must be in P's file, the conditions of P and C must be
// compatible (CcCompatible), and in Standard mode a public method of a
// form or class (kinds 2 and 5) must be in P's file and property procedures
// are never reached this way.
//
// Cost: each reached body is read once, whole, and
// split once into the places where a name can start; the text found there
// is looked up in a hash of the candidates' search texts folded by case, so
// a pass is linear in the bytes scanned whatever the number of procedures.
// A candidate leaves the hash once reached, so a name that thousands of
// procedures share is not gone through again by every body that names it.
// A body is never read in pieces: what decides a call is a whole logical
// line, and pieces that never cut a line would find the same calls.
//
// Progress: Action "Finding Procedure Calls: Pass n"; Routine
// "[None New This Pass]" until a call is found, then "caller => candidate"
// (level Normal); File the file's name and line count; Complete the share of
// the procedures gone through. With Options::Yield on, host.Pause(10) runs
// before each procedure and AbortFlag ends the step there.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// Builds the sorted indexes and SameNameCount values of tables (counts from
// project.ItemCounts agree with the tables). Returns true: the tables are
// sorted from now on.
bool SortNameTables(App& app, Host& host, Project& project, NameTables& tables);

// Sets ProcedureEntryFlags from the Referenced marks and the calls found in
// reached bodies (see above), reading the code files of project from disk.
// Uses app.options.ServerMode.
void FindProcedureCalls(App& app, Host& host, Project& project, NameTables& tables);

// Whether text (a logical line of code with its comment) calls name by the
// rule above: its first occurrence, ignoring case, is outside string
// literals with a permitted character on either side.
bool CallCountsInLine(std::string_view text, std::string_view name);

// ReadProject then SortNameTables; the TablesSorted flag (false when the
// read was aborted).
bool ReadAndSortProject(App& app, Host& host, Project& project, NameTables& tables,
                        bool server_mode);

}  // namespace tlx
