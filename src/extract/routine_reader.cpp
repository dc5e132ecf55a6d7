// Routine reading: the pass driver, the statement reader and the local
// declarations of procedure bodies (see routine_reader.h).
#include "extract/routine_reader.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/status.h"
#include "extract/declaration_reader.h"
#include "extract/lookups.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// Splits the leading keywords of a statement. kNameDelims adds the comma, so a name ends before
// the next declarator; kConstantNameDelims adds "=", so "X=5" yields "X".
constexpr std::string_view kWordDelims = "( \t";
constexpr std::string_view kNameDelims = ",( \t";
constexpr std::string_view kConstantNameDelims = ",=( \t";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Both characters are needed: "a_" or a lone "_" is not a continuation, while "x = 1 + _" is.
bool EndsWithContinuation(std::string_view text) {
  return text.size() >= 2 && text.substr(text.size() - 2) == " _";
}

// An empty text is not a number, so an empty label text never counts as a numeric label.
bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The first word of a "#" statement, "# Const" read as "#Const".
bool IsCcConst(std::string_view text) {
  // Positions are 1-based. The second word is read only while p is still positive, the same end
  // test that the keyword loop of CollectDeclarations uses. So "# Const X = 1" and "#Const X = 1"
  // both count.
  int p = 1;
  std::string_view word = NextToken(p, text, kWordDelims);
  if (word == "#" && p > 0) return EqualsNoCase(NextToken(p, text, kWordDelims), "Const");
  return EqualsNoCase(word, "#Const");
}

// The position of the colon that ends the first statement of text: the
// first one outside string and date literals that is not the colon of a
// named argument (":=", blanks allowed between); npos when there is none.
std::size_t StatementColon(std::string_view text) {
  // Built once for the whole text and asked with 1-based positions, hence at + 1 below.
  QuoteCounter quotes(text);
  for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
    int p = static_cast<int>(at) + 1;
    if (quotes.InQuotes(p) || InDateLiteral(p, text)) continue;
    // Blanks between the colon and "=" are passed over. In "Foo x := 1: Bar", the first colon is a
    // named argument and the second one is returned.
    std::size_t next = at + 1;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (next < text.size() && text[next] == '=') continue;
    return at;
  }
  return std::string_view::npos;
}

// One statement handed out by the reader.
struct Statement {
  std::string text;
  // The LineMap row of the first physical line. A rest-of-line statement keeps the row of the line
  // it was cut from.
  std::int32_t line = 0;
  // The number of physical lines joined by continuations. It is always 1 for a rest-of-line
  // statement.
  std::int32_t lines = 0;
  // Set only when the statement was cut at a colon. Only such statements are offered to
  // CollectLabel.
  bool colon_found = false;
  bool first_column = false;  // starts in the first column of its line
};

// Reads the statements of one body, in either sub-pass.
class StatementReader {
 public:
  // Only a view of the body and a reference to the map are kept, so both must outlive the reader.
  // Map rows count from 1.
  StatementReader(std::string_view body, const LineMap& map) : body_(body), map_(map) {}

  // The next statement before colon handling; false at the end.
  bool Next(Statement& s) {
    // The remainder of a cut line is handed out before any new row is read. It never starts in the
    // first column, so it can be a label only when numeric.
    if (rest_pending_) {
      rest_pending_ = false;
      s.text = rest_;
      s.line = rest_line_;
      s.lines = 1;
      s.first_column = false;
    } else {
      while (row_ <= map_.Count() && map_.Rows[row_].CodeLength == 0) ++row_;
      if (row_ > map_.Count()) return false;
      s.line = row_;
      // The statement is in the first column when its code starts where its row starts.
      s.first_column = map_.Rows[row_].CodeStart == map_.Rows[row_].Start;
      s.text.assign(Code(row_));
      s.lines = 1;
      ++row_;
      while (EndsWithContinuation(s.text) && row_ <= map_.Count()) {
        s.text.resize(s.text.size() - 2);
        s.text += ' ';
        s.text.append(Code(row_));
        ++s.lines;
        ++row_;
      }
      if (EndsWithContinuation(s.text)) s.text.resize(s.text.size() - 2);  // dangling at the end
    }
    // A line number: a colon after it.
    if (!s.text.empty() && IsDigit(s.text[0])) {
      // A statement that starts with a digit gets a colon after its first word, so the cut below
      // parts the line number from its statement. "100 x = 1" becomes the statement "100" with "x
      // = 1" pending, and a lone "100" becomes "100:".
      std::size_t end = s.text.find_first_of(" \t");
      if (end == std::string::npos) {
        if (s.text.back() != ':') s.text += ':';
      } else if (s.text[end - 1] != ':') {
        s.text.insert(end, 1, ':');
      }
    }
    // s is reused by the caller, so the flag from the previous statement is cleared.
    s.colon_found = false;
    std::size_t colon = StatementColon(s.text);
    if (colon != std::string::npos) {
      s.colon_found = true;
      // The remainder is trimmed and becomes pending only when non-empty. So "Label:" alone yields
      // no empty statement after it.
      rest_.assign(TrimBlanks(std::string_view(s.text).substr(colon + 1)));
      rest_line_ = s.line;
      rest_pending_ = !rest_.empty();
      s.text.resize(colon);
      s.text.assign(TrimBlanks(s.text));
    }
    return true;
  }

