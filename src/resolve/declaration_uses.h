// References made by declarations count only while the declaring item is
// referenced.
//
// Declaration evaluation counts what declarations name (a constant in
// another constant's value, a type in a Declare's arguments, an enum as a
// variable's type ...) and notes each such use (NameTables::DeclarationUses).
// An item whose only references come from the declarations of unreferenced
// items is itself unreferenced: once the copy leaves out those items,
// nothing names it. So the copy is a fixpoint: analysing it finds nothing
// more to leave out.
//
// TakeBackDeadDeclarationUses runs after the routines are read, before the
// file and reference resolution. The items with references of their own
// (from code read, the keep list, the project's settings: their count less
// the declaration uses of them) and the live procedures are the roots; a use
// whose user is reached from a root reaches its target (an enum member
// reaches its enum). The count of every use whose user is not reached is
// taken back.
//
// RestoreRevivedDeclarationUses runs after ResolveReferences, which may give
// an item a count of its namesake (the other #If branch, the Declare of a
// procedure): the uses such an item makes count again, and so do those of
// the items they revive in turn; the file of a revived item is referenced.
//
// Both are linear in the number of items and uses.
#pragma once

#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

void TakeBackDeadDeclarationUses(Project& project, NameTables& tables);
void RestoreRevivedDeclarationUses(Project& project, NameTables& tables);

}  // namespace tlx
