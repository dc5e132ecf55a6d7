// The keep list: names a person declares used. Code that a test runner, a
// script host or another program calls by name through late binding is
// invisible to the analysis; the keep list names it so that it is never
// judged unreferenced.
//
// The list is a text file, one pattern a line. A pattern is a name
// ("TestAdd", "Test*") or a file's object name and a name joined by a
// period ("clsPlugin.*", "frmMain.Refresh"); "*" stands for any run of
// characters and "?" for one, and names compare without regard to case.
// Blank lines and lines that begin with an apostrophe or "#" are left out.
//
// After the declarations are read, every procedure (property procedures
// included) that a pattern matches is an entry point, so the procedures it
// calls are reached too, and every module-level variable that a pattern
// matches is referenced. The list comes from the --keep switch, else from
// the KeepList entry of the options file's ProcessOptions section; a list
// that cannot be read stops the run with its reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;
class Host;

struct KeepPattern {
  std::string File;  // the object name pattern; empty for any file
  std::string Name;
};

// The patterns of a keep list's text.
std::vector<KeepPattern> ParseKeepList(std::string_view text);

// Marks what the patterns match (see above); returns how many procedures
// and variables matched.
int MarkKeptItems(const std::vector<KeepPattern>& patterns, const Project& project, NameTables& tables);

// The whole step: reads the list the command line or the options name, if
// any, and marks its matches. False, after telling the person why, when the
// list cannot be read.
bool ApplyKeepList(App& app, Host& host, const Project& project, NameTables& tables);

}  // namespace tlx
