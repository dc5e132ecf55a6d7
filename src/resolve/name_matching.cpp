#include "resolve/name_matching.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "app/app_state.h"
#include "app/status.h"
#include "extract/conditional.h"
#include "extract/declaration_reader.h"
#include "extract/lookups.h"
#include "platform/ini_profile.h"
#include "text/collate.h"
#include "text/insertion_order.h"
#include "text/text_helpers.h"

namespace tlx {

namespace {

// ---------------------------------------------------------------------------
// Sorting

template <class Record>
std::vector<std::string_view> NamesOf(const std::vector<Record>& table) {
  std::vector<std::string_view> names;
  names.reserve(table.size());
  for (const Record& r : table) names.emplace_back(r.Name);
  return names;
}

struct SortProgress {
  App& app;
  Host& host;
  int level;
  int step = 1;
  std::int64_t done = 0, total = 0;

  void Advance() {
    ++done;
    if (level != LevelMinimal && (done % step == 0 || done == total))
      SetCompleteFraction(app, host, done, total);
  }
};

template <class Record>
std::vector<std::int32_t> SortTable(SortProgress& progress, const std::vector<Record>& table) {
  std::vector<std::int32_t> sorted = InsertionSortedIndex(NamesOf(table));
  for (std::size_t k = 1; k < sorted.size(); ++k) progress.Advance();
  return sorted;
}

// Gives every record of a run of equal names in sorted the SameNameCount
// of the run's length less one.
template <class Record>
void MatchNames(SortProgress& progress, std::vector<Record>& table, const std::vector<std::int32_t>& sorted) {
  std::size_t n = sorted.size();
  std::size_t k = 1;
  while (k < n) {
    std::size_t end = k + 1;
    while (end < n && EqualsNoCase(table[sorted[end]].Name, table[sorted[k]].Name)) ++end;
    for (std::size_t j = k; j < end; ++j) {
      if (end - k > 1) table[sorted[j]].SameNameCount = static_cast<std::int32_t>(end - k - 1);
      progress.Advance();
    }
    k = end;
  }
}

// ---------------------------------------------------------------------------
// Calls

constexpr std::string_view kBeforeName = "\t =+*/-\\.():;,";
constexpr std::string_view kAfterName = "\t =+*/-\\.():;,%&@!#$";

struct CharSet {
  bool in[256] = {};
  constexpr explicit CharSet(std::string_view chars) {
    for (char c : chars) in[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool operator()(char c) const { return in[static_cast<unsigned char>(c)]; }
};
constexpr CharSet IsBeforeName{kBeforeName};
constexpr CharSet IsAfterName{kAfterName};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool EndsContinued(std::string_view line) {
  return line.size() >= 2 && line.substr(line.size() - 2) == " _";
}

// The start of the physical line after the one that ends at end.
std::size_t NextLineStart(std::string_view body, std::size_t end) {
  if (end < body.size() && body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n') ++end;
  return end + 1;
}

// Calls visit(logical line) for each logical line of the body: physical
// lines joined, with their line ends, over a final " _" (a " _" on the last
// line joins nothing).
template <class Visit>
void ForEachLogicalLine(std::string_view body, Visit visit) {
  std::size_t p = 0;
  while (p < body.size()) {
    const std::size_t first = p;
    std::size_t begin = p, end = LineEndFrom(body, p);
    p = NextLineStart(body, end);
    while (p < body.size() && EndsContinued(body.substr(begin, end - begin))) {
      begin = p;
      end = LineEndFrom(body, p);
      p = NextLineStart(body, end);
    }
    visit(body.substr(first, end - first));
  }
}

// The candidates' search texts, folded by case, each with the procedures it
// names. A text holding a character that may follow a name (other than the
// dot of a qualified name) cannot be found at the places the scanner looks
// at; such texts are tried on each line directly.
// The procedures a search text names: those any file may call, and by file
// those only their own file may call (private ones, and in Standard mode the
// public methods of forms and classes), which a caller elsewhere never
// reaches and so need not look at.
struct Candidates {
  std::vector<std::int32_t> Any;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> ByFile;
};

struct SearchIndex {
  using Map = std::unordered_map<std::string, Candidates, NoCaseHash, NoCaseEqual>;
  Map Plain, Qualified;
  std::vector<std::pair<std::string, std::int32_t>> Irregular;
  // By the folded first character, a bit for each length (63 and more in
  // the last) of the texts of Plain and of Qualified: a word whose bit is
  // clear is not looked up.
  std::array<std::uint64_t, 256> PlainShapes{}, QualifiedShapes{};

  static std::uint64_t LengthBit(std::size_t n) { return std::uint64_t{1} << std::min<std::size_t>(n, 63); }
  static bool MayHold(const std::array<std::uint64_t, 256>& shapes, std::string_view text) {
    return !text.empty() && (shapes[FoldByte(static_cast<unsigned char>(text[0]))] & LengthBit(text.size())) != 0;
  }
  void Add(Map& map, const std::string& text, std::int32_t c, std::int32_t own_file) {
    Candidates& candidates = map[text];
    (own_file != 0 ? candidates.ByFile[own_file] : candidates.Any).push_back(c);
    auto& shapes = &map == &Plain ? PlainShapes : QualifiedShapes;
    shapes[FoldByte(static_cast<unsigned char>(text[0]))] |= LengthBit(text.size());
  }
};

bool IsRegularName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (IsAfterName(c) || IsLineEnd(c) || c == '"' || c == '\'') return false;
  return true;
}

struct Finder {
  App& app;
  Host& host;
  Project& project;
  NameTables& t;
  int level;
  bool server_mode;
  CcCompatibleMemo memo;
  SearchIndex index;
  std::vector<std::int32_t> rank;  // position of each procedure in file order
  std::vector<std::int32_t>* reached = nullptr;  // ProcedureEntryFlags
  std::int32_t caller = 0;                       // the procedure whose body is scanned
  std::vector<std::int32_t> hits;
  std::vector<char> hit_mark;
  std::vector<std::int32_t> hit_line;  // by procedure: the body line of its hit
  std::int32_t scan_line = 0;          // the body line of the logical line scanned

  Finder(App& app, Host& host, Project& project, NameTables& t)
      : app(app), host(host), project(project), t(t) {}

  int CodeFiles() const {
    return std::min<int>(project.CodeFileCount, static_cast<int>(t.FileProcedureIndex.Rows.size()) - 1);
  }

  void Build() {
    int n = CountOf(t.ProcedureTable);
    rank.assign(n + 1, 0);
    hit_mark.assign(n + 1, 0);
    hit_line.assign(n + 1, 0);
    int next = 0;
    for (int f = 1; f <= CodeFiles(); ++f)
      for (int k = 1; k <= t.FileProcedureIndex.Count(f); ++k) rank[t.FileProcedureIndex.At(k, f)] = ++next;
    bool vb3 = project.Version < 4;
    index.Plain.reserve(static_cast<std::size_t>(n));
    if (!vb3) index.Qualified.reserve(static_cast<std::size_t>(n));
    std::string qualified;
    for (int c = 1; c <= n; ++c) {
      const ProcedureRecord& r = t.ProcedureTable[c];
      if (rank[c] == 0) continue;  // not in any code file's list
      if (!server_mode && r.Kind >= procPropertySet && r.Kind <= procPropertyLet) continue;
      AddText(r.Name, c, index.Plain);
      const ProjectFile& e = project.Entries[r.File];
      if (e.Kind != KindClass && !vb3) {
        qualified.assign(e.ModuleAttributes.VB_Name).append(1, '.').append(r.Name);
        AddText(qualified, c, index.Qualified);
      }
    }
  }

  void AddText(const std::string& text, std::int32_t c, decltype(SearchIndex::Plain)& map) {
    std::size_t dot = text.find('.');
    bool regular = dot == std::string::npos ? IsRegularName(text)
                                            : IsRegularName(std::string_view(text).substr(0, dot)) &&
                                                  IsRegularName(std::string_view(text).substr(dot + 1));
    if (regular) index.Add(map, text, c, OwnFileOnly(c) ? t.ProcedureTable[c].File : 0);
    else index.Irregular.emplace_back(text, c);
  }

  // Whether only c's own file may call it (MayCall).
  bool OwnFileOnly(std::int32_t c) const {
    const ProcedureRecord& callee = t.ProcedureTable[c];
    return !callee.IsPublic || (!server_mode && (callee.Kind == procMethodSub || callee.Kind == procMethodFunction));
  }

  // The candidates a call at line[at] may reach: those of any file and
  // those of the caller's own file.
  void Hit(Candidates& candidates, std::string_view line, std::size_t at, std::string_view text) {
    bool checked = false, counts = false;
    if (!Hit(candidates.Any, line, at, text, checked, counts)) return;
    const auto own = candidates.ByFile.find(t.ProcedureTable[caller].File);
    if (own != candidates.ByFile.end()) Hit(own->second, line, at, text, checked, counts);
  }

  // Candidates already reached are dropped from the index as they turn up,
  // so a name shared by thousands of procedures costs each of them once,
  // not once per body that names it. False when the occurrence does not
  // count (checked once, for the first candidate that could be hit).
  bool Hit(std::vector<std::int32_t>& procs, std::string_view line, std::size_t at, std::string_view text,
           bool& checked, bool& counts) {
    for (std::size_t k = 0; k < procs.size();) {
      std::int32_t c = procs[k];
      if ((*reached)[c] != kFalse) {
        procs[k] = procs.back();
        procs.pop_back();
        continue;
      }
      ++k;
      if (hit_mark[c] || !MayCall(caller, c)) continue;
      if (!checked) {
        counts = FindNoCase(line, text) == at && !InQuotes(static_cast<int>(at) + 1, line);
        checked = true;
      }
      if (!counts) return false;
      hit_mark[c] = 1;
      hit_line[c] = scan_line;
      hits.push_back(c);
    }
    return true;
  }

  // The procedures whose search texts a call from body finds, in no order.
  void Scan(std::string_view body) {
    scan_line = 1;
    ForEachLogicalLine(body, [&](std::string_view logical) {
      struct NextLine {
        std::int32_t& at;
        std::string_view logical;
        ~NextLine() { at += static_cast<std::int32_t>(std::count(logical.begin(), logical.end(), '\n')) + 1; }
      } next_line{scan_line, logical};
      std::string_view line = StripComment(logical);
      std::size_t n = line.size();
      for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && !IsBeforeName(line[i - 1])) continue;
        std::size_t j = i;
        while (j < n && !IsAfterName(line[j])) ++j;
        if (j == i) continue;
        std::string_view word = line.substr(i, j - i);
        if (SearchIndex::MayHold(index.PlainShapes, word))
          if (auto it = index.Plain.find(word); it != index.Plain.end()) Hit(it->second, line, i, word);
        if (j < n && line[j] == '.' && !index.Qualified.empty()) {
          std::size_t k = j + 1;
          while (k < n && !IsAfterName(line[k])) ++k;
          if (k > j + 1) {
            std::string_view qualified = line.substr(i, k - i);
            if (SearchIndex::MayHold(index.QualifiedShapes, qualified))
              if (auto it = index.Qualified.find(qualified); it != index.Qualified.end())
                Hit(it->second, line, i, qualified);
          }
        }
        // No name starts inside this one: its characters are none of those a
        // name may follow.
        i = j - 1;
      }
      for (const auto& [text, c] : index.Irregular)
        if (!hit_mark[c] && (*reached)[c] == kFalse && MayCall(caller, c) && CallCountsInLine(line, text)) {
          hit_mark[c] = 1;
          hit_line[c] = scan_line;
          hits.push_back(c);
        }
    });
  }

