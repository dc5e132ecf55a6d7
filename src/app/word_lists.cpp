// The word lists and the name lists. See word_lists.h.
#include "app/word_lists.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"

namespace tlx {

namespace {

// A Ctrl-Z byte ends a list file's text; bytes after it are never split into lines.
constexpr char kCtrlZ = '\x1A';
// The leading blank is part of the marker, so the blank is searched for and written back together
// with the word.
const std::string_view kObjectMarker = " object";

// The whole file; nullopt when it cannot be read (MyOpen has told the person).
std::optional<std::string> ReadWholeFile(App& app, Host& host, const std::string& path) {
  // MyOpen gives a false handle when the file cannot be opened; nullopt then keeps this case apart
  // from an empty file.
  FileHandle file = MyOpen(app, host, path, OpenMode::Input);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[20480];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
  // A read error, unlike end of file, is thrown as FileError with errno, so it reaches the error
  // trap that GetPut_Reserved runs under instead of returning partial bytes.
  if (std::ferror(file.get())) throw FileError(errno);
  return bytes;
}

// The number of lines of a file's bytes: every line end (CR LF, CR or LF)
// counts, and so does a last line without one when its last byte is a
// printable character.
int CountLines(std::string_view bytes) {
  int lines = 0;
  // A CR LF pair counts once because the LF after a CR is skipped. Example: "a", CR LF, "b", CR,
  // "c" gives 2 line ends plus 1 for the last line "c", so 3.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      ++lines;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (bytes[i] == '\n') {
      ++lines;
    }
  }
  if (!bytes.empty()) {
    unsigned char last = static_cast<unsigned char>(bytes.back());
    // A last byte below 32, such as Ctrl-Z, adds nothing, so a file holding only Ctrl-Z counts 0
    // lines and is treated as empty.
    if (last != '\r' && last != '\n' && last >= 32) ++lines;
  }
  return lines;
}

// The lines of a file's text, which ends at its first Ctrl-Z.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  // The text is cut at the first Ctrl-Z before splitting, so "sg", Ctrl-Z, "n" yields "sg".
  size_t end = bytes.find(kCtrlZ);
  if (end != std::string_view::npos) bytes = bytes.substr(0, end);
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    // CR LF is one line end, and so is a lone CR or LF; the views point into bytes, so they must
    // not outlive that string.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text after the last line end forms a line of its own, while a trailing line end adds no empty
  // line.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// Only blanks count, so a line holding a tab is not blank.
bool IsBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// Each read replaces the whole list: index 0 is reset to an empty placeholder, and the entries
// follow in file order, neither sorted nor freed of duplicates.
void FillList(WordLists& lists, WordListKind which, std::string_view bytes) {
  if (which == ReservedWordList) {
    lists.Reserved.assign(1, ReservedWord{});
    for (std::string_view line : SplitLines(bytes)) {
      if (IsBlankLine(line)) continue;
      ReservedWord entry = ParseReservedEntry(line);
      // A word can end up empty, for example from "  object", whose marker starts at position 1
      // and leaves only blanks before it; such an entry is skipped.
      if (!entry.Word.empty()) lists.Reserved.push_back(std::move(entry));
    }
  } else {
    // Debug statements are only lower-cased, so an " object" in them stays part of the text.
    lists.DebugStatements.assign(1, std::string());
    for (std::string_view line : SplitLines(bytes))
      if (!IsBlankLine(line)) lists.DebugStatements.push_back(ToLowerCopy(line));
  }
}

// Leaves only the placeholder at index 0, so the list's count becomes 0.
void ClearList(WordLists& lists, WordListKind which) {
  if (which == ReservedWordList)
    lists.Reserved.assign(1, ReservedWord{});
  else
    lists.DebugStatements.assign(1, std::string());
}

