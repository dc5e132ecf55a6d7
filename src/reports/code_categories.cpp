// Lines of code by category (see code_categories.h).
#include "reports/code_categories.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "platform/ini_profile.h"
#include "reports/report_layout.h"
#include "reports/report_table.h"
#include "reports/report_text.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

constexpr std::string_view kModifierWords[] = {"Public", "Private", "Static", "Global", "Dim",
                                               "WithEvents", "Friend", "Implements", "Shared"};
constexpr std::string_view kProcedureWords[] = {"Sub", "Function", "Property"};
constexpr std::string_view kLocalWords[] = {"Static", "Dim", "ReDim", "Const", "Shared", "WithEvents", "Preserve"};

// The lengths and first letters of a list of words, so that most words of
// a line are told apart from all of them at once.
struct WordShapes {
  std::uint64_t lengths = 0;  // bit n: a word of n letters
  std::uint32_t firsts = 0;   // bit n: a word starting with letter n (a = 0)
};
template <std::size_t N>
constexpr WordShapes ShapesOf(const std::string_view (&words)[N]) {
  WordShapes shapes;
  for (const std::string_view w : words) {
    shapes.lengths |= std::uint64_t{1} << w.size();
    shapes.firsts |= std::uint32_t{1} << ((w[0] | 0x20) - 'a');
  }
  return shapes;
}

// Whether word is one of words, in any case. The words are ASCII letters,
// so a word of another length or first letter is none of them.
template <const auto& words>
bool IsOneOf(std::string_view word) {
  static constexpr WordShapes kShapes = ShapesOf(words);
  if (word.empty() || word.size() >= 64 || (kShapes.lengths >> word.size() & 1) == 0) return false;
  const unsigned letter = FoldByte(static_cast<unsigned char>(word[0])) - unsigned{'a'};
  if (letter >= 26 || (kShapes.firsts >> letter & 1) == 0) return false;
  for (const std::string_view w : words)
    if (w.size() == word.size() && EqualsNoCase(word, w)) return true;
  return false;
}

constexpr unsigned kBlockSize = 16;

bool IsWhite(char c) { return c == ' ' || c == '\t'; }

// The length of the run that s starts with: of blanks and tabs when white,
// else of bytes that are neither a blank, a tab nor other. readable bytes
// (at least s.size()) may be read from s.data(), 16 at a time where they
// can be.
[[gnu::always_inline]] inline std::size_t RunLength(std::string_view s, std::size_t readable, bool white, char other) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), stop = _mm_set1_epi8(other);
  for (; i < s.size() && i + kBlockSize <= readable; i += kBlockSize) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(block, blank), _mm_cmpeq_epi8(block, tab));
    if (!white) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, stop));
    std::uint32_t ends = static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
    if (white) ends ^= 0xFFFF;
    if (ends != 0) return std::min(s.size(), i + static_cast<std::size_t>(std::countr_zero(ends)));
  }
  if (i >= s.size()) return s.size();
#endif
  while (i < s.size() && IsWhite(s[i]) == white && (white || s[i] != other)) ++i;
  return i;
}

// A logical line taken word by word. The text may be read some way past
// the line (a physical line is followed by the rest of the file), which
// lets the blanks and words be found 16 bytes at a time.
struct LineWords {
  std::string_view rest;
  std::size_t readable;  // bytes that may be read from rest.data(), at least rest.size()

  void Skip(std::size_t n) {
    rest.remove_prefix(n);
    readable -= n;
  }
  void SkipWhite() { Skip(RunLength(rest, readable, true, ' ')); }
  // The first word of rest: up to the first blank, tab or other (an
  // apostrophe, a parenthesis, or a blank for none).
  std::string_view Word(char other = ' ') const { return rest.substr(0, RunLength(rest, readable, false, other)); }
};

