// The optimised copy of every code file (see rewrite_code.h).
//
// Each file is read whole (cut at a Ctrl-Z), split into physical lines and
// given its line table (line_table.h); the part before the code section is
// copied line by line, and every line of the code section goes through
// comment removal, the decision about the item it declares (decide_line.h)
// and line spacing; the handling descriptions are added as lines of their
// own, and with Reorder the declarations are regrouped from the decided
// lines before the file is written. The new text is built in memory and staged with the
// rest of the copy (platform/staged_copy.h), which takes its place when the
// whole copy is written. Every written line ends CR LF; the
// bytes of a line that no decision changes are the bytes of the source.
#include "rewrite/rewrite_code.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/status.h"
#include "extract/conditional.h"
#include "extract/declaration_reader.h"
#include "rewrite/conditional_blocks.h"
#include "rewrite/decide_line.h"
#include "rewrite/describe_handling.h"
#include "rewrite/line_table.h"
#include "rewrite/reorder_file.h"
#include "rewrite/source_places.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLineEnd = "\r\n";

// The Naming digits item names are built with during the run: the compile
// condition and the procedure kind, nothing else.
constexpr std::array<int, 8> kRunNaming = {0, 0, 1, 0, 1, 0, 0, 0};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// True when the line, trimmed and with its tabs as spaces, ends with " _".
bool IsContinued(std::string_view line) {
  const std::string_view t = TrimBlanks(line);
  return t.size() >= 2 && t.back() == '_' && IsBlank(t[t.size() - 2]);
}

std::string_view RightTrimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The settings of the run that this version does not apply.
void SayWhatIsNotApplied(App& app, Host& host) {
  Options& o = app.options;
  std::string off;
  if (o.OneGlobal) off += "the consolidation of public declarations (OneGlobal)";
  if (o.StringMatching) off += std::string(off.empty() ? "" : " and ") + "substring matching (StringMatching)";
  if (!off.empty()) {
    o.OneGlobal = 0;
    o.StringMatching = 0;
    host.Notice("Not applied by this version: " + off + "; switched off for this copy.");
  }
  std::vector<std::string> missing;
  if (o.Assert) missing.push_back("assertion code (Assert)");
  if (o.ProcessDebugStatements) missing.push_back("debug-statement handling (DebugStatements)");
  if (missing.empty()) return;
  std::string line = "Not applied by this version: ";
  for (std::size_t k = 0; k < missing.size(); ++k) line += (k == 0 ? "" : ", ") + missing[k];
  host.AddProjectListLine(line + ".");
}

// The rewrite of one code file's text: every line of the code section is
// decided first, then the #If blocks are made whole again
// (conditional_blocks.h), then the lines are written with their spacing.
class FileRewrite {
 public:
  // With keep_public, public items and the procedures of public procedures
  // are left as they are.
  FileRewrite(App& app, Host& host, const Project& project, const NameTables& tables, DecisionRun& run, int file,
              std::string_view text, bool keep_public, const std::tm& when)
      : app_(app), host_(host), project_(project), tables_(tables), run_(run), file_(file), keep_public_(keep_public),
        when_(when),
        text_(text), lines_(SplitSourceLines(text)),
        code_first_(LineAtOffset(lines_, project.Entries[static_cast<std::size_t>(file)].CodeOffset)),
        blocks_(FindConditionalBlocks(text, lines_, code_first_)),
        info_(BuildLineTable(tables, file, lines_, text, &blocks_)) {
    column_ = ActionColumn(run.Actions, project.Entries[static_cast<std::size_t>(file)].Kind);
  }

  int LineCount() const { return static_cast<int>(lines_.size()) - 1; }

  std::string Rewrite() {
    out_.reserve(text_.size() + text_.size() / 8);
    const int count = LineCount();
    // Everything before the code section (designer block, attribute lines)
    // as it is.
    for (int i = 1; i < code_first_ && i <= count; ++i) WriteLine(Line(i));
    if (app_.options.Annotate) Insert(DescribeHandling(Handling(), 0));
    for (int i = code_first_; i <= count;) i = CodeLine(i);
    Balance();
    if (app_.options.Reorder == reorderNone || !Reorder()) Write();
    return std::move(out_);
  }

