// The physical lines of a code file and what the analysis knows about each
// of them, for the rewrite of the file.
//
// SplitSourceLines cuts a file's text into physical lines the way the
// declaration reader does (CR LF, a lone LF and a lone CR each end a line;
// a last line without a line end is a line). BuildLineTable then gives
// every line its LineInfo from the positions the analysis stored, without
// reading any code again:
//
//   procedures      every line from StartOffset (its comment block) to the
//                   end of its ByteLength: kind 10
//   locals, labels  the line of the procedure's BodyOffset plus their Line
//                   (counted from 1 in the body) minus one
//   module level    constants, variables, declares and events on Line to
//                   Line + LineCount - 1, type definitions and enums on Line
//                   to EndLine (Lines counted from 1 at the start of the file,
//                   designer block included); Implements lines: 1000
//
// A line that receives a second item keeps the first and gets Multiple -1;
// a local or label replaces the kind 10 of its procedure's line. Where two
// procedure records share lines (alternative headers under #If), the lines
// go to a live one, so that the code of a procedure in use is never handled
// as unreferenced.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "extract/name_tables.h"
#include "rewrite/code_generation.h"

namespace tlx {

// One physical line: where it starts in the text and its length without
// its line end.
struct SourceLine {
  std::int64_t Start = 0;
  std::int64_t Length = 0;
  int EndLength = 0;  // bytes of its line end: 2 CR LF, 1 LF or CR, 0 none
};

// The physical lines of text, 1-based (entry 0 unused).
std::vector<SourceLine> SplitSourceLines(std::string_view text);

// The line (1-based) that holds byte offset of the text (its line end
// included), or the line after the last one when offset is at or past the
// text's end.
int LineAtOffset(const std::vector<SourceLine>& lines, std::int64_t offset);

// True when the procedure is in use: referenced, or reached by the call
// passes.
bool ProcedureLive(const NameTables& tables, std::int32_t procedure);

// LineInfo for every line of lines (1-based, entry 0 unused) of file.
std::vector<LineInfo> BuildLineTable(const NameTables& tables, int file,
                                     const std::vector<SourceLine>& lines);

}  // namespace tlx
