// Why items end referenced or unreferenced (see verdict_reasons.h).
#include "reports/verdict_reasons.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "app/app_state.h"
#include "extract/cc_condition.h"
#include "extract/ref_code.h"
#include "platform/ini_profile.h"
#include "resolve/keep_list.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

// Bytes from 0x80 to 0xBF end a name, while bytes from 0xC0 up belong to one.
bool IsNameByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0xC0;
}

// Kind and Index name a row of the tables. An enum member has Kind kindEnum with Member set and
// Index into EnumMemberTable.
struct Item {
  int Kind = 0;
  int Index = 0;
  bool Member = false;
  int File = 0;
  std::string Name;
  bool Referenced = false;
  int Line = 0;  // of its declaration; 0 when not known
};

class Reasons {
 public:
  // One object answers one query. Its caches (file texts, places, procedure words, declaration
  // users, module declarations) fill on first use and are never refreshed.
  Reasons(const App& app, const Project& project, const NameTables& t) : app_(app), project_(project), t_(t) {}

  // One item per row of each table; row 0 is never used.
  std::vector<Item> Items() {
    std::vector<Item> items;
    auto add = [&](int kind, int index, int file, const std::string& name, bool referenced, int line, bool member = false) {
      items.push_back(Item{kind, index, member, file, name, referenced, line});
    };
    for (int p = 1; p < static_cast<int>(t_.ProcedureTable.size()); ++p) {
      const ProcedureRecord& r = t_.ProcedureTable[static_cast<std::size_t>(p)];
      add(kindProcedure, p, r.File, r.Name, ProcedureLive(p), HeaderLine(p));
    }
    for (int k = 1; k < static_cast<int>(t_.VariableTable.size()); ++k) {
      const VariableRecord& r = t_.VariableTable[static_cast<std::size_t>(k)];
      // What a server exposes is used from outside.
      const bool exposed = app_.options.ServerMode && r.IsPublic != 0 && r.File >= 1 &&
                           r.File < static_cast<int>(project_.Entries.size()) &&
                           project_.Entries[static_cast<std::size_t>(r.File)].Kind != KindModule;
      add(kindVariable, k, r.File, r.Name, r.RefCount != 0 || exposed, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.ConstantTable.size()); ++k) {
      const ConstantRecord& r = t_.ConstantTable[static_cast<std::size_t>(k)];
      add(kindConstant, k, r.File, r.Name, r.RefCount != 0, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.DeclareTable.size()); ++k) {
      const DeclareRecord& r = t_.DeclareTable[static_cast<std::size_t>(k)];
      add(kindDeclare, k, r.File, r.Name, r.RefCount != 0, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.TypeDefTable.size()); ++k) {
      const TypeDefRecord& r = t_.TypeDefTable[static_cast<std::size_t>(k)];
      add(kindTypeDef, k, r.File, r.Name, r.RefCount != 0, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.EnumTable.size()); ++k) {
      const TypeDefRecord& r = t_.EnumTable[static_cast<std::size_t>(k)];
      add(kindEnum, k, r.File, r.Name, r.RefCount != 0, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.EnumMemberTable.size()); ++k) {
      const EnumMemberRecord& r = t_.EnumMemberTable[static_cast<std::size_t>(k)];
      const int owner = r.Owner >= 1 && r.Owner < static_cast<int>(t_.EnumTable.size()) ? r.Owner : 0;
      // A member takes its file from its enum, or 0 when the owner is out of range, and its line
      // is unknown.
      add(kindEnum, k, owner != 0 ? t_.EnumTable[static_cast<std::size_t>(owner)].File : 0, r.Name, r.RefCount != 0, 0,
          true);
    }
    for (int k = 1; k < static_cast<int>(t_.EventTable.size()); ++k) {
      const EventRecord& r = t_.EventTable[static_cast<std::size_t>(k)];
      add(kindEvent, k, r.File, r.Name, r.RefCount != 0, r.Line);
    }
    for (int k = 1; k < static_cast<int>(t_.ControlTable.size()); ++k) {
      const ControlRecord& r = t_.ControlTable[static_cast<std::size_t>(k)];
      // A control with event procedures is used when its events fire.
      add(kindControl, k, r.File, r.Name, r.RefCount != 0 || r.EventProcCount > 0, 0);
    }
    return items;
  }