 private:
  // CodeStart is 1-based, hence the -1.
  std::string_view Code(int row) const {
    const LineRow& r = map_.Rows[row];
    return body_.substr(static_cast<std::size_t>(r.CodeStart) - 1, static_cast<std::size_t>(r.CodeLength));
  }

  std::string_view body_;
  const LineMap& map_;
  int row_ = 1;
  bool rest_pending_ = false;
  // rest_ is a copy because s.text is cut and reassigned right after.
  std::string rest_;
  std::int32_t rest_line_ = 0;
};

// Everything one ReadRoutines run passes down to the readers, built once in ReadRoutines. level
// comes from StatusLevelOf.
struct Reader {
  App& app;
  Host& host;
  Project& project;
  NameTables& t;
  const StatementAnalyser& analyser;
  RoutineRun& run;
  int level = LevelNormal;
  // The labels of the procedure whose labels are being collected, by name,
  // so a body with many labels is read in linear time. It stands for the
  // procedure's label range while it has as many names as the range has
  // records (a body read again after a checkpoint starts it afresh).
  struct {
    // Together these name the range the map was built from. CollectLabel rebuilds the map when
    // either one differs.
    std::int32_t procedure = 0, first = 0;
    std::unordered_map<std::string, std::int32_t, NoCaseHash, NoCaseEqual> by_name;
  } labels;
};

// The records a body reading adds to the procedure-level tables, so that a
// failed attempt can be taken back before it is read again.
struct Checkpoint {
  // Table sizes before an attempt. Records of an attempt are appended, so resizing back to these
  // sizes removes them.
  std::size_t constants = 0, variables = 0, labels = 0, unresolved = 0, strings = 0, numbers = 0,
              collections = 0;
  ProcedureLocalRange ranges{};
  std::array<std::int32_t, 16> per_file{};
  std::array<std::int64_t, kItemCountSlots> counts{};
  std::uint8_t collected = 0;
};

// Taken in RunPass before each body attempt, for the error trap's Retry to start from.
Checkpoint TakeCheckpoint(const Reader& r, std::int32_t p) {
  Checkpoint c;
  c.constants = r.t.LocalConstantTable.size();
  c.variables = r.t.LocalVariableTable.size();
  c.labels = r.t.LabelTable.size();
  c.unresolved = r.t.UnresolvedTable.size();
  c.strings = r.t.StringLiteralTable.size();
  c.numbers = r.t.NumericLiteralTable.size();
  c.collections = r.t.CollectionVariableTable.size();
  c.ranges = r.t.ProcedureLocalRanges[p];
  c.per_file = r.project.Entries[r.t.ProcedureTable[p].File].ItemsPerFile;
  std::copy(r.project.ItemCounts.begin(), r.project.ItemCounts.end(), c.counts.begin());
  c.collected = r.run.DeclarationsCollected[p];
  return c;
}

