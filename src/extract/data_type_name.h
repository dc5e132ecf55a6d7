// The words the reports and the analyser's debug log use for data types.
//
// DataTypeName turns a DataTypeCode into its word: the intrinsic types by a
// fixed table ("Integer", "Variant", "Collection", ...), 13 as "Unresolved
// UDT", and the codes of project items by the item they name: a type
// definition as "Name(UDT)", an enum as "Name(Enum)", an object of the
// project as "Name(Form)" (its kind told by its place among the project's
// code files: forms, user controls, property pages, user documents,
// classes, modules) and an external class by its name.
#pragma once

#include <string>

#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

std::string DataTypeName(const Project& project, const NameTables& tables, int code);

}  // namespace tlx