  // Gives "Form1.cmdOK" form, with "?" for a file outside the project's entries.
  std::string Qualified(int file, std::string_view name) const { return FileName(file) + "." + std::string(name); }

  // Member is checked first because members carry kindEnum.
  static const char* KindWord(const Item& item) {
    if (item.Member) return "enum member";
    switch (item.Kind) {
      case kindProcedure: return "procedure";
      case kindVariable: return "variable";
      case kindConstant: return "constant";
      case kindDeclare: return "declare";
      case kindTypeDef: return "type";
      case kindEnum: return "enum";
      case kindEvent: return "event";
      case kindControl: return "control";
      default: return "item";
    }
  }

  // The first line reads like "Form1.x (variable): unreferenced". The reason lines that follow are
  // indented by two spaces.
  std::vector<std::string> Explain(const Item& item) {
    std::vector<std::string> lines;
    lines.push_back(Qualified(item.File, item.Name) + " (" + KindWord(item) + "): " +
                    (item.Referenced ? "referenced" : "unreferenced"));
    if (item.Referenced) ExplainReferenced(item, lines);
    else ExplainUnreferenced(item, lines);
    return lines;
  }

  // The places of the names of these items are gathered in one pass.
  void GatherPlaces(const std::vector<Item>& items) {
    for (const Item& item : items)
      if (!item.Referenced) places_.emplace(FoldedName(item.Name), std::vector<Place>{});
    if (places_.empty()) return;
    for (int f = 1; f <= project_.CodeFileCount && f < static_cast<int>(project_.Entries.size()); ++f) ScanFile(f);
    gathered_ = true;
  }

 private:
  // Offset is a byte offset into the file's text. What tells whether the hit is live code, a
  // comment, a string, or in a block that is never compiled.
  struct Place {
    int File = 0;
    int Line = 0;
    std::size_t Offset = 0;
    enum What { Code, Comment, String, NeverCompiled } What = Code;
  };
  // Text views either the kept code or Bytes. Because unordered_map keeps each node in place, the
  // view into Bytes stays valid as more files are added.
  struct FileText {
    bool Loaded = false;
    std::string Bytes;
    std::string_view Text;
    std::vector<std::size_t> LineStarts;
  };

  const App& app_;
  const Project& project_;
  const NameTables& t_;
  std::unordered_map<int, FileText> files_;
  std::unordered_map<std::string, std::vector<Place>> places_;
  bool gathered_ = false;
  // Per procedure: folded word to the first line of its body that holds it as code.
  std::unordered_map<int, std::unordered_map<std::string, int>> proc_words_;
  // The uses that still count, by (target kind, target); built on first use.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> users_;
  bool users_built_ = false;
  // The module-level declarations of each file: first line, last line, kind,
  // index; by first line.
  std::unordered_map<int, std::vector<std::array<int, 4>>> declarations_;
  bool declarations_built_ = false;