 private:
  // What the copy holds for source lines First to Last.
  struct Piece {
    int First = 0, Last = 0;
    std::string_view Source;  // the line as read (its comment cut off when comments are removed)
    std::string Changed;      // the line decided, when UseChanged
    bool UseChanged = false;
    bool Dropped = false;
    bool Inserted = false;    // lines the copy adds (an annotation block): Changed, no source line
    std::string_view Text() const { return UseChanged ? std::string_view(Changed) : Source; }
  };

  std::string_view Line(int i) const {
    const SourceLine& l = lines_[static_cast<std::size_t>(i)];
    return text_.substr(static_cast<std::size_t>(l.Start), static_cast<std::size_t>(l.Length));
  }

  void WriteLine(std::string_view line) {
    out_ += line;
    out_ += kLineEnd;
  }

  // The last physical line of the statement that line i starts: the lines
  // that each continue the one before with " _". A blank line ends it.
  int ChainEnd(int i) const {
    int last = i;
    while (IsContinued(Line(last)) && last < LineCount() && !TrimBlanks(Line(last + 1)).empty()) ++last;
    return last;
  }

  // The logical line of lines i to last: each " _" ending becomes one
  // space; the first line's tabs become four spaces, the following lines
  // are trimmed.
  std::string Logical(int i, int last) const {
    std::string logical = TabsToSpaces(RightTrimmed(Line(i)), 4);
    for (int k = i + 1; k <= last; ++k) {
      logical.pop_back();  // the "_"; the blank before it joins the lines
      logical += TrimBlanks(Line(k));
    }
    return logical;
  }

  // A line of a public item, or of a public procedure.
  bool IsPublicLine(const LineInfo& li) const {
    return li.IsPublic != 0 ||
           (li.Procedure > 0 && tables_.ProcedureTable[static_cast<std::size_t>(li.Procedure)].IsPublic != 0);
  }

  LinePlace PlaceOf(int i, const LineInfo& li, bool continued) {
    LinePlace place;
    place.Continued = continued;
    place.Attribute = li.Role == roleAttribute;
    if (li.Procedure <= 0) return place;
    if (li.Procedure != place_procedure_) {
      const ProcedureRecord& r = tables_.ProcedureTable[static_cast<std::size_t>(li.Procedure)];
      place_procedure_ = li.Procedure;
      last_line_ = std::min(LineAtOffset(lines_, std::int64_t{r.StartOffset} + r.ByteLength - 1), LineCount());
    }
    // The heading and the attribute lines stay when only the code goes.
    place.BeforeBody = li.Role == roleHeading || li.Role == roleAttribute;
    place.LastLine = i == last_line_;
    return place;
  }

  HandlingContext Handling() const {
    return HandlingContext{app_, project_, tables_, run_, file_, column_, keep_public_, when_};
  }

  // Lines the copy adds before the next source line: text holds them, each
  // ending CR LF.
  void Insert(std::string text) {
    if (text.empty()) return;
    text.resize(text.size() - kLineEnd.size());
    Piece piece;
    piece.Changed = std::move(text);
    piece.UseChanged = true;
    piece.Inserted = true;
    pieces_.push_back(std::move(piece));
  }

  // Whether procedure p stays in the copy with its declaration and its
  // code: in use, or its handling at most marks it.
  bool ProcedureKept(std::int32_t p) const {
    if (keep_public_ && tables_.ProcedureTable[static_cast<std::size_t>(p)].IsPublic != 0) return true;
    const Verdict v = VerdictOf(app_, project_, tables_, kindProcedure, p);
    if (!v.Known || v.Referenced) return true;
    int action = TableAction(run_, v.Row, v.Scope, column_);
    if (action == actInteractive) action = run_.AskedProcedure == p ? run_.ProcedureAnswer : actIgnore;
    return action <= actLeaveAndMark;
  }

