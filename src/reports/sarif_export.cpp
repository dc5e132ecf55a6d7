// The SARIF export (see sarif_export.h).
#include "reports/sarif_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unordered_map>

#include "app/app_state.h"
#include "platform/staged_file.h"
#include "reports/analysed_items.h"
#include "reports/json_export.h"
#include "text/collate.h"

namespace tlx {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// One row of kRules per item kind. WriteSarif copies id, name, noun, level and help into the
// tool's rule list and into each result. kind is the text compared against AnalysedItem::Kind, and
// level serves both as the rule's default configuration and as every result's level.
struct Rule {
  const char* kind;   // the item kind of AnalysedItem
  const char* id;
  const char* name;
  const char* noun;   // in messages
  const char* level;
  const char* logical_kind;  // the SARIF kind of its logical location
  const char* help;
};

// 1 << 20 is 1,048,576 bytes. WriteSarif hands its buffer to flush once a finished result brings
// it to at least this size, so the text held in memory stays near one chunk plus one result.
constexpr std::size_t kChunk = 1 << 20;

// The rules by item kind. The ids never change; new kinds get new ids.
constexpr Rule kRules[] = {
    {"control", "TLX1001", "UnreferencedControl", "Control", "note", "member",
     "No code of the project refers to this control, and no other control names it in its properties. It is still "
     "part of its form: remove it when it serves no purpose on screen either."},
    {"constant", "TLX1002", "UnreferencedConstant", "Constant", "warning", "member",
     "No code or declaration of the project uses this constant. Its declaration can be removed."},
    {"variable", "TLX1003", "UnreferencedVariable", "Variable", "warning", "variable",
     "No code of the project reads or writes this variable. Its declaration can be removed."},
    {"type", "TLX1004", "UnreferencedType", "Type", "warning", "type",
     "No declaration or code of the project uses this user-defined type. Its Type block can be removed."},
    {"enum", "TLX1005", "UnreferencedEnum", "Enum", "warning", "type",
     "No declaration or code of the project uses this enum or any of its members. Its Enum block can be removed."},
    {"enum-member", "TLX1006", "UnreferencedEnumMember", "Enum member", "note", "member",
     "No code of the project uses this enum member. Removing it changes the values of the members after it that "
     "take no value of their own."},
    {"declare", "TLX1007", "UnreferencedDeclare", "Declare", "warning", "function",
     "No code of the project calls this DLL procedure. Its Declare statement can be removed."},
    {"event", "TLX1008", "UnreferencedEvent", "Event", "warning", "member",
     "The project never raises this event and nothing handles it. Its declaration can be removed."},
    {"procedure", "TLX1009", "UnreferencedProcedure", "Procedure", "warning", "function",
     "No code of the project calls this procedure, and it is not reached from the project's entry points (the "
     "start-up form or Sub Main, event procedures, and in server mode what the project exposes). It can be removed; "
     "a procedure that outside code calls by name is used even so."},
    {"local-constant", "TLX1010", "UnreferencedLocalConstant", "Local constant", "warning", "member",
     "No code of its procedure uses this constant. Its declaration can be removed."},
    {"local-variable", "TLX1011", "UnreferencedLocalVariable", "Local variable", "warning", "variable",
     "No code of its procedure reads or writes this variable. Its declaration can be removed."},
    {"argument", "TLX1012", "UnreferencedArgument", "Argument", "note", "parameter",
     "The procedure never uses this argument. Removing it changes the procedure's signature and every call to it."},
    {"label", "TLX1013", "UnreferencedLabel", "Label", "note", "declaration",
     "No GoTo, GoSub, Resume or On Error statement of its procedure jumps to this label. It can be removed."},
};

// A linear search whose result doubles as the ruleIndex written into each result, so it is valid
// only because the tool's rule array is built from kRules in the same order. "enum" gives 4, and
// an unknown kind gives -1, which WriteSarif skips.
int RuleIndex(std::string_view kind) {
  for (std::size_t i = 0; i < std::size(kRules); ++i)
    if (kind == kRules[i].kind) return static_cast<int>(i);
  return -1;
}

// Letters, digits, '_' and every byte from 0x80 up count as word bytes, so a name glued to a
// non-ASCII character is not taken as a whole word. OR-ing 0x20 folds 'A'..'Z' onto 'a'..'z'; for
// example 'Q' (0x51) becomes 'q' (0x71).
bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x80 || c == '_' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The offset of name as a whole word in line at or after from; npos when
// it is not there.
std::size_t FindWord(std::string_view line, std::string_view name, std::size_t from = 0) {
  // An empty name is never reported as found.
  if (name.empty()) return std::string_view::npos;
  // Each case-insensitive hit is checked for word boundaries on both sides; a rejected hit resumes
  // the search one byte later. In "SubTotal = Total", looking for "Total", the hit at 3 fails
  // because 'b' precedes it, and the hit at 11 is returned.
  for (std::size_t at = FindNoCase(line, name, from); at != std::string_view::npos;
       at = FindNoCase(line, name, at + 1)) {
    const bool starts = at == 0 || !IsWordByte(line[at - 1]);
    // A name that runs to the end of the line needs no byte after it.
    const bool ends = at + name.size() >= line.size() || !IsWordByte(line[at + name.size()]);
    if (starts && ends) return at;
  }
  return std::string_view::npos;
}

// True when the line, after its trailing blanks are dropped, ends in a space followed by '_',
// which joins the next line to the statement. "x = a + _  " continues; "x_" does not.
bool Continues(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line.size() >= 2 && line.substr(line.size() - 2) == " _";
}

// Skips leading blanks and stops at a blank or an apostrophe: "  Begin VB.Form Form1'x" gives
// "Begin". The result is a view into line, which callers rely on to turn it back into an offset by
// subtracting data pointers.
std::string_view FirstWord(std::string_view line) {
  std::size_t from = 0;
  while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
  std::size_t to = from;
  while (to < line.size() && line[to] != ' ' && line[to] != '\t' && line[to] != '\'') ++to;
  return line.substr(from, to - from);
}

// The column (1-based, in characters) of a byte offset of a line: a line
// of UTF-8 counts its code points, any other line (Windows-1252) its bytes.
std::int32_t ColumnOf(std::string_view line, std::size_t offset) {
  // Only the bytes before offset matter. An all-ASCII prefix gives offset + 1 directly.
  const std::string_view before = line.substr(0, offset);
  const auto column = static_cast<std::int32_t>(before.size()) + 1;
  if (std::all_of(before.begin(), before.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return column;
  const std::string whole(line);
  // When JsonText would change the line, it is not taken as UTF-8, and its bytes are counted as
  // characters.
  if (JsonText(whole) != whole) return column;
  // For UTF-8, only bytes that do not start with the bits 10 (lead and ASCII bytes) are counted.
  // With "é = x" (é is C3 A9), 'x' sits at byte 5; the prefix C3 A9 20 3D 20 has 4 such bytes, so
  // the column is 5.
  return 1 + static_cast<std::int32_t>(std::count_if(before.begin(), before.end(), [](char c) {
           return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
         }));
}

struct Place {
  std::int32_t line = 0, column = 0;
};

// Finds where the items' names stand in the code, reading each file once.
class ItemPlaces {
 public:
  // Keeps references to the project, tables and lines, so it must not outlive them. Its caches and
  // cursors assume items come in the order VisitAnalysedItems yields them, with an enum's members
  // and a procedure's arguments in source order.
  ItemPlaces(const Project& project, const NameTables& tables, ItemLines& lines)
      : project_(project), t_(tables), lines_(lines) {}

  // Controls, enum members and arguments have no usable line of their own and get dedicated
  // searches. Every other kind looks for its name in the statement at the item's recorded line.
  Place Of(const AnalysedItem& a) {
    const std::string_view kind = a.Kind;
    if (kind == "control") return Control(a);
    if (kind == "enum-member") return Member(a);
    if (kind == "argument") return Argument(a);
    return InStatement(a.File, a.Line, *a.Name);
  }

 private:
  // name in the statement that starts on line (and its continuation lines).
  Place InStatement(int file, std::int32_t line, std::string_view name) {
    // With no recorded line there is nothing to search. Otherwise the statement's line and its
    // continuation lines are searched, up to 25 lines further and never past the file's end.
    if (line < 1) return {};
    for (std::int32_t l = line, last = std::min(line + 25, lines_.LineCount(file)); l <= last; ++l) {
      const std::string_view text = lines_.LineText(file, l);
      if (const std::size_t at = FindWord(text, name); at != std::string_view::npos) return {l, ColumnOf(text, at)};
      if (!Continues(text)) break;
    }
    // A name that is not found still reports the statement's line, without a column.
    return {line, 0};
  }

  // A control's first Begin line in its form's section.
  Place Control(const AnalysedItem& a) {
    // The first control of a file triggers one scan of that file's Begin lines. Later controls of
    // the same file only look up the cache.
    auto [found, inserted] = controls_.try_emplace(a.File);
    std::unordered_map<std::string, std::int32_t>& begins = found->second;
    if (inserted) {
      // depth tracks Begin/End nesting. The scan stops when the outermost block closes, so code
      // after the form description is never read. An End seen before any Begin leaves depth at 0
      // and is ignored.
      int depth = 0;
      for (std::int32_t l = 1, count = lines_.LineCount(a.File); l <= count; ++l) {
        const std::string_view text = lines_.LineText(a.File, l);
        const std::string_view word = FirstWord(text);
        if (EqualsNoCase(word, "Begin")) {
          ++depth;
          // Skips the five letters of "Begin", then the control's type, to reach its name: "
          // Begin VB.CommandButton cmdOK" yields type "VB.CommandButton" and name "cmdOK". Keys
          // are lower-cased, and try_emplace keeps the first line when a name repeats.
          const std::string_view rest = text.substr(static_cast<std::size_t>(word.data() - text.data()) + 5);
          const std::string_view type = FirstWord(rest);
          const std::string_view name = FirstWord(rest.substr(static_cast<std::size_t>(type.data() - rest.data()) + type.size()));
          begins.try_emplace(ToLowerCopy(name), l);
        } else if (EqualsNoCase(word, "End") && depth > 0 && --depth == 0) {
          break;
        }
      }
    }
    const auto at = begins.find(ToLowerCopy(*a.Name));
    if (at == begins.end()) return {};
    const std::string_view text = lines_.LineText(a.File, at->second);
    // The name is searched after the Begin keyword, or from the line's start when Begin cannot be
    // found there.
    const std::size_t begin = FindWord(text, "Begin");
    const std::size_t column = FindWord(text, *a.Name, begin == std::string_view::npos ? 0 : begin + 5);
    return {at->second, column == std::string_view::npos ? 0 : ColumnOf(text, column)};
  }

  // An enum member: the next line after the previous member of its enum
  // whose first word is the name.
  Place Member(const AnalysedItem& a) {
    // cursor_line_ holds the line of the last member matched in the current enum. When the owner
    // changes, it restarts at the enum's declaration line. The search only moves forward, so a
    // member that is out of order, or whose owner is 0, is not placed.
    const int owner = OwnerOf(a);
    if (owner != cursor_owner_) {
      cursor_owner_ = owner;
      cursor_line_ = owner > 0 ? t_.EnumTable[static_cast<std::size_t>(owner)].Line : 0;
    }
    if (cursor_line_ < 1) return {};
    for (std::int32_t l = cursor_line_ + 1, count = lines_.LineCount(a.File); l <= count; ++l) {
      const std::string_view text = lines_.LineText(a.File, l);
      const std::string_view word = FirstWord(text);
      // The block's End line ends the search, and the member gets no place.
      if (EqualsNoCase(word, "End")) break;
      // Drops "= value" and square brackets before comparing: "Red=1" and "[Red]" both give "Red".
      // For a bracketed name the column is moved past '[' so it points at the name itself.
      std::string_view bare = word.substr(0, word.find('='));
      if (!bare.empty() && bare.front() == '[') bare = bare.substr(1, bare.find(']') - 1);
      if (EqualsNoCase(bare, *a.Name)) {
        // The next member of this enum is searched from the line after this one.
        cursor_line_ = l;
        return {l, ColumnOf(text, static_cast<std::size_t>(word.data() - text.data()) + (word.front() == '[' ? 1 : 0))};
      }
    }
    return {};
  }

  // Returns 0 unless both the member's index and its owner fall inside their tables.
  int OwnerOf(const AnalysedItem& a) const {
    if (a.Index < 1 || a.Index >= static_cast<int>(t_.EnumMemberTable.size())) return 0;
    const int owner = t_.EnumMemberTable[static_cast<std::size_t>(a.Index)].Owner;
    return owner >= 1 && owner < static_cast<int>(t_.EnumTable.size()) ? owner : 0;
  }

  // An argument: in the procedure's header, after the previous argument.
  Place Argument(const AnalysedItem& a) {
    const ProcedureRecord& proc = t_.ProcedureTable[static_cast<std::size_t>(a.Procedure)];
    if (a.Procedure != cursor_procedure_) {
      cursor_procedure_ = a.Procedure;
      const std::int32_t body_line = lines_.LineAt(proc.File, proc.BodyOffset);
      cursor_line_ = body_line > proc.HeaderLines ? body_line - std::max(1, proc.HeaderLines) : 0;
      cursor_end_ = cursor_line_ + std::max(1, proc.HeaderLines) - 1;
      // npos means the opening parenthesis of the argument list has not been found yet.
      cursor_offset_ = std::string_view::npos;
    }
    // Resumes at the line of the previous argument, up to the last header line.
    for (std::int32_t l = cursor_line_; l >= 1 && l <= cursor_end_; ++l) {
      const std::string_view text = lines_.LineText(proc.File, l);
      std::size_t from = cursor_offset_;
      if (from == std::string_view::npos) {
        // The arguments follow the "(" after the procedure's name.
        const std::size_t name = FindWord(text, proc.Name);
        // The argument list starts at the first '(' after the procedure's name. A header line
        // without one is skipped, and the next line looks for it again.
        from = text.find('(', name == std::string_view::npos ? 0 : name);
        if (from == std::string_view::npos) continue;
      }
      if (const std::size_t at = FindWord(text, *a.Name, from); at != std::string_view::npos) {
        cursor_line_ = l;
        // The next argument is searched after this one's end on the same line, so two arguments
        // sharing a prefix cannot match each other's spot.
        cursor_offset_ = at + a.Name->size();
        return {l, ColumnOf(text, at)};
      }
      // A line that did not hold the argument resets the offset, so a continuation line is
      // searched from its start.
      cursor_offset_ = 0;
    }
    return {};
  }

  const Project& project_;
  const NameTables& t_;
  ItemLines& lines_;
  // Per file: lower-cased control name to the line of its first Begin.
  std::unordered_map<int, std::unordered_map<std::string, std::int32_t>> controls_;
  // Both start at -1, so the first enum member or argument always sets up its cursor.
  int cursor_owner_ = -1, cursor_procedure_ = -1;
  std::int32_t cursor_line_ = 0, cursor_end_ = 0;
  std::size_t cursor_offset_ = std::string_view::npos;
};

std::string DirectoryUri(const std::string& dir) {
  std::string uri = "file://" + UriEncoded(dir);
  if (uri.back() != '/') uri += '/';
  return uri;
}

// The action the code step would take on an unreferenced item.
const std::string& ActionOf(const App& app, const Project& project, const AnalysedItem& a) {
  // An item with no action row gets names[0]. Otherwise column 0 of the grid applies, unless the
  // item's file kind is in 1..kGridFileKinds-1 and that kind's Override flag is set.
  const std::array<std::string, 6>& names = app.vocabulary.UnrefActionNames;
  if (a.ActionRow < 0) return names[0];
  const ItemGrid& grid = app.options.UnrefAction;
  int column = 0;
  if (a.File >= 1 && a.File <= project.CodeFileCount) {
    const int kind = project.Entries[static_cast<std::size_t>(a.File)].Kind;
    if (kind >= 1 && kind < kGridFileKinds && grid.Override[static_cast<std::size_t>(kind)]) column = kind;
  }
  // Rows are stored one place up from ActionRow. For example, file kind 2 with its override set,
  // scope 1 and row 0 reads Cells[2][1][1]. Values outside 0..5 fall back to names[0].
  const int action = grid.Cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(a.ActionScope)]
                               [static_cast<std::size_t>(a.ActionRow + 1)];
  return names[static_cast<std::size_t>(action >= 0 && action <= 5 ? action : 0)];
}

}  // namespace

// Converts the path with JsonText first, then percent-encodes each byte outside the unreserved set
// and '/'. "My Project/é.bas" becomes "My%20Project/%C3%A9.bas".
std::string UriEncoded(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : JsonText(path)) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // High nibble, then low nibble, in upper-case hex: ' ' (0x20) gives "%20".
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

namespace {

// Writes the log as it goes: the run's head as dump(2) gives it, then each
// result on a line of its own. out gets the text; flush takes it whenever
// it has grown past a chunk and returns false when writing failed.
void WriteSarif(const App& app, const Project& project, const NameTables& t, std::string& out,
                const std::function<bool(std::string&)>& flush) {
  // Built in kRules order, so a rule's position here equals the ruleIndex that results carry.
  Json rules = Json::array();
  for (const Rule& r : kRules) {
    rules.push_back({{"id", r.id},
                     {"name", r.name},
                     {"shortDescription", {{"text", std::string(r.noun) + " not referenced"}}},
                     {"fullDescription", {{"text", r.help}}},
                     {"help", {{"text", r.help}}},
                     {"defaultConfiguration", {{"level", r.level}}},
                     {"properties", {{"tags", {"maintainability", "unused-code"}}}}});
  }
  const std::string program_version = std::string(ProgramVersion).substr(1);
  // ordered_json keeps insertion order, so "results", the run's last key, dumps as the final "[]"
  // of the text, and only closing brackets follow it.
  Json run = {{"tool",
               {{"driver",
                 {{"name", ProgramName},
                  {"version", program_version},
                  {"semanticVersion", program_version},
                  {"rules", std::move(rules)}}}}},
              {"originalUriBaseIds", {{"PROJECTROOT", {{"uri", DirectoryUri(project.Spec.Dir)}}}}},
              {"columnKind", "unicodeCodePoints"},
              {"properties", {{"project", JsonText(project.Spec.FileName)},
                              {"mode", app.options.ServerMode ? "server" : "standard"}}},
              {"results", Json::array()}};
  const Json head = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                     {"version", "2.1.0"},
                     {"runs", Json::array({std::move(run)})}};
  // The results go where the empty array stands, the run's last field.
  const std::string text = head.dump(2);
  // rfind finds the results array, because everything after it in the dump is closing braces and
  // brackets.
  const std::size_t results = text.rfind("[]");
  out.append(text, 0, results);
  out += '[';

