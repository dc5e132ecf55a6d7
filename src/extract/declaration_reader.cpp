// Declaration extraction. See declaration_reader.h.
#include "extract/declaration_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <unordered_map>

#include <sys/stat.h>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/status.h"
#include "app/word_lists.h"
#include "extract/conditional.h"
#include "extract/lookups.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/numeric.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

constexpr const char* kTrapName = "ReadProject";

// Delimiter sets of the token scans.
constexpr std::string_view kWordDelims = "( \t";   // the words of a statement
constexpr std::string_view kNameDelims = ",( \t";  // a declared name
constexpr std::string_view kBlankDelims = " \t";
constexpr std::string_view kValueDelims = "= \t";  // an attribute's value
constexpr std::string_view kEndDelims = "' \t";    // "End Sub"
constexpr std::string_view kDefDelims = "\t ,";    // the letters of a Def statement

// --- Keyword lists --------------------------------------------------------

enum ScopeWord { swPublic, swPrivate, swStatic, swGlobal, swDim, swWithEvents, swFriend, swImplements, swShared };
constexpr std::string_view kScopeWords[] = {"Public", "Private", "Static", "Global", "Dim",
                                            "WithEvents", "Friend", "Implements", "Shared"};

enum ProcedureWord { pwSub, pwFunction, pwProperty };
constexpr std::string_view kProcedureWords[] = {"Sub", "Function", "Property"};

constexpr std::string_view kPropertyKinds[] = {"Set", "Get", "Let"};  // kinds 6, 7, 8

constexpr std::string_view kDefWords[] = {"DefBool", "DefByte", "DefInt", "DefLng", "DefCur", "DefSng",
                                          "DefDbl",  "DefDate", "DefStr", "DefObj", "DefVar"};
constexpr char kDefCodes[] = {dtBoolean, dtByte,   dtInteger, dtLong,   dtCurrency, dtSingle,
                              dtDouble,  dtDate,   dtString,  dtObject, dtVariant};

enum OptionWord { owBase, owExplicit, owCompare, owPrivate };
constexpr std::string_view kOptionWords[] = {"Base", "Explicit", "Compare", "Private"};

enum AttributeWord {
  atBase, atCreatable, atCustomizable, atDescription, atExposed, atGlobalNameSpace, atHelpID,
  atMemberFlags, atName, atPredeclaredId, atTemplateDerived, atUserMemId, atVarHelpID,
  atVarMemberFlags, atMultiUser, atExtKey
};
constexpr std::string_view kAttributes[] = {
    "VB_Base",          "VB_Creatable",       "VB_Customizable", "VB_Description", "VB_Exposed",
    "VB_GlobalNameSpace", "VB_HelpID",        "VB_MemberFlags",  "VB_Name",        "VB_PredeclaredId",
    "VB_TemplateDerived", "VB_UserMemId",     "VB_VarHelpID",    "VB_VarMemberFlags", "MultiUser",
    "VB_Ext_Key"};

constexpr std::string_view kDesignerPrefixes[] = {"Form", "MDIForm", "UserControl", "PropertyPage",
                                                  "UserDocument"};

enum CcWord { ccNone, ccConst, ccIf, ccElseIf, ccElse, ccEnd };

template <std::size_t N>
int IndexOf(const std::string_view (&list)[N], std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (EqualsNoCase(list[i], word)) return static_cast<int>(i);
  return -1;
}

// UnrefAction digits of the procedure rows.
constexpr int kProcedureDigit = 6;
constexpr int kPropertyDigit = 7;

// --- Small text helpers ---------------------------------------------------

bool EndsWithContinuation(std::string_view text) { return text.size() >= 2 && text.substr(text.size() - 2) == " _"; }

// The offset of a view returned by a scan of text within text.
std::size_t OffsetIn(std::string_view text, std::string_view part) {
  return part.empty() ? text.size() : static_cast<std::size_t>(part.data() - text.data());
}