// Tells the person that the reserved-word list is missing and, unless the
// run is unattended, lets them choose another file. The chosen file, or ""
// when the program must end.
std::string LocateReservedWords(App& app, Host& host, const std::string& file) {
  // The beep comes before either message.
  if (app.options.ErrorBeep) host.Beep();
  const std::string missing =
      "Trimlex Pro can't run without its reserved words list, which isn't located in \"" + file + "\"";
  // With nobody to answer, the missing list is reported in an OK box and the run ends.
  if (app.Unattended || app.command_line.IsCommandLineRun()) {
    host.MessageBox(missing + ". Put ResWords.lst beside the program, or name the list as ReservedWords in the "
                              "[Files&Directories] section of the options file.",
                    MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return "";
  }
  // Any answer other than Yes ends the run.
  if (host.MessageBox(missing + ". Look elsewhere for it?", MsgIcon::Question, MsgButtons::YesNo,
                      "Please Confirm") != MsgResult::Yes)
    return "";
  FileRequest request;
  request.Title = "Please locate the reserved words list file";
  request.StartDir = app.machine.ProgramDir;
  request.Filter = "List Files (*.lst)|*.lst";
  // The caller uses the chosen path as it stands, without WordListPath; an empty result ends the
  // run.
  return host.ChooseFile(request);
}

void WriteList(App& app, Host& host, const std::string& file, WordListKind which) {
  const WordLists& lists = app.words;
  std::string backup = BackupName(file);
  // Any earlier backup is removed first so the rename has a free name; a list that never had a
  // file leaves no backup.
  DeleteIfExists(backup);
  if (FileExists(file)) RenameFile(file, backup);
  FileHandle out = MyOpen(app, host, file, OpenMode::Output);
  // MyOpen has already told the person about the failure, and nothing is written.
  if (!out) return;
  std::string text;
  if (which == ReservedWordList) {
    // Index 0 is never written and empty entries are skipped, so a list read back can have fewer
    // entries and shifted indices.
    for (int i = 1; i <= lists.ReservedCount(); ++i)
      if (!lists.Reserved[i].Word.empty()) text += ReservedEntryText(lists.Reserved[i]) + CrLf;
  } else {
    for (int i = 1; i <= lists.DebugCount(); ++i)
      if (!lists.DebugStatements[i].empty()) text += lists.DebugStatements[i] + CrLf;
  }
  // The text is built first and written in one call; a short write or a failing close is thrown
  // with errno to the error trap.
  if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() || !out.Close()) throw FileError(errno);
}

}  // namespace

std::string WordListPath(const App& app, WordListKind which) {
  const std::string& name = app.options.Files[which];
  // Empty names and names holding a "/" come back unchanged. ProgramDir is joined without a
  // separator, so it must end in "/": "Mine.lst" with "/opt/tlx/" gives "/opt/tlx/Mine.lst".
  if (name.empty() || name.find('/') != std::string::npos) return name;
  return app.machine.ProgramDir + name;
}

std::string BackupName(std::string_view path) {
  size_t slash = path.rfind('/');
  size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  // The dot is searched for only after the last "/", so dots in directory names don't count;
  // "words.old.lst" becomes "words.BAK".
  size_t dot = path.find('.', name_start);
  if (dot == std::string_view::npos) return std::string(path) + ".BAK";
  return std::string(path.substr(0, dot + 1)) + "BAK";
}

ReservedWord ParseReservedEntry(std::string_view line) {
  ReservedWord entry;
  // The search starts at position 1, so a marker at the very start stays part of the word; an
  // empty line is taken as having no marker.
  size_t marker = line.empty() ? std::string_view::npos : FindNoCase(line, kObjectMarker, 1);
  if (marker == std::string_view::npos) {
    // Without the marker the whole line is the word, lower-cased, with its leading and inner
    // blanks kept.
    entry.Word = ToLowerCopy(line);
    return entry;
  }
  std::string_view word = line.substr(0, marker);
  while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  entry.Word = ToLowerCopy(word);
  entry.IsObject = true;
  return entry;
}

std::string ReservedEntryText(const ReservedWord& entry) {
  // Reverses ParseReservedEntry: the object entry "app" gives "app object".
  return entry.IsObject ? entry.Word + std::string(kObjectMarker) : entry.Word;
}