// Truncates each table to its recorded size and puts back the range, the per-file counts, the
// project counters and the collected flag. A retry after a failure inside sub-pass 1 therefore
// collects the declarations again.
void RestoreCheckpoint(Reader& r, std::int32_t p, const Checkpoint& c) {
  r.t.LocalConstantTable.resize(c.constants);
  r.t.LocalVariableTable.resize(c.variables);
  r.t.LabelTable.resize(c.labels);
  r.t.UnresolvedTable.resize(c.unresolved);
  r.t.StringLiteralTable.resize(c.strings);
  r.t.NumericLiteralTable.resize(c.numbers);
  r.t.CollectionVariableTable.resize(c.collections);
  r.t.ProcedureLocalRanges[p] = c.ranges;
  r.project.Entries[r.t.ProcedureTable[p].File].ItemsPerFile = c.per_file;
  // Bounded by both sizes, so neither array is indexed past its end.
  for (std::size_t k = 0; k < c.counts.size() && k < r.project.ItemCounts.size(); ++k)
    r.project.ItemCounts[k] = c.counts[k];
  r.run.DeclarationsCollected[p] = c.collected;
}

// Gives back the literals and unresolved names a bailed-out body recorded:
// they are the last records of their tables.
void GiveBack(Reader& r, std::int32_t p) {
  // Only the unresolved names and the literals are taken back. Labels and locals from sub-pass 1
  // stay, since DeclarationsCollected stays set.
  ProcedureLocalRange& ranges = r.t.ProcedureLocalRanges[p];
  ProjectFile& file = r.project.Entries[r.t.ProcedureTable[p].File];
  auto give_back = [&](auto& table, LocalRange& range, ItemCountIndex count, ItemsPerFileIndex per_file) {
    // Records are dropped only when the range ends the table. For example, First 40 and Count 3
    // with a size of 43 resize the table to 40. The counters fall by Count either way, and the
    // range is emptied.
    if (range.Count > 0 && static_cast<std::size_t>(range.First) + range.Count == table.size())
      table.resize(static_cast<std::size_t>(range.First));
    r.project.ItemCounts[count] -= range.Count;
    file.ItemsPerFile[per_file] -= range.Count;
    range = LocalRange{};
  };
  give_back(r.t.UnresolvedTable, ranges[lrUnresolved], icUnresolved, ipfUnresolved);
  give_back(r.t.StringLiteralTable, ranges[lrStringLiterals], icStringLiterals, ipfStringLiterals);
  give_back(r.t.NumericLiteralTable, ranges[lrNumericLiterals], icNumericLiterals, ipfNumericLiterals);
}

// Appends a record to a procedure-level table and grows the procedure's
// range and the file's count.
template <class Record>
std::int32_t AppendLocal(Reader& r, std::vector<Record>& table, std::int32_t p, LocalRangeKind kind,
                         ItemCountIndex count, ItemsPerFileIndex per_file) {
  // Append gives the new record's index. Index 0 is never a record, so First == 0 below means the
  // range is still empty.
  std::int32_t index = Append(table, r.project, count);
  LocalRange& range = r.t.ProcedureLocalRanges[p][kind];
  if (range.First == 0) range.First = index;
  ++range.Count;
  ++r.project.Entries[r.t.ProcedureTable[p].File].ItemsPerFile[per_file];
  return index;
}

// --- Local declarations (sub-pass 1) -----------------------------------------

// The index of name among the records of a procedure's range, 0 when absent.
template <class Record>
std::int32_t FindInRange(const std::vector<Record>& table, const LocalRange& range, std::string_view name) {
  // The k > 0 test makes an empty range (First 0) search nothing. The search is linear and
  // case-insensitive, and the first match wins.
  for (std::int32_t k = range.First; k > 0 && k < range.First + range.Count; ++k)
    if (EqualsNoCase(table[k].Name, name)) return k;
  return 0;
}

// Each comma-separated piece outside quotes declares one constant. Its name loses the type suffix
// and brackets, so "Const A$ = "x"" gives "A". Its value text is what follows the piece's first
// "=".
void DeclareConstants(Reader& r, std::int32_t p, std::string_view text, const Statement& s, int cc) {
  const ProcedureRecord& proc = r.t.ProcedureTable[p];
  for (std::string_view piece : CutOutsideQuotes(text)) {
    int at = 1;
    std::string_view name = NextToken(at, TrimBlanks(piece), kConstantNameDelims);
    if (name.empty()) continue;
    // RefCount -1 here is raised to 0 when sub-pass 2 analyses the declaring statement itself.
    std::int32_t index = AppendLocal(r, r.t.LocalConstantTable, p, lrConstants, icLocalConstants, ipfLocalConstants);
    ConstantRecord& c = r.t.LocalConstantTable[index];
    c.File = proc.File;
    c.Procedure = p;
    c.Name = std::string(Unbracketed(StripTypeSuffix(name)));
    std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) c.ValueText = std::string(TrimBlanks(piece.substr(eq + 1)));
    c.Line = s.line;
    c.LineCount = s.lines;
    c.RefCount = -1;
    c.CcState = cc;
  }
}

