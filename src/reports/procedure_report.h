// The procedure report: one procedure's part of the report, written straight
// into the open report file under its file's "PROCEDURE ANALYSIS" title.
//
//   Procedure: FormatCount
//   ======================
//
//   Size:           3 Lines (96 Bytes)
//   Type:           Public Module Function
//   Data Type:      String
//   Compile Const:  None
//   Error Handling: No
//   Declaration:    Public Function FormatCount(ByVal n As Long) As String
//
// LocalSection's bits choose the parts: 1 these facts, 2 the ref/unref
// summary of the procedure's local items, 4 their names, 8 the procedure's
// cross-references, 16 its code with line numbers (as many digits as the
// line count needs). A declaration wider than the report breaks after its
// commas. The code is taken from the file's text as the analysis keeps it,
// or else from the source file, read once for all the procedures of a file
// (ProcedureSource).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/host.h"
#include "extract/name_tables.h"
#include "project/project.h"
#include "reports/ref_summary.h"
#include "reports/report_output.h"

namespace tlx {

struct App;

// What the procedure reports of one report share: the text of the last
// source file read for a code listing, the room the listings are laid out
// in, and the ref/unref summaries already laid out. A procedure's summary depends on its counts alone, and most
// procedures of a project share theirs with others, so each different one
// is laid out once.
struct FactLabels {
  std::string Margin, Size, Type, DataType, CompileConst, ErrorHandling, Declaration;
};
struct ProcedureSource {
  int File = 0;
  bool Read = false;
  std::string Text;  // the file as read when the analysis did not keep its text
  std::vector<char> ListingRoom;
  std::string Title;    // the procedure's title, laid out again for each
  std::string Heading;  // the heading of its code listing, likewise
  FactLabels Labels;    // the labels of the facts, laid out once
  SummaryGrid Grid;     // the counts of the procedure's summary
  std::unordered_map<std::string, std::string> Summaries;  // by the counts' bytes
};

// The room of a code listing's lines, handed to the report whenever it is
// full; a longer line is handed over on its own.
constexpr std::size_t kListingRoom = 1 << 16;

void ProcedureReport(App& app, Host& host, const Project& project, const NameTables& tables, int procedure,
                     ProcedureSource& source, ReportOutput& out);

// The declaration line of the facts: the label and the header; a header too
// wide for TextCols in pieces that break after a comma, each ending with
// CrLf.
std::string DeclarationLines(const std::string& margin, int text_cols, const std::string& header);
// The same, appended to text.
void AppendDeclarationLines(std::string& text, std::string_view margin, int text_cols, std::string_view header);

}  // namespace tlx
