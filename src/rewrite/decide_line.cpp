// The handling decision for lines that declare unreferenced items. See
// decide_line.h.
//
// Every change keeps the compiled program as it was apart from the
// unreferenced item itself:
//   - an item the analysis judged referenced is never touched, and a piece
//     of a line that does not declare the unreferenced item stays as it is;
//   - a line that cannot be read safely (the declaration is not found on
//     it, it follows a one-line If, the names on it are ambiguous) is left
//     as it is;
//   - statements that share the line with a removed or commented-out
//     declaration are kept, and so is a line number in front of it;
//   - every line of a procedure, type or enum gets the same answer (the
//     answer for it is remembered before any answer for all items), and a
//     local declaration of a procedure that goes takes the procedure's
//     action, so that nothing of it is left behind.
#include "rewrite/decide_line.h"

#include <algorithm>
#include <array>
#include <vector>

#include "reports/item_names.h"
#include "rewrite/line_table.h"
#include "rewrite/one_per_line.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

template <class Table>
bool Valid(const Table& table, std::int32_t index) {
  return index > 0 && static_cast<std::size_t>(index) < table.size();
}

int ScopeOf(std::int32_t is_public) { return is_public != 0 ? scopePublic : scopePrivate; }

}  // namespace

Verdict VerdictOf(const App& app, const Project& project, const NameTables& t, int kind, std::int32_t item) {
  Verdict v;
  auto set = [&v](bool referenced, int row, int scope) { v = {true, referenced, row, scope}; };
  switch (kind) {
    case kindConstant:
      if (Valid(t.ConstantTable, item)) {
        const ConstantRecord& r = t.ConstantTable[item];
        set(r.RefCount != 0, rowConstants, ScopeOf(r.IsPublic));
      }
      break;
    case kindVariable:
      if (Valid(t.VariableTable, item)) {
        const VariableRecord& r = t.VariableTable[item];
        // In Server mode a public variable of a class or form is a property
        // the clients of the server may use.
        const bool exposed = app.options.ServerMode && r.IsPublic != 0 && Valid(project.Entries, r.File) &&
                             project.Entries[r.File].Kind != KindModule;
        set(r.RefCount != 0 || exposed, rowVariables, ScopeOf(r.IsPublic));
      }
      break;
    case kindTypeDef:
      if (Valid(t.TypeDefTable, item))
        set(t.TypeDefTable[item].RefCount != 0, rowTypeDefs, ScopeOf(t.TypeDefTable[item].IsPublic));
      break;
    case kindEnum:
      if (Valid(t.EnumTable, item)) set(t.EnumTable[item].RefCount != 0, rowEnums, ScopeOf(t.EnumTable[item].IsPublic));
      break;
    case kindDeclare:
      if (Valid(t.DeclareTable, item))
        set(t.DeclareTable[item].RefCount != 0, rowDeclares, ScopeOf(t.DeclareTable[item].IsPublic));
      break;
    case kindEvent:
      if (Valid(t.EventTable, item)) set(t.EventTable[item].RefCount != 0, rowEvents, ScopeOf(t.EventTable[item].IsPublic));
      break;
    case kindProcedure:
      if (Valid(t.ProcedureTable, item)) {
        const ProcedureRecord& r = t.ProcedureTable[item];
        const bool reached = Valid(t.ProcedureEntryFlags, item) && t.ProcedureEntryFlags[item] != 0;
        set(r.Referenced != 0 || reached, r.Kind >= procPropertySet ? rowPropertyProcedures : rowProcedures,
            ScopeOf(r.IsPublic != 0 || r.IsFriend != 0));
      }
      break;
    case kindLocalConstant:
      if (Valid(t.LocalConstantTable, item)) set(t.LocalConstantTable[item].RefCount != 0, rowConstants, scopeLocal);
      break;
    case kindLocalVariable:
      if (Valid(t.LocalVariableTable, item)) set(t.LocalVariableTable[item].RefCount != 0, rowVariables, scopeLocal);
      break;
    case kindLabel:
      if (Valid(t.LabelTable, item)) set(t.LabelTable[item].RefCount != 0, rowTypeDefs, scopeLocal);
      break;
    default: break;
  }
  return v;
}

