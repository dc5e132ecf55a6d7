// The physical lines of a code file and their LineInfo (see line_table.h).
#include "rewrite/line_table.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "rewrite/conditional_blocks.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// info is indexed by line number 1..last, matching the vector SplitSourceLines returns, whose slot
// 0 is a placeholder.
struct Table {
  std::vector<LineInfo>& info;
  int last;  // the number of lines

  // Puts an item on line; a line that already holds one gets Multiple -1.
  void Put(int line, std::int32_t kind, std::int32_t item, std::int32_t procedure, std::int32_t cc,
           std::int32_t is_public) {
    if (line < 1 || line > last) return;
    LineInfo& li = info[static_cast<std::size_t>(line)];
    // A line already holding a module or local item keeps that first item and is only flagged. A
    // line claimed by a procedure is overwritten, which is how locals and labels land inside a
    // body.
    if (li.Kind != 0 && li.Kind != kindProcedure) {
      li.Multiple = -1;
      return;
    }
    li.Kind = kind;
    li.Item = item;
    // Module-level puts pass 0, so they leave the procedure a line already belongs to.
    if (procedure != 0) li.Procedure = procedure;
    li.CcState = cc;
    li.IsPublic = is_public != 0 ? 1 : 0;
  }

  void PutRange(int first, int count, std::int32_t kind, std::int32_t item, std::int32_t cc, std::int32_t is_public) {
    // A count of zero or less still marks the first line.
    for (int line = first; line < first + std::max(count, 1); ++line) Put(line, kind, item, 0, cc, is_public);
  }
};

// The records of one per-file index of file.
template <class Record, class Place>
void PutEach(const PerFileIndex& index, int file, const std::vector<Record>& table, Place place) {
  if (file >= static_cast<int>(index.Rows.size())) return;
  for (int k = 1; k <= index.Count(file); ++k) {
    const std::int32_t item = index.At(k, file);
    if (item > 0 && item < static_cast<std::int32_t>(table.size())) place(item, table[static_cast<std::size_t>(item)]);
  }
}

}  // namespace

// Entry 0 is a placeholder so that lines are numbered from 1. Each entry holds the start, the
// length without the line end, and the line end's size: 2 for CR LF, 1 for any other end found,
// and 0 for a last line with no end. Empty text yields only the placeholder.
std::vector<SourceLine> SplitSourceLines(std::string_view text) {
  std::vector<SourceLine> lines(1);
  std::size_t at = 0;
  const bool has_cr = text.find('\r') != std::string_view::npos;
  while (at < text.size()) {
    const std::size_t end = LineEndFrom(text, at, has_cr);
    int end_length = 0;
    if (end < text.size()) end_length = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    lines.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(end - at), end_length});
    at = end + static_cast<std::size_t>(end_length);
  }
  return lines;
}

int LineAtOffset(const std::vector<SourceLine>& lines, std::int64_t offset) {
  // The last line that starts at or before offset.
  auto after = std::upper_bound(lines.begin() + 1, lines.end(), offset,
                                [](std::int64_t value, const SourceLine& line) { return value < line.Start; });
  int line = static_cast<int>(after - lines.begin()) - 1;
  if (line < 1) return 1;
  const SourceLine& found = lines[static_cast<std::size_t>(line)];
  // Past the last line's bytes (its line end included): no line holds it.
  if (static_cast<std::size_t>(line) + 1 == lines.size() && offset >= found.Start + found.Length + found.EndLength)
    return line + 1;
  return line;
}

// A record counts as live when it is referenced or has its entry flag set; indices outside the
// table are never live.
bool ProcedureLive(const NameTables& tables, std::int32_t procedure) {
  if (procedure <= 0 || procedure >= static_cast<std::int32_t>(tables.ProcedureTable.size())) return false;
  if (tables.ProcedureTable[static_cast<std::size_t>(procedure)].Referenced != 0) return true;
  return procedure < static_cast<std::int32_t>(tables.ProcedureEntryFlags.size()) &&
         tables.ProcedureEntryFlags[static_cast<std::size_t>(procedure)] != 0;
}