  // Folds only ASCII letters; other bytes are compared as they are.
  static std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
  }

  std::string FileName(int file) const {
    return file >= 1 && file < static_cast<int>(project_.Entries.size()) ? project_.Entries[static_cast<std::size_t>(file)].ObjectName
                                                                         : std::string("?");
  }
  std::string FileSpecName(int file) const {
    return file >= 1 && file < static_cast<int>(project_.Entries.size())
               ? project_.Entries[static_cast<std::size_t>(file)].Spec.FileName
               : std::string("?");
  }
  // A file name, with " line N" added only for a known line.
  std::string At(int file, int line) const {
    return FileSpecName(file) + (line > 0 ? " line " + std::to_string(line) : std::string());
  }

  // Loaded once. The kept code text is preferred; otherwise the file is read from disk and cut at
  // its first Ctrl-Z byte. When both fail, the text is empty with one line.
  const FileText& Text(int file) {
    FileText& f = files_[file];
    if (f.Loaded) return f;
    f.Loaded = true;
    f.Text = KeptCodeText(project_, file);
    if (f.Text.empty() && file >= 1 && file < static_cast<int>(project_.Entries.size()) &&
        ReadFileBytes(project_.Entries[static_cast<std::size_t>(file)].Spec.Path, f.Bytes)) {
      const std::size_t end = f.Bytes.find('\x1a');
      if (end != std::string::npos) f.Bytes.resize(end);
      f.Text = f.Bytes;
    }
    // "a\nb" gives starts {0, 2}. A final newline adds a start at the end, an empty last line.
    f.LineStarts.push_back(0);
    for (std::size_t i = 0; i < f.Text.size(); ++i)
      if (f.Text[i] == '\n') f.LineStarts.push_back(i + 1);
    return f;
  }

  int LineOf(int file, std::size_t offset) {
    const FileText& f = Text(file);
    return static_cast<int>(std::upper_bound(f.LineStarts.begin(), f.LineStarts.end(), offset) - f.LineStarts.begin());
  }

  std::string_view LineText(int file, int line) {
    const FileText& f = Text(file);
    // A line out of range is empty, and trailing CR/LF bytes are dropped.
    if (line < 1 || line > static_cast<int>(f.LineStarts.size())) return {};
    const std::size_t begin = f.LineStarts[static_cast<std::size_t>(line - 1)];
    std::size_t end = line < static_cast<int>(f.LineStarts.size()) ? f.LineStarts[static_cast<std::size_t>(line)] : f.Text.size();
    while (end > begin && (f.Text[end - 1] == '\n' || f.Text[end - 1] == '\r')) --end;
    return f.Text.substr(begin, end - begin);
  }

  const ProcedureRecord& Proc(int p) const { return t_.ProcedureTable[static_cast<std::size_t>(p)]; }

  // Live when an entry point marks it or the analysis found it referenced.
  bool ProcedureLive(int p) const {
    const bool reached = p < static_cast<int>(t_.ProcedureEntryFlags.size()) && t_.ProcedureEntryFlags[static_cast<std::size_t>(p)] != 0;
    return reached || Proc(p).Referenced != 0;
  }

  // The line of the body's first line.
  int BodyLine(int p) {
    const ProcedureRecord& r = Proc(p);
    return LineOf(r.File, static_cast<std::size_t>(std::max(r.BodyOffset, 0)));
  }
  int HeaderLine(int p) {
    const ProcedureRecord& r = Proc(p);
    return std::max(1, BodyLine(p) - std::max(r.HeaderLines, 1));
  }

  std::string ProcName(int p) const { return FileName(Proc(p).File) + "." + Proc(p).Name; }

  // Any reach reason not listed is described as sharing a namesake's references. The line points
  // at the entry point's header.
  std::string EntryText(int p) {
    const ProcedureRecord& r = Proc(p);
    std::string why;
    switch (r.ReachReason) {
      case reachEventProcedure: why = "an event procedure"; break;
      case reachSubMain: why = "Sub Main, where the program starts"; break;
      case reachAttribute: why = "a procedure carrying attributes"; break;
      case reachHandler: why = "a handler of an implemented interface or of a WithEvents object"; break;
      case reachServer: why = "a member exposed in Server mode"; break;
      case reachUnrefAction: why = "kept whatever the code says by the options' action for unreferenced items"; break;
      case reachKeepList: why = "kept by the keep list" + KeepPatternOf(r.File, r.Name); break;
      default: why = "it shares the references of a namesake (another #If branch, or the Declare of its name)"; break;
    }
    return "  entry point: " + ProcName(p) + ", " + why + " (" + At(r.File, HeaderLine(p)) + ")";
  }

  // A keep file given on the command line takes precedence over the options' one. The file is read
  // and parsed on each call. The first pattern matching both file and name is described, for
  // example ' pattern "Form1.cmd*" of keep.txt'. An empty file part matches any file.
  std::string KeepPatternOf(int file, std::string_view name) {
    const std::string& path = !app_.command_line.Keep.empty() ? app_.command_line.Keep : app_.options.KeepList;
    std::string text;
    if (path.empty() || !ReadFileBytes(path, text)) return {};
    for (const KeepPattern& pattern : ParseKeepList(text)) {
      const bool file_ok = pattern.File.empty() || MatchesWildcard(pattern.File, FileName(file));
      if (file_ok && MatchesWildcard(pattern.Name, name))
        return " pattern \"" + (pattern.File.empty() ? pattern.Name : pattern.File + "." + pattern.Name) + "\" of " + path;
    }
    return {};
  }

  // The chain that reached procedure p, from its entry point down to it.
  void Chain(int p, std::vector<std::string>& lines) {
    std::vector<int> path;
    std::unordered_set<int> seen;
    for (int q = p; q >= 1 && q < static_cast<int>(t_.ProcedureTable.size()) && seen.insert(q).second;
         q = Proc(q).ReachFrom) {
      path.push_back(q);
      if (Proc(q).ReachFrom == 0) break;
    }
    std::reverse(path.begin(), path.end());
    lines.push_back(EntryText(path.front()));
    for (std::size_t i = 1; i < path.size(); ++i) {
      const ProcedureRecord& r = Proc(path[i]);
      const int from = path[i - 1];
      const int line = r.ReachLine > 0 ? BodyLine(from) + r.ReachLine - 1 : 0;
      std::string how;
      switch (r.ReachReason) {
        case reachLateBound: how = " calls it late-bound, by name,"; break;
        case reachHandedOver: how = " hands an object of " + FileName(r.File) + " to a component outside the project"; break;
        case reachNamesake: how = " references a namesake of it"; break;
        default: how = " calls it"; break;
      }
      lines.push_back("  " + ProcName(from) + how + " at " + At(Proc(from).File, line) + ": " + ProcName(path[i]));
    }
  }

  // The first line of procedure p's body where name stands as a word in
  // code, or 0. Each body is gone through once, for all its words.
  int LineNaming(int p, std::string_view name) {
    auto [words, fresh] = proc_words_.try_emplace(p);
    if (fresh) {
      const ProcedureRecord& r = Proc(p);
      const FileText& f = Text(r.File);
      const std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(std::max(r.BodyOffset, 0)), f.Text.size());
      const std::size_t end =
          std::min<std::size_t>(begin + static_cast<std::size_t>(std::max(r.BodyLength, 0)), f.Text.size());
      for (int line = LineOf(r.File, begin), last = LineOf(r.File, end); line <= last; ++line) {
        const std::string_view code = StripComment(LineText(r.File, line));
        for (std::size_t i = 0; i < code.size(); ++i) {
          if (!IsNameByte(code[i]) || (i > 0 && IsNameByte(code[i - 1]))) continue;
          std::size_t j = i;
          while (j < code.size() && IsNameByte(code[j])) ++j;
          // InQuotes takes a 1-based position.
          if (!InQuotes(static_cast<int>(i) + 1, code)) words->second.try_emplace(FoldedName(code.substr(i, j - i)), line);
          // Jumps past the word, so a word is recorded only from its first byte.
          i = j - 1;
        }
      }
    }
    const auto hit = words->second.find(FoldedName(name));
    return hit == words->second.end() ? 0 : hit->second;
  }

  // Points at the item's reference list; a kind not listed gives null.
  const std::string* XrefOf(const Item& item) const {
    switch (item.Kind) {
      case kindVariable: return &t_.VariableTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindConstant: return &t_.ConstantTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindDeclare: return &t_.DeclareTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindTypeDef: return &t_.TypeDefTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindEnum:
        return item.Member ? &t_.EnumMemberTable[static_cast<std::size_t>(item.Index)].XrefText
                           : &t_.EnumTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindEvent: return &t_.EventTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindControl: return &t_.ControlTable[static_cast<std::size_t>(item.Index)].XrefText;
      case kindProcedure: return &t_.ProcedureTable[static_cast<std::size_t>(item.Index)].XrefText;
      default: return nullptr;
    }
  }

  // The live procedures whose codes stand in a reference list.
  std::vector<int> LiveReferrers(const std::string& xref) const {
    std::vector<int> referrers;
    for (std::size_t i = 0; i + 3 <= xref.size(); i += 3) {
      const int kind = static_cast<unsigned char>(xref[i]);
      const int index = static_cast<unsigned char>(xref[i + 1]) * 256 + static_cast<unsigned char>(xref[i + 2]);
      if (kind == kindProcedure && index >= 1 && index < static_cast<int>(t_.ProcedureTable.size()) && ProcedureLive(index))
        referrers.push_back(index);
    }
    return referrers;
  }

  // The declarations that name item and still count (their users are live).
  const std::vector<std::pair<int, int>>& LiveDeclarationUsers(const Item& item) {
    if (!users_built_) {
      users_built_ = true;
      for (std::size_t i = 0; i < t_.DeclarationUses.size(); ++i) {
        const DeclarationUse& u = t_.DeclarationUses[i];
        const bool taken = i < t_.DeclarationUsesTakenBack.size() && t_.DeclarationUsesTakenBack[i] != 0;
        if (!taken) users_[{u.TargetKind, u.Target}].emplace_back(u.UserKind, u.User);
      }
    }
    static const std::vector<std::pair<int, int>> kNone;
    int target_kind = -1;
    if (item.Member) target_kind = dtgEnumMember;
    else if (item.Kind == kindConstant) target_kind = dtgConstant;
    else if (item.Kind == kindTypeDef) target_kind = dtgTypeDef;
    else if (item.Kind == kindEnum) target_kind = dtgEnum;
    const auto hit = users_.find({target_kind, item.Index});
    return hit == users_.end() ? kNone : hit->second;
  }

  // Tries the reasons in a fixed order and stops at the first that applies: the procedure's own
  // chain, a live procedure that names the item, a counted declaration that names it, the
  // variable-only reasons, the control reasons, and finally a namesake.
  void ExplainReferenced(const Item& item, std::vector<std::string>& lines) {
    if (item.Kind == kindProcedure) {
      Chain(item.Index, lines);
      return;
    }
    if (const std::string* xref = XrefOf(item)) {
      const std::vector<int> referrers = LiveReferrers(*xref);
      if (!referrers.empty()) {
        const int p = referrers.front();
        Chain(p, lines);
        lines.push_back("  " + ProcName(p) + " names it at " + At(Proc(p).File, LineNaming(p, item.Name)));
        return;
      }
    }
    const std::vector<std::pair<int, int>>& users = LiveDeclarationUsers(item);
    if (!users.empty()) {
      const auto [kind, index] = users.front();
      const Item user = ItemOf(kind, index);
      const int line = kind == kindProcedure ? HeaderLine(index) : user.Line;
      lines.push_back("  the declaration of " + Qualified(user.File, user.Name) + " names it (" + At(user.File, line) + ")");
      // A declaration user is not traced here; the reader is sent to --why on it.
      if (kind == kindProcedure) Chain(index, lines);
      else lines.push_back("  and " + Qualified(user.File, user.Name) + " is referenced: run --why " +
                           Qualified(user.File, user.Name) + " for its chain");
      return;
    }
    // Items marks a variable with RefCount 0 as referenced only when it is exposed in server mode.
    if (item.Kind == kindVariable && t_.VariableTable[static_cast<std::size_t>(item.Index)].RefCount == 0) {
      lines.push_back("  a public member of a component in Server mode: programs outside the project use it");
      return;
    }
    if (item.Kind == kindVariable && t_.VariableTable[static_cast<std::size_t>(item.Index)].HasMemberId != 0) {
      lines.push_back("  its Attribute line gives it a member id (VB_VarUserMemId): clients reach it by that id, as the "
                      "default member or a standard member, not by its name");
      return;
    }
    if (item.Kind == kindVariable) {
      const std::string pattern = KeepPatternOf(item.File, item.Name);
      if (!pattern.empty()) {
        lines.push_back("  kept by the keep list" + pattern);
        return;
      }
    }
    if (item.Kind == kindControl) {
      lines.push_back(t_.ControlTable[static_cast<std::size_t>(item.Index)].EventProcCount > 0
                          ? "  it has event procedures, which run when its events fire"
                          : "  named by another control's properties");
      return;
    }
    lines.push_back("  it shares the references of a namesake (another #If branch, an enum member, or the project's settings)");
  }

  Item ItemOf(int kind, int index) const {
    Item item;
    item.Kind = kind;
    item.Index = index;
    switch (kind) {
      case kindConstant: item.File = t_.ConstantTable[static_cast<std::size_t>(index)].File; item.Name = t_.ConstantTable[static_cast<std::size_t>(index)].Name; item.Line = t_.ConstantTable[static_cast<std::size_t>(index)].Line; break;
      case kindVariable: item.File = t_.VariableTable[static_cast<std::size_t>(index)].File; item.Name = t_.VariableTable[static_cast<std::size_t>(index)].Name; item.Line = t_.VariableTable[static_cast<std::size_t>(index)].Line; break;
      case kindDeclare: item.File = t_.DeclareTable[static_cast<std::size_t>(index)].File; item.Name = t_.DeclareTable[static_cast<std::size_t>(index)].Name; item.Line = t_.DeclareTable[static_cast<std::size_t>(index)].Line; break;
      case kindTypeDef: item.File = t_.TypeDefTable[static_cast<std::size_t>(index)].File; item.Name = t_.TypeDefTable[static_cast<std::size_t>(index)].Name; item.Line = t_.TypeDefTable[static_cast<std::size_t>(index)].Line; break;
      case kindEnum: item.File = t_.EnumTable[static_cast<std::size_t>(index)].File; item.Name = t_.EnumTable[static_cast<std::size_t>(index)].Name; item.Line = t_.EnumTable[static_cast<std::size_t>(index)].Line; break;
      case kindEvent: item.File = t_.EventTable[static_cast<std::size_t>(index)].File; item.Name = t_.EventTable[static_cast<std::size_t>(index)].Name; item.Line = t_.EventTable[static_cast<std::size_t>(index)].Line; break;
      case kindProcedure: item.File = Proc(index).File; item.Name = Proc(index).Name; item.Line = 0; break;
      default: break;
    }
    return item;
  }

  // The item declared at a line of a file outside procedures, or kind 0.
  Item DeclaredAt(int file, int line) {
    if (!declarations_built_) {
      declarations_built_ = true;
      auto add = [&](int kind, const auto& table, bool block) {
        for (int k = 1; k < static_cast<int>(table.size()); ++k) {
          const auto& r = table[static_cast<std::size_t>(k)];
          if (r.Line <= 0) continue;
          int last = r.Line + std::max(r.LineCount, 1) - 1;
          if constexpr (requires { r.EndLine; }) if (block) last = std::max(last, r.EndLine);
          declarations_[r.File].push_back({r.Line, last, kind, k});
        }
      };
      add(kindConstant, t_.ConstantTable, false);
      add(kindVariable, t_.VariableTable, false);
      add(kindDeclare, t_.DeclareTable, false);
      add(kindTypeDef, t_.TypeDefTable, true);
      add(kindEnum, t_.EnumTable, true);
      add(kindEvent, t_.EventTable, false);
      for (auto& [f, list] : declarations_) std::sort(list.begin(), list.end());
    }
    const auto hit = declarations_.find(file);
    if (hit == declarations_.end()) return Item{};
    const auto& list = hit->second;
    auto it = std::upper_bound(list.begin(), list.end(), std::array<int, 4>{line, INT32_MAX, INT32_MAX, INT32_MAX});
    // Declarations do not nest: the last that starts at or before the line.
    while (it != list.begin()) {
      --it;
      if ((*it)[1] >= line) return ItemOf((*it)[2], (*it)[3]);
      // The walk continues back only past entries that start on the line itself.
      if ((*it)[0] < line) break;
    }
    return Item{};
  }

  // Controls and any kind not listed count as live.
  bool ItemLive(const Item& item) const {
    switch (item.Kind) {
      case kindProcedure: return ProcedureLive(item.Index);
      case kindConstant: return t_.ConstantTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      case kindVariable: return t_.VariableTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      case kindDeclare: return t_.DeclareTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      case kindTypeDef: return t_.TypeDefTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      case kindEnum: return t_.EnumTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      case kindEvent: return t_.EventTable[static_cast<std::size_t>(item.Index)].RefCount != 0;
      default: return true;
    }
  }

  // The procedure whose text holds offset of file, or 0. A file's
  // procedures stand in it in the order of its list.
  int ProcedureAt(int file, std::size_t offset) const {
    const PerFileIndex& procs = t_.FileProcedureIndex;
    if (file < 1 || file >= static_cast<int>(procs.Rows.size())) return 0;
    int low = 1, high = procs.Count(file), found = 0;
    while (low <= high) {
      const int mid = (low + high) / 2;
      if (static_cast<std::size_t>(std::max(Proc(procs.At(mid, file)).StartOffset, 0)) <= offset) {
        found = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    if (found == 0) return 0;
    const int p = procs.At(found, file);
    const ProcedureRecord& r = Proc(p);
    const std::size_t end = static_cast<std::size_t>(
        std::max(std::max(r.BodyOffset, 0) + std::max(r.BodyLength, 0), std::max(r.StartOffset, 0) + std::max(r.ByteLength, 0)));
    return offset < end ? p : 0;
  }

  // The lines of file with, for each, whether code on it is ever compiled.
  void ScanFile(int file) {
    const FileText& f = Text(file);
    struct Block {
      bool outer = true, taken_all = true;
      std::vector<std::string> conditions;
      bool live = true;
    };
    std::vector<Block> blocks;
    auto live_now = [&] { return blocks.empty() || blocks.back().live; };
    for (int line = 1; line <= static_cast<int>(f.LineStarts.size()); ++line) {
      const std::string_view text = LineText(file, line);
      const std::string_view trimmed = TrimBlanks(text);
      if (!trimmed.empty() && trimmed[0] == '#') {
        int pos = 1;
        std::string word(NextToken(pos, trimmed, " \t("));
        // A '#' standing alone is joined with the next token, so "# If" reads as "#If".
        if (word == "#" && pos > 0) word += NextToken(pos, trimmed, " \t(");
        std::string rest(pos > 0 ? TrimBlanks(trimmed.substr(static_cast<std::size_t>(pos - 1))) : std::string_view());
        // The condition ends before " Then".
        const std::size_t then = FindNoCase(rest, " Then");
        if (then != std::string::npos) rest.resize(then);
        if (EqualsNoCase(word, "#If")) {
          Block b;
          b.outer = live_now();
          b.conditions.push_back(WithBitNots(rest));
          b.live = b.outer && CcMayHold(b.conditions.back());
          blocks.push_back(std::move(b));
        } else if (EqualsNoCase(word, "#ElseIf") && !blocks.empty()) {
          Block& b = blocks.back();
          b.conditions.push_back(WithBitNots(rest));
          b.live = b.outer && CcMayHold(b.conditions.back());
        } else if (EqualsNoCase(word, "#Else") && !blocks.empty()) {
          Block& b = blocks.back();
          // #Else is live when no earlier branch can hold: "#If A … #ElseIf B … #Else" tests "Not
          // ((A) Or (B))".
          std::string joined;
          for (const std::string& c : b.conditions) joined += (joined.empty() ? "(" : " Or (") + c + ")";
          b.live = b.outer && CcMayHold("Not (" + joined + ")");
        } else if (EqualsNoCase(word, "#End") && !blocks.empty()) {
          // Covers "#End If"; an unmatched one is ignored.
          blocks.pop_back();
        }
        continue;
      }
      // Any hit at or beyond where StripComment cuts the line lies in the comment.
      const std::size_t code_length = StripComment(text).size();
      const std::size_t line_start = f.LineStarts[static_cast<std::size_t>(line - 1)];
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsNameByte(text[i]) || (i > 0 && IsNameByte(text[i - 1]))) continue;
        std::size_t j = i;
        while (j < text.size() && IsNameByte(text[j])) ++j;
        auto hit = places_.find(FoldedName(text.substr(i, j - i)));
        if (hit != places_.end()) {
          Place place{file, line, line_start + i, Place::Code};
          if (!live_now()) place.What = Place::NeverCompiled;
          else if (i >= code_length) place.What = Place::Comment;
          else if (InQuotes(static_cast<int>(i) + 1, text)) place.What = Place::String;
          hit->second.push_back(place);
        }
        i = j - 1;
      }
    }
  }

  // Why an unreferenced item is so, one line.
  std::string ShortReason(const Item& item) {
    if (item.Kind == kindProcedure && !ProcedureLive(item.Index)) return "nothing reaches it";
    return "nothing references it";
  }

  // After the general line, every recorded occurrence of the name gets one line saying why it did
  // not count. If no gathering has run yet, only this item's name is gathered.
  void ExplainUnreferenced(const Item& item, std::vector<std::string>& lines) {
    lines.push_back("  no entry point, live procedure or referenced declaration reaches it");
    if (!gathered_) GatherPlaces({item});
    const auto hit = places_.find(FoldedName(item.Name));
    if (hit == places_.end()) return;
    // The hit on the declaration's own line is reported as the declaration. For procedures that
    // line is the header.
    const int own_line = item.Kind == kindProcedure ? HeaderLine(item.Index) : item.Line;
    for (const Place& place : hit->second) {
      std::string why;
      const int p = ProcedureAt(place.File, place.Offset);
      switch (place.What) {
        case Place::Comment: why = "in a comment"; break;
        case Place::String: why = "in a string"; break;
        case Place::NeverCompiled: why = "inside an #If block that is never compiled"; break;
        case Place::Code:
          // Code hits are tested in order: the declaration itself, its own body, an unreferenced
          // procedure, a live procedure, a module-level declaration, and otherwise text the
          // analysis does not read.
          if (place.File == item.File && place.Line == own_line) {
            why = "its declaration";
          } else if (p != 0 && p == item.Index && item.Kind == kindProcedure) {
            why = "inside its own body";
          } else if (p != 0 && !ProcedureLive(p)) {
            why = "in " + ProcName(p) + ", itself unreferenced: " + ShortReason(ItemOf(kindProcedure, p));
          } else if (p != 0) {
            why = "in " + ProcName(p) + ", where the look-up binds the name to another item (a namesake of another "
                  "scope, a local, or a member of another object)";
          } else if (const Item user = DeclaredAt(place.File, place.Line); user.Kind != 0) {
            why = "in the declaration of " + Qualified(user.File, user.Name) +
                  (ItemLive(user) ? ", where the name is bound to another item" : ", itself unreferenced: " + ShortReason(user));
          } else {
            why = "outside code the analysis reads (a form's properties or the module's header)";
          }
          break;
      }
      lines.push_back("  " + At(place.File, place.Line) + ": " + why);
    }
  }
};