namespace {

const std::string& ItemName(const NameTables& t, int kind, std::int32_t item) {
  static const std::string none;
  switch (kind) {
    case kindConstant: return t.ConstantTable[item].Name;
    case kindVariable: return t.VariableTable[item].Name;
    case kindTypeDef: return t.TypeDefTable[item].Name;
    case kindEnum: return t.EnumTable[item].Name;
    case kindDeclare: return t.DeclareTable[item].Name;
    case kindEvent: return t.EventTable[item].Name;
    case kindProcedure: return t.ProcedureTable[item].Name;
    case kindLocalConstant: return t.LocalConstantTable[item].Name;
    case kindLocalVariable: return t.LocalVariableTable[item].Name;
    case kindLabel: return t.LabelTable[item].Name;
    default: return none;
  }
}

// The words of the question, by LineInfo kind.
std::string_view KindWord(int kind) {
  switch (kind) {
    case kindConstant: case kindLocalConstant: return "Constant";
    case kindVariable: case kindLocalVariable: return "Variable";
    case kindTypeDef: return "Type Definition";
    case kindEnum: return "Enum";
    case kindDeclare: return "API/DLL Declaration";
    case kindEvent: return "User-Defined Event";
    case kindProcedure: return "Procedure";
    case kindLabel: return "Label";
    default: return "";
  }
}

struct Context {
  App& app;
  Host& host;
  const Project& project;
  const NameTables& t;
  DecisionRun& run;
  int file;
  int column;
  const LinePlace& place;
  std::string_view line;
  std::string_view logical;
};

// The remembered answer of the procedure, type or enum block the item is,
// if it was asked about last.
int* RememberedAnswer(DecisionRun& run, int kind, std::int32_t item) {
  if (kind == kindProcedure && run.AskedProcedure == item) return &run.ProcedureAnswer;
  if (kind == kindTypeDef && run.AskedTypeDef == item) return &run.TypeDefAnswer;
  if (kind == kindEnum && run.AskedEnum == item) return &run.EnumAnswer;
  return nullptr;
}

void Remember(DecisionRun& run, int kind, std::int32_t item, int answer) {
  if (kind == kindProcedure) run.AskedProcedure = item, run.ProcedureAnswer = answer;
  if (kind == kindTypeDef) run.AskedTypeDef = item, run.TypeDefAnswer = answer;
  if (kind == kindEnum) run.AskedEnum = item, run.EnumAnswer = answer;
}

// The "Decision Time!" question about one item; the action to take.
int AskUser(Context& c, int kind, std::int32_t item, std::int32_t procedure, const Verdict& v) {
  DecisionRun& run = c.run;
  if (const int* remembered = RememberedAnswer(run, kind, item)) return *remembered;
  if (run.AllAnswer >= 0) return run.AllAnswer;

  UnreferencedQuestion q;
  q.ItemLine = "Item: " + ConstructName(c.app.options, c.project, c.t, kind, item);
  if (kind != kindLabel) q.WhereLine = c.app.vocabulary.ScopeNames[static_cast<std::size_t>(v.Scope)] + " ";
  q.WhereLine += std::string(KindWord(kind)) + " ";
  if (v.Scope == scopeLocal && Valid(c.t.ProcedureTable, procedure))
    q.WhereLine += "in Procedure " + c.t.ProcedureTable[procedure].Name;
  if (Valid(c.project.Entries, c.file)) q.WhereLine += " in File " + c.project.Entries[c.file].Spec.FileName;
  q.ForLabel = kind == kindLabel;
  q.ForProcedure = kind == kindProcedure;
  q.Selected = run.LastChoice;
  if ((q.ForLabel && q.Selected == actCommentOut) || (!q.ForProcedure && q.Selected == actCommentCode)) q.Selected = 0;
  q.NoBeep = run.NoBeep;
  if (!run.NoBeep) c.host.Beep();

  const UnreferencedAnswer answer = c.host.AskUnreferenced(q);
  run.NoBeep = answer.NoBeep;
  int action = answer.Action;
  const bool valid = action == actIgnore || action == actLeaveAndMark || action == actRemove ||
                     (action == actCommentOut && !q.ForLabel) || (action == actCommentCode && q.ForProcedure);
  if (answer.Cancelled || !valid) {
    // The item stays as it is, on every line of it.
    ++run.Unanswered;
    Remember(run, kind, item, actIgnore);
    return actIgnore;
  }
  run.LastChoice = action;
  if (answer.ThisType) run.Actions.Cells[static_cast<std::size_t>(c.column)][static_cast<std::size_t>(v.Scope)]
                                        [static_cast<std::size_t>(v.Row + 1)] = action;
  if (answer.All && !q.ForProcedure) run.AllAnswer = action;
  Remember(run, kind, item, action);
  return action;
}

// The action for an unreferenced item: the table's, or the person's answer.
int ItemAction(Context& c, int kind, std::int32_t item, std::int32_t procedure, const Verdict& v) {
  if (!v.Known || v.Referenced) return actIgnore;
  int action = TableAction(c.run, v.Row, v.Scope, c.column);
  if (action == actInteractive) action = AskUser(c, kind, item, procedure, v);
  if (action < actIgnore || action > actCommentCode || action == actInteractive) return actIgnore;
  // "Cmt code only" is for procedures; labels are never commented out, as
  // the statement after a label would go with it.
  if (action == actCommentCode && kind != kindProcedure) return actIgnore;
  if (action == actCommentOut && kind == kindLabel) return actLeaveAndMark;
  return action;
}

// The action on a line of procedure p: its comment block, declaration,
// body and end, or a declaration of its locals.
int ProcedureLineAction(Context& c, std::int32_t p) {
  const std::string_view trimmed = TrimBlanks(c.line);
  if (c.place.BeforeBody && !trimmed.empty() && trimmed.front() == '#') return actIgnore;
  const int action = ItemAction(c, kindProcedure, p, p, VerdictOf(c.app, c.project, c.t, kindProcedure, p));
  if (action != actCommentCode) return action;
  // The body is commented out; its declaration and its last line stay.
  if (c.place.BeforeBody || c.place.LastLine || c.t.ProcedureTable[p].BodyLines < 3) return actIgnore;
  return actCommentOut;
}

bool HasCode(std::string_view text) { return !TrimBlanks(StripComment(text)).empty(); }

bool EndsWithContinuation(std::string_view text) {
  text = TrimBlanks(text);
  return text.size() >= 2 && text.substr(text.size() - 2) == " _";
}

// The text the action works on: the logical line of a continued line.
std::string_view Target(Context& c, int action, LineDecision& d) {
  if (action == actIgnore || !c.place.Continued || c.logical.empty()) return c.line;
  d.UseLogical = true;
  d.Text = c.logical;
  return c.logical;
}

std::string Marked(std::string_view text, const std::string& mark) { return std::string(text) + " '" + mark; }

// "'" in front of the text (after a line number, which stays a label), the
// mark at its end.
std::string CommentedOut(std::string_view text, std::size_t lead, const std::string& mark) {
  return std::string(text.substr(0, lead)) + "'" + std::string(text.substr(lead)) + " '" + mark;
}

void Drop(LineDecision& d, std::string_view text, std::size_t lead) {
  d.Text = TrimBlanks(text.substr(0, lead)).empty() ? std::string() : std::string(text.substr(0, lead));
  while (!d.Text.empty() && (d.Text.back() == ' ' || d.Text.back() == '\t')) d.Text.pop_back();
  d.Dropped = d.Text.empty();
}

// A procedure's action applied to a whole line.
void ApplyToLine(Context& c, int action, LineDecision& d) {
  const std::string_view text = Target(c, action, d);
  const std::string& mark = c.app.options.MarkingString;
  if (action == actLeaveAndMark && HasCode(text) && !c.place.Attribute) d.Text = Marked(text, mark);
  else if (action == actCommentOut && HasCode(text)) d.Text = CommentedOut(text, 0, mark);
  else if (action == actRemove) Drop(d, text, 0);
}

// The statements of a line's code part: their trimmed texts and where the
// separator colon after each stands (npos for the last).
struct Statement {
  std::size_t Begin = 0, End = 0;  // of the trimmed text in the line
  std::size_t Colon = std::string_view::npos;
};

std::vector<Statement> Statements(std::string_view text) {
  const std::string_view code = StripComment(text);
  std::vector<Statement> statements;
  std::vector<std::size_t> colons = SeparatorColons(code);
  colons.push_back(std::string_view::npos);
  std::size_t from = 0;
  for (std::size_t colon : colons) {
    const std::size_t to = colon == std::string_view::npos ? code.size() : colon;
    std::size_t begin = from, end = to;
    while (begin < end && (code[begin] == ' ' || code[begin] == '\t')) ++begin;
    while (end > begin && (code[end - 1] == ' ' || code[end - 1] == '\t')) --end;
    if (begin < end) statements.push_back({begin, end, colon});
    else if (!statements.empty() && statements.back().Colon != std::string_view::npos && colon != std::string_view::npos)
      statements.back().Colon = colon;  // "a:: b" - the empty statement goes with the one before
    from = to + 1;
  }
  return statements;
}

// The statement's first word after a line number.
std::string_view FirstWord(std::string_view statement) {
  std::string_view rest = statement.substr(LineNumberLead(statement));
  return rest.substr(0, rest.find_first_of(" \t"));
}

// Whether name stands in the text as a whole word outside string literals.
bool NamesWord(std::string_view text, std::string_view name) {
  if (name.empty()) return false;
  bool quoted = false;
  for (std::size_t i = 0; i + name.size() <= text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    // [Name] names Name.
    if (quoted || (i > 0 && IsTokenChar(text[i - 1]) && text[i - 1] != '[')) continue;
    if (i + name.size() < text.size() && IsTokenChar(text[i + name.size()])) continue;
    if (EqualsNoCase(text.substr(i, name.size()), name)) return true;
  }
  return false;
}

// Whether a statement is a declaration that names the item.
bool DeclaresItem(std::string_view statement, int kind, std::string_view name) {
  if (kind == kindLabel) return EqualsNoCase(statement, name);
  const std::string_view word = FirstWord(statement);
  const bool declaring = IsDeclarationKeyword(word) || EqualsNoCase(word, "Declare") || EqualsNoCase(word, "Event") ||
                         EqualsNoCase(word, "Type") || EqualsNoCase(word, "Enum");
  return declaring && NamesWord(statement, name);
}

// Pieces written one per line, the dropped ones left out.
void JoinPieces(const std::vector<LinePiece>& pieces, const std::vector<bool>& dropped, LineDecision& d) {
  d.Text.clear();
  bool any = false;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (dropped[k]) continue;
    if (any) d.Text += kLineBreak;
    d.Text += pieces[k].Text;
    any = true;
  }
  d.Dropped = !any;
}

