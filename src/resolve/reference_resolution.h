// Reference resolution: the raw reference counts become the final
// referenced / unreferenced verdicts.
//
// Declaration evaluation and routine reading count every reference where
// they find it, binding each name to one record. Two passes then finish the
// counts that code generation and the reports read as referenced when not 0:
//
// ResolveFileReferences decides for every entry of the file list whether it
// is referenced (ProjectFile::RefCount -1) or not (left at 0). A code file
// with RefCount 0 that is not the start-up form is referenced when one of
// its constants, variables, type definitions, declares or procedures (in
// that order, through the per-file indexes) has a non-zero RefCount
// (Referenced for procedures); enums and events are not looked at. Every
// other entry - custom controls, files already referenced, the start-up
// form - is referenced. Action "Resolving File References", File each
// entry's name, Complete after each entry above level Minimal. It has no
// error trap of its own: its caller's catches what it throws.
//
// ResolveReferences (run for projects of version 4 and later):
//   1. Same-name groups of procedures, variables, constants, declares and
//      type definitions (File "Procedures", "Variables", "Constants",
//      "Declares", "Types"), each a run of SameNameCount + 1 records in the
//      sorted index: when some but not all members are referenced, an
//      unreferenced member takes the count and XrefText of a referenced one
//      that stands in another #If branch (CcState differs) and is either in
//      the same file or, like it, public - the alternatives of one
//      declaration, so code bound to one branch counts for all of them
//      (ShareNamesakeReferences).
//   2. "Procedures, Pass 2": a referenced procedure gives its count to the
//      unreferenced declare FindDeclare matches to it (name, file, CcState);
//      "Declares, Pass 2" the same from declares to procedures through
//      FindProcedure. Every procedure and declare is visited.
//   3. "Enums": each enum member's RefCount is added to its enum's, and its
//      XrefText appended to the enum's (the enum's list stops at the
//      reference-list limit, ending with one overflow marker).
//   4. The events of one file that share a name, and the members of one
//      enum that do (their #If variants), share their counts the way step 1
//      does (under the Enums caption, after the enums took their members').
// Declarations in a branch that is never compiled (lookups.h) take part in
// no group: they neither give nor take a count.
// Counts only rise: from 0 to a borrowed value, or enums by their members.
// Action "Resolving References"; Complete every ProgressStep items of
// 2 x procedures + variables + constants + 2 x declares + type definitions.
// In Server mode the clients use every member of a public enum of an
// exposed class or user control: the Enums step gives such a member
// RefCount 1 when it has none (the declaration reader counts such enums
// and the public types of those files the same way).
// Each group and each item runs under the error trap as "ResolveReferences":
// Retry does it again, Ignore goes on with the next, Abort sets AbortFlag
// and leaves. File is cleared at the end.
//
// The object-library step (the use of library items, which also reads these
// final counts) is not part of ResolveReferences: the run pipeline calls it
// right after, with the same tables.
#pragma once

#include <cstdint>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

void ResolveFileReferences(App& app, Host& host, Project& project, NameTables& tables);
void ResolveReferences(App& app, Host& host, Project& project, NameTables& tables);

// One member of a same-name group as the group step sees it.
struct NamesakeRow {
  std::int32_t Index = 0;  // in its table
  bool IsPublic = false;
  std::int32_t File = 0;
  std::int32_t CcState = 0;
  std::int32_t RefCount = 0;
  bool Changed = false;
  std::int32_t XrefFrom = 0;  // the row whose original XrefText this row has
};

// Shares the counts within one group, rows in sorted-index order (XrefFrom
// of each row its own position): when some but not all rows are
// referenced, each row R in turn that is referenced at its turn gives its
// RefCount and XrefFrom to every row U still unreferenced with another
// CcState, in R's file or, when R is public, public; U is then Changed, and
// when it comes after R it gives in its own turn. Linear in the rows apart
// from sorting them, whatever the mix of files and branches.
void ShareNamesakeReferences(std::vector<NamesakeRow>& rows);

}  // namespace tlx
