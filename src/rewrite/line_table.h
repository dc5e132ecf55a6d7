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
// a local or label replaces the kind 10 of its procedure's line.
//
// Procedure records that share lines (alternative headers under #If, one
// record per header, all ending at the same End line) are one procedure for
// the rewrite: every line of them goes to one record, a live one when any
// is live, so that the code of a procedure in use is never handled as
// unreferenced, and all of it is handled alike.
//
// Given the file's text and its #If blocks, the table also says where each
// line of a procedure stands (LineRole): the heading is the comment block,
// every header line and, when the headers stand in the branches of an #If
// block that closes before the body ends, that block's directive lines
// (the #If line before the first header joins the procedure). Inside that
// block a line of a branch before the branch's header is no line of the
// procedure: the analysis reads it as part of the header, but it is
// module-level code of another configuration (the same Declare again, say)
// and stays. Attribute lines ("Attribute Name.VB_UserMemId = 0") belong to
// the member or variable declared before them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "extract/name_tables.h"
#include "rewrite/code_generation.h"

namespace tlx {

struct ConditionalBlocks;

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

// The name an Attribute line gives its attribute to: "Item" for
// "Attribute Item.VB_UserMemId = 0"; empty for any other line (and for a
// module's own attributes, which name no member).
std::string_view AttributeOwner(std::string_view line);

// LineInfo for every line of lines (1-based, entry 0 unused) of file. With
// the file's text and its #If blocks (conditional_blocks.h), the roles of
// the lines too.
std::vector<LineInfo> BuildLineTable(const NameTables& tables, int file, const std::vector<SourceLine>& lines,
                                     std::string_view text = {}, const ConditionalBlocks* blocks = nullptr);

}  // namespace tlx
