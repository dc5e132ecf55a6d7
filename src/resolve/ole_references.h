// Which object-library names and libraries a project used: after the
// project's own names are resolved, the external classes of its As clauses
// and the control classes of its forms are looked up in the loaded name
// lists (oledb/ole_libraries.h), entries of one name share their use counts,
// and each Object and Reference library is marked used when a name it serves
// was used (or when it could not be resolved at all).
#pragma once

namespace tlx {

struct App;
class Host;
struct NameTables;
struct Project;

// Counts the uses of library names among the project's external classes and
// control classes and sets the Used flag of its Object and Reference
// libraries.
void ResolveOLEReferences(App& app, Host& host, Project& project, NameTables& tables);

}  // namespace tlx