// The action of a one-item line that is not a procedure's, applied. Returns
// the action taken (0 when the line was left as it is).
int ApplyToItem(Context& c, int kind, std::int32_t item, int action, LineDecision& d) {
  const std::string& mark = c.app.options.MarkingString;
  LineDecision changed = d;
  const std::string_view text = Target(c, action, changed);
  if (action == actLeaveAndMark) {
    if (HasCode(text)) changed.Text = Marked(text, mark);
    d = changed;
    return action;
  }
  const std::vector<Statement> statements = Statements(text);
  if (statements.empty()) return actIgnore;
  std::size_t s = 0;  // the statement that declares the item
  if (kind == kindTypeDef || kind == kindEnum) {
    // A line of a Type or Enum block; one statement each.
    if (statements.size() > 1) return actIgnore;
  } else {
    const std::string& name = ItemName(c.t, kind, item);
    auto statement = [&](std::size_t k) { return text.substr(statements[k].Begin, statements[k].End - statements[k].Begin); };
    while (s < statements.size() && !DeclaresItem(statement(s), kind, name)) {
      // Statements after a one-line If belong to it.
      if (EqualsNoCase(FirstWord(statement(s)), "If")) return actIgnore;
      ++s;
    }
    if (s == statements.size() || (kind == kindLabel && s != 0)) return actIgnore;
  }
  const std::size_t lead = LineNumberLead(text);

  if (statements.size() == 1) {
    if (action == actCommentOut) changed.Text = CommentedOut(text, lead, mark);
    else Drop(changed, text, lead);
    d = changed;
    return action;
  }
  if (action == actCommentOut) {
    // Only the declaration is commented out; the other statements go on
    // lines of their own.
    std::vector<LinePiece> pieces;
    OnePerLine(text, c.app.options.RemoveComments != 0, pieces);
    const std::string& name = ItemName(c.t, kind, item);
    bool any = false;
    for (LinePiece& piece : pieces) {
      if (!piece.Declares || !EqualsNoCase(piece.Name, name) || EndsWithContinuation(piece.Text)) continue;
      piece.Text = CommentedOut(piece.Text, piece.Lead, mark);
      any = true;
    }
    if (!any) return actIgnore;
    JoinPieces(pieces, std::vector<bool>(pieces.size()), changed);
    d = changed;
    return action;
  }
  // Remove: the declaration goes, the statements around it stay.
  std::string result;
  const Statement& declaration = statements[s];
  if (kind == kindLabel) {
    result = std::string(text);
    for (std::size_t k = 0; k <= declaration.Colon; ++k) result[k] = ' ';
  } else if (s == 0) {
    const std::size_t keep = lead > 0 ? lead : declaration.Begin;
    result = std::string(text.substr(0, keep)) + std::string(TrimBlanks(text.substr(declaration.Colon + 1)));
  } else {
    std::string_view before = text.substr(0, statements[s - 1].Colon);
    while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) before.remove_suffix(1);
    const std::size_t after = declaration.Colon == std::string_view::npos ? declaration.End : declaration.Colon;
    result = std::string(before) + std::string(text.substr(after));
  }
  if (HasCode(result)) changed.Text = std::move(result);
  else Drop(changed, result, 0);
  d = changed;
  return action;
}

