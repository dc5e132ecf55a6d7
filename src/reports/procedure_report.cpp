// The procedure report (see procedure_report.h).
#include "reports/procedure_report.h"

#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/app_state.h"
#include "extract/cc_condition.h"
#include "platform/ini_profile.h"
#include "reports/cross_reference.h"
#include "reports/item_names.h"
#include "reports/ref_summary.h"
#include "reports/report_layout.h"
#include "reports/report_text.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr const char* kDeclarationLabel = "Declaration:    ";
constexpr std::size_t kLabelWidth = 16;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Where the line of code that starts at from ends: at its first CR or LF,
// or at the end of code. Lines of code are short, so the bytes are looked
// at 16 at a time from the start of the line rather than searched for one
// line end after the other.
std::size_t LineBreakFrom(std::string_view code, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; at + 16 <= code.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code.data() + at));
    const int breaks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
    if (breaks != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(breaks)));
  }
#endif
  while (at < code.size() && code[at] != '\r' && code[at] != '\n') ++at;
  return at;
}

// The procedure's source text: as the analysis keeps it, else read once
// per file.
std::string_view SourceText(const Project& project, int file, ProcedureSource& source) {
  if (const std::string_view kept = KeptCodeText(project, file); !kept.empty()) return kept;
  if (!source.Read || source.File != file) {
    source.File = file;
    source.Read = true;
    source.Text.clear();
    if (!ReadFileBytes(project.Entries[static_cast<std::size_t>(file)].Spec.Path, source.Text)) source.Text.clear();
    if (const std::size_t eof = source.Text.find('\x1A'); eof != std::string::npos) source.Text.resize(eof);
  }
  return source.Text;
}

// The labels of the facts, each after the line end of the fact before it,
// for the margin of the report.
const FactLabels& LabelsFor(const std::string& margin, ProcedureSource& source) {
  FactLabels& labels = source.Labels;
  if (labels.Size.empty() || labels.Margin != margin) {
    const std::string next = CrLf + margin;
    labels.Margin = margin;
    labels.Size = margin + "Size:           ";
    labels.Type = " Bytes)" + next + "Type:           ";
    labels.DataType = next + "Data Type:      ";
    labels.CompileConst = next + "Compile Const:  ";
    labels.ErrorHandling = next + "Error Handling: ";
    labels.Declaration = next;
  }
  return labels;
}

}  // namespace

void AppendDeclarationLines(std::string& text, std::string_view margin, int text_cols, std::string_view header) {
  text += kDeclarationLabel;
  if (kLabelWidth + header.size() <= static_cast<std::size_t>(std::max(0, text_cols))) {
    text += header;
    return;
  }
  const std::size_t room = static_cast<std::size_t>(std::max<int>(1, text_cols - static_cast<int>(kLabelWidth)));
  std::size_t start = 0;
  bool first = true;
  while (start < header.size()) {
    std::size_t end = std::min(header.size(), start + room);  // one past the piece
    if (end < header.size()) {
      const std::size_t comma = header.rfind(',', end - 1);
      if (comma != std::string::npos && comma >= start) end = comma + 1;
    }
    if (!first) {
      text += margin;
      text.append(kLabelWidth, ' ');
    }
    text += Trimmed(header.substr(start, end - start));
    text += CrLf;
    first = false;
    start = end;
  }
}

std::string DeclarationLines(const std::string& margin, int text_cols, const std::string& header) {
  std::string text;
  AppendDeclarationLines(text, margin, text_cols, header);
  return text;
}

