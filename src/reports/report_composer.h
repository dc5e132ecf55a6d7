// The report composer: writes the analysis report of one project into one
// text file.
//
// The file is text in the ANSI code page with CrLf line ends ("\xA7", the
// section sign, is one byte). A report written in one run is:
//
//   [TLX Viewer Info]                    only when the file starts empty:
//   0,"Courier New",9                    orientation, viewer font, size
//      Trimlex Pro Analysis 11-Dec-98 08:15 PM          (TextCols - 8 wide)
//      Project: Sample.vbp (/home/me/vb/Sample.vbp)
//      Mode: AutoSelect Standard Mode (Internal References Only)
//      ==========================================================...
//
//   the sections, in a fixed order, as the report options select them
//
// The viewer finds the header by its first line and prints the four heading
// lines at the top of every page; the section titles begin with "\xA7 " so
// that it can move from section to section.
//
// Section order and progress (the Complete figure after each step):
//
//   1  ProjectFileSummary   the file summary                       5%
//   2  ProjectFileDetails   the file details table                10%
//   3  CodeByCatInfo        lines of code by category             15%
//   4  ProjectSection 2     the ref/unref summary, then an empty line
//   5  ProjectSection 16    the controls
//   6  ProjectSection 4     the ref/unref details                 20%
//   7  ProjectSection 8     the cross-references                  25%
//   8  ModuleSection, LocalSection   each file's and procedure's sections
//
// Step 8 goes through the code files in project order: each file's own
// sections (FileReport), then, when LocalSection asks for any part and the
// file has procedures, the title "<file> PROCEDURE ANALYSIS" and each of its
// procedures in file order (ProcedureReport); the progress moves from 25% to
// 100% file by file. The lines of code by category are not written yet.
//
// The abort flag is looked at between the steps (after steps 1, 2 and 4
// only when Yield is on, when the composer also pauses). An error inside a
// step goes to the error trap as "ComposeReport": Retry runs the step again,
// Ignore goes on with the next, Abort ends the report.
//
// When the file exists, IfExists decides: Overwrite replaces it, Append adds
// the new heading and sections at its end, Rename first moves it aside to a
// numbered name (NumberedReportName: REPORT.TXT -> REPORT00.TXT, then
// REPORT01.TXT, ...).
//
// The report is written to a temporary file beside the report path and
// takes the report's place (renaming the old one aside first, for Rename)
// only when it is complete, so a report that fails half-way never looks
// like a finished one and never costs the previous report: a path that is
// a directory, a directory that cannot be written, a full disk give the
// message "The report could not be written ..." and false. An aborted report
// is deleted without a question with NoStop, else after "Delete incomplete
// report file?"; kept, it takes the report's place as it is.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct App;
struct Options;

// "11-Dec-98" and "08:15 PM".
std::string MediumDate(const std::tm& time);
std::string MediumTime(const std::tm& time);

// The two lines of the viewer header, each ending in CrLf.
std::string ViewerHeader(const Options& options);

// The report heading: four lines and an empty line, for a report made at
// local time `time`.
std::string ReportHeading(const App& app, const Project& project, const std::tm& time);

// The name an existing report is renamed to: the directory, the file name
// without its extension made 8 characters over "00000000", the lowest free
// counter written over its end, and the extension (from the name's first
// ".").
std::string NumberedReportName(const std::string& path);

// Writes the report of an analysed project to path (see above); now is the
// report's time. True when every selected section was written.
bool ComposeReport(App& app, Host& host, const Project& project, const NameTables& tables, const std::string& path,
                   std::time_t now);

// The sections the report options ask for that this version does not
// write: the lines of code by category.
std::vector<std::string> SectionsLeftOut(const Options& options);

}  // namespace tlx