// The names of the items declared at module level in the file, or in the
// procedure, indexed for the pieces of split lines.
const DecisionRun::NameIndex& FileItems(Context& c) {
  DecisionRun& run = c.run;
  if (run.IndexedFile == c.file && c.file != 0) return run.FileItems;
  run.IndexedFile = c.file;
  run.FileItems.clear();
  auto add = [&](const PerFileIndex& index, int kind, auto name_of) {
    if (c.file <= 0 || static_cast<std::size_t>(c.file) >= index.Rows.size()) return;
    for (std::int32_t k = 1; k <= index.Count(c.file); ++k) {
      const std::int32_t item = index.At(k, c.file);
      run.FileItems.emplace(name_of(item), std::pair<int, std::int32_t>(kind, item));
    }
  };
  add(c.t.FileConstantIndex, kindConstant, [&](std::int32_t k) { return c.t.ConstantTable[k].Name; });
  add(c.t.FileVariableIndex, kindVariable, [&](std::int32_t k) { return c.t.VariableTable[k].Name; });
  add(c.t.FileEventIndex, kindEvent, [&](std::int32_t k) { return c.t.EventTable[k].Name; });
  return run.FileItems;
}

const DecisionRun::NameIndex& ProcedureItems(Context& c, std::int32_t p) {
  DecisionRun& run = c.run;
  if (run.IndexedProcedure == p) return run.ProcedureItems;
  run.IndexedProcedure = p;
  run.ProcedureItems.clear();
  if (!Valid(c.t.ProcedureLocalRanges, p)) return run.ProcedureItems;
  auto add = [&](const auto& table, LocalRangeKind range_kind, int kind) {
    const LocalRange& range = c.t.ProcedureLocalRanges[p][range_kind];
    for (std::int32_t k = range.First; k > 0 && k < range.First + range.Count && Valid(table, k); ++k)
      run.ProcedureItems.emplace(table[k].Name, std::pair<int, std::int32_t>(kind, k));
  };
  add(c.t.LocalConstantTable, lrConstants, kindLocalConstant);
  add(c.t.LocalVariableTable, lrVariables, kindLocalVariable);
  add(c.t.LabelTable, lrLabels, kindLabel);
  return run.ProcedureItems;
}