void DeclareVariables(Reader& r, std::int32_t p, std::string_view text, const Statement& s, int cc,
                      bool is_static, bool redim) {
  const std::int32_t file = r.t.ProcedureTable[p].File;
  const ProjectFile& entry = r.project.Entries[file];
  // Pieces are cut at commas outside parentheses, so "Dim a(1, 2), b" gives two declarations.
  for (std::string_view raw : CutOutsideParentheses(text)) {
    std::string_view piece = TrimBlanks(raw);
    int at = 1;
    std::string_view name = NextToken(at, piece, kNameDelims);
    if (name.empty()) continue;
    // A ReDim of a name already known counts a reference instead of declaring. The order is
    // arguments, then the body's locals, then the module variables visible from the file. Only an
    // unknown name gets a new local.
    if (redim) {
      std::string_view bare = StripTypeSuffix(name);
      std::size_t dot = bare.find('.');
      if (dot == 0) continue;  // ReDim .Member(...) inside a With block
      // For "a.b(3)" the name looked up is "a".
      if (dot != std::string_view::npos) bare = bare.substr(0, dot);
      const ProcedureLocalRange& ranges = r.t.ProcedureLocalRanges[p];
      if (std::int32_t a = FindInRange(r.t.ArgumentTable, ranges[lrArguments], bare)) {
        ++r.t.ArgumentTable[a].RefCount;
        continue;
      }
      if (std::int32_t v = FindInRange(r.t.LocalVariableTable, ranges[lrVariables], bare)) {
        ++r.t.LocalVariableTable[v].RefCount;
        continue;
      }
      if (std::int32_t v = FindVariable(r.project, r.t, bare, file)) {
        ++r.t.VariableTable[v].RefCount;
        continue;
      }
    }
    std::int32_t index = AppendLocal(r, r.t.LocalVariableTable, p, lrVariables, icLocalVariables, ipfLocalVariables);
    bool is_new = false;
    int source = 0;
    std::string type_name;
    // The piece's type is read as a declaration, under the file's DefType settings. The type's
    // written name, whether New was used and where the type came from are returned through the out
    // parameters.
    int type = DataTypeOf(r.app, r.host, r.t, true, dtmDeclaration, piece, entry.DefTypeMap, type_name, is_new,
                          file, source);
    VariableRecord& v = r.t.LocalVariableTable[index];
    v.File = file;
    v.Procedure = p;
    v.Line = s.line;
    v.LineCount = s.lines;
    v.RefCount = -1;
    v.Name = std::string(Unbracketed(StripTypeSuffix(name)));
    v.DataType = type;
    v.DeclaredType = type;
    v.TypeSource = source;
    v.IsNew = is_new ? kTrue : kFalse;
    v.IsStatic = is_static ? kTrue : kFalse;
    // Empty parentheses give 2, parentheses with bounds give 1 and no parentheses give 0. "Dim
    // a()" is 2 and "Dim a(5)" is 1.
    v.ArrayKind = piece.find("()") != std::string_view::npos ? 2 : piece.find('(') != std::string_view::npos ? 1 : 0;
    // With bounds, the whole piece is kept so the bounds stay readable. Otherwise only the type
    // name is kept.
    v.DeclText = v.ArrayKind == 1 ? std::string(piece) : type_name;
    v.CcState = cc;
    // A Collection local is also listed by its LocalVariableTable index. The checkpoint covers
    // this table too, so a retry removes the entry again.
    if (type == dtCollection) {
      CollectionVariableRecord c;
      c.Name = v.Name;
      c.File = file;
      c.Index = index;
      r.t.CollectionVariableTable.push_back(std::move(c));
    }
  }
}