  // On the first line of a kept procedure's body (after its header, the
  // header's continuation lines and its Attribute lines), the block that
  // describes its unreferenced locals and labels.
  void DescribeProcedureAt(const LineInfo& li) {
    if (!app_.options.Annotate || li.Procedure <= 0 || li.Role != roleBody || li.Procedure == described_) return;
    described_ = li.Procedure;
    if (ProcedureKept(li.Procedure)) Insert(DescribeHandling(Handling(), li.Procedure));
  }

  void Add(int first, int last, std::string_view source) {
    Piece piece;
    piece.First = first;
    piece.Last = last;
    piece.Source = source;
    pieces_.push_back(std::move(piece));
  }

  // Decides line i of the code section (with the lines that continue it
  // when they are handled together); returns the next line to read.
  int CodeLine(int i) {
    const Options& o = app_.options;
    const std::string_view raw = Line(i);
    const bool continued = IsContinued(raw);
    // A line that continues a statement whose first line was kept goes with
    // it as it is: deciding it alone could cut the statement in two.
    const bool in_kept_statement = i <= kept_until_;
    const int last = !continued ? i : in_kept_statement ? kept_until_ : ChainEnd(i);
    std::string logical;
    if (continued && !in_kept_statement) logical = Logical(i, last);

    if (!in_kept_statement) DescribeProcedureAt(info_[static_cast<std::size_t>(i)]);
    std::string_view line = raw;
    int next = i + 1;
    if (o.RemoveComments) {
      const std::string_view code = StripComment(raw);
      if (code.size() < raw.size()) {
        // A comment that goes on over its continuation lines: all of it is
        // one line.
        if (continued) next = last + 1;
        line = RightTrimmed(code);
        if (TrimBlanks(line).empty()) return next;
      } else if (continued) {
        logical = std::string(RightTrimmed(StripComment(logical)));
      }
    }

    // Seams, in this order: the handling of debug statements; on the first
    // body line of a kept procedure, after its handling description, the
    // assertion code.

    Add(i, i, line);
    LineInfo& li = info_[static_cast<std::size_t>(i)];
    if (li.Kind == 0 && li.Procedure == 0 && li.Role == roleAttribute && !in_kept_statement) {
      // Goes the way of the variable or event declared before it.
      if (owner_ >= 0) {
        const Piece& owner = pieces_[static_cast<std::size_t>(owner_)];
        std::string source;
        for (int k = owner.First; k <= owner.Last; ++k) source += std::string(Line(k)) + " ";
        const LineDecision d = DecideAttributeLine(app_.options, line, source, owner.Text(), owner.Dropped);
        Piece& piece = pieces_.back();
        piece.Dropped = d.Dropped;
        if (d.Changed && !d.Dropped) piece.Changed = d.Text, piece.UseChanged = true;
      }
      return next;
    }
    if (!TrimBlanks(line).empty()) owner_ = static_cast<int>(pieces_.size()) - 1;
    if (keep_public_ && !in_kept_statement && IsPublicLine(li)) {
      if (continued && next == i + 1) kept_until_ = last;
    } else if (!in_kept_statement) {
      const LinePlace place = PlaceOf(i, li, continued && next == i + 1);
      LineDecision d = DecideLine(app_, host_, project_, tables_, run_, file_, column_, li, line,
                                  place.Continued ? std::string_view(logical) : line, place);
      Piece& piece = pieces_.back();
      // A statement decided whole goes whole, written as one line or not at all.
      if (place.Continued && (d.UseLogical || d.Dropped)) {
        next = last + 1;
        piece.Last = last;
      } else if (place.Continued) {
        kept_until_ = last;
      }
      piece.Dropped = d.Dropped;
      if (!d.Dropped && (d.UseLogical || d.Changed)) piece.Changed = std::move(d.Text), piece.UseChanged = true;
    }
    return next;
  }