  // One ItemLines serves both the placing of names and VisitAnalysedItems.
  ItemLines lines(project);
  ItemPlaces places(project, t, lines);
  const fs::path base(project.Spec.Dir);
  // Indexed by file like project.Entries. Only code files 1..CodeFileCount are filled. For a
  // project in /p, the file /p/src/Main.bas gets the URI "src/Main.bas".
  std::vector<std::string> uris(project.Entries.size()), modules(project.Entries.size());
  for (int f = 1; f <= project.CodeFileCount; ++f) {
    const ProjectFile& e = project.Entries[static_cast<std::size_t>(f)];
    uris[static_cast<std::size_t>(f)] = UriEncoded(fs::path(e.Spec.Path).lexically_relative(base).generic_string());
    modules[static_cast<std::size_t>(f)] = JsonText(e.ObjectName.empty() ? e.Spec.BaseName : e.ObjectName);
  }
  // procedure_name is re-encoded only when the visited procedure changes. name and qualified are
  // reused across results to keep their buffers.
  int procedure = 0;
  std::string procedure_name, name, qualified;
  bool first = true, failed = false;
  VisitAnalysedItems(project, t, app.options.ServerMode, lines, [&](const AnalysedItem& a) {
    // Referenced items produce no result. After a failed flush, the remaining items are passed
    // over while the visit runs to its end.
    if (a.Referenced || failed) return;
    const int rule = RuleIndex(a.Kind);
    if (rule < 0) return;
    const Rule& r = kRules[static_cast<std::size_t>(rule)];
    name = JsonText(*a.Name);
    if (a.Procedure != procedure) {
      procedure = a.Procedure;
      procedure_name = procedure > 0 ? JsonText(t.ProcedureTable[static_cast<std::size_t>(procedure)].Name) : "";
    }
    // An item outside the code files gets only a logical location.
    const bool in_file = a.File >= 1 && a.File <= project.CodeFileCount;
    qualified = in_file ? modules[static_cast<std::size_t>(a.File)] : "";
    // Joins only the non-empty parts: module "Form1", procedure "cmdOK_Click" and local "i" give
    // "Form1.cmdOK_Click.i".
    if (a.Procedure > 0) qualified += (qualified.empty() ? "" : ".") + procedure_name;
    qualified += (qualified.empty() ? "" : ".") + name;

    // Every result but the first is preceded by a comma.
    out += first ? "\n        {\"ruleId\": \"" : ",\n        {\"ruleId\": \"";
    first = false;
    out += r.id;
    out += "\", \"ruleIndex\": ";
    out += std::to_string(rule);
    out += ", \"level\": \"";
    out += r.level;
    out += "\", \"message\": {\"text\": ";
    // For example: "Local variable i is not referenced in cmdOK_Click."
    std::string message = std::string(r.noun) + " " + name + " is not referenced";
    if (a.Procedure > 0) message += " in " + procedure_name;
    AppendJsonString(out, message + ".");
    out += "}, \"locations\": [{";
    if (in_file) {
      out += "\"physicalLocation\": {\"artifactLocation\": {\"uri\": ";
      AppendJsonString(out, uris[static_cast<std::size_t>(a.File)]);
      out += ", \"uriBaseId\": \"PROJECTROOT\"}";
      // Placed only for items in code files, in visit order, which the cursors of ItemPlaces
      // depend on.
      const Place place = places.Of(a);
      if (place.line > 0) {
        out += ", \"region\": {\"startLine\": " + std::to_string(place.line);
        if (place.column > 0) out += ", \"startColumn\": " + std::to_string(place.column);
        out += '}';
      }
      out += "}, ";
    }
    out += "\"logicalLocations\": [{\"name\": ";
    AppendJsonString(out, name);
    out += ", \"fullyQualifiedName\": ";
    AppendJsonString(out, qualified);
    out += ", \"kind\": \"";
    out += r.logical_kind;
    // The fingerprint is the qualified name plus the kind, such as
    // "Form1.cmdOK_Click.i|local-variable". It holds no line, so it stays the same when code above
    // the item moves.
    out += "\"}]}], \"partialFingerprints\": {\"itemIdentity/v1\": ";
    AppendJsonString(out, qualified + "|" + a.Kind);
    out += "}, \"properties\": {\"kind\": \"";
    out += a.Kind;
    out += "\", \"scope\": \"";
    out += a.Scope;
    out += '"';
    if (a.Procedure > 0) {
      out += ", \"procedure\": ";
      AppendJsonString(out, procedure_name);
    }
    out += ", \"action\": ";
    AppendJsonString(out, ActionOf(app, project, a));
    out += "}}";
    // The check runs only between complete results, so flush always receives whole results.
    if (out.size() >= kChunk && !flush(out)) failed = true;
  });
  // With no results, the array stays "[]" exactly as dumped.
  if (!first) out += "\n      ";
  // The rest of the dump, from the array's closing bracket on.
  out.append(text, results + 1);
  out += '\n';
}

}  // namespace

