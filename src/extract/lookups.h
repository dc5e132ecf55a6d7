// Look-ups by name in the name tables, and the data type classifiers.
//
// When the analyser meets a name it asks, kind by kind, which record the
// name stands for. These look-ups decide which item a reference is counted
// against, so they carry the program's model of Visual Basic's scoping:
//
//   - a private item is visible only in its own file, a public one
//     everywhere, and a private item of the caller's file hides public
//     namesakes;
//   - more public namesakes than conditional-compilation variants can
//     explain are ambiguous: only the caller's own file's one is taken;
//   - declares and procedures may be written twice, in the branches of an
//     #If block; the variant whose branch is compatible with the caller's
//     (CcCompatible) is chosen.
//
// Names compare without regard to case (CompareNoCase). Every look-up
// returns the 1-based index of the record in its table, 0 when the name
// does not resolve. "file" is an index in Project::Entries (0: no
// particular file), "cc" the caller's CcState.
//
// The module-level tables are searched through their sorted name indexes
// (SortedControls, ...), built after declaration extraction, with
// SameNameCount telling how many namesakes a record has. Records that share
// a name are examined in sorted order (equal names keep table order).
//
// Rule A (variables, constants, type definitions, enum members): a record
// without namesakes resolves when it is public or in the caller's file.
// Among namesakes, a private one in the caller's file wins; otherwise the
// last public one, unless there are more public ones than conditional
// records plus one, when only a public one of the caller's file will do.
//
// A declaration in a branch that is never compiled (#If False ..., see
// conditional.h) is left out of every look-up, as if it were not written.
//
// Rule B (declares, procedures): a record without namesakes as in rule A.
// Among namesakes, a private compatible one in the caller's file wins;
// otherwise the only public one (for declares of a VB3 project the last
// public one) when it is compatible; otherwise, with several public ones,
// the caller's file's public one when compatible; otherwise the first
// compatible record, or none.
//
// DataTypeOf reads the data type of a declaration text; ClassifyTypeName
// turns a type name into the code of a project item (type definition, enum, object
// of the project, external class, which is entered when new).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/host.h"
#include "app/word_lists.h"
#include "extract/conditional.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;

// Notes in tables.NeverCompiled which codes of the project's condition table
// are never compiled; run again when new codes may have been entered.
void NoteNeverCompiled(const Project& project, NameTables& tables);

// Whether a declaration under cc is never compiled, as last noted.
bool IsNeverCompiled(const NameTables& tables, int cc);

// Controls: with file 0 the first namesake, else the namesake in file.
int FindControl(const NameTables& tables, std::string_view name, int file);

// Variables, rule A. With file 0 the first namesake. A variable without
// namesakes that is private, or declared in a form, user control, property
// page, user document or class, resolves only from its own file.
int FindVariable(const Project& project, const NameTables& tables, std::string_view name, int file);

// Constants and type definitions, rule A (file 0 finds public ones only).
int FindConstant(const NameTables& tables, std::string_view name, int file);
// The constant of that name declared in file in_file, as seen from file
// (private ones only from in_file itself); 0 when none or in_file is 0.
int FindConstantOf(const NameTables& tables, std::string_view name, int in_file, int file);
int FindTypeDef(const NameTables& tables, std::string_view name, int file);

// The first enum in table order of that name that is public or declared in
// file (and not in a branch that is never compiled).
int FindEnum(const NameTables& tables, std::string_view name, int file);

// A member of enum_index (any member of that name), or with enum_index 0 a
// member of any enum chosen by rule A (a member is public when its enum is),
// and then enum_index becomes its enum. With enum_index 0, a name written
// Enum.Member looks the enum up first (FindEnum) and then its member.
int FindEnumMember(const NameTables& tables, std::string_view name, int& enum_index, int file);

// The first member of that name of the type definition.
int FindTypeMember(const NameTables& tables, std::string_view name, int type_def);

// Declares and procedures, rule B; with file 0 FindProcedure takes the first
// namesake, and a Friend procedure counts as public. memo keeps the
// compatibility answers of the run.
int FindDeclare(const Project& project, const NameTables& tables, CcCompatibleMemo& memo,
                std::string_view name, int file, int cc);
int FindProcedure(const Project& project, const NameTables& tables, CcCompatibleMemo& memo,
                  std::string_view name, int file, int cc);

// The first event of that name among the records first to first + count - 1
// that is not in a branch that is never compiled.
int FindEventInRange(const NameTables& tables, std::string_view name, int first, int count);

// The ObjectNameTable index of an object of the project.
int FindObjectName(const NameTables& tables, std::string_view name);

// The id of a name in ExternalClassTable; nothing is entered.
int FindExternalClass(const NameTables& tables, std::string_view name);

// The position of a word in the reserved-word list (which is in
// CompareNoCase order).
int FindReservedWord(const WordLists& words, std::string_view name);

// Builds the name starts of the sorted indexes of controls, procedures,
// variables, constants, declares, type definitions, enums and object names;
// the sorting step calls it once the indexes are complete.
void BuildNameStarts(NameTables& tables);

// The type code of a type name: a type definition, an enum, an object of the
// project, else its id in ExternalClassTable, entered when new (through
// IsOnTable), each in its kind's range (DataTypeCode).
int ClassifyTypeName(App& app, Host& host, NameTables& tables, std::string_view name, int file);

// Modes of DataTypeOf.
enum DataTypeMode : int { dtmDeclaration = 1, dtmConstant = 2, dtmHeader = 3 };

// The DataTypeCode of a declaration text:
//   mode 1: a variable or argument (name, bounds, "As" clause),
//   mode 2: a constant's value expression,
//   mode 3: a Function or Declare header from the name on.
// In order: a quoted constant value is a String (source 3); a type suffix
// on the first word gives its type (source 1); an "As" clause gives its type
// (source 2; "As New" sets is_new; "String * n" is -1; any other type name
// is copied to type_name when that is empty and gives 13, or, once
// tables_sorted, its ClassifyTypeName code) - except in a header that ends
// with its argument list; then for modes 1 and 3 the Def type map's code for
// the first letter of the name (letters A to Z, anything else the map's
// last place; an empty map gives 0; source 0), and for mode 2 the largest
// type suffix among the words (source 3). source is set only where a rule
// above sets it.
int DataTypeOf(App& app, Host& host, NameTables& tables, bool tables_sorted, int mode,
               std::string_view text, std::string_view def_map, std::string& type_name,
               bool& is_new, int file, int& source);

}  // namespace tlx