  // The #If blocks made whole again: their directive lines written as the
  // source has them, or removed or commented out with the code they held.
  void Balance() {
    std::vector<LineOutcome> outcomes(lines_.size(), outQuiet);
    std::vector<int> piece_at(lines_.size(), -1);
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
      const Piece& piece = pieces_[k];
      if (piece.Inserted) continue;
      bool had_code = false;
      for (int line = piece.First; line <= piece.Last; ++line) had_code = had_code || HasCode(Line(line));
      const LineOutcome outcome = piece.Dropped                   ? (had_code ? outRemoved : outQuiet)
                                  : HasCode(piece.Text())          ? outCode
                                  : had_code                       ? outCommented
                                                                   : outQuiet;
      for (int line = piece.First; line <= piece.Last; ++line) outcomes[static_cast<std::size_t>(line)] = outcome;
      piece_at[static_cast<std::size_t>(piece.First)] = static_cast<int>(k);
    }
    for (const DirectiveChange& change : KeepDirectivesBalanced(blocks_, outcomes)) {
      const int k = piece_at[static_cast<std::size_t>(change.Line)];
      if (k < 0) continue;
      Piece& piece = pieces_[static_cast<std::size_t>(k)];
      if (change.To == outRemoved) {
        piece.Dropped = true;
      } else if (change.To == outCommented) {
        piece.Changed = "'" + std::string(piece.Text()) + " '" + app_.options.MarkingString;
        piece.UseChanged = true;
        piece.Dropped = false;
      } else {
        piece.Dropped = false;
        piece.UseChanged = piece.Last > piece.First;
        piece.Changed.clear();
        for (int line = piece.First; piece.UseChanged && line <= piece.Last; ++line)
          piece.Changed += std::string(line == piece.First ? "" : kLineEnd) + std::string(Line(line));
      }
    }
  }

  static bool HasCode(std::string_view text) { return !TrimBlanks(StripComment(text)).empty(); }

  // An Option statement or a Def statement (DefInt A-Z).
  static bool IsOptionOrDef(std::string_view text) {
    const std::string_view t = TrimBlanks(text);
    const std::string_view word = t.substr(0, t.find_first_of(" \t"));
    static constexpr std::array<std::string_view, 13> kWords = {
        "Option", "DefBool", "DefByte", "DefCur", "DefDate", "DefDbl", "DefDec",
        "DefInt", "DefLng",  "DefObj",  "DefSng", "DefStr",  "DefVar"};
    for (const std::string_view w : kWords)
      if (EqualsNoCase(word, w)) return true;
    return false;
  }

  // The text of a piece, each line ending CR LF.
  std::string PieceLines(const Piece& piece) const {
    std::string text(piece.Text());
    text += kLineEnd;
    return text;
  }

  // The file with its module-level declarations in sections (reorder_file.h):
  // the lines before the code section and the file's handling description
  // first, then its Option and Def statements and #Const lines, the
  // declarations, one empty line and the procedures as the rewrite wrote
  // them. False, the file being written as it is, when reordering is not
  // to be done (ByCC with fewer than two conditions) or could move code
  // under another condition (said on the project list).
  bool Reorder() {
    const int count = LineCount();
    std::vector<std::int32_t> states;
    for (int i = code_first_; i <= count; ++i) states.push_back(info_[static_cast<std::size_t>(i)].CcState);
    std::sort(states.begin(), states.end());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    const bool conditions = project_.Version > 3;
    int mode = app_.options.Reorder;
    if (!conditions || states.size() < 2) {
      if (mode == reorderByCC) return false;
      mode = reorderByType;
    }

    // Where the procedures start: the first line of the first one, or the
    // #If line of a block that holds it.
    std::size_t region = pieces_.size();
    for (std::size_t k = 0; k < pieces_.size(); ++k)
      if (!pieces_[k].Inserted && info_[static_cast<std::size_t>(pieces_[k].First)].Procedure > 0) {
        region = k;
        break;
      }
    std::string why;
    if (region < pieces_.size()) {
      int start = pieces_[region].First;
      for (int b = blocks_.Innermost[static_cast<std::size_t>(start)]; b != 0;
           b = blocks_.Blocks[static_cast<std::size_t>(b)].Outer)
        start = std::min(start, blocks_.Blocks[static_cast<std::size_t>(b)].Directives.front());
      while (region > 0 && !pieces_[region - 1].Inserted && pieces_[region - 1].First >= start) {
        --region;
        const LineInfo& li = info_[static_cast<std::size_t>(pieces_[region].First)];
        if (li.Kind != 0 && li.Procedure == 0 && !pieces_[region].Dropped)
          why = "declarations share an #If block with procedures";
      }
    }

    std::size_t prefix = 0;  // the handling description
    while (prefix < region && pieces_[prefix].Inserted) ++prefix;
    ReorderRequest request;
    request.Mode = mode;
    request.Annotate = app_.options.Annotate != 0;
    request.States = states;
    request.Condition = [this](std::int32_t state) { return std::string(CcConditionText(project_, state)); };
    std::string options, consts, comment;
    int last_kind = 0;       // the kind and item of the unit the piece before belongs to
    std::int32_t last_item = 0;
    for (std::size_t k = prefix; k < region && why.empty(); ++k) {
      const Piece& piece = pieces_[k];
      const LineInfo& li = info_[static_cast<std::size_t>(piece.First)];
      if (piece.Dropped) {
        comment.clear();
        continue;
      }
      const bool in_block = blocks_.Innermost[static_cast<std::size_t>(piece.First)] != 0;
      const std::string_view text = piece.Text();
      if (li.Kind != 0 && li.Procedure == 0) {
        if (li.Kind == last_kind && li.Item == last_item && !request.Units.empty()) {
          // A further line of the declaration (a continuation line, a line
          // of a type or enum block, the #If lines among its members).
          if (!TrimBlanks(text).empty()) request.Units.back().Text += PieceLines(piece);
        } else if ((li.CcState != 0) != in_block) {
          why = "a declaration stands in an #If block its condition does not name";
        } else {
          DeclarationUnit unit;
          unit.Kind = li.Kind;
          unit.Scope = li.IsPublic != 0 ? 1 : 0;
          unit.CcState = li.CcState;
          unit.Text = std::move(comment) + PieceLines(piece);
          request.Units.push_back(std::move(unit));
          last_kind = li.Kind, last_item = li.Item;
        }
        comment.clear();
        continue;
      }
      const bool attribute = li.Role == roleAttribute;
      if (attribute && last_kind != 0) {
        request.Units.back().Text += PieceLines(piece);
        continue;
      }
      last_kind = 0, last_item = 0;
      if (TrimBlanks(text).empty()) {
        comment.clear();
      } else if (!HasCode(text)) {
        comment += PieceLines(piece);
      } else {
        comment.clear();
        const DirectiveWord word = DirectiveOf(text);
        if (word == dirElseIf)
          why = "its declarations stand in an #ElseIf branch";
        else if ((word == dirConst || IsOptionOrDef(text)) && in_block)
          why = "an #Const, Option or Def statement stands in an #If block";
        else if (word == dirConst)
          consts += PieceLines(piece);
        else if (IsOptionOrDef(text))
          options += PieceLines(piece);
        else if (word == dirNone)
          why = "a module-level statement is not a declaration";
      }
    }
    if (!why.empty()) {
      host_.AddProjectListLine(project_.Entries[static_cast<std::size_t>(file_)].Spec.FileName +
                               ": declarations left in their order (" + why + ").");
      return false;
    }
    WritePieces(0, prefix);
    out_ += options;
    out_ += consts.empty() ? std::string(kLineEnd) : consts;
    out_ += ReorderedDeclarations(request);
    out_ += kLineEnd;
    while (region < pieces_.size() && !pieces_[region].Dropped && TrimBlanks(pieces_[region].Text()).empty()) ++region;
    WritePieces(region, pieces_.size());
    return true;
  }

  // The pieces with their line spacing: LineSpacing minus one empty lines
  // after a written line, none between a header or declaration and its
  // attribute lines.
  void Write() { WritePieces(0, pieces_.size()); }

  // Pieces from to to (not included).
  void WritePieces(std::size_t from, std::size_t to) {
    const Options& o = app_.options;
    int spacing = 0;  // empty lines owed to the line written last
    for (std::size_t k = from; k < to; ++k) {
      const Piece& piece = pieces_[k];
      if (piece.Dropped) continue;
      const std::string_view written = piece.Text();
      if (TrimBlanks(written).empty()) {
        if (o.LineSpacing == 0) WriteLine(written);
        continue;
      }
      if (AttributeOwner(piece.Source).empty())
        for (; spacing > 0; --spacing) out_ += kLineEnd;
      WriteLine(written);
      // An empty line after a line continued with " _" would end its
      // statement there: the spacing goes after the statement's last line.
      spacing = IsContinued(written) ? 0 : std::max(o.LineSpacing - 1, 0);
    }
    for (; spacing > 0; --spacing) out_ += kLineEnd;
  }

  App& app_;
  Host& host_;
  const Project& project_;
  const NameTables& tables_;
  DecisionRun& run_;
  const int file_;
  const bool keep_public_;
  const std::tm when_;
  int column_ = 0;
  const std::string_view text_;
  const std::vector<SourceLine> lines_;
  const int code_first_;
  const ConditionalBlocks blocks_;
  std::vector<LineInfo> info_;
  std::vector<Piece> pieces_;
  std::string out_;
  int kept_until_ = 0;  // the last line of a continued statement kept as it is
  int owner_ = -1;      // the piece of the declaration the next attribute line belongs to
  std::int32_t place_procedure_ = 0;
  int last_line_ = 0;
  std::int32_t described_ = 0;  // the procedure whose body was reached last
};