// The local declarations of one statement: Const, Dim, Static, ReDim,
// also after the last "Then " of a single-line If.
void CollectDeclarations(Reader& r, std::int32_t p, std::string_view text, const Statement& s, int cc,
                         bool in_if = false) {
  int at = 1;
  std::string_view word = NextToken(at, text, kWordDelims);
  // Only the text after the last "Then " of a single-line If is read, and in_if stops a second
  // descent. "If x Then Dim y As Long" declares y.
  if (!in_if && EqualsNoCase(word, "If")) {
    int then = FindLast(text, "Then ");
    if (then > 0) CollectDeclarations(r, p, TrimBlanks(text.substr(static_cast<std::size_t>(then) + 4)), s, cc, true);
    return;
  }
  bool is_static = false, redim = false, is_const = false, declares = false;
  std::size_t first = std::string_view::npos;
  // Modifier words are passed over. The first word that is neither a declaring keyword nor a
  // modifier marks where the names start. "ReDim Preserve a(5)" gives redim with the names "a(5)".
  while (!word.empty()) {
    if (EqualsNoCase(word, "Static")) is_static = declares = true;
    else if (EqualsNoCase(word, "Dim")) declares = true;
    else if (EqualsNoCase(word, "ReDim")) redim = declares = true;
    else if (EqualsNoCase(word, "Const")) is_const = declares = true;
    else if (!(EqualsNoCase(word, "Shared") || EqualsNoCase(word, "WithEvents") || EqualsNoCase(word, "Preserve"))) {
      // word is a view into text, so its offset follows from the pointers.
      first = static_cast<std::size_t>(word.data() - text.data());
      break;
    }
    if (at <= 0) break;
    word = NextToken(at, text, kWordDelims);
  }
  // Nothing is declared without a keyword, nor when only keywords are present, as in a bare "Dim".
  if (!declares || first == std::string_view::npos) return;
  std::string_view names = text.substr(first);
  if (is_const) DeclareConstants(r, p, names, s, cc);
  else DeclareVariables(r, p, names, s, cc, is_static, redim);
}

// A label: the text before a colon that names nothing else.
void CollectLabel(Reader& r, std::int32_t p, const Statement& s, int cc) {
  std::string_view text = s.text;
  // The text before the colon must be one word, with no blank in it.
  if (text.empty() || text.find_first_of(" \t") != std::string_view::npos) return;
  if (!IsNumber(text) && !s.first_column) return;
  if (text.find('.') != std::string_view::npos) return;
  const std::int32_t file = r.t.ProcedureTable[p].File;
  // A procedure, a declare or a reserved word before a colon is a statement, not a label.
  if (FindProcedure(r.project, r.t, r.run.CcMemo, text, file, cc) != 0) return;
  if (FindDeclare(r.project, r.t, r.run.CcMemo, text, file, cc) != 0) return;
  if (FindReservedWord(r.app.words, text) != 0) return;
  const LocalRange& range = r.t.ProcedureLocalRanges[p][lrLabels];
  auto& known = r.labels;
  // The map is rebuilt when another procedure is read or when the range moved or changed size.
  // This happens after a restore, and after a first label set First.
  if (known.procedure != p || known.first != range.First ||
      known.by_name.size() != static_cast<std::size_t>(range.Count)) {
    known.procedure = p;
    known.first = range.First;
    known.by_name.clear();
    for (std::int32_t k = range.First; k > 0 && k < range.First + range.Count; ++k)
      known.by_name.emplace(r.t.LabelTable[k].Name, k);
  }
  // The map compares without case, so "Retry:" met twice in a body adds one record.
  if (known.by_name.contains(text)) return;
  std::int32_t index = AppendLocal(r, r.t.LabelTable, p, lrLabels, icLabels, ipfLabels);
  LabelRecord& l = r.t.LabelTable[index];
  l.File = file;
  l.Procedure = p;
  l.Name = std::string(text);
  l.Line = s.line;
  l.RefCount = -1;
  // The first label of a range sets range.First inside AppendLocal, so the map's key is updated to
  // match.
  known.first = range.First;
  known.by_name.emplace(l.Name, index);
}

// --- Reading a body ------------------------------------------------------------