std::string_view AttributeOwner(std::string_view line) {
  line = TrimBlanks(line);
  constexpr std::string_view kWord = "Attribute";
  // The keyword is matched without case and must be followed by a blank or tab. "Attribute
  // Foo.VB_VarUserMemId = 0" gives "Foo", while a name with no dot, or one that starts with a dot,
  // gives an empty result.
  if (line.size() <= kWord.size() || !EqualsNoCase(line.substr(0, kWord.size()), kWord) ||
      (line[kWord.size()] != ' ' && line[kWord.size()] != '\t'))
    return {};
  std::string_view name = TrimBlanks(line.substr(kWord.size()));
  name = name.substr(0, name.find_first_of("= \t"));
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(0, dot);
}

namespace {

// The records of one procedure: every record that ends on its last line.
struct Unit {
  // first and last are the unit's line span, where first is the earliest start line among its
  // records.
  int first = 0, last = 0;
  std::int32_t primary = 0;  // the record that starts first: the first header
  std::int32_t live = 0;     // the first live record, 0 none
  std::vector<std::int32_t> records;
};

// The first and last header line of a procedure record.
std::pair<int, int> HeaderLines(const std::vector<SourceLine>& lines, const ProcedureRecord& r) {
  // The header ends on the line before the body starts and takes HeaderLines lines, at least one.
  const int after = LineAtOffset(lines, r.BodyOffset);
  return {after - std::max<int>(r.HeaderLines, 1), after - 1};
}

// An #If, #ElseIf, #Else or #End If line.
bool IsBlockDirective(std::string_view line) {
  const DirectiveWord word = DirectiveOf(line);
  return word != dirNone && word != dirConst;
}

}  // namespace

