// The procedure report (see procedure_report.h).
#include "reports/procedure_report.h"

#include <cmath>
#include <cstring>

#include "app/app_state.h"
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

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// The procedure's source text, read once per file.
const std::string& SourceText(const Project& project, int file, ProcedureSource& source) {
  if (!source.Read || source.File != file) {
    source.File = file;
    source.Read = true;
    source.Text.clear();
    if (!ReadFileBytes(project.Entries[static_cast<std::size_t>(file)].Spec.Path, source.Text)) source.Text.clear();
    if (const std::size_t eof = source.Text.find('\x1A'); eof != std::string::npos) source.Text.resize(eof);
    source.HasCr = source.Text.find('\r') != std::string::npos;
  }
  return source.Text;
}

}  // namespace

std::string DeclarationLines(const std::string& margin, int text_cols, const std::string& header) {
  if (kLabelWidth + header.size() <= static_cast<std::size_t>(std::max(0, text_cols)))
    return kDeclarationLabel + header;
  const std::size_t room = static_cast<std::size_t>(std::max<int>(1, text_cols - static_cast<int>(kLabelWidth)));
  std::string text = kDeclarationLabel;
  std::size_t start = 0;
  bool first = true;
  while (start < header.size()) {
    std::size_t end = std::min(header.size(), start + room);  // one past the piece
    if (end < header.size()) {
      const std::size_t comma = header.rfind(',', end - 1);
      if (comma != std::string::npos && comma >= start) end = comma + 1;
    }
    if (!first) text += margin + std::string(kLabelWidth, ' ');
    text += Trimmed(std::string_view(header).substr(start, end - start)) + CrLf;
    first = false;
    start = end;
  }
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
  std::string name = "Procedure: ";
  if (o.Naming[1] == 1) {
    name += f.ObjectName;
    name += '.';
  }
  name += r.Name;
  AppendUnderlineTitle(text, o, name);

  if (o.LocalSection & 1) {
    auto fact = [&](const char* label) {
      text += m;
      text += label;
    };
    fact("Size:           ");
    AppendThousands(text, r.TotalLines);
    text += " Lines (";
    AppendThousands(text, r.ByteLength);
    text += " Bytes)";
    text += CrLf;
    static const std::string kNone;
    const std::string& kind = r.Kind >= 1 && r.Kind <= 8 ? v.ProcKindNames[static_cast<std::size_t>(r.Kind)] : kNone;
    const std::string& file_kind =
        f.Kind >= 0 && f.Kind < static_cast<int>(v.FileKindNames.size()) ? v.FileKindNames[static_cast<std::size_t>(f.Kind)] : kNone;
    fact("Type:           ");
    if (r.IsStatic != 0) text += "Static ";
    text += v.ScopeNames[r.IsPublic != 0 ? 1 : 0];
    text += ' ';
    text += file_kind;
    text += ' ';
    text += kind;
    text += CrLf;
    if (r.Kind == procFunction || r.Kind == procMethodFunction || r.Kind == procPropertyGet) {
      fact("Data Type:      ");
      text += DataTypeName(project, t, r.ReturnType);
      text += CrLf;
    }
    if (project.Version >= 4) {
      const auto& conditions = project.CompileConstantTable.Records;
      fact("Compile Const:  ");
      if (r.CcState >= 0 && r.CcState < static_cast<int>(conditions.size()))
        text += conditions[static_cast<std::size_t>(r.CcState)].Name;
      text += ' ';
      text += CrLf;
    }
    fact("Error Handling: ");
    text += r.HasOnError != 0 ? "Yes" : "No";
    text += CrLf;
    text += m;
    text += DeclarationLines(m, o.TextCols, r.HeaderText);
    text += CrLf2;
    text += CrLf;
  }
  out.WriteSection(std::move(text));
  if (o.LocalSection & 2) {
    SummaryGrid grid;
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
    std::string listing = out.TakeText();
    listing += m;
    listing += "Procedure Code";
    if (r.TotalLines == 0) {
      listing += " ( lines)";
    } else {
      listing += " (";
      AppendThousands(listing, r.TotalLines);
      listing += " lines)";
    }
    listing += CrLf;
    listing += o.RuleLine;
    listing += CrLf;
    const std::string& code = SourceText(project, r.File, source);
    const std::size_t end = std::min<std::size_t>(code.size(), static_cast<std::size_t>(std::max(0, r.StartOffset)) +
                                                                   static_cast<std::size_t>(std::max(0, r.ByteLength)));
    std::size_t at = static_cast<std::size_t>(std::max(0, r.StartOffset));
    // The line number, zero-padded to the width of the largest, counted up
    // in place as decimal text; each line is the margin, the number, ": ",
    // the code and a line end. The lines are laid out in the listing room
    // of the source, which goes to the report whenever it is full.
    out.Write(listing);
    listing.clear();
    std::string number = m;
    const std::size_t digits_at = number.size();
    number.append(static_cast<std::size_t>(std::max(1, digits)), '0');
    number += ": ";
    std::vector<char>& room = source.ListingRoom;
    if (room.size() < kListingRoom) room.resize(kListingRoom);
    std::size_t used = 0;
    while (at < end) {
      const std::size_t stop = LineEndFrom(code, at, source.HasCr);
      std::size_t d = number.size() - 2;
      while (d > digits_at && number[d - 1] == '9') number[--d] = '0';
      if (d == digits_at)
        number.insert(number.begin() + static_cast<std::ptrdiff_t>(digits_at), '1');
      else
        ++number[d - 1];
      const std::size_t length = stop - at, need = number.size() + length + 2;
      if (used + need > room.size()) {
        out.Write(std::string_view(room.data(), used));
        used = 0;
      }
      if (need > room.size()) {
        out.Write(number);
        out.Write(std::string_view(code).substr(at, length));
        out.Write(CrLf);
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
    out.Write(std::string_view(room.data(), used));
    listing += o.RuleLine;
    out.PrintSection(std::move(listing));
  }
}

}  // namespace tlx