// Reads the body of p from an open file into body.
void ReadBody(std::FILE* file, const ProcedureRecord& proc, std::string& body) {
  // Cleared first, so a body of length zero leaves no text of the previous body behind.
  body.clear();
  if (proc.BodyLength <= 0) return;
  // A negative offset is read as 0.
  if (fseeko(file, static_cast<off_t>(std::max(proc.BodyOffset, 0)), SEEK_SET) != 0)
    throw std::runtime_error("Bad file position");
  body.resize(static_cast<std::size_t>(proc.BodyLength));
  // Cut to the bytes actually read, so a short file gives a shorter body and no error.
  body.resize(std::fread(body.data(), 1, body.size(), file));
}

// One sub-pass over the statements of a body. Returns true when the
// analyser asked for a bail-out that abandons the body.
bool ReadStatements(Reader& r, std::int32_t p, std::string_view body, const LineMap& map, int sub_pass) {
  const ProcedureRecord& proc = r.t.ProcedureTable[p];
  StatementReader reader(body, map);
  // The conditional-compilation stack and state start from the procedure's own state.
  CcConditionStack stack(proc.CcState);
  int cc = proc.CcState;
  bool skipping = false;  // inside the other branch of an alternative header
  Statement s;
  while (reader.Next(s)) {
    // While skipping, only a line that IsCcEnd accepts ends the skip. A state of 0 there falls
    // back to the procedure's state.
    if (skipping) {
      if (!s.text.empty() && s.text[0] == '#' && IsCcEnd(s.text)) {
        skipping = false;
        cc = CcStateOf(r.app, r.host, r.project, stack, s.text);
        if (cc == 0) cc = proc.CcState;
      }
      continue;
    }
    if (s.text.empty()) continue;
    if (s.text[0] == '#') {
      int previous = cc;
      bool is_const = IsCcConst(s.text), is_end = IsCcEnd(s.text);
      int state = CcStateOf(r.app, r.host, r.project, stack, s.text);
      // Skipping starts only when both the new and the previous state are 0 and the line is
      // neither a #Const nor an end line. Otherwise a state of 0 means the procedure's own state.
      if (state == 0 && previous == 0 && !is_const && !is_end) skipping = true;
      else cc = state != 0 ? state : proc.CcState;
      continue;
    }
    // A statement that is never compiled declares and references nothing.
    if (cc != 0 && CcNeverActive(r.project, r.run.CcMemo, cc)) continue;
    // Sub-pass 1 only collects: labels come only from colon-cut statements, and every statement is
    // checked for declarations.
    if (sub_pass == 1) {
      if (s.colon_found) CollectLabel(r, p, s, cc);
      CollectDeclarations(r, p, s.text, s, cc);
      continue;
    }
    // The text must be longer than "Attribute " itself.
    if (s.text.size() > 10 && EqualsNoCase(std::string_view(s.text).substr(0, 10), "Attribute ")) continue;
    if (!r.analyser.Analyse) continue;
    StatementSite site;
    site.Text = s.text;
    site.Procedure = p;
    site.File = proc.File;
    site.CcState = cc;
    site.Line = s.line;
    site.LineCount = s.lines;
    // In the final pass a bail-out request is ignored and the body is read to its end.
    if (r.analyser.Analyse(r.run, site) && !r.run.FinalPass) return true;
  }
  return false;
}

// Reads and analyses one body, from the open file, else from the file's
// text (read is where a body read from the file is kept); true when it
// ended without a bail-out.
bool ReadProcedure(Reader& r, std::FILE* file, std::string_view text, std::int32_t p, std::string& read,
                   LineMap& map) {
  const ProcedureRecord& proc = r.t.ProcedureTable[p];
  std::string_view body;
  // With an open file, the body is read into the caller's buffer, which is reused across bodies.
  // Otherwise it is a view into the kept text, with the offset clamped to the text and the length
  // clamped by substr.
  if (file) {
    ReadBody(file, proc, read);
    body = read;
  } else {
    const std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(std::max(proc.BodyOffset, 0)), text.size());
    body = text.substr(begin, static_cast<std::size_t>(std::max(proc.BodyLength, 0)));
  }
  // Row numbers are counted within the body alone.
  MapBufferLines(body, map, 0);
  std::string action = "Analyzing Procedures";
  if (r.run.Pass > 1) action += ": Pass " + std::to_string(r.run.Pass);
  SetAction(r.app, r.host, action);
  if (r.level == LevelNormal) SetRoutine(r.app, r.host, proc.Name + LinesText(proc.TotalLines));
  // Sub-pass 1 runs once per procedure. The flag is set only after it ends, so an error inside it
  // leaves the flag 0.
  if (!r.run.DeclarationsCollected[p]) {
    ReadStatements(r, p, body, map, 1);
    r.run.DeclarationsCollected[p] = 1;
  }
  // Runs after sub-pass 1, so the analyser sees the locals and labels just collected.
  if (r.analyser.BeginBody) r.analyser.BeginBody(r.run, p);
  return !ReadStatements(r, p, body, map, 2);
}