// "Form1.cmdOK" splits at its last dot, and the left part must equal the file's object name. A
// bare name matches in every file. Both comparisons ignore case.
bool Matches(const Project& project, const Item& item, std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return EqualsNoCase(item.Name, name);
  if (!EqualsNoCase(item.Name, name.substr(dot + 1))) return false;
  return item.File >= 1 && item.File < static_cast<int>(project.Entries.size()) &&
         EqualsNoCase(project.Entries[static_cast<std::size_t>(item.File)].ObjectName, name.substr(0, dot));
}

}  // namespace

// Only the items whose names match have their places gathered. Several items can match one name,
// and each is explained in table order.
std::vector<ItemReason> ExplainVerdicts(const App& app, const Project& project, const NameTables& tables,
                                        std::string_view name) {
  Reasons reasons(app, project, tables);
  std::vector<Item> items = reasons.Items();
  std::erase_if(items, [&](const Item& item) { return !Matches(project, item, name); });
  reasons.GatherPlaces(items);
  std::vector<ItemReason> out;
  for (const Item& item : items)
    out.push_back(ItemReason{item.Kind, item.Index, item.Member, reasons.Qualified(item.File, item.Name), item.Referenced,
                             reasons.Explain(item)});
  return out;
}

std::map<std::pair<int, int>, std::vector<std::string>> ExplainAllVerdicts(const App& app, const Project& project,
                                                                           const NameTables& tables) {
  Reasons reasons(app, project, tables);
  const std::vector<Item> items = reasons.Items();
  reasons.GatherPlaces(items);
  std::map<std::pair<int, int>, std::vector<std::string>> out;
  // Enum members are keyed under -kindEnum, so member k and enum k do not collide.
  for (const Item& item : items) out[{item.Member ? -kindEnum : item.Kind, item.Index}] = reasons.Explain(item);
  return out;
}

}  // namespace tlx