bool GetPut_Reserved(App& app, Host& host, ListMode mode, WordListKind which) {
  bool go_on = true;
  RunStep(app, host, "GetPut_Reserved", [&] {
    std::string& option = app.options.Files[which];
    // The option is overwritten with the resolved path before reading or writing.
    option = WordListPath(app, which);
    if (mode == ListMode::Write) {
      WriteList(app, host, option, which);
      return;
    }
    // Each pass tries the path held in option; only the reserved-word list loops, when the person
    // has chosen another file.
    for (;;) {
      std::optional<std::string> bytes;
      if (FileExists(option)) {
        bytes = ReadWholeFile(app, host, option);
        // An unreadable list is neither used nor deleted; after Abort the
        // read ends here.
        if (!bytes && app.AbortFlag) return;
      }
      // A file counts as holding the list only when CountLines finds a line; a missing file, an
      // empty one, one with only Ctrl-Z, or an unreadable one falls through.
      if (bytes && CountLines(*bytes) > 0) {
        FillList(app.words, which, *bytes);
        return;
      }
      // Anything short of a file with lines leaves the debug list empty, without any message.
      if (which == DebugStatementList) {
        ClearList(app.words, which);
        return;
      }
      // A file that was read but holds no line is deleted before the person is asked; a missing or
      // unreadable file is left as it is.
      if (bytes) DeleteIfExists(option);
      std::string chosen = LocateReservedWords(app, host, option);
      if (chosen.empty()) {
        app.ExitStatus = 1;
        // go_on is captured by reference because the step's lambda returns nothing; ExitStatus 1
        // together with false tells the caller that the program must end.
        go_on = false;
        return;
      }
      // The chosen file becomes the option and is read on the next pass; a chosen file without
      // lines is deleted and the question is asked again.
      option = chosen;
    }
  });
  // Stays true when the step ends through the error trap, in either mode; only a refused or empty
  // choice of file gives false.
  return go_on;
}

bool ReadWordLists(App& app, Host& host) {
  if (!GetPut_Reserved(app, host, ListMode::Read, ReservedWordList)) return false;
  // When the debug file is missing, its option keeps the name as given and the list keeps its
  // entries.
  if (FileExists(WordListPath(app, DebugStatementList)))
    return GetPut_Reserved(app, host, ListMode::Read, DebugStatementList);
  return true;
}

namespace {

// Brings the name index of list up to records 1 to counter; a counter that
// went back (the list was emptied) starts the index again.
void UpdateIndex(NameList& list, int counter) {
  // A counter below indexed_count means that the owner restarted the list, so the stale index is
  // dropped whole.
  if (list.indexed_count > counter) {
    list.index.clear();
    list.indexed_count = 0;
  }
  // try_emplace keeps the first id when two records share a name in any case, so a look-up finds
  // the lower id; Records.at throws when the counter passes the records held.
  for (; list.indexed_count < counter; ++list.indexed_count)
    list.index.try_emplace(list.Records.at(list.indexed_count + 1).Name, list.indexed_count + 1);
}

}  // namespace

int IsOnTable(App& app, Host& host, NameList& list, int& counter, std::string_view name) {
  int id = 0;
  StepResult result = RunStep(app, host, "IsOnTable", [&] {
    // The key keeps the caller's spelling, which a new record stores; later look-ups in another
    // case find it through the case-insensitive hash and equality.
    const std::string key(name);
    UpdateIndex(list, counter);
    auto found = list.index.find(key);
    // The index holds ids, not names, so a hit is stale when the record at that id now holds
    // another name.
    if (found != list.index.end() && !EqualsNoCase(list.Records.at(found->second).Name, key)) {
      // A record was changed behind the index's back: index the list afresh.
      list.indexed_count = counter + 1;
      UpdateIndex(list, counter);
      found = list.index.find(key);
    }
    if (found != list.index.end()) {
      id = found->second;
    } else {
      // A new name goes right after the counter and overwrites whatever record is there, so a list
      // whose counter was reset reuses its records.
      id = counter + 1;
      // Growth by 10 from the starting size 1: id 1 gives 11 records, id 11 gives 21, and so on.
      if (id >= static_cast<int>(list.Records.size())) list.Records.resize(list.Records.size() + 10);
      // The use count starts at 0 and is raised below, so a new name comes back with 1.
      list.Records[id] = NameListEntry{id, key, 0};
      counter = id;
      // The new record is indexed at once, so the next look-up finds it.
      UpdateIndex(list, counter);
    }
    NameListEntry& record = list.Records[id];
    // The count is capped at 32767 to stay within int16.
    if (record.UseCount < INT16_MAX) ++record.UseCount;
  });
  // Ids handed out here start at 1, so 0 marks an aborted look-up.
  return result == StepResult::Aborted ? 0 : id;
}

}  // namespace tlx