std::string StringsFilePath(const App& app, const Project& project) {
  // The Temp directory option is used, else the machine's temp directory, with a trailing "/"
  // added when missing.
  std::string dir = app.options.Dirs[DirTemp].empty() ? app.machine.TempDir : app.options.Dirs[DirTemp];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + project.Spec.BaseName + ".TXS";
}

void DebugScheduled(Reader& r, int scheduled) {
  if (r.app.options.DebugMode == 0 || scheduled == 0) return;
  WriteDebugLog(r.app, " Unresolved, Pass " + std::to_string(r.run.Pass));
  // Index 0 is never a procedure.
  for (std::int32_t p = 1; p < static_cast<std::int32_t>(r.run.Scheduled.size()); ++p) {
    if (!r.run.Scheduled[p]) continue;
    const ProcedureRecord& proc = r.t.ProcedureTable[p];
    WriteDebugLog(r.app, r.project.Entries[proc.File].ObjectName + "." + proc.Name);
  }
}

// One pass over the files; false when the run was aborted.
bool RunPass(Reader& r) {
  // Incremented first, so the first pass is 1. The progress texts and RecordLiteral's pass test
  // depend on this.
  ++r.run.Pass;
  std::string action = "Reading Procedures";
  if (r.run.Pass > 1) action += " " + std::to_string(r.run.Pass);
  SetAction(r.app, r.host, action);
  if (r.level != LevelMinimal) SetComplete(r.app, r.host, "0%");
  // At least 1, so the fractions below never divide by zero.
  const std::int64_t total_lines = std::max<std::int64_t>(r.project.ItemCounts[icTotalLines], 1);
  std::int64_t lines_done = 0;
  std::string body;
  LineMap map;
  // Row 0 of the index is unused, so the index covers one file fewer than its rows.
  const int files = std::min<int>(r.project.CodeFileCount, static_cast<int>(r.t.FileProcedureIndex.Rows.size()) - 1);
  for (int f = 1; f <= files; ++f) {
    const int procs = r.t.FileProcedureIndex.Count(f);
    if (procs == 0) continue;
    const ProjectFile& entry = r.project.Entries[f];
    SetFile(r.app, r.host, entry.Spec.FileName + LinesText(entry.Spec.Lines));
    // The text the declarations were read from, else the file itself.
    const std::string_view text = KeptCodeText(r.project, f);
    // Opened only when a scheduled procedure of the file needs it and no kept text exists.
    FileHandle file;
    for (int k = 1; k <= procs; ++k) {
      if (r.app.options.Yield) r.host.Pause(10);
      if (r.app.AbortFlag) return false;
      const std::int32_t p = r.t.FileProcedureIndex.At(k, f);
      // A procedure scheduled during this pass is read here when it comes later in file order.
      if (!r.run.Scheduled[p]) continue;
      if (text.empty() && !file) {
        file = MyOpen(r.app, r.host, entry.Spec.Path, OpenMode::Binary, OpenAccess::Read);
        if (r.app.AbortFlag) return false;
        if (!file) break;  // refused and ignored: the file's bodies stay unread
      }
      bool finished = false;
      // Taken before the step. The lambda restores it on every attempt, so a Retry starts from the
      // same tables; on the first attempt the restore changes nothing.
      Checkpoint checkpoint = TakeCheckpoint(r, p);
      StepResult result = RunStep(r.app, r.host, "ReadRoutines", [&] {
        RestoreCheckpoint(r, p, checkpoint);
        finished = ReadProcedure(r, file.get(), text, p, body, map);
      });
      if (result == StepResult::Aborted) return false;
      // An ignored body is dropped from the schedule and is not read again in later passes.
      if (result == StepResult::Ignored) {
        r.run.Scheduled[p] = 0;
        continue;
      }
      // A bail-out keeps the body scheduled and takes back what this attempt recorded.
      if (finished) r.run.Scheduled[p] = 0;
      else GiveBack(r, p);
    }
    // A file's lines count as done even when none of its procedures were read.
    lines_done += entry.Spec.Lines;
    if (r.level != LevelMinimal) SetCompleteFraction(r.app, r.host, lines_done, total_lines);
    // With 500 of 1000 lines done, the fraction is 0.5 and AComplete is 0.35 + 0.32 = 67%.
    double fraction = std::min(1.0, static_cast<double>(lines_done) / static_cast<double>(total_lines));
    SetAComplete(r.app, r.host, FormatPercent(0.35 + fraction * 0.64));
  }
  return true;
}

}  // namespace