// The item a piece declares: its kind and index, kind 0 when the piece
// declares none or its name stands for items with different verdicts.
std::pair<int, std::int32_t> ClassifyPiece(Context& c, std::int32_t procedure, const LinePiece& piece,
                                           Verdict& verdict) {
  const bool label = !piece.Declares && piece.FirstStatement && piece.LoneWord;
  if (!piece.Declares && !(label && procedure != 0)) return {0, 0};
  const DecisionRun::NameIndex& items = procedure != 0 ? ProcedureItems(c, procedure) : FileItems(c);
  std::pair<int, std::int32_t> found{0, 0};
  auto [from, to] = items.equal_range(piece.Name);
  for (auto it = from; it != to; ++it) {
    const auto [kind, item] = it->second;
    if ((kind == kindLabel) != label) continue;
    const Verdict v = VerdictOf(c.app, c.project, c.t, kind, item);
    if (found.first == 0) found = it->second, verdict = v;
    else if (!(v == verdict)) return {0, 0};  // namesakes under #If with different verdicts
  }
  return found;
}

// A line that declares several items: each piece decided on its own.
int DecidePieces(Context& c, std::int32_t procedure, LineDecision& d) {
  const std::string& mark = c.app.options.MarkingString;
  const bool use_logical = c.place.Continued && !c.logical.empty();
  const std::string_view text = use_logical ? c.logical : c.line;
  std::vector<LinePiece> pieces;
  if (OnePerLine(text, c.app.options.RemoveComments != 0, pieces) == 0) return actIgnore;
  for (const LinePiece& piece : pieces)
    if (!piece.Declares && EqualsNoCase(piece.Name, "If")) return actIgnore;  // a one-line If holds the rest

  std::vector<bool> dropped(pieces.size());
  int taken = actIgnore;
  bool changed = false;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    LinePiece& piece = pieces[k];
    Verdict verdict;
    const auto [kind, item] = ClassifyPiece(c, procedure, piece, verdict);
    // The label's colon goes back after its name (before a kept comment).
    if (kind == kindLabel) piece.Text.insert(piece.Text.find_first_not_of(' ') + piece.Name.size(), ":");
    // A lone word before the first colon is a label or a statement; when it
    // is not a label of the procedure, splitting could make one of the other.
    if (k == 0 && kind != kindLabel && piece.LoneWord && pieces.size() > 1) return actIgnore;
    if (kind == 0 || EndsWithContinuation(piece.Text)) continue;
    const int action = ItemAction(c, kind, item, procedure, verdict);
    if (action == actIgnore) continue;
    if (action == actLeaveAndMark) piece.Text = Marked(piece.Text, mark);
    else if (action == actCommentOut) piece.Text = CommentedOut(piece.Text, piece.Lead, mark);
    else if (action == actRemove) {
      LineDecision rest;
      Drop(rest, piece.Text, piece.Lead);
      if (rest.Dropped) dropped[k] = true;
      else piece.Text = rest.Text;
    }
    taken = std::max(taken, action);
    changed = true;
  }
  if (!changed) return actIgnore;
  d.UseLogical = use_logical;
  JoinPieces(pieces, dropped, d);
  return taken;
}

}  // namespace