// Reads a file whole; the errno of a failure, 0 on success.
int ReadWhole(const std::string& path, std::string& data) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return errno;
  data.clear();
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) data.append(block, got);
  const int error = std::ferror(file) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(file);
  return error;
}

// False, having said why, when path is not a place in the new project
// directory that the copy may write to: outside it, a file of the project,
// or a link or special file that writing would go through.
bool MayWrite(Host& host, const SourcePlaces& sources, const CodeGeneration& gen, const std::string& path) {
  const std::string normal = fs::path(path).lexically_normal().string();
  const std::string dir = AddBackslash(fs::path(gen.NewProjectDir).lexically_normal().string());
  if (!gen.NewProjectDir.empty() && normal.compare(0, dir.size(), dir) != 0) {
    host.Notice("The copy of the project would be written outside " + StripBackslash(gen.NewProjectDir) + ": " +
                path + " was not written.");
    return false;
  }
  const std::string source = sources.FileAt(path);
  if (!source.empty()) {
    host.Notice("The copy would replace " + source + ", a file of the project: " + path + " was not written.");
    return false;
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)))) {
    host.Notice(path + (S_ISLNK(st.st_mode) ? " is a symbolic link, which the copy does not follow"
                                             : " is not a regular file") +
                ": it was not written.");
    return false;
  }
  return true;
}

