// Batch runs: the whole run (read, analyse, report, new project) over
// several projects, asking nothing.
//
// A list file has one project a line. Tabs count as blanks; fields are
// separated by blanks, and a field in double quotes may hold blanks (the
// quotes are removed). Empty lines are ignored.
//
//   field 1   the project file (.mak or .vbp)
//   field 2   the directory of this project's report (and of its new
//             project when field 3 is absent)
//   field 3   the directory of this project's new project
//
// A relative path in a list file is taken from the list file's directory,
// so a list means the same whatever directory the program starts in. A
// directory field holding "$Project" is used as written (it is resolved per
// project); any other must pass ValidatePath as a directory (which creates
// it), or it is ignored and the project runs with the usual directory. A
// line whose project file does not exist is left out of the batch, said as
// a notice and written to the error log.
//
// RunBatch writes, as lines of the project list:
//
//   Begin batch <list file> @ <date> <time>
//   (empty line)
//   Begin <entry> @ <time>          for each project, then what its run
//   ...                             says, then an empty line
//   End batch <list file> @ <date> <time>
//   Batch summary: 2 succeeded, 1 failed, 1 skipped.
//
// Each project runs as an unattended ProcessProject with a copy of the
// options as they were when the batch began (with its own directory
// fields applied), so one project's run never changes the next one's and
// the order or grouping of the projects changes nothing. A project that
// cannot be read or whose run fails leaves its messages and the line
// "Failed: <project>", and the batch goes on. With an abort and without
// NoStop the person is asked "Cancel batch?". An unexpected error outside
// the project's own run goes to the error trap as "mnuBatch_Click", where
// Abort ends the batch ("Batch cancelled"). Afterwards the options are those
// of the start with NoStop cleared, whatever it was before.
//
// With jobs above 1 (the command line's --jobs) up to that many projects run
// at once, each in a process of its own; what each writes is gathered and
// passed on in list order, so the lines, reports and exit status are those
// of a run with one process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"

namespace tlx {

struct App;

// The fields of a list-file line (see above); none for an empty line.
std::vector<std::string> ListLineFields(std::string_view line);

// Where the projects of a batch come from: the loaded project, every
// project of a directory, a list file chosen in the window, the list file
// of the command line.
enum class BatchSource { LoadedProject = 0, Directory = 1, ListFile = 2, CommandLine = -1 };

// The projects of a batch: each entry is a list-file line (trimmed, tabs as
// blanks); a relative path in it is taken from BaseDir.
struct BatchList {
  std::string Name;      // the list file or directory, shown in the Begin and End lines
  std::string BaseDir;   // with a trailing "/"
  std::vector<std::string> Entries;
  int Skipped = 0;       // lines whose project file does not exist
  std::vector<std::string> SkippedNotes;  // what was said about each
  // The notes are said again as lines of the batch, for a host whose
  // notices go to the project list that the batch clears.
  bool RepeatSkippedNotes = false;
};

// Reads a list file into list. Lines whose project does not exist are
// counted in Skipped and said as notices. False, having said why, when the
// file cannot be read.
bool ReadBatchList(App& app, Host& host, const std::string& list_file, BatchList& list);

// The batch over list (see above). With jobs above 1 the projects run in
// that many processes at once. True when every project was found, read and
// run; false when any was skipped or failed, when the list holds no project
// ("<name> contains no valid VB projects.") or the batch was cancelled.
bool RunBatchList(App& app, Host& host, const BatchList& list, int jobs = 1);

// The Batch menu's and the command line's batch. name is, by source:
//
//   LoadedProject   the loaded project ("": the current project file)
//   Directory       the directory of the projects ("": asked for)
//   ListFile        the list file ("": asked for); it becomes LatestList
//   CommandLine     the list file; NoStop is set first
//
// A directory's projects are its files matching *.mak and *.vbp without
// regard to case, in name order. Except for the command line, the Batch
// Process dialog then asks whether to run the batch, with reports, code or
// without stopping (stored in the options when it runs). While a batch from
// the menu runs, the main window is hidden; it is shown again afterwards,
// and after a cancelled dialog. False when nothing was chosen, the dialog
// was cancelled, or the batch's run is false.
bool RunBatch(App& app, Host& host, BatchSource source, const std::string& name, int jobs = 1);

}  // namespace tlx