void ProcedureReport(App& app, Host& host, const Project& project, const NameTables& t, int p,
                     ProcedureSource& source, ReportOutput& out) {
  const Options& o = app.options;
  const Vocabulary& v = app.vocabulary;
  const ProcedureRecord& r = t.ProcedureTable[static_cast<std::size_t>(p)];
  const ProjectFile& f = project.Entries[static_cast<std::size_t>(r.File)];
  const std::string& m = o.MarginText;

  // The title and facts go into one text, reused from the report.
  std::string text = out.TakeText();
  std::string& title = source.Title;
  title = "Procedure: ";
  if (o.Naming[1] == 1) {
    title += f.ObjectName;
    title += '.';
  }
  title += r.Name;
  AppendUnderlineTitle(text, o, title);

  if (o.LocalSection & 1) {
    // Each fact's label follows the line end of the fact before it.
    const FactLabels& labels = LabelsFor(m, source);
    text += labels.Size;
    AppendThousands(text, r.TotalLines);
    text += " Lines (";
    AppendThousands(text, r.ByteLength);
    text += labels.Type;
    static const std::string kNone;
    const std::string& kind = r.Kind >= 1 && r.Kind <= 8 ? v.ProcKindNames[static_cast<std::size_t>(r.Kind)] : kNone;
    const std::string& file_kind =
        f.Kind >= 0 && f.Kind < static_cast<int>(v.FileKindNames.size()) ? v.FileKindNames[static_cast<std::size_t>(f.Kind)] : kNone;
    if (r.IsStatic != 0) text += "Static ";
    text += v.ScopeNames[r.IsPublic != 0 ? 1 : 0];
    text += ' ';
    text += file_kind;
    text += ' ';
    text += kind;
    if (r.Kind == procFunction || r.Kind == procMethodFunction || r.Kind == procPropertyGet) {
      text += labels.DataType;
      text += DataTypeName(project, t, r.ReturnType);
    }
    if (project.Version >= 4) {
      const auto& conditions = project.CompileConstantTable.Records;
      text += labels.CompileConst;
      if (r.CcState >= 0 && r.CcState < static_cast<int>(conditions.size()))
        text += CcShownText(conditions[static_cast<std::size_t>(r.CcState)].Name);
      text += ' ';
    }
    text += labels.ErrorHandling;
    text += r.HasOnError != 0 ? "Yes" : "No";
    text += labels.Declaration;
    AppendDeclarationLines(text, m, o.TextCols, r.HeaderText);
    text += "\r\n\r\n\r\n";
  }
  out.WriteSection(std::move(text));
  if (o.LocalSection & 2) {
    SummaryGrid& grid = source.Grid;
    FillSummaryArray(project, t, grid, r.File, p);
    const std::string key = ProcedureSummaryKey(project, grid, r.File);
    auto [kept, added] = source.Summaries.try_emplace(key);
    if (added) kept->second = SummarySection(app, host, project, grid, r.File, p, true, out);
    if (!kept->second.empty()) out.Print(kept->second);
  }
  if (o.LocalSection & 4) {
    std::string text = DetailSection(app, host, project, t, r.File, p, out);
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
  }
  if (o.LocalSection & 8) {
    std::string text = XRefProcSection(app, host, project, t, r.File, p, out);
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
    text = XRefItemSection(app, host, project, t, r.File, p, out);
    if (app.AbortFlag) return;
    out.PrintSection(std::move(text));
  }
  if (o.LocalSection & 16) {
    const int digits = static_cast<int>(std::floor(std::log(static_cast<double>(r.TotalLines) + 1) / std::log(10.0))) + 1;
    // The listing is laid out in the listing room of the source, which
    // goes to the report whenever it is full; a piece larger than the room
    // goes on its own.
    std::vector<char>& room = source.ListingRoom;
    if (room.size() < kListingRoom) room.resize(kListingRoom);
    std::size_t used = 0;
    auto put = [&](std::string_view piece) {
      if (used + piece.size() > room.size()) {
        out.Write(std::string_view(room.data(), used));
        used = 0;
      }
      if (piece.size() > room.size()) {
        out.Write(piece);
      } else {
        std::memcpy(room.data() + used, piece.data(), piece.size());
        used += piece.size();
      }
    };
    std::string& heading = source.Heading;
    heading = m;
    heading += "Procedure Code";
    if (r.TotalLines == 0) {
      heading += " ( lines)";
    } else {
      heading += " (";
      AppendThousands(heading, r.TotalLines);
      heading += " lines)";
    }
    heading += CrLf;
    heading += o.RuleLine;
    heading += CrLf;
    put(heading);
    const std::string_view code = SourceText(project, r.File, source);
    const std::size_t end = std::min<std::size_t>(code.size(), static_cast<std::size_t>(std::max(0, r.StartOffset)) +
                                                                   static_cast<std::size_t>(std::max(0, r.ByteLength)));
    std::size_t at = static_cast<std::size_t>(std::max(0, r.StartOffset));
    // The line number, zero-padded to the width of the largest, counted up
    // in place as decimal text; each line is the margin, the number, ": ",
    // the code and a line end.
    std::string number = m;
    const std::size_t digits_at = number.size();
    number.append(static_cast<std::size_t>(std::max(1, digits)), '0');
    number += ": ";
    while (at < end) {
      const std::size_t stop = LineBreakFrom(code, at);
      std::size_t d = number.size() - 2;
      while (d > digits_at && number[d - 1] == '9') number[--d] = '0';
      if (d == digits_at)
        number.insert(number.begin() + static_cast<std::ptrdiff_t>(digits_at), '1');
      else
        ++number[d - 1];
      const std::size_t length = stop - at, need = number.size() + length + 2;
      if (used + need > room.size() || need > room.size()) {
        put(number);
        put(code.substr(at, length));
        put(CrLf);
      } else {
        std::memcpy(room.data() + used, number.data(), number.size());
        used += number.size();
        std::memcpy(room.data() + used, code.data() + at, length);
        used += length;
        room[used++] = '\r';
        room[used++] = '\n';
      }
      at = stop;
      if (at < code.size() && code[at] == '\r') ++at;
      if (at < code.size() && code[at] == '\n') ++at;
    }
    // The rule under the code, when the layout has one.
    if (!o.RuleLine.empty()) {
      put(o.RuleLine);
      put(CrLf);
    }
    out.Write(std::string_view(room.data(), used));
  }
}

}  // namespace tlx