DecisionRun StartDecisions(const Options& options) {
  DecisionRun run;
  run.Actions = options.UnrefAction;
  return run;
}

int ActionColumn(const ItemGrid& actions, int file_kind) {
  if (file_kind < 1 || file_kind >= kGridFileKinds) return 0;
  return actions.Override[static_cast<std::size_t>(file_kind)] != 0 ? file_kind : 0;
}

int TableAction(const DecisionRun& run, int row, int scope, int column) {
  if (row < 0 || row + 1 > ItemGrid::kDigits || scope < 0 || scope >= kGridScopes || column < 0 ||
      column >= kGridFileKinds)
    return actIgnore;
  return run.Actions.Cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(scope)]
                          [static_cast<std::size_t>(row + 1)];
}

LineDecision DecideAttributeLine(const Options& options, std::string_view line, std::string_view owner_source,
                                 std::string_view owner_text, bool owner_dropped) {
  LineDecision d;
  d.Text = line;
  const std::string_view name = AttributeOwner(line);
  if (name.empty() || !NamesWord(StripComment(owner_source), name)) return d;
  bool in_code = false, in_comment = false;
  for (std::size_t from = 0; !owner_dropped && from <= owner_text.size();) {
    std::size_t to = owner_text.find(kLineBreak, from);
    if (to == std::string_view::npos) to = owner_text.size();
    const std::string_view piece = owner_text.substr(from, to - from);
    const std::string_view code = StripComment(piece);
    in_code = in_code || NamesWord(code, name);
    in_comment = in_comment || NamesWord(piece.substr(code.size()), name);
    from = to + kLineBreak.size();
  }
  if (in_code) return d;
  if (in_comment) {
    d.Text = CommentedOut(line, 0, options.MarkingString);
    d.Action = actCommentOut;
  } else {
    d.Dropped = true;
    d.Action = actRemove;
  }
  d.Changed = true;
  return d;
}