// The marks of 16 bytes of text: bit i is set when byte i is a line end
// (CR or LF), an apostrophe, or an m in either case (the last letter of a
// "rem "). Those are all the bytes the scan of a line has to stop at.
// MarkBytes looks at one byte after the other; it marks the last, short
// block of every text, so it is checked wherever MarkBlock is.
std::uint32_t MarkBytes(const char* bytes) {
  std::uint32_t marks = 0;
  for (unsigned i = 0; i < kBlockSize; ++i) {
    const char c = bytes[i];
    if (c == '\n' || c == '\r' || c == '\'' || (c | 0x20) == 'm') marks |= 1u << i;
  }
  return marks;
}

std::uint32_t MarkBlock(const char* bytes) {
#if defined(__SSE2__)
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i folded = _mm_or_si128(block, _mm_set1_epi8(0x20));
  const __m128i marks = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(folded, _mm_set1_epi8('m'))));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(marks));
#else
  return MarkBytes(bytes);
#endif
}

// Physical lines of a text cut at its Ctrl-Z; a line ends at CR LF, LF or
// CR, and a last line without a line end is a line. The text is marked in
// blocks of 16 bytes (MarkBlock) as the lines are taken, so each byte is
// looked at once: a line is found with whether it may hold a comment (an
// apostrophe or a "rem " in any case), and only those are searched for
// where a comment starts.
class PhysicalLines {
 public:
  explicit PhysicalLines(std::string_view all) : text_(all.substr(0, std::min(all.size(), all.find('\x1A')))) {
    Mark(0);
  }

  // The bytes that may be read from the start of a line of the text on.
  std::size_t ReadableFrom(std::string_view line) const {
    return static_cast<std::size_t>(text_.data() + text_.size() - line.data());
  }

  bool Next(std::string_view& line, bool& may_comment) {
    if (at_ >= text_.size()) return false;
    may_comment = false;
    for (;;) {
      while (marks_ == 0) {
        if (block_ + kBlockSize >= text_.size()) {  // the last line has no line end
          line = text_.substr(at_);
          at_ = text_.size();
          return true;
        }
        Mark(block_ + kBlockSize);
      }
      const std::size_t p = block_ + static_cast<std::size_t>(std::countr_zero(marks_));
      marks_ &= marks_ - 1;
      const char c = text_[p];
      if (c == '\n' || c == '\r') {
        line = text_.substr(at_, p - at_);
        at_ = p + (c == '\r' && p + 1 < text_.size() && text_[p + 1] == '\n' ? 2 : 1);
        if (at_ >= block_ + kBlockSize) Mark(block_ + kBlockSize);
        marks_ &= ~0u << (at_ - block_);
        return true;
      }
      if (c == '\'' || (p >= at_ + 2 && (text_[p - 1] | 0x20) == 'e' && (text_[p - 2] | 0x20) == 'r' &&
                        p + 1 < text_.size() && text_[p + 1] == ' '))
        may_comment = true;
    }
  }