// The text between the first "(" and the ")" that closes it (to the end
// without one), so that "(Names() As String, ByVal n As Long)" is taken
// whole; parentheses inside string literals do not count. Empty without "(".
std::string_view Parenthesised(std::string_view text) {
  std::size_t open = text.find('(');
  if (open == std::string_view::npos) return {};
  int depth = 0;
  bool quoted = false;
  std::size_t close = text.size();
  for (std::size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  return text.substr(open + 1, close - open - 1);
}

// A number read the way VB reads it into a Long (halves to even), kept in range.
std::int32_t LongOf(double value) {
  if (!(value == value)) return 0;
  double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (rounded < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

// The value of an Attribute line: the text after its first "=". A quoted
// value is taken whole ("A square shape"), anything else up to its first
// blank; the quotes are dropped.
std::string AttributeValue(std::string_view statement) {
  std::size_t eq = statement.find('=');
  if (eq == std::string_view::npos) return {};
  std::string_view rest = TrimBlanks(statement.substr(eq + 1));
  if (!rest.empty() && rest.front() == '"') {
    std::size_t close = rest.find('"', 1);
    return std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  int p = 1;
  return Unquote(NextToken(p, rest, kValueDelims));
}

bool IsTrueWord(std::string_view value) { return EqualsNoCase(value, "True") || value == "-1"; }

// The keyword of a "#" statement: "#If", or "# If" written apart.
CcWord CcWordOf(std::string_view text) {
  int p = 1;
  std::string_view word = NextToken(p, text, kWordDelims);
  std::string joined;
  if (word == "#" && p > 0) {
    joined = "#" + std::string(NextToken(p, text, kWordDelims));
    word = joined;
  }
  if (EqualsNoCase(word, "#Const")) return ccConst;
  if (EqualsNoCase(word, "#If")) return ccIf;
  if (EqualsNoCase(word, "#ElseIf")) return ccElseIf;
  if (EqualsNoCase(word, "#Else")) return ccElse;
  if (EqualsNoCase(word, "#End")) return ccEnd;
  return ccNone;
}

// --- The words that open a statement --------------------------------------

struct Opening {
  bool is_public = false, explicit_private = false, is_static = false, with_events = false;
  bool is_friend = false, implements = false, scope_seen = false;
  std::string_view first;     // the first word that is no scope word
  std::size_t first_at = 0;   // its offset in the statement
  int after_first = 0;        // scan position after it (0: nothing follows)
  std::string_view name;      // the next word: the statement's name word
  std::size_t name_at = 0;
  int after_name = 0;
};

Opening ReadOpening(std::string_view text, bool default_public) {
  Opening o;
  o.is_public = default_public;
  int p = 1;
  std::string_view word = NextToken(p, text, kWordDelims);
  while (!word.empty()) {
    int k = IndexOf(kScopeWords, word);
    if (k < 0) break;
    switch (k) {
      case swPublic:
      case swGlobal: o.is_public = true; break;
      case swPrivate:
      case swDim: o.is_public = false; o.explicit_private = true; break;
      case swStatic: o.is_static = true; break;
      case swWithEvents: o.with_events = true; break;
      case swFriend: o.is_friend = true; break;
      case swImplements: o.implements = true; break;
      default: break;
    }
    o.scope_seen = true;
    if (p == 0) {
      word = {};
      break;
    }
    word = NextToken(p, text, kWordDelims);
  }
  o.first = word;
  o.first_at = OffsetIn(text, word);
  o.after_first = word.empty() ? 0 : p;
  if (o.after_first > 0) {
    int q = o.after_first;
    o.name = NextToken(q, text, kNameDelims);
    // "Declare PtrSafe Function Name ...", the 64-bit-ready form: the word
    // after PtrSafe says Sub or Function.
    if (q > 0 && EqualsNoCase(o.first, "Declare") && EqualsNoCase(o.name, "PtrSafe"))
      o.name = NextToken(q, text, kNameDelims);
    o.name_at = OffsetIn(text, o.name);
    o.after_name = o.name.empty() ? 0 : q;
  } else {
    o.name_at = text.size();
  }
  return o;
}

// The word after position pos (a scan position; 0 means none).
std::string_view WordAfter(int pos, std::string_view text, std::string_view delims) {
  if (pos <= 0) return {};
  return NextToken(pos, text, delims);
}

// --- The state of a run ---------------------------------------------------

struct Statement {
  std::string text;             // the logical line, comment removed, trimmed
  std::size_t start = 0;        // offset of its first byte
  std::size_t end = 0;          // offset after it (after its last line end)
  int line = 0;                 // line number of its first physical line
  int lines = 0;                // physical lines it spans
  int new_lines = 0;            // of those, lines not counted before (a colon's rest is not)
};

// Where the reader stands in a file, with everything a reread of one
// statement has to put back.
struct Cursor {
  std::size_t pos = 0;
  int line = 0;
  bool rest_pending = false;       // the next read goes on after a colon, on the same line
  bool comment_continues = false;  // the previous line was a comment ending in " _"
  bool has_block = false;          // a comment block is open
  std::size_t block_start = 0;
  int block_lines = 0;
  int body_comments = 0, body_blanks = 0;
};

struct AltHeader {
  std::string text;
  int cc = 0;
  bool has_header = false;
  std::size_t start = 0, body_offset = 0;
  int line = 0, lines = 0;
};

struct FileRun {
  int index = 0;
  ProjectFile* entry = nullptr;
  std::string data;
  Cursor at;
  int state = 1;  // 1 declarations, 2 Type block, 3 Enum block, 4 procedure body
  int cc = 0;
  CcConditionStack stack;
  bool default_public = false;
  int row = 0;  // the UnrefAction column: the file kind when overridden, else 0 (All)
  int open_block = 0;  // the TypeDefTable or EnumTable record of an open block
  int proc = 0;        // the procedure whose body is being read
  int proc_block_lines = 0;
  bool procedures_seen = false;
  int nesting = 0;  // #If blocks opened inside the body
  std::vector<AltHeader> alts;
  std::string interfaces, event_sources;  // " name " each
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> controls;  // name -> ControlTable
  std::vector<std::string> named_in_properties;  // quoted property values that may name a control
  std::vector<std::string_view> open_controls;    // the form section's Begin blocks open, innermost last
  std::string work;  // one physical line, tabs as spaces, trimmed
};

struct Pass {
  Pass(App& a, Host& h, Project& p, NameTables& n) : app(a), host(h), project(p), t(n) {}
  App& app;
  Host& host;
  Project& project;
  NameTables& t;
  bool server_mode = false;
  int level = LevelNormal;
  std::int64_t step = 1;
  std::int64_t total_lines = 0;
  std::int64_t lines_read = 0;
  int control_types = 0, dlls = 0;
  bool vb3 = false;
  std::vector<std::string_view> words;
};

// Runs step under the error trap. The normal path costs a try block; on an
// error the trap gets the code line and decides (Retry runs step again).
template <class Step>
StepResult Trapped(Pass& pass, std::string_view code_line, Step&& step) {
  try {
    step();
    return StepResult::Done;
  } catch (...) {
    std::exception_ptr first_error = std::current_exception();
    bool rethrown = false;
    return RunStep(
        pass.app, pass.host, kTrapName,
        [&] {
          if (!rethrown) {
            rethrown = true;
            std::rethrow_exception(first_error);
          }
          step();
        },
        std::string(code_line));
  }
}

// --- Progress --------------------------------------------------------------

void ShowProgress(Pass& pass) {
  if (pass.total_lines <= 0) return;
  double p = std::min(1.0, static_cast<double>(pass.lines_read) / static_cast<double>(pass.total_lines));
  if (pass.level != LevelMinimal) {
    std::string complete = FormatPercent(p);
    if (complete != pass.app.status.Complete) SetComplete(pass.app, pass.host, complete);
  }
  std::string overall = FormatPercent(p * 0.2);
  if (overall != pass.app.status.AComplete) SetAComplete(pass.app, pass.host, overall);
}

void CountLine(Pass& pass, FileRun& f) {
  ++f.at.line;
  if (++pass.lines_read % pass.step == 0) ShowProgress(pass);
}

// --- Physical lines ---------------------------------------------------------

// The next physical line without its line end (CR LF, LF or CR); false at
// the end of the file.
bool NextPhysicalLine(FileRun& f, std::string_view& line, std::size_t& begin) {
  const std::string& d = f.data;
  if (f.at.pos >= d.size()) return false;
  begin = f.at.pos;
  std::size_t i = LineEndFrom(d, begin);
  line = std::string_view(d).substr(begin, i - begin);
  if (i < d.size()) i += (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') ? 2 : 1;
  f.at.pos = i;
  return true;
}

// --- The form section -------------------------------------------------------

void AddControl(Pass& pass, FileRun& f, std::string_view type, std::string_view name) {
  auto found = f.controls.find(std::string(name));
  if (found != f.controls.end()) {
    ++pass.t.ControlTable[found->second].Instances;
    return;
  }
  int type_id = IsOnTable(pass.app, pass.host, pass.t.ControlTypeTable, pass.control_types, type);
  pass.project.ItemCounts[icControlTypes] = pass.control_types;
  std::int32_t index = Append(pass.t.ControlTable, pass.project, icControls);
  ControlRecord& c = pass.t.ControlTable[index];
  c.File = f.index;
  c.Name = std::string(name);
  c.ControlType = type_id;
  c.Instances = 1;
  c.FormPosition = static_cast<std::int32_t>(f.controls.size()) + 1;
  pass.t.FormControlIndex.Add(f.index, index);
  f.controls.emplace(c.Name, index);
  if (pass.level == LevelNormal) SetRoutine(pass.app, pass.host, c.Name);
}

// Properties whose quoted values are free text, which may well equal a
// control's name (a label's default caption is its name).
constexpr std::string_view kTextProperties =
    " Caption Text ToolTipText Tag Key Name DataField DataMember Format Description TabCaption SimpleText Mask "
    "PasswordChar FileName Filter DialogTitle RecordSource DatabaseName Connect LinkTopic LinkItem List ";

// A property line "Key = "value"" of a control or the form: a value that
// names another control of the form (ImageList = "ImageList1",
// BuddyControl = "Text1", DataSource = "Data1") is a use of that control,
// counted once the whole section is read.
void PropertyValue(FileRun& f, std::string_view line) {
  if (f.open_controls.empty()) return;
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  const std::string_view value = TrimSpaces(line.substr(eq + 1));
  if (value.size() < 3 || value.front() != '"' || value.back() != '"') return;
  std::string_view key = TrimSpaces(line.substr(0, eq));
  key = key.substr(0, std::min(key.find('('), key.size()));
  const std::string padded = " " + std::string(key) + " ";
  if (key.empty() || FindNoCase(kTextProperties, padded) != std::string_view::npos) return;
  const std::string_view name = value.substr(1, value.size() - 2);
  if (!EqualsNoCase(name, f.open_controls.back())) f.named_in_properties.emplace_back(name);
}

// One line of the form section; true when it ends the section.
bool FormLine(Pass& pass, FileRun& f, std::string_view line, int& depth) {
  std::vector<std::string_view>& w = pass.words;
  w.clear();
  if (SplitWords(line, w) == 0) return false;
  std::string_view type = w.size() > 1 ? w[1] : std::string_view();
  std::string_view name = w.size() > 2 ? w[2] : std::string_view();
  ProjectFile& e = *f.entry;
  if (EqualsNoCase(w[0], "Begin")) {
    if (depth == 0 && f.controls.empty()) {  // the form itself
      depth = 1;
      if (e.ObjectName.empty()) e.ObjectName = std::string(name);
      if (EqualsNoCase(type, "MDIForm")) e.RefCount = 1;
      if (!pass.project.StartupObject.empty() && EqualsNoCase(e.ObjectName, pass.project.StartupObject)) {
        pass.project.StartupIndex = f.index;
        e.IsStartup = true;
      }
      f.open_controls.assign(1, std::string_view());
      return false;
    }
    ++depth;
    f.open_controls.push_back(name);
    ++pass.project.ItemCounts[icControlBlocks];
    ++e.ItemsPerFile[ipfControlBlocks];
    AddControl(pass, f, type, name);
    return false;
  }
  if (EqualsNoCase(w[0], "End")) {
    if (!f.open_controls.empty()) f.open_controls.pop_back();
    int before = depth--;
    return before >= 1 && depth == 0;
  }
  if (depth >= 1) PropertyValue(f, line);
  return false;
}

void ReadFormSection(Pass& pass, FileRun& f) {
  int depth = 0;
  std::string_view line;
  std::size_t begin = 0;
  while (!pass.app.AbortFlag && NextPhysicalLine(f, line, begin)) {
    CountLine(pass, f);
    bool ended = false;
    Trapped(pass, line, [&] { ended = FormLine(pass, f, line, depth); });
    if (ended) break;
  }
  f.entry->ItemsPerFile[ipfControls] = static_cast<std::int32_t>(f.controls.size());
  for (const std::string& name : f.named_in_properties)
    if (auto c = f.controls.find(name); c != f.controls.end()) ++pass.t.ControlTable[c->second].RefCount;
  f.named_in_properties.clear();
  f.open_controls.clear();
}

// --- Logical lines -----------------------------------------------------------

void ClearBlock(FileRun& f) {
  f.at.has_block = false;
  f.at.block_lines = 0;
}

// Cuts a declarations-level line at its first colon (see the header).
// Returns the line to keep; sets the reader to read the rest again.
std::string_view ColonSplit(FileRun& f, std::string_view raw, std::size_t begin) {
  std::size_t colon = raw.find(':');
  if (colon == std::string_view::npos) return raw;
  int p = static_cast<int>(colon) + 1;
  if (InQuotes(p, raw) || InDateLiteral(p, raw)) return raw;
  std::string_view code = StripComment(raw);
  if (colon >= code.size()) return raw;
  std::string_view after = TrimBlanks(code.substr(colon + 1));
  if (!after.empty() && after.front() == '=') return raw;  // a named argument
  if (after.empty()) {
    // Only a comment (or nothing) follows: it goes with the colon. A comment
    // ending in " _" still continues on the next line.
    if (EndsWithContinuation(TrimBlanks(raw)) && code.size() < raw.size()) f.at.comment_continues = true;
    return raw.substr(0, colon);
  }
  f.at.pos = begin + colon + 1;
  f.at.rest_pending = true;
  return raw.substr(0, colon);
}

// Reads the next non-empty statement; false at the end of the file.
bool ReadStatement(Pass& pass, FileRun& f, Statement& s) {
  for (;;) {
    if (f.at.pos >= f.data.size()) return false;
    s.text.clear();
    s.start = f.at.pos;
    s.line = 0;
    s.lines = 0;
    s.new_lines = 0;
    std::string_view raw;
    std::size_t begin = 0;
    // The length of f.work without its comment, while it is known: a
    // statement of one line need not look for its comment again.
    std::size_t work_code = std::string::npos;
    while (NextPhysicalLine(f, raw, begin)) {
      work_code = std::string::npos;
      if (f.at.rest_pending) {
        f.at.rest_pending = false;
      } else {
        CountLine(pass, f);
        ++s.new_lines;
      }
      if (s.lines++ == 0) s.line = f.at.line;

      std::string_view trimmed = TrimBlanks(raw);
      bool blank = trimmed.empty();
      bool comment = false;
      if (!blank) {
        f.work.assign(trimmed);
        std::replace(f.work.begin(), f.work.end(), '\t', ' ');
        if (f.at.comment_continues) {
          comment = true;
        } else {
          work_code = StripComment(f.work).size();
          comment = work_code == 0;
        }
        f.at.comment_continues = comment && EndsWithContinuation(f.work);
        if (f.state == 1 && !comment) {
          std::string_view kept = ColonSplit(f, raw, begin);
          if (kept.size() != raw.size()) {
            f.work.assign(TrimBlanks(kept));
            std::replace(f.work.begin(), f.work.end(), '\t', ' ');
            work_code = std::string::npos;
          }
        }
      } else {
        f.at.comment_continues = false;
      }

      if (blank) {
        if (f.state == 4) ++f.at.body_blanks;
        else if (f.state == 1) ClearBlock(f);
        break;
      }
      if (comment) {
        if (f.state == 1) {
          if (!f.at.has_block) {
            f.at.has_block = true;
            f.at.block_start = begin;
          }
          ++f.at.block_lines;
        }
        ++f.at.body_comments;
      }
      if (!s.text.empty() && EndsWithContinuation(s.text)) {
        s.text.resize(s.text.size() - 2);
        s.text += ' ';
      }
      s.text += f.work;
      if (!EndsWithContinuation(f.work)) break;
    }
    s.end = f.at.pos;
    // One line: s.text is that line's f.work.
    std::string_view code = s.lines == 1 && work_code != std::string::npos
                                ? std::string_view(s.text).substr(0, work_code)
                                : StripComment(s.text);
    // A continuation that no line follows (at the end of the file, or
    // before a blank line) is dropped.
    code = TrimSpaces(code);
    if (EndsWithContinuation(code)) code = TrimSpaces(code.substr(0, code.size() - 2));
    if (!code.empty()) {
      if (code.size() != s.text.size()) s.text = std::string(code);
      return true;
    }
  }
}

// --- Procedures -----------------------------------------------------------------

bool IsProcedureHeader(const Opening& o) {
  int k = IndexOf(kProcedureWords, o.first);
  if (k < 0) return false;
  return k != pwProperty || IndexOf(kPropertyKinds, o.name) >= 0;
}

int UnrefAction(const Pass& pass, const FileRun& f, bool is_public, int digit) {
  return pass.app.options.UnrefAction.Cells[f.row][is_public ? 1 : 0][digit];
}

bool IsExposedOrForm(const FileRun& f) {
  return f.entry->ModuleAttributes.VB_Exposed != 0 || f.entry->Kind == KindForm;
}

// The part of a name before its last "_"; false without one.
bool HandlerPrefix(std::string_view name, std::string_view& prefix) {
  std::size_t bar = name.rfind('_');
  if (bar == std::string_view::npos) return false;
  prefix = name.substr(0, bar);
  return true;
}

bool InNameList(const std::string& list, std::string_view name) {
  if (list.empty()) return false;
  std::string key;
  key.reserve(name.size() + 2);
  key += ' ';
  key += name;
  key += ' ';
  return FindNoCase(list, key) != std::string::npos;
}

// Appends the record of a procedure header; its extents are the caller's.
std::int32_t AddProcedure(Pass& pass, FileRun& f, std::string_view text, const Opening& o) {
  NameTables& t = pass.t;
  ProjectFile& e = *f.entry;
  std::int32_t index = Append(t.ProcedureTable, pass.project, icProcedures);
  t.FileProcedureIndex.Add(f.index, index);
  ProcedureRecord& r = t.ProcedureTable[index];
  r.File = f.index;
  r.FileOrdinal = t.FileProcedureIndex.Count(f.index);
  r.IsPublic = o.is_public ? kTrue : kFalse;
  r.IsFriend = o.is_friend ? kTrue : kFalse;
  r.IsStatic = o.is_static ? kTrue : kFalse;
  r.CcState = f.cc;

  std::string_view name = Unbracketed(StripTypeSuffix(o.name));
  std::size_t name_at = o.name_at;
  int word = IndexOf(kProcedureWords, o.first);
  switch (word) {
    case pwSub: {
      r.Kind = procSub;
      std::string_view prefix;
      if (e.HasDesigner) {
        if (o.is_public) r.Kind = procMethodSub;
        if (HandlerPrefix(name, prefix)) {
          if (IndexOf(kDesignerPrefixes, prefix) >= 0) {
            r.Kind = procEvent;
          } else if (auto c = f.controls.find(std::string(prefix)); c != f.controls.end()) {
            r.Kind = procEvent;
            ++t.ControlTable[c->second].EventProcCount;
          }
        }
      } else if (e.Kind == KindModule) {
        if (EqualsNoCase(name, "Main") && pass.project.StartupIndex == 0) {
          r.Kind = procEvent;
          r.Referenced = kTrue;
          r.ReachReason = reachSubMain;
          e.RefCount = 1;
        }
      } else if (e.Kind == KindClass) {
        if (o.is_public) r.Kind = procMethodSub;
        if (HandlerPrefix(name, prefix) && EqualsNoCase(prefix, "Class")) r.Kind = procEvent;
      }
      break;
    }
    case pwFunction:
      r.Kind = (o.is_public && e.Kind <= KindClass) ? procMethodFunction : procFunction;
      break;
    default: {  // Property Set, Get or Let, then the property's name
      r.Kind = procPropertySet + IndexOf(kPropertyKinds, o.name);
      std::string_view property = WordAfter(o.after_name, text, kWordDelims);
      name = Unbracketed(StripTypeSuffix(property));
      name_at = OffsetIn(text, property);
      break;
    }
  }
  r.Name = std::string(name);

  // Procedures that count as referenced whatever the code says; the first
  // reason is kept.
  auto keep = [&r](ReachReason reason) {
    r.Referenced = kTrue;
    if (r.ReachReason == reachNone) r.ReachReason = reason;
  };
  std::string_view prefix;
  if (r.Kind != procEvent && (!f.interfaces.empty() || !f.event_sources.empty()) &&
      HandlerPrefix(name, prefix) && (InNameList(f.interfaces, prefix) || InNameList(f.event_sources, prefix)))
    keep(reachHandler);
  if (r.Kind == procEvent) keep(reachEventProcedure);
  if ((r.Kind == procMethodSub || r.Kind == procMethodFunction) && pass.server_mode && IsExposedOrForm(f))
    keep(reachServer);
  if (r.Kind >= procPropertySet) {
    if (pass.server_mode && o.is_public && IsExposedOrForm(f)) keep(reachServer);
    if (UnrefAction(pass, f, o.is_public, kPropertyDigit) < 2) keep(reachUnrefAction);
  }
  if (UnrefAction(pass, f, o.is_public, kProcedureDigit) < 2) keep(reachUnrefAction);

  // The header from the name on.
  std::size_t at = std::string_view::npos;
  if (!name.empty()) {
    std::string key = " " + std::string(name);
    at = FindNoCase(text, key + " ");
    if (at == std::string_view::npos) at = FindNoCase(text, key + "(");
    if (at != std::string_view::npos) ++at;
  }
  if (at == std::string_view::npos) at = std::min(name_at, text.size());
  r.HeaderText = std::string(text.substr(at));

  if (pass.level == LevelNormal) SetRoutine(pass.app, pass.host, r.Name);
  return index;
}

void StartProcedure(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  if (!f.procedures_seen) {
    f.procedures_seen = true;
    SetAction(pass.app, pass.host, "Extracting Procedures");
  }
  f.alts.clear();
  f.nesting = 0;
  std::int32_t index = AddProcedure(pass, f, s.text, o);
  ProcedureRecord& r = pass.t.ProcedureTable[index];
  int block = f.at.has_block ? f.at.block_lines : 0;
  r.StartOffset = static_cast<std::int32_t>(f.at.has_block ? f.at.block_start : s.start);
  r.HeaderLines = s.lines;
  if (r.FileOrdinal == 1) f.entry->FirstProcedureOffset = r.StartOffset;
  r.TotalLines = s.lines + block;
  r.BodyOffset = static_cast<std::int32_t>(s.end);
  f.proc = index;
  f.proc_block_lines = block;
  f.at.body_comments = 0;
  f.at.body_blanks = 0;
  f.state = 4;
}

// Ends the procedure being read at end (the offset after its End line, or
// the end of the file) on line end_line; the alternative headers of its
// body get their records.
void EndProcedure(Pass& pass, FileRun& f, std::size_t end, int end_line) {
  ProcedureRecord* r = &pass.t.ProcedureTable[f.proc];
  r->ByteLength = static_cast<std::int32_t>(end - r->StartOffset);
  r->BodyLength = static_cast<std::int32_t>(end - r->BodyOffset);
  r->TotalLines += f.at.body_comments + f.at.body_blanks;
  r->BodyLines = r->TotalLines - f.proc_block_lines - r->HeaderLines + 1;
  ClearBlock(f);
  for (const AltHeader& alt : f.alts) {
    if (!alt.has_header) continue;
    Opening o = ReadOpening(alt.text, f.default_public);
    std::int32_t index = AddProcedure(pass, f, alt.text, o);
    ProcedureRecord& a = pass.t.ProcedureTable[index];
    a.StartOffset = static_cast<std::int32_t>(alt.start);
    a.CcState = alt.cc;
    a.HeaderLines = alt.lines;
    a.BodyOffset = static_cast<std::int32_t>(alt.body_offset);
    a.ByteLength = static_cast<std::int32_t>(end - alt.start);
    a.BodyLength = static_cast<std::int32_t>(end - alt.body_offset);
    a.TotalLines = end_line - alt.line + 1;
    // Counted like the first header's: the lines after the header, plus one.
    a.BodyLines = end_line - (alt.line + alt.lines) + 2;
  }
  f.alts.clear();
  f.nesting = 0;
  f.proc = 0;
  f.state = 1;
}

void BodyStatement(Pass& pass, FileRun& f, Statement& s) {
  ProcedureRecord& r = pass.t.ProcedureTable[f.proc];

  // Alternative headers in the #If branches that hold the header.
  if (f.cc != 0 || f.nesting > 0) {
    if (s.text[0] == '#') {
      switch (CcWordOf(s.text)) {
        case ccIf: ++f.nesting; break;
        case ccElse:
        case ccElseIf:
          if (f.nesting == 0) {
            f.cc = CcStateOf(pass.app, pass.host, pass.project, f.stack, s.text);
            f.alts.emplace_back();
            f.alts.back().cc = f.cc;
          }
          break;
        case ccEnd:
          if (f.nesting == 0) f.cc = CcStateOf(pass.app, pass.host, pass.project, f.stack, s.text);
          else --f.nesting;
          break;
        default: break;
      }
    } else if (!f.alts.empty() && f.cc != 0 && !f.alts.back().has_header &&
               IsProcedureHeader(ReadOpening(s.text, f.default_public))) {
      AltHeader& alt = f.alts.back();
      alt.has_header = true;
      alt.text = s.text;
      alt.start = s.start;
      alt.line = s.line;
      alt.lines = s.lines;
      alt.body_offset = s.end;
    }
  }

  r.TotalLines += s.new_lines;

  // Only End and Attribute statements matter here: any other first letter
  // ends the look at once.
  const std::size_t first_letter = s.text.find_first_not_of(kEndDelims);
  if (first_letter == std::string::npos) return;
  const unsigned char letter = FoldByte(static_cast<unsigned char>(s.text[first_letter]));
  if (letter != 'e' && letter != 'a') return;
  int p = 1;
  std::string_view first = NextToken(p, s.text, kEndDelims);
  if (EqualsNoCase(first, "End")) {
    if (IndexOf(kProcedureWords, WordAfter(p, s.text, kEndDelims)) >= 0) EndProcedure(pass, f, s.end, f.at.line);
    return;
  }
  if (EqualsNoCase(first, "Attribute")) {
    Opening o = ReadOpening(s.text, false);
    std::size_t dot = o.name.rfind('.');
    if (dot == std::string_view::npos) return;
    int k = IndexOf(kAttributes, o.name.substr(dot + 1));
    if (k < 0) return;
    if (k == atMemberFlags) r.MemberFlags = LongOf(Val(AttributeValue(s.text)));
    if (k == atUserMemId) r.UserMemId = LongOf(Val(AttributeValue(s.text)));
    r.Referenced = kTrue;
    if (r.ReachReason == reachNone) r.ReachReason = reachAttribute;
  }
}

// --- The declarations level -------------------------------------------------------

void DefStatement(FileRun& f, const Statement& s, const Opening& o, char code) {
  std::string& map = f.entry->DefTypeMap;
  if (map.size() < 27) map.resize(27, static_cast<char>(dtVariant));
  if (o.after_first > 0) {
    std::string letters = ToUpperCopy(std::string_view(s.text).substr(o.after_first - 1));
    int p = 1;
    while (p > 0) {
      std::string_view token = NextToken(p, letters, kDefDelims);
      if (token.empty()) break;
      unsigned char from = 0, to = 0;
      if (token.size() == 1) from = to = static_cast<unsigned char>(token[0]);
      else if (token.size() == 3) {
        from = static_cast<unsigned char>(token[0]);
        to = static_cast<unsigned char>(token[2]);
      } else {
        continue;
      }
      for (unsigned c = from; c <= to; ++c)
        if (c >= 'A' && c <= 'Z') map[c - 'A'] = code;
      if (token == "A-Z") map[26] = code;
    }
  }
  f.entry->DefLines += std::to_string(s.line) + ",";
}

// "Attribute Value.VB_VarUserMemId = 0" gives a module-level variable a
// member id: clients reach it by that id (the class's default member, or a
// standard id a container calls), never by its name, so it is in use.
void VariableAttribute(Pass& pass, FileRun& f, std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (!EqualsNoCase(name.substr(dot + 1), "VB_VarUserMemId")) return;
  const std::string_view variable = Unbracketed(name.substr(0, dot));
  for (std::size_t i = pass.t.VariableTable.size(); i-- > 1;) {
    VariableRecord& v = pass.t.VariableTable[i];
    if (v.File != f.index) break;
    if (EqualsNoCase(v.Name, variable)) {
      v.RefCount = std::max(v.RefCount, std::int32_t{1});
      v.HasMemberId = kTrue;
      return;
    }
  }
}

void ModuleAttribute(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  if (o.name.find('.') != std::string_view::npos) {
    VariableAttribute(pass, f, o.name);
    return;
  }
  int k = IndexOf(kAttributes, o.name);
  if (k < 0) return;
  ProjectFile& e = *f.entry;
  ModuleAttributeValues& m = e.ModuleAttributes;
  std::string value = AttributeValue(s.text);
  std::int32_t flag = IsTrueWord(value) ? kTrue : kFalse;
  switch (k) {
    case atName:
      m.VB_Name = value;
      if (e.ObjectName.empty()) e.ObjectName = value;
      break;
    case atBase: m.VB_Base = value; break;
    case atDescription: m.VB_Description = value; break;
    case atHelpID: m.VB_HelpID = LongOf(Val(value)); break;
    case atCreatable: m.VB_Creatable = flag; break;
    case atCustomizable: m.VB_Customizable = flag; break;
    case atExposed: m.VB_Exposed = flag; break;
    case atGlobalNameSpace: m.VB_GlobalNameSpace = flag; break;
    case atMultiUser: m.MultiUser = flag; break;
    case atPredeclaredId: m.VB_PredeclaredId = flag; break;
    case atTemplateDerived: m.VB_TemplateDerived = flag; break;
    default: break;
  }
  e.CodeOffset = static_cast<std::int32_t>(s.end);
  e.CodeStartLine = f.at.line;
}

void ConstStatement(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  if (o.name.empty()) return;
  bool is_public = o.scope_seen && o.is_public && f.entry->Kind >= KindModule;
  for (std::string_view piece : CutOutsideQuotes(std::string_view(s.text).substr(o.name_at))) {
    int p = 1;
    std::string_view name = NextToken(p, piece, kNameDelims);
    if (name.empty()) continue;
    std::int32_t index = Append(pass.t.ConstantTable, pass.project, icConstants);
    ConstantRecord& c = pass.t.ConstantTable[index];
    c.File = f.index;
    c.Name = std::string(Unbracketed(StripTypeSuffix(name)));
    c.IsPublic = is_public ? kTrue : kFalse;
    std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) c.ValueText = std::string(TrimSpaces(piece.substr(eq + 1)));
    c.CcState = f.cc;
    c.Line = s.line;
    c.LineCount = s.lines;
    pass.t.FileConstantIndex.Add(f.index, index);
  }
}

void DeclareStatement(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  std::string_view text = s.text;
  std::string_view name = WordAfter(o.after_name, text, kNameDelims);
  std::int32_t index = Append(pass.t.DeclareTable, pass.project, icDeclares);
  DeclareRecord& d = pass.t.DeclareTable[index];
  d.File = f.index;
  if (EqualsNoCase(o.name, "Sub")) d.Kind = 3;
  else if (EqualsNoCase(o.name, "Function")) d.Kind = 4;
  d.Name = std::string(Unbracketed(StripTypeSuffix(name)));
  if (d.Kind == 4 && !name.empty()) {
    bool is_new = false;
    int source = 0;
    d.DataType = DataTypeOf(pass.app, pass.host, pass.t, false, dtmHeader, text.substr(OffsetIn(text, name)),
                            f.entry->DefTypeMap, d.TypeName, is_new, f.index, source);
    d.TypeSource = source;
  }
  d.IsPublic = (o.is_public && f.entry->Kind >= KindModule) ? kTrue : kFalse;
  d.CcState = f.cc;
  d.Line = s.line;
  d.LineCount = s.lines;

  // "Lib" and "Alias" among the words before the argument list.
  std::string_view head = text.substr(0, std::min(text.find('('), text.size()));
  std::string_view lib, alias;
  bool have_lib = false;
  int p = name.empty() ? 0 : static_cast<int>(OffsetIn(head, name) + name.size()) + 1;
  std::string_view previous;
  while (p > 0 && p <= static_cast<int>(head.size())) {
    std::string_view word = NextToken(p, head, kBlankDelims);
    if (word.empty()) break;
    if (EqualsNoCase(previous, "Lib") && !have_lib) {
      lib = word;
      have_lib = true;
    } else if (EqualsNoCase(previous, "Alias") && alias.empty()) {
      alias = word;
    }
    previous = word;
  }
  if (have_lib) {
    d.Dll = IsOnTable(pass.app, pass.host, pass.t.DllTable, pass.dlls, Unquote(lib));
    pass.project.ItemCounts[icDlls] = pass.dlls;
  }
  d.Alias = Unquote(alias);
  d.ArgumentText = std::string(TrimSpaces(Parenthesised(text)));
  pass.t.FileDeclareIndex.Add(f.index, index);
}

void BlockStatement(Pass& pass, FileRun& f, const Statement& s, const Opening& o, bool is_enum) {
  std::vector<TypeDefRecord>& table = is_enum ? pass.t.EnumTable : pass.t.TypeDefTable;
  std::int32_t index = Append(table, pass.project, is_enum ? icEnums : icTypeDefs);
  TypeDefRecord& b = table[index];
  b.File = f.index;
  b.Name = std::string(Unbracketed(o.name));
  if (is_enum) b.IsPublic = o.explicit_private ? kFalse : kTrue;
  else b.IsPublic = (o.is_public && f.entry->Kind >= KindModule) ? kTrue : kFalse;
  // In Server mode the clients use the public enums and types of an exposed
  // class or user control.
  if (pass.server_mode && !o.explicit_private && f.entry->ModuleAttributes.VB_Exposed != 0) b.RefCount = 1;
  b.CcState = f.cc;
  b.Line = s.line;
  b.LineCount = s.lines;
  (is_enum ? pass.t.FileEnumIndex : pass.t.FileTypeDefIndex).Add(f.index, index);
  f.open_block = index;
  f.state = is_enum ? 3 : 2;
}

void OptionStatement(FileRun& f, const Statement& s, const Opening& o) {
  ProjectFile& e = *f.entry;
  std::string_view next = WordAfter(o.after_name, s.text, kBlankDelims);
  switch (IndexOf(kOptionWords, o.name)) {
    case owBase:
      e.OptionBase = LongOf(Val(next));
      e.OptionBaseLine = s.line;
      break;
    case owExplicit:
      e.OptionExplicit = kTrue;
      e.OptionExplicitLine = s.line;
      break;
    case owCompare:
      if (!EqualsNoCase(next, "Binary")) e.OptionCompareText = kTrue;
      e.OptionCompareLine = s.line;
      break;
    case owPrivate:
      e.OptionPrivateModule = kTrue;
      e.OptionPrivateLine = s.line;
      break;
    default: break;
  }
}

void EventStatement(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  std::int32_t index = Append(pass.t.EventTable, pass.project, icEvents);
  EventRecord& v = pass.t.EventTable[index];
  v.File = f.index;
  v.Name = std::string(Unbracketed(o.name));
  v.IsPublic = o.explicit_private ? kFalse : kTrue;
  v.CcState = f.cc;
  v.Line = s.line;
  v.LineCount = s.lines;
  v.ArgumentText = std::string(Parenthesised(s.text));
  ProjectFile& e = *f.entry;
  if (e.EventCount++ == 0) e.FirstEvent = index;
  pass.t.FileEventIndex.Add(f.index, index);
}

void VariableStatement(Pass& pass, FileRun& f, const Statement& s, const Opening& o) {
  if (o.first.empty()) return;
  for (std::string_view raw : CutOutsideParentheses(std::string_view(s.text).substr(o.first_at))) {
    std::string_view piece = TrimSpaces(raw);
    int p = 1;
    std::string_view name = NextToken(p, piece, kNameDelims);
    if (name.empty()) continue;
    std::int32_t index = Append(pass.t.VariableTable, pass.project, icVariables);
    VariableRecord& v = pass.t.VariableTable[index];
    v.File = f.index;
    v.Name = std::string(Unbracketed(StripTypeSuffix(name)));
    bool is_new = false;
    int source = 0;
    std::string type_name;
    v.DataType = DataTypeOf(pass.app, pass.host, pass.t, false, dtmDeclaration, piece, f.entry->DefTypeMap,
                            type_name, is_new, f.index, source);
    v.TypeSource = source;
    v.IsNew = is_new ? kTrue : kFalse;
    v.IsPublic = o.is_public ? kTrue : kFalse;
    v.IsWithEvents = o.with_events ? kTrue : kFalse;
    v.IsStatic = o.is_static ? kTrue : kFalse;
    v.ArrayKind = piece.find("()") != std::string_view::npos ? 2 : piece.find('(') != std::string_view::npos ? 1 : 0;
    v.DeclText = (v.ArrayKind == 1 || v.DataType == dtFixedString) ? std::string(piece) : type_name;
    v.CcState = f.cc;
    v.Line = s.line;
    v.LineCount = s.lines;
    pass.t.FileVariableIndex.Add(f.index, index);
    if (v.DataType == dtCollection) {
      CollectionVariableRecord c;
      c.Name = v.Name;
      c.File = f.index;
      c.Index = index;
      pass.t.CollectionVariableTable.push_back(std::move(c));
    }
  }
}

void Declaration(Pass& pass, FileRun& f, Statement& s) {
  if (s.text[0] == '#') {
    f.cc = CcStateOf(pass.app, pass.host, pass.project, f.stack, s.text);
    ClearBlock(f);
    return;
  }
  Opening o = ReadOpening(s.text, f.default_public);
  if (o.implements) {
    ++f.entry->ImplementsCount;
    pass.t.FileImplementsLines.Add(f.index, s.line);
    // Implements Library.Interface: the handlers are named after the
    // interface alone.
    std::string_view interface = o.first.substr(o.first.rfind('.') + 1);
    f.interfaces += " " + std::string(interface) + " ";
  } else {
    if (o.with_events) f.event_sources += " " + std::string(o.first) + " ";
    int def = IndexOf(kDefWords, o.first);
    if (IsProcedureHeader(o)) StartProcedure(pass, f, s, o);
    else if (def >= 0) DefStatement(f, s, o, kDefCodes[def]);
    else if (EqualsNoCase(o.first, "Attribute")) ModuleAttribute(pass, f, s, o);
    else if (EqualsNoCase(o.first, "Const")) ConstStatement(pass, f, s, o);
    else if (EqualsNoCase(o.first, "Declare")) DeclareStatement(pass, f, s, o);
    else if (EqualsNoCase(o.first, "Type")) BlockStatement(pass, f, s, o, false);
    else if (EqualsNoCase(o.first, "Enum")) BlockStatement(pass, f, s, o, true);
    else if (EqualsNoCase(o.first, "Option")) OptionStatement(f, s, o);
    else if (EqualsNoCase(o.first, "Event")) EventStatement(pass, f, s, o);
    else if (o.scope_seen) VariableStatement(pass, f, s, o);
  }
  ClearBlock(f);
}

void BlockMember(Pass& pass, FileRun& f, const Statement& s) {
  bool is_enum = f.state == 3;
  TypeDefRecord& b = (is_enum ? pass.t.EnumTable : pass.t.TypeDefTable)[f.open_block];
  if (FindNoCase(s.text, is_enum ? "End Enum" : "End Type") != std::string::npos) {
    b.EndLine = f.at.line;
    f.state = 1;
    return;
  }
  b.MemberText += s.text;
  b.MemberText += '|';
}

// --- Files ---------------------------------------------------------------------

// Reads the whole file into f.data, cut at a Ctrl-Z byte. False when it
// could not be opened (the trap has spoken).
bool LoadFile(Pass& pass, FileRun& f) {
  FileHandle file = MyOpen(pass.app, pass.host, f.entry->Spec.Path, OpenMode::Input);
  if (!file) return false;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string& d = f.data;
  std::size_t used = 0;
  // The first read asks for one byte more than the file holds, so that a
  // small file is read without clearing a whole block first.
  std::size_t block = kBlock;
  struct stat st {};
  if (fstat(fileno(file.get()), &st) == 0 && st.st_size >= 0)
    block = std::min(kBlock, static_cast<std::size_t>(st.st_size) + 1);
  for (;;) {
    d.resize(used + block);
    std::size_t n = std::fread(d.data() + used, 1, block, file.get());
    used += n;
    if (n < block) break;
    block = kBlock;
  }
  d.resize(used);
  if (std::ferror(file.get())) throw RunTimeError(57, "Device I/O error");
  std::size_t ctrl_z = d.find('\x1a');
  if (ctrl_z != std::string::npos) d.resize(ctrl_z);
  return true;
}

void ResetFileResults(ProjectFile& e) {
  e.ItemsPerFile.fill(0);
  e.FirstEvent = e.EventCount = 0;
  e.CodeOffset = e.CodeStartLine = 0;
  e.FirstProcedureOffset = 0;
  e.OptionExplicit = e.OptionCompareText = e.OptionBase = e.OptionPrivateModule = 0;
  e.OptionExplicitLine = e.OptionCompareLine = e.OptionBaseLine = e.OptionPrivateLine = 0;
  e.XrefText.clear();
  e.DefLines.clear();
  e.DefTypeMap.assign(27, static_cast<char>(dtVariant));
  e.ModuleAttributes = ModuleAttributeValues{};
  e.ImplementsCount = 0;
}

// Reads one code file; false when the pass must end.
bool ReadFile(Pass& pass, int index) {
  App& app = pass.app;
  FileRun f;
  f.index = index;
  f.entry = &pass.project.Entries[index];
  ProjectFile& e = *f.entry;
  ResetFileResults(e);
  f.default_public = !pass.vb3 || e.Kind == KindModule;
  f.row = (e.Kind >= 1 && e.Kind < kGridFileKinds && app.options.UnrefAction.Override[e.Kind]) ? e.Kind : 0;

  SetFile(app, pass.host, e.Spec.FileName + LinesText(e.Spec.Lines));
  bool loaded = false;
  Trapped(pass, "FileName=" + e.Spec.Path, [&] { loaded = LoadFile(pass, f); });
  if (app.AbortFlag) return false;
  if (!loaded) return true;

  if (e.HasDesigner) {
    SetAction(app, pass.host, "Extracting Controls");
    ReadFormSection(pass, f);
    if (app.AbortFlag) return false;
  } else if (e.Kind == KindModule && pass.vb3) {
    e.ObjectName = "(" + e.Spec.FileName + ")";
  }
  e.CodeOffset = static_cast<std::int32_t>(f.at.pos);
  e.CodeStartLine = f.at.line;
  SetAction(app, pass.host, "Extracting Declarations");

  Statement s;
  for (;;) {
    Cursor before = f.at;
    std::int64_t lines_before = pass.lines_read;
    bool more = false;
    Trapped(pass, "", [&] {
      f.at = before;
      pass.lines_read = lines_before;
      more = ReadStatement(pass, f, s);
    });
    if (app.AbortFlag) return false;
    if (!more) break;
    if (f.state == 1) {
      if (app.options.Yield) pass.host.Pause(10);
      if (app.AbortFlag) return false;
    }
    Trapped(pass, s.text, [&] {
      switch (f.state) {
        case 1: Declaration(pass, f, s); break;
        case 2:
        case 3: BlockMember(pass, f, s); break;
        default: BodyStatement(pass, f, s); break;
      }
    });
    if (app.AbortFlag) return false;
  }

  // The end of the file ends what is still open.
  if (f.state == 4) EndProcedure(pass, f, f.data.size(), f.at.line);
  else if (f.state == 2 || f.state == 3)
    (f.state == 3 ? pass.t.EnumTable : pass.t.TypeDefTable)[f.open_block].EndLine = f.at.line;

  NameTables& t = pass.t;
  e.ItemsPerFile[ipfConstants] = t.FileConstantIndex.Count(index);
  e.ItemsPerFile[ipfVariables] = t.FileVariableIndex.Count(index);
  e.ItemsPerFile[ipfTypeDefs] = t.FileTypeDefIndex.Count(index);
  e.ItemsPerFile[ipfEnums] = t.FileEnumIndex.Count(index);
  e.ItemsPerFile[ipfDeclares] = t.FileDeclareIndex.Count(index);
  e.ItemsPerFile[ipfProcedures] = t.FileProcedureIndex.Count(index);
  e.ItemsPerFile[ipfEvents] = t.FileEventIndex.Count(index);
  if (static_cast<std::size_t>(index) < pass.project.CodeTexts.size())
    pass.project.CodeTexts[static_cast<std::size_t>(index)] = std::move(f.data);
  return true;
}

void BuildObjectNames(Pass& pass) {
  NameTables& t = pass.t;
  Project& project = pass.project;
  int files = std::min<int>(project.CodeFileCount, static_cast<int>(project.Entries.size()) - 1);
  for (int i = 1; i <= files; ++i) {
    const ProjectFile& e = project.Entries[i];
    if (pass.vb3 ? e.Kind != KindForm : (e.Kind < KindForm || e.Kind > KindModule)) continue;
    std::int32_t index = Append(t.ObjectNameTable, project, icObjectNames);
    t.ObjectNameTable[index].Name = e.ObjectName;
    t.ObjectNameTable[index].Kind = e.Kind;
  }
  t.SortedObjectNames = SortObjectNames(t.ObjectNameTable);
  t.ObjectNameStarts = NameStarts{};  // built again with the other indexes' ones
}

}  // namespace

std::string LinesText(std::int64_t lines) {
  return " (" + (lines == 0 ? std::string() : FormatThousands(lines)) + " lines)";
}

std::vector<std::int32_t> SortObjectNames(const std::vector<ObjectNameRecord>& table) {
  std::vector<std::int32_t> sorted(table.size());
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<std::int32_t>(i);
  std::stable_sort(sorted.begin() + 1, sorted.end(), [&](std::int32_t a, std::int32_t b) {
    return CompareNoCase(table[a].Name, table[b].Name) < 0;
  });
  if (!sorted.empty()) sorted[0] = 0;
  return sorted;
}

void ReadProject(App& app, Host& host, Project& project, NameTables& tables, bool server_mode) {
  Pass pass(app, host, project, tables);
  pass.server_mode = server_mode;
  pass.level = StatusLevelOf(app.options);
  pass.vb3 = project.Version <= 3;
  pass.total_lines = project.ItemCounts[icTotalLines];

  SetAction(app, host, "Extracting Controls & Procedures");
  if (pass.level == LevelMinimal) {
    pass.step = 1;
  } else {
    pass.step = ProgressStep(app, host, static_cast<int>(std::min<std::int64_t>(
                                            pass.total_lines, std::numeric_limits<int>::max())));
  }

  // Everything this pass fills starts afresh.
  tables = NameTables{};
  for (int i = icObjectNames; i <= icEvents; ++i) project.ItemCounts[i] = 0;
  project.ItemCounts[icDlls] = 0;
  project.ItemCounts[icControlTypes] = 0;
  if (project.Entries.empty()) project.Entries.resize(1);
  std::size_t files = project.Entries.size() - 1;
  for (PerFileIndex* index : {&tables.FileProcedureIndex, &tables.FileVariableIndex, &tables.FileConstantIndex,
                              &tables.FileDeclareIndex, &tables.FileTypeDefIndex, &tables.FileEnumIndex,
                              &tables.FileEventIndex, &tables.FileImplementsLines, &tables.FormControlIndex})
    index->Reset(files);

  int code_files = std::min<int>(project.CodeFileCount, static_cast<int>(files));
  project.CodeTexts.assign(static_cast<std::size_t>(code_files) + 1, std::string());
  for (int i = 1; i <= code_files; ++i) {
    if (app.options.Yield) host.Pause(10);
    if (app.AbortFlag) return;
    if (!ReadFile(pass, i)) return;
  }

  Trapped(pass, "", [&] {
    tables.ObjectNameTable.resize(1);
    project.ItemCounts[icObjectNames] = 0;
    BuildObjectNames(pass);
  });
  if (app.AbortFlag) return;
  if (pass.level != LevelMinimal) SetComplete(app, host, "100%");
  SetAComplete(app, host, "20%");
}

}  // namespace tlx
