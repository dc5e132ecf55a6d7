// Every place where the person names a file or a directory goes through
// GetDirOrFile: the request kind decides the title, the starting directory,
// the proposed name or pattern, the filter, the help topic and whether the
// file must exist; the host shows the platform's dialog or the program's own
// window and answers with a full path, or "" when the person cancelled.
//
// The kinds:
//   0 open a project          1 open a report           2 new project file
//   3 new report file          4 new executable          5 batch list file
//   6 batch project directory  7 Temp directory          8 the object database
//   9 load options            10 save options as        11 open assertion code
//  12 save assertion code     13 debug output file      14 batch debug output
//  15 save the project list   16 the reserved-word list 20-23 the VB 3, 4 16-bit,
//                                                          4 32-bit and 5 executables
#pragma once

#include <string>

#include "app/host.h"

namespace tlx {

struct App;

// The request of a kind, filled from the options; Kind stays -1 for a kind
// that does not exist. left and top are the caller's place in twips (left
// -1: the own window is centred).
FileRequest FileRequestFor(const App& app, int kind, int left = -1, int top = -1);

// Asks the host for the file or directory of a kind. A directory comes back
// with a trailing "/". "" when cancelled or for a kind that does not exist.
std::string GetDirOrFile(App& app, Host& host, int kind, int left = -1, int top = -1);

// The same, proposing a file name of the caller's (the name part of a
// field being edited) instead of the kind's own; an empty proposal keeps
// the kind's.
std::string GetDirOrFileProposing(App& app, Host& host, int kind, const std::string& proposed, int left = -1,
                                  int top = -1);

}  // namespace tlx