LineDecision DecideLine(App& app, Host& host, const Project& project, const NameTables& tables, DecisionRun& run,
                        int file, int column, LineInfo& info, std::string_view line, std::string_view logical,
                        const LinePlace& place) {
  Context c{app, host, project, tables, run, file, column, place, line, logical};
  LineDecision d;
  d.Text = line;
  int action = actIgnore;
  const int kind = info.Kind;
  const std::int32_t procedure = kind == kindProcedure && info.Procedure == 0 ? info.Item : info.Procedure;

  if (kind != 0 && kind != kImplementsLine) {
    // A line of a procedure that goes is handled with the procedure,
    // whatever it declares.
    int procedure_action = actIgnore;
    if (Valid(tables.ProcedureTable, procedure)) procedure_action = ProcedureLineAction(c, procedure);
    if (kind == kindProcedure && info.Multiple != -1) {
      action = procedure_action;
      ApplyToLine(c, action, d);
    } else if (procedure_action > actLeaveAndMark) {
      action = procedure_action;
      ApplyToLine(c, action, d);
    } else if (info.Multiple == -1) {
      action = DecidePieces(c, Valid(tables.ProcedureTable, procedure) ? procedure : 0, d);
    } else {
      const Verdict v = VerdictOf(app, project, tables, kind, info.Item);
      action = ItemAction(c, kind, info.Item, procedure, v);
      if (action != actIgnore) action = ApplyToItem(c, kind, info.Item, action, d);
    }
  }
  d.Changed = d.Dropped || d.Text != line;
  d.Action = action;
  info.Action = action;
  return d;
}

}  // namespace tlx