  bool MayCall(std::int32_t p, std::int32_t c) {
    const ProcedureRecord& caller = t.ProcedureTable[p];
    const ProcedureRecord& callee = t.ProcedureTable[c];
    bool same_file = caller.File == callee.File;
    if (!callee.IsPublic && !same_file) return false;
    if (!server_mode) {
      if ((callee.Kind == procMethodSub || callee.Kind == procMethodFunction) && !same_file) return false;
      if (callee.Kind >= procPropertySet && callee.Kind <= procPropertyLet) return false;
    }
    return CcCompatible(project, memo, caller.CcState, callee.CcState);
  }
};

// The text of code file f: as the declarations were read from it, else
// read again into bytes.
std::string_view CodeText(const Project& project, int f, std::string& bytes) {
  if (const std::string_view kept = KeptCodeText(project, f); !kept.empty()) return kept;
  const std::string& path = project.Entries[f].Spec.Path;
  if (!ReadFileBytes(path, bytes)) throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace

bool SortNameTables(App& app, Host& host, Project& project, NameTables& tables) {
  SortProgress progress{app, host, StatusLevelOf(app.options)};
  progress.total = CountOf(tables.ControlTable) +
                   2 * (std::int64_t{CountOf(tables.ProcedureTable)} + CountOf(tables.VariableTable) +
                        CountOf(tables.ConstantTable) + CountOf(tables.DeclareTable) +
                        CountOf(tables.TypeDefTable) + CountOf(tables.EnumTable));
  SetAction(app, host, "Sorting Name Tables");
  progress.step = ProgressStep(
      app, host, static_cast<int>(std::min<std::int64_t>(progress.total, std::numeric_limits<int>::max())));

  SetFile(app, host, "Controls");
  tables.SortedControls = SortTable(progress, tables.ControlTable);

  // Each table is sorted in one piece; the window has its events between
  // them (an abort is seen when the sorting is done).
  auto sort_and_match = [&](const char* caption, auto& table, std::vector<std::int32_t>& sorted) {
    if (app.options.Yield) host.Pause(10);
    SetFile(app, host, caption);
    sorted = SortTable(progress, table);
    SetAction(app, host, "Finding Matched Names");
    MatchNames(progress, table, sorted);
  };
  sort_and_match("Procedures", tables.ProcedureTable, tables.SortedProcedures);
  sort_and_match("Variables", tables.VariableTable, tables.SortedVariables);
  sort_and_match("Constants", tables.ConstantTable, tables.SortedConstants);
  sort_and_match("Declares", tables.DeclareTable, tables.SortedDeclares);
  sort_and_match("Types", tables.TypeDefTable, tables.SortedTypeDefs);
  SetAction(app, host, "Sorting Name Tables");
  sort_and_match("Enums", tables.EnumTable, tables.SortedEnums);
  BuildNameStarts(tables);
  NoteNeverCompiled(project, tables);

  SetFile(app, host, "");
  return true;
}

bool CallCountsInLine(std::string_view text, std::string_view name) {
  std::size_t at = FindNoCase(text, name);
  if (name.empty() || at == std::string_view::npos) return false;
  if (InQuotes(static_cast<int>(at) + 1, text)) return false;
  if (at > 0 && !IsBeforeName(text[at - 1])) return false;
  std::size_t after = at + name.size();
  return after >= text.size() || IsAfterName(text[after]);
}

void FindProcedureCalls(App& app, Host& host, Project& project, NameTables& tables) {
  Finder finder(app, host, project, tables);
  finder.level = StatusLevelOf(app.options);
  finder.server_mode = app.options.ServerMode;
  int count = CountOf(tables.ProcedureTable);

  std::vector<std::int32_t>& reached = tables.ProcedureEntryFlags;
  reached.assign(count + 1, kFalse);
  for (int p = 1; p <= count; ++p) {
    reached[p] = tables.ProcedureTable[p].Referenced != kFalse ? kTrue : kFalse;
    tables.ProcedureTable[p].Referenced = kFalse;
  }
  std::vector<char> scanned(count + 1, 0);
  finder.reached = &reached;
  finder.Build();

  int scanned_count = 0;
  std::string bytes;
  for (int pass = 1;; ++pass) {
    SetAction(app, host, "Finding Procedure Calls: Pass " + std::to_string(pass));
    int step = ProgressStep(app, host, count);
    if (finder.level == LevelNormal) SetRoutine(app, host, "[None New This Pass]");
    int scanned_before = scanned_count;

    for (int f = 1; f <= finder.CodeFiles(); ++f) {
      int procs = tables.FileProcedureIndex.Count(f);
      if (procs == 0) continue;
      const ProjectFile& e = project.Entries[f];
      SetFile(app, host, e.Spec.FileName + LinesText(e.Spec.Lines));
      std::string_view text;
      bool loaded = false;
      for (int k = 1; k <= procs; ++k) {
        std::int32_t p = tables.FileProcedureIndex.At(k, f);
        if (app.options.Yield) host.Pause(10);
        if (app.AbortFlag) return;
        if (finder.level != LevelMinimal && (p % step == 0 || p == count))
          SetCompleteFraction(app, host, p, count);
        if (reached[p] == kFalse || scanned[p]) continue;
        scanned[p] = 1;
        ++scanned_count;
        if (!loaded) {
          text = CodeText(project, f, bytes);
          loaded = true;
        }
        const ProcedureRecord& caller = tables.ProcedureTable[p];
        std::size_t begin = std::min<std::size_t>(static_cast<std::size_t>(std::max(caller.BodyOffset, 0)), text.size());
        std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max(caller.BodyLength, 0)),
                                                   text.size() - begin);
        finder.hits.clear();
        finder.caller = p;
        finder.Scan(text.substr(begin, length));
        std::sort(finder.hits.begin(), finder.hits.end(),
                  [&finder](std::int32_t a, std::int32_t b) { return finder.rank[a] < finder.rank[b]; });
        for (std::int32_t c : finder.hits) {
          finder.hit_mark[c] = 0;
          if (reached[c] != kFalse || !finder.MayCall(p, c)) continue;
          reached[c] = kTrue;
          ProcedureRecord& callee = tables.ProcedureTable[c];
          callee.ReachFrom = p;
          callee.ReachLine = finder.hit_line[c];
          callee.ReachReason = reachCall;
          if (finder.level == LevelNormal)
            SetRoutine(app, host, caller.Name + " => " + tables.ProcedureTable[c].Name);
        }
      }
    }
    if (scanned_count == scanned_before) break;
  }
}

bool ReadAndSortProject(App& app, Host& host, Project& project, NameTables& tables, bool server_mode) {
  ReadProject(app, host, project, tables, server_mode);
  if (app.AbortFlag) return false;
  return SortNameTables(app, host, project, tables);
}

}  // namespace tlx