// Procedures claim their lines first, because give resets each line. Locals, labels and module
// declarations are then put over them, and roles are assigned last, since the #If handling reads
// the items already placed.
std::vector<LineInfo> BuildLineTable(const NameTables& t, int file, const std::vector<SourceLine>& lines,
                                     std::string_view text, const ConditionalBlocks* blocks) {
  std::vector<LineInfo> info(lines.size());
  Table table{info, static_cast<int>(lines.size()) - 1};
  auto line_text = [&](int i) {
    const SourceLine& l = lines[static_cast<std::size_t>(i)];
    return text.substr(static_cast<std::size_t>(l.Start), static_cast<std::size_t>(l.Length));
  };

  // Procedures: every line from the comment block to the End line, the
  // records of alternative headers together.
  std::vector<Unit> units;
  std::unordered_map<int, std::size_t> unit_at;  // by last line
  PutEach(t.FileProcedureIndex, file, t.ProcedureTable, [&](std::int32_t p, const ProcedureRecord& r) {
    if (r.ByteLength <= 0) return;
    const int first = LineAtOffset(lines, r.StartOffset);
    // Uses the offset of the last byte, so a record ending with its line end does not spill onto
    // the next line. The result is clamped to the last line.
    const int last = std::min(LineAtOffset(lines, std::int64_t{r.StartOffset} + r.ByteLength - 1), table.last);
    if (first > last) return;
    // Records ending on the same line form one unit, which is how alternative headers under #If
    // are grouped.
    auto [at, added] = unit_at.emplace(last, units.size());
    if (added) units.push_back({first, last, p, 0, {}});
    Unit& u = units[at->second];
    u.records.push_back(p);
    if (first < u.first) u.first = first, u.primary = p;
    if (u.live == 0 && ProcedureLive(t, p)) u.live = p;
  });
  // Maps each other record of a unit to the record that received its lines, so their locals are
  // attributed to that record.
  std::unordered_map<std::int32_t, std::int32_t> owner;  // a record's lines go to another record
  auto give = [&](int line, std::int32_t p) {
    LineInfo& li = info[static_cast<std::size_t>(line)];
    const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
    li = LineInfo{};
    li.Kind = kindProcedure;
    li.Item = p;
    li.Procedure = p;
    li.CcState = r.CcState;
    li.IsPublic = r.IsPublic != 0 ? 1 : 0;
  };
  for (const Unit& u : units) {
    // The first live record wins; a unit with none falls back to the record that starts first.
    const std::int32_t to = u.live != 0 ? u.live : u.primary;
    for (const std::int32_t p : u.records)
      if (p != to) owner.emplace(p, to);
    for (int line = u.first; line <= u.last; ++line) give(line, to);
  }
  auto owner_of = [&](std::int32_t p) {
    const auto found = owner.find(p);
    return found == owner.end() ? p : found->second;
  };

  // Locals and labels, on their lines within the body of their procedure.
  PutEach(t.FileProcedureIndex, file, t.ProcedureTable, [&](std::int32_t p, const ProcedureRecord& r) {
    if (p >= static_cast<std::int32_t>(t.ProcedureLocalRanges.size())) return;
    const int body = LineAtOffset(lines, r.BodyOffset) - 1;
    const ProcedureLocalRange& ranges = t.ProcedureLocalRanges[static_cast<std::size_t>(p)];
    auto each = [&](const auto& records, LocalRangeKind kind, std::int32_t code, auto cc_of) {
      const LocalRange& range = ranges[kind];
      for (std::int32_t k = range.First; k > 0 && k < range.First + range.Count &&
                                         k < static_cast<std::int32_t>(records.size());
           ++k) {
        const auto& record = records[static_cast<std::size_t>(k)];
        if (record.Procedure != p) continue;
        table.Put(body + record.Line, code, k, owner_of(p), cc_of(record), 0);
      }
    };
    // Labels carry no conditional state, so they get CcState 0.
    each(t.LabelTable, lrLabels, kindLabel, [](const LabelRecord&) { return 0; });
    each(t.LocalConstantTable, lrConstants, kindLocalConstant, [](const ConstantRecord& c) { return c.CcState; });
    each(t.LocalVariableTable, lrVariables, kindLocalVariable, [](const VariableRecord& v) { return v.CcState; });
  });

  // Module-level declarations.
  PutEach(t.FileConstantIndex, file, t.ConstantTable, [&](std::int32_t k, const ConstantRecord& c) {
    table.PutRange(c.Line, c.LineCount, kindConstant, k, c.CcState, c.IsPublic);
  });
  PutEach(t.FileVariableIndex, file, t.VariableTable, [&](std::int32_t k, const VariableRecord& v) {
    table.PutRange(v.Line, v.LineCount, kindVariable, k, v.CcState, v.IsPublic);
  });
  PutEach(t.FileDeclareIndex, file, t.DeclareTable, [&](std::int32_t k, const DeclareRecord& d) {
    table.PutRange(d.Line, d.LineCount, kindDeclare, k, d.CcState, d.IsPublic);
  });
  PutEach(t.FileEventIndex, file, t.EventTable, [&](std::int32_t k, const EventRecord& e) {
    table.PutRange(e.Line, e.LineCount, kindEvent, k, e.CcState, e.IsPublic);
  });
  auto block = [&](std::int32_t kind) {
    return [&table, kind](std::int32_t k, const TypeDefRecord& b) {
      const int end = b.EndLine >= b.Line ? b.EndLine : b.Line + std::max(b.LineCount, 1) - 1;
      table.PutRange(b.Line, end - b.Line + 1, kind, k, b.CcState, b.IsPublic);
    };
  };
  PutEach(t.FileTypeDefIndex, file, t.TypeDefTable, block(kindTypeDef));
  PutEach(t.FileEnumIndex, file, t.EnumTable, block(kindEnum));

  // Implements lines are marked public and carry item 0.
  if (file < static_cast<int>(t.FileImplementsLines.Rows.size()))
    for (int k = 1; k <= t.FileImplementsLines.Count(file); ++k)
      table.Put(t.FileImplementsLines.At(k, file), kImplementsLine, 0, 0, 0, 1);
  // Without text, no roles are assigned; the items placed so far are returned.
  if (text.empty()) return info;

  // Where the lines of each procedure stand.
  for (const Unit& u : units) {
    const std::int32_t to = u.live != 0 ? u.live : u.primary;
    for (int line = u.first; line <= u.last; ++line) {
      LineInfo& li = info[static_cast<std::size_t>(line)];
      // Attribute lines still assigned to the unit's chosen record become attribute lines of the
      // procedure.
      if (li.Procedure == to && !AttributeOwner(line_text(line)).empty()) li.Role = roleAttribute;
    }
    const auto [header, header_end] = HeaderLines(lines, t.ProcedureTable[static_cast<std::size_t>(u.primary)]);
    // If the primary header falls outside the unit, headings and the #If handling are skipped for
    // it.
    if (header < u.first || header > u.last) continue;
    // Everything from the unit's first line (its comment block) through the primary header is
    // heading.
    for (int line = u.first; line <= header_end && line <= u.last; ++line)
      info[static_cast<std::size_t>(line)].Role = roleHeading;
    std::vector<char> is_header(static_cast<std::size_t>(u.last - u.first + 1));
    // The alternative headers are headings too, and is_header records their lines for the branch
    // scan below.
    for (const std::int32_t p : u.records) {
      const auto [from, to_line] = HeaderLines(lines, t.ProcedureTable[static_cast<std::size_t>(p)]);
      for (int line = std::max(from, u.first); line <= to_line && line <= u.last; ++line) {
        info[static_cast<std::size_t>(line)].Role = roleHeading;
        is_header[static_cast<std::size_t>(line - u.first)] = 1;
      }
    }
    // The #If block that holds the headers and closes before the body ends.
    int chosen = 0;
    // Walks outward from the innermost block at the header. It keeps the outermost block that is
    // closed and whose last directive comes before the unit's last line, and stops at the first
    // block that fails.
    if (blocks != nullptr)
      for (int k = blocks->Innermost[static_cast<std::size_t>(header)]; k != 0;
           k = blocks->Blocks[static_cast<std::size_t>(k)].Outer) {
        const ConditionalBlock& b = blocks->Blocks[static_cast<std::size_t>(k)];
        if (!b.Closed || b.Directives.back() >= u.last) break;
        chosen = k;
      }
    if (chosen != 0) {
      const ConditionalBlock& b = blocks->Blocks[static_cast<std::size_t>(chosen)];
      // Its #If line, and the directives between it and the first header.
      for (int line = b.Directives.front(); line < u.first; ++line) {
        LineInfo& li = info[static_cast<std::size_t>(line)];
        if (li.Kind != 0 || li.Procedure != 0 || !IsBlockDirective(line_text(line))) continue;
        give(line, to);
        li.Role = roleHeading;
      }
      // In each branch, what stands after its header is the procedure's
      // body; what stands before it is another configuration's module level.
      bool after_header = true;
      // After an #ElseIf or #Else, lines are reset to blank LineInfo until the next header line,
      // since they are another configuration's module level. Directive lines are themselves
      // headings.
      for (int line = header_end + 1; line <= b.Directives.back(); ++line) {
        LineInfo& li = info[static_cast<std::size_t>(line)];
        // Only lines that DirectiveBlock marks are parsed as directives.
        const DirectiveWord word = blocks->DirectiveBlock[static_cast<std::size_t>(line)] != 0
                                       ? DirectiveOf(line_text(line))
                                       : dirNone;
        if (word != dirNone) {
          li.Role = roleHeading;
          if (word == dirElseIf || word == dirElse) after_header = false;
        } else if (is_header[static_cast<std::size_t>(line - u.first)]) {
          after_header = true;
        } else if (!after_header) {
          li = LineInfo{};
        }
      }
    }
  }
  // Module level: the attribute lines of the variables and events.
  for (int line = 1; line <= table.last; ++line) {
    LineInfo& li = info[static_cast<std::size_t>(line)];
    if (li.Kind == 0 && li.Procedure == 0 && !AttributeOwner(line_text(line)).empty()) li.Role = roleAttribute;
  }
  return info;
}

}  // namespace tlx