 private:
  // Marks the block that starts at from; the last, short block is marked
  // in a copy filled up with bytes that are never marked.
  void Mark(std::size_t from) {
    block_ = from;
    if (from + kBlockSize <= text_.size()) {
      marks_ = MarkBlock(text_.data() + from);
    } else {
      char tail[kBlockSize] = {};
      if (from < text_.size()) std::memcpy(tail, text_.data() + from, text_.size() - from);
      marks_ = MarkBytes(tail);
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;     // where the next line starts
  std::size_t block_ = 0;  // where the marked block starts
  std::uint32_t marks_ = 0;  // the block's marks at or after at_ not yet taken
};

// The line without a final continuation (" _" and any blanks after it), or
// npos when it does not continue.
std::size_t ContinuedLength(std::string_view line) {
  std::size_t n = line.size();
  while (n > 0 && IsWhite(line[n - 1])) --n;
  if (n >= 2 && line[n - 1] == '_' && line[n - 2] == ' ') return n - 2;
  return std::string_view::npos;
}

void CountFormSection(PhysicalLines& lines, CodeCounts& counts) {
  std::string_view line;
  bool may_comment;
  int depth = 0;
  while (lines.Next(line, may_comment)) {
    ++counts[ccFormDefine];
    LineWords words{line, lines.ReadableFrom(line)};
    words.SkipWhite();
    const std::string_view word = words.Word('\'');
    if (EqualsNoCase(word, "Begin")) {
      ++depth;
    } else if (EqualsNoCase(word, "End") && depth > 0) {
      if (--depth == 0) break;
    }
  }
  counts[ccTotal] += counts[ccFormDefine];
}

// The category of one logical line; inside tells whether it stands in a
// procedure and is updated by headers and their End lines.
CodeCategory Classify(LineWords words, bool& inside) {
  words.SkipWhite();
  std::string_view word;
  if (inside) {
    word = words.Word();
  } else {
    for (;;) {
      word = words.Word('(');
      if (word.empty() || !IsOneOf<kModifierWords>(word)) break;
      words.Skip(word.size());
      words.SkipWhite();
    }
    if (IsOneOf<kProcedureWords>(word)) {
      inside = true;
      return ccHeaderFooter;
    }
  }
  if (word.empty()) return ccBlank;
  if (word.front() == '\'' || EqualsNoCase(word, "Rem")) return ccFullLineComments;
  if (!inside) return ccDeclarations;
  if (IsOneOf<kLocalWords>(word)) return ccLocalDeclarations;
  if (EqualsNoCase(word, "End")) {
    words.Skip(word.size());
    words.SkipWhite();
    if (IsOneOf<kProcedureWords>(words.Word('\''))) {
      inside = false;
      return ccHeaderFooter;
    }
  }
  return ccExecutable;
}

// Whether a logical line joined from several may hold a comment: an
// apostrophe, or the letters "rem" (in any case) that a " Rem " or a
// starting "Rem " needs.
bool MayHoldComment(std::string_view line) {
  if (line.find('\'') != std::string_view::npos) return true;
  for (const char m : {'m', 'M'})
    for (std::size_t at = line.find(m, 2); at != std::string_view::npos; at = line.find(m, at + 1))
      if ((line[at - 1] | 0x20) == 'e' && (line[at - 2] | 0x20) == 'r') return true;
  return false;
}

}  // namespace

void CategorizeCode(std::string_view text, bool has_form_section, CodeCounts& counts) {
  PhysicalLines lines(text);
  if (has_form_section) CountFormSection(lines, counts);
  bool inside = false;
  std::string_view line;
  bool may_comment;
  std::string joined;
  while (lines.Next(line, may_comment)) {
    std::int32_t physical = 1;
    std::string_view logical = line;
    std::size_t readable = lines.ReadableFrom(line);
    if (std::size_t keep = ContinuedLength(line); keep != std::string_view::npos) {
      joined.assign(line.substr(0, keep));
      std::string_view next;
      while (lines.Next(next, may_comment)) {
        ++physical;
        keep = ContinuedLength(next);
        joined.append(next.substr(0, keep));
        if (keep == std::string_view::npos) break;
      }
      logical = joined;
      readable = joined.size();
      // Joining may bring the letters of a " rem " together.
      may_comment = MayHoldComment(logical);
    }
    counts[ccTotal] += physical;
    const CodeCategory category = Classify(LineWords{logical, readable}, inside);
    counts[category] += physical;
    if (category != ccFullLineComments && category != ccBlank && may_comment &&
        StripComment(logical).size() < logical.size())
      ++counts[ccTrailingComments];
  }
}

bool AnalyzeCode(App& app, Host& host, const Project& project, CodeCategoryGrid& grid) {
  const int files = project.CodeFileCount;
  grid.assign(static_cast<std::size_t>(files) + 2, CodeCounts{});
  if (!app.status.Visible) OpenStatus(app, host);
  SetAction(app, host, "Categorizing Code");
  std::string text;
  for (int i = 1; i <= files; ++i) {
    const ProjectFile& e = project.Entries[static_cast<std::size_t>(i)];
    SetFile(app, host, e.Spec.FileName);
    if (e.IsText) {
      CodeCounts& counts = grid[static_cast<std::size_t>(i)];
      const StepResult result = RunStep(app, host, "AnalyzeCode", [&] {
        counts = CodeCounts{};
        if (const std::string_view kept = KeptCodeText(project, i); !kept.empty())
          CategorizeCode(kept, e.HasDesigner, counts);
        else if (ReadFileBytes(e.Spec.Path, text))
          CategorizeCode(text, e.HasDesigner, counts);
      }, "FileName=" + e.Spec.Path);
      if (result == StepResult::Aborted) return false;
    }
    if (app.options.Yield) host.Pause(10);
    if (app.AbortFlag) return false;
    if (!app.Unattended) SetAComplete(app, host, FormatPercent(static_cast<double>(i) / files));
  }
  CodeCounts& totals = grid.back();
  for (int i = 1; i <= files; ++i)
    for (int c = ccFormDefine; c <= ccTotal; ++c) totals[c] += grid[static_cast<std::size_t>(i)][c];
  return true;
}

namespace {

// A count and its share of whole, as a cell of the table: "#,0" ("-" for
// 0), then the share in the "#0%" form right-aligned in 5 characters, or 5
// blanks when either is 0.
std::string CountCell(std::int64_t count, std::int64_t whole) {
  std::string cell;
  if (count == 0)
    cell = '-';
  else
    AppendThousands(cell, count);
  if (count > 0 && whole > 0) {
    // The counts are 32-bit, so the share fits a whole number of 64 bits.
    const double percent = std::round(static_cast<double>(count) / static_cast<double>(whole) * 100.0);
    char share[24];
    char* end = std::to_chars(share, share + sizeof share - 1, static_cast<std::int64_t>(percent)).ptr;
    *end++ = '%';
    const std::size_t size = static_cast<std::size_t>(end - share);
    if (size < 5) cell.append(5 - size, ' ');
    cell.append(share, size);
  } else {
    cell.append(5, ' ');
  }
  return cell;
}

}  // namespace

std::string CatCode(App& app, Host& host, const Project& project, ReportOutput& out) {
  const Options& o = app.options;
  std::string text;
  const StepResult result = RunStep(app, host, "CatCode", [&] {
    text = UnderlineTitle(o, "\xA7 " + project.Spec.FileName + " LINES OF CODE BY CATEGORY") + CrLf;
    CodeCategoryGrid grid;
    if (!AnalyzeCode(app, host, project, grid)) return;

    TableLayout layout;
    layout.Headings.assign(2, TableRow(ccTotal + 1));
    layout.Headings[0][0] = "File";
    layout.Headings[1][0] = "Name";
    for (int c = ccFormDefine; c <= ccTotal; ++c) {
      const std::string& name = app.vocabulary.CodeCategoryNames[static_cast<std::size_t>(c)];
      const std::size_t blank = name.rfind(' ');
      layout.Headings[0][static_cast<std::size_t>(c)] = name.substr(0, blank);
      if (blank != std::string::npos) layout.Headings[1][static_cast<std::size_t>(c)] = name.substr(blank + 1);
    }
    layout.IsNumber = [](int column) { return column > 0; };
    layout.Spread = ccTotal + 1;
    layout.ContinuedTitle = " LINES OF CODE BY CATEGORY (cont)";

    const std::int64_t project_total = grid.back()[ccTotal];
    auto row = [&](std::string name, const CodeCounts& counts) {
      TableRow cells;
      cells.reserve(ccTotal + 1);
      cells.push_back(std::move(name));
      for (int c = ccFormDefine; c < ccTotal; ++c) cells.push_back(CountCell(counts[c], counts[ccTotal]));
      cells.push_back(CountCell(counts[ccTotal], project_total));
      return cells;
    };
    const std::size_t name_width = static_cast<std::size_t>(std::max(project.MaxNameLength, 0));
    std::vector<TableRow> rows;
    for (int i = 1; i <= project.CodeFileCount; ++i) {
      const FileSpec& spec = project.Entries[static_cast<std::size_t>(i)].Spec;
      std::string name = spec.BaseName;
      if (name.size() < name_width) name.append(name_width - name.size(), ' ');
      rows.push_back(row(name + "." + spec.Ext, grid[static_cast<std::size_t>(i)]));
    }
    WriteTable(o, layout, rows, row("Project", grid.back()), text, out);
    text += CrLf2;
  });
  if (result != StepResult::Done || app.AbortFlag) return "";
  return text;
}

}  // namespace tlx