bool Written(Host& host, CodeGeneration& gen, const std::string& path, int error) {
  if (error != 0) {
    host.Notice("Could not write " + path + ": " + std::strerror(error) + ".");
    return false;
  }
  gen.Written.push_back(path);
  return true;
}

// One code file: false when it could not be read or written (having said
// why).
bool RewriteFile(App& app, Host& host, Project& project, const NameTables& tables, CodeGeneration& gen,
                 const SourcePlaces& sources, DecisionRun& run, int file, bool keep_public) {
  ProjectFile& e = project.Entries[static_cast<std::size_t>(file)];
  NewFileEntry& target = gen.NewFileList[static_cast<std::size_t>(file)];
  const std::string& out = target.OutputPath;
  SetFile(app, host, e.Spec.FileName + LinesText(e.Spec.Lines));
  if (e.Spec.Modified <= 0 && !FileExists(e.Spec.Path)) {
    host.AddProjectListLine(e.Spec.Path + " was missing when the project was read: not in the copy.");
    return true;
  }
  if (!MayWrite(host, sources, gen, out)) return false;
  std::string data;
  if (int error = ReadWhole(e.Spec.Path, data)) {
    host.Notice("Could not read " + e.Spec.Path + ": " + std::strerror(error) + ".");
    return false;
  }
  if (!e.IsText) {
    // Stored in binary form: the analysis could not read it, and neither
    // can the rewrite. It goes into the copy as it is.
    target.CopiedUnanalysed = true;
    if (!Written(host, gen, out, gen.Copy.Stage(out, data))) return false;
    host.AddProjectListLine(e.Spec.FileName + " is stored in binary form: copied unanalysed to " + out +
                            "; items used only by its code may show as unreferenced.");
    return true;
  }
  if (std::size_t ctrl_z = data.find('\x1a'); ctrl_z != std::string::npos) data.resize(ctrl_z);
  if (app.options.Reorder != reorderNone) SetAction(app, host, "Reordering Code");
  FileRewrite rewrite(app, host, project, tables, run, file, data, keep_public, gen.Stamp);
  return Written(host, gen, out, gen.Copy.Stage(out, rewrite.Rewrite()));
}

}  // namespace

