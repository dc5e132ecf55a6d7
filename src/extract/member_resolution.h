// Member resolution, property roles, procedure references and type
// inference: the part of statement analysis that depends on the types of
// values.
//
// A member (".Text", "!Field") is bound by the value before it: the member
// stack entry at the current parenthesis depth, or else the object of the
// innermost With block. The parent's type decides where the member is
// looked up: in the file of an object of the project (controls, constants,
// variables, procedures ... of that form or class), among the members of a
// type definition or enum, the members of a Collection, the control and
// form members, the object libraries and the development environment's
// object model. A parent whose type is not known yet (an unresolved name, a
// variable typed only later) asks for a bail-out: the body is read again in
// a later pass.
//
// A property name is read by the shape of its statement: the Get when it is
// read (no "=", the "=" before it, inside an If condition, followed by a
// member), the Let (or the Set in a Set statement) when assigned, and all
// three when the statement holds two "=".
//
// A late-bound call - a member of a variable declared Object, Variant, Form
// or Control or with no type, of a Control value other than a control of
// the form, of an object from CreateObject - reaches every public procedure
// and property of that name in the project's forms, user controls and
// classes (IndirectMode), whatever else the member was bound to.
//
// A procedure reference counts the procedure, schedules its body for
// reading the first time it is met, and reaches its namesakes: variants in
// other #If branches compatible with the caller, and (IndirectMode, through
// an object variable) the public namesakes in files of the same kind.
//
// Types flow by assignment: Set x = New Form2 (or For Each x In ...) gives
// a generically typed x the type of the last value of the expression;
// Nothing restores the declared type. A Collection remembers the type of
// what its Add was given; Item then returns that type. A call of a
// procedure not read yet types its generic arguments by the values passed.
#pragma once

#include <string_view>

#include "extract/routine_reader.h"
#include "extract/statement_analysis.h"

namespace tlx {

// Binds the current token, a member.
void ResolveMember(StatementAnalysis& a, RoutineRun& run);

// A procedure p found by name: kinds 1 to 5 are referenced, property
// procedures through their roles. plain tells a plain name from a member.
void ReferenceFoundProcedure(StatementAnalysis& a, RoutineRun& run, int p, bool plain);

// A reference from the current procedure to procedure p (the "Ret" rules,
// counting, scheduling, namesakes; argument tracking when direct).
void ReferenceProcedure(StatementAnalysis& a, RoutineRun& run, int p, bool direct);

// The look-up of a member name among all procedures, then all module
// variables: a public one or one with namesakes is referenced. True on a
// hit.
bool ProcedureLookUp(StatementAnalysis& a, RoutineRun& run, std::string_view name);

// Counts one reference to procedure p from the current procedure and
// schedules its body when it was never reached before.
void CountProcedure(StatementAnalysis& a, RoutineRun& run, int p);

// A late-bound call of name (IndirectMode): every public procedure and
// property of that name in the project's forms, user controls, property
// pages, documents and classes is referenced, each once in a run.
void ReachLateBound(StatementAnalysis& a, RoutineRun& run, std::string_view name);

// The public namesakes of module variable v reached through an object
// variable (IndirectMode).
void ReachVariableNamesakes(StatementAnalysis& a, RoutineRun& run, int v);

// After each token: the Set target, the Set and With stacks, argument and
// Add tracking, the current collection.
void AfterToken(StatementAnalysis& a, RoutineRun& run, bool paren, bool is_name);

// At the end of a statement: the type a Set or For Each statement gives its
// target (may ask for a bail-out).
void InferSetType(StatementAnalysis& a);

}  // namespace tlx
