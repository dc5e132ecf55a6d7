// Declaration evaluation: data types, members, arguments and the references
// that declarations make.
//
// ReadProject leaves each declaration as text. Once the sorting step has
// built the sorted name indexes and SameNameCount, six passes run, in this
// order, over the module-level tables:
//
//   EvaluateConstants             a constant named in another constant's
//                                 value gets a reference, and the user's
//                                 UsesText gets its code (plain append);
//   EvaluateEnums                 EnumMemberTable from each enum's member
//                                 lines, SortedEnumMembers and the members'
//                                 SameNameCount, references from values;
//   EvaluateTypeDefs              TypeMemberTable with each member's type;
//                                 a type, enum or project object used as a
//                                 member type gets a reference;
//   EvaluateVariables             module-level variables' final types;
//   EvaluateDeclares              DeclareArgumentTable from argument lists,
//                                 declared functions' return types;
//   EvaluateProcedureDeclarations ArgumentTable from the procedure headers,
//                                 return types, FirstObjectArgument, and
//                                 the procedure-level tables emptied with
//                                 ProcedureLocalRanges one per procedure.
//
// No value is computed: constant and enum values stay text. What is counted
// is who names whom: a constant in an array bound or a String * n length
// (CountBoundReferences, also for arrays of fixed-length strings), a type
// definition, enum or class of the project used as the type of a member,
// variable, argument or return value (declared functions' included), a
// constant or enum member in an Optional argument's default value (of a
// procedure or a declare), an enum member in a constant's value. A name may
// be qualified: W.K_CONST is the constant K_CONST of module W, Color.cRed
// the member cRed of enum Color. A
// constant named in another constant's value is, among the #If variants of
// the one visible (its namesakes in that module), the variant of the same
// branch. Every count set here is a reference from a declaration; code
// references are added later by routine reading.
//
// A procedure's argument list runs from the first "(" of its header to the
// matching ")", so a function that returns an array (As Byte()) keeps its
// return clause out of its arguments.
//
// Every pass runs in one loop over its table and looks names up through the
// sorted indexes (binary search), so the six passes stay close to linear in
// the size of the project. Nothing here recurses: a type that contains
// itself, a constant whose value names itself or two enum members that name
// each other each just count one reference per mention.
//
// Progress: Action "Evaluating <count> <kind>", File "All" for the first
// three passes, Routine the item at level Normal, Complete every
// ProgressStep items (the Constants pass sets none). Every 20 items, with
// Yield on, Pause(10) and then the pass ends when AbortFlag is set. Errors
// go to the error trap as "Evaluating Constants", "Evaluating EnumMembers",
// "Evaluating Types", "Evaluating Variables", "Evaluating Declares" and
// "Evaluating Routines"; Retry evaluates the item again, Ignore goes on with
// the next item, Abort sets AbortFlag and ends the pass.
#pragma once

#include <string_view>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;
struct OleLibraries;

void EvaluateConstants(App& app, Host& host, Project& project, NameTables& tables);
void EvaluateEnums(App& app, Host& host, Project& project, NameTables& tables);
void EvaluateTypeDefs(App& app, Host& host, Project& project, NameTables& tables);
void EvaluateVariables(App& app, Host& host, Project& project, NameTables& tables);
void EvaluateDeclares(App& app, Host& host, Project& project, NameTables& tables);
void EvaluateProcedureDeclarations(App& app, Host& host, Project& project, NameTables& tables);

// The six passes in order, AComplete "21%" to "25%" and then "27%" set after each. False
// when AbortFlag ended the run on the way.
bool EvaluateDeclarations(App& app, Host& host, Project& project, NameTables& tables);

// Constants used in array bounds and fixed string lengths, as seen from
// file: with a "(" each comma piece between the first "(" and the last ")"
// contributes its first word and, when it has two or more, its last; without
// one the last word of the text (String * LEN). A word that starts with a
// letter and names a visible constant (or, failing that, enum member) adds
// one to its RefCount; failing that, one naming an object-library constant
// adds one to its use count.
void CountBoundReferences(OleLibraries& ole, NameTables& tables, std::string_view text, int file);

}  // namespace tlx