bool RewriteCode(App& app, Host& host, Project& project, const NameTables& tables, CodeGeneration& gen) {
  Options& o = app.options;
  SetAction(app, host, "Rewriting Code");
  SayWhatIsNotApplied(app, host);
  // Seam: the consolidated module is tested and opened here, the assertion
  // template read.

  // Names in questions show the compile condition and the procedure kind;
  // the person's Naming digits come back however the run ends.
  struct NamingBack {
    Options& o;
    std::array<int, 8> saved;
    ~NamingBack() { o.Naming = saved; }
  } naming_back{o, o.Naming};
  o.Naming = kRunNaming;

  DecisionRun run = StartDecisions(o);
  // Code the analysis could not read may use any public item: while the
  // project has such files, public items stay in the copy.
  int unanalysed = 0;
  for (int f = 1; f <= project.CodeFileCount; ++f)
    if (!project.Entries[static_cast<std::size_t>(f)].IsText) ++unanalysed;
  if (unanalysed > 0)
    host.AddProjectListLine("Public items are kept as they are: " + FormatThousands(unanalysed) +
                            (unanalysed == 1 ? " code file" : " code files") +
                            " stored in binary form could not be analysed, and their code may use them.");
  SourcePlaces sources;
  sources.AddProject(project);
  const int files = std::min<int>(project.CodeFileCount, static_cast<int>(gen.NewFileList.size()) - 1);
  bool complete = true;
  for (int f = 1; f <= files && complete; ++f) {
    if (o.Yield) host.Pause(10);
    if (app.AbortFlag) {
      complete = false;
      break;
    }
    if (!gen.NewFileList[static_cast<std::size_t>(f)].OutputPath.empty()) {
      bool done = false;
      const StepResult result = RunStep(app, host, "RewriteCode", [&] {
        done = RewriteFile(app, host, project, tables, gen, sources, run, f, unanalysed > 0);
      });
      if (result == StepResult::Aborted || (result == StepResult::Done && !done)) complete = false;
    }
    SetAction(app, host, "Rewriting Code");
    SetComplete(app, host, FormatPercent(static_cast<double>(f) / std::max(project.CodeFileCount, 1)));
  }
  // Seam: the consolidated module is closed and reordered here.
  // Interactively a question left unanswered is the person's Cancel.
  if (run.Unanswered > 0 && app.Unattended)
    host.Notice(FormatThousands(run.Unanswered) + (run.Unanswered == 1 ? " unreferenced item" : " unreferenced items") +
                " set to \"Interactive\" left unchanged: an unattended run asks no questions.");
  host.Pause(10);
  return complete && !app.AbortFlag;
}

}  // namespace tlx