bool ScheduleProcedure(RoutineRun& run, NameTables& tables, std::int32_t p) {
  // Index 0 and anything out of range are refused.
  if (p <= 0 || p >= static_cast<std::int32_t>(tables.ProcedureEntryFlags.size())) return false;
  if (tables.ProcedureEntryFlags[p] != kFalse) return false;
  tables.ProcedureEntryFlags[p] = kTrue;
  // The Scheduled vector may be smaller than the flag vector. The flag is set in any case.
  if (p < static_cast<std::int32_t>(run.Scheduled.size())) run.Scheduled[p] = 1;
  return true;
}

void ReadRoutines(App& app, Host& host, Project& project, NameTables& tables, const StatementAnalyser& analyser) {
  RoutineRun run;
  // A fresh RoutineRun for each call.
  ReadRoutines(app, host, project, tables, analyser, run);
}

void ReadRoutines(App& app, Host& host, Project& project, NameTables& tables, const StatementAnalyser& analyser,
                  RoutineRun& run) {
  const std::size_t procedures = tables.ProcedureTable.size();
  // The resize keeps existing flags, which seed the schedule below, and sets new entries to
  // kFalse.
  tables.ProcedureEntryFlags.resize(procedures, kFalse);
  tables.ProcedureLocalRanges.resize(procedures);
  run.Scheduled.assign(procedures, 0);
  run.DeclarationsCollected.assign(procedures, 0);
  // These flags are only sized here. The statement analyser uses them.
  run.NamesakesHandled.assign(procedures, 0);
  run.VariableNamesakesHandled.assign(tables.VariableTable.size(), 0);
  run.Pass = 0;
  run.FinalPass = false;
  for (std::size_t p = 1; p < procedures; ++p) run.Scheduled[p] = tables.ProcedureEntryFlags[p] != kFalse;

  if (app.options.StringMatching) {
    run.StringsPath = StringsFilePath(app, project);
    // The analyser writes to this file only in pass 1.
    run.StringsFile = MyOpen(app, host, run.StringsPath, OpenMode::Output);
  }

  Reader r{app, host, project, tables, analyser, run, StatusLevelOf(app.options), {}};
  // -1 never equals a count, so the first pass cannot look stalled.
  int previous = -1;
  for (;;) {
    if (!RunPass(r)) break;
    int scheduled = static_cast<int>(std::count(run.Scheduled.begin(), run.Scheduled.end(), 1));
    DebugScheduled(r, scheduled);
    if (scheduled == 0) break;
    // A pass after the second that leaves as many procedures scheduled as the one before sets
    // FinalPass. For example, if pass 3 ends with 4 like pass 2, pass 4 reads without bail-outs. A
    // second such stall ends the loop.
    if (scheduled == previous && run.Pass > 2) {
      if (app.options.DebugMode != 0) WriteDebugLog(app, project.Spec.FileName + ": >> Unresolvable Tokens <<");
      if (run.FinalPass) break;
      run.FinalPass = true;
    }
    previous = scheduled;
  }

  // The count of compile constants is copied into the item counts here.
  project.ItemCounts[icCompileConstants] = project.CompileConstantCount;
  if (run.StringsFile) {
    run.StringsFile.Close();
    // The file is reopened to test whether it is empty: one fgetc returning EOF means empty. A
    // file that cannot be reopened is also treated as empty and removed.
    std::FILE* check = std::fopen(run.StringsPath.c_str(), "rb");
    bool empty = true;
    if (check) {
      empty = std::fgetc(check) == EOF;
      std::fclose(check);
    }
    if (empty) std::remove(run.StringsPath.c_str());
  }
}

}  // namespace tlx
