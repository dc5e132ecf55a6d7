// The handling annotations of the optimised copy: comment blocks that say
// which unreferenced items the copy found and what it did with them.
//
// With Annotate on, every rewritten code file starts with the file block:
// three stamp lines (the program and version, the file, the date and time
// of the run; the analysis mode), then, when the file has unreferenced
// items, a note and one group per scope and kind ("Private Constants
// (Removed)") with the names of the items, and a closing line. A procedure
// that stays in the copy and has unreferenced locals or labels gets a
// procedure block (its Local groups only) at the start of its body; the
// rewrite puts it after the procedure's header, continuation lines and
// Attribute lines, never between them.
//
// Every line of a block is a comment of 91 characters framed with "*":
//
//   '******************************************************************************************
//   '***** Trimlex Pro 6.01.32 generated this copy of modUtil.bas on Fri 12/11/98 @ 3:54 PM ****
//   '*****Mode: AutoSelect Standard Mode (Internal References Only) ****************************
//   '******************************************************************************************
//   '* Note: TLX id'd the following unreferenced items and handled them as described:         *
//   '*                                                                                         *
//   '* Private Constants (Removed)                                                             *
//   '* MAXLEN                                                                                  *
//   '******************************************************************************************
//
// Names are padded with blanks to the next multiple of 30 characters past
// their length; a group's names go on lines broken at the first blank after
// each run of 65 characters, so that every line starts with a name. A group
// stops taking names at 20,480 characters and ends with "TLX:List_Truncated".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "rewrite/decide_line.h"

namespace tlx {

// The name with blanks up to the smallest multiple of 30 greater than its
// length (29 characters take 30, 30 take 60).
std::string PaddedName(std::string_view name);

// The padded names of a group on their lines: broken at the first blank
// after each run of 65 characters, the blanks at a break dropped.
std::vector<std::string> BrokenNameLines(std::string_view names);

// A block line framed: padded with blanks and a "*" to 91 characters; a
// line of 91 characters or more is left as it is.
std::string FramedLine(std::string_view line);

// "ddd m/d/yy @ h:mm AM/PM": Fri 12/11/98 @ 3:54 PM.
std::string StampDateTime(const std::tm& when);

// What the block describes.
struct HandlingContext {
  const App& app;
  const Project& project;
  const NameTables& tables;
  const DecisionRun& run;  // the run's action table gives each group's action word
  int file = 0;            // the file-list entry
  int column = 0;          // its action column
  bool keep_public = false;  // public items stay as they are (and are not listed)
  std::tm when{};            // the date and time of the run, local
};

// The block of procedure (0: the file block), every line ending CR LF;
// empty for a procedure without unreferenced locals or labels.
std::string DescribeHandling(const HandlingContext& c, std::int32_t procedure);

}  // namespace tlx