Json AnalysisSarif(const App& app, const Project& project, const NameTables& tables) {
  std::string text;
  // This flush neither writes nor clears, so the whole log builds up in text before it is parsed
  // back.
  WriteSarif(app, project, tables, text, [](std::string&) { return true; });
  return Json::parse(text);
}

bool ExportAnalysisSarif(App& app, Host& host, const Project& project, const NameTables& tables,
                         const std::string& path) {
  // Reports the failure to the person, with a beep when the options ask for one, and returns false
  // so callers can return it directly.
  auto fail = [&](const std::string& reason) {
    if (app.options.ErrorBeep) host.Beep();
    host.MessageBox("The unreferenced items could not be exported to " + path + ": " + reason + ".",
                    MsgIcon::Exclamation, MsgButtons::OK, "Whoops!");
    return false;
  };
  std::error_code ec;
  // Existence and equivalence errors land in ec and count as "not there" or "not the same", so the
  // check never throws. It applies only when the target exists, since equivalent needs both files.
  if (fs::exists(path, ec)) {
    auto same = [&](const std::string& source) { return !source.empty() && fs::equivalent(path, source, ec); };
    bool source = same(project.Spec.Path);
    // Entries start at 1, and the check stops at the first match.
    for (std::size_t i = 1; i < project.Entries.size() && !source; ++i) source = same(project.Entries[i].Spec.Path);
    if (source) return fail("it is one of the project's files");
  }
  // WriteFileWhole runs the writer and returns its error, or 0 on success.
  const int error = WriteFileWhole(path, [&](std::FILE* file) {
    int write_error = 0;
    // After the first write error, later chunks are still cleared but not written. This keeps
    // memory bounded, and the false result makes WriteSarif stop adding results.
    auto flush = [&](std::string& text) {
      if (write_error == 0) write_error = WriteChunk(file, text);
      text.clear();
      return write_error == 0;
    };
    std::string text;
    WriteSarif(app, project, tables, text, flush);
    // Writes the tail that stayed below one chunk.
    flush(text);
    return write_error;
  });
  if (error == 0) return true;
  // EISDIR gets a plain wording; any other code is turned into text by strerror.
  return fail(error == EISDIR ? std::string("it is a directory") : std::string(std::strerror(error)));
}

}  // namespace tlx
