// The word lists and the small name lists.
//
// Two word lists live in text files named by the options: the reserved-word
// list (Files[FileReservedWords], "ResWords.lst" beside the program) holds
// the words that belong to the language and its run time rather than to a
// project, each flagged when it names an object; the debug-statement list
// (Files[FileDebugStatements]) holds the statements that code generation
// treats as debug code. Both are 1-based, lower case, and read and written
// by GetPut_Reserved.
//
// The file format, one entry per line: lines that are blank after their
// leading blanks are dropped; entries are lower-cased when read. In the
// reserved-word file a line holding " object" (any case) after its first
// character marks an object word: the word is the text before the marker,
// trailing blanks removed. Files are read with CRLF, LF or CR line ends,
// and a Ctrl-Z byte ends the text; they are written with CrLf.
//
// The reserved-word list is searched by binary search with CompareNoCase,
// so its file must be in that order: the list editor writes it so, and the
// reader keeps the file's order as it is.
//
// A name list is the find-or-append table that several analysis passes keep
// (control types, DLL names, external classes, compile-constant texts):
// IsOnTable returns a name's id, appending the name when it is new.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/host.h"
#include "text/collate.h"

namespace tlx {

struct App;

struct ReservedWord {
  std::string Word;  // lower case
  bool IsObject = false;
  bool operator==(const ReservedWord&) const = default;
};

// The two lists; which list is also the index of its file in Options::Files.
enum WordListKind { ReservedWordList = 0, DebugStatementList = 1 };

struct WordLists {
  // Index 0 is unused: Reserved[1..ReservedCount()].
  std::vector<ReservedWord> Reserved = std::vector<ReservedWord>(1);
  std::vector<std::string> DebugStatements = std::vector<std::string>(1);

  int ReservedCount() const { return static_cast<int>(Reserved.size()) - 1; }
  int DebugCount() const { return static_cast<int>(DebugStatements.size()) - 1; }
  int ListCount(WordListKind which) const { return which == ReservedWordList ? ReservedCount() : DebugCount(); }
};

enum class ListMode { Read = 0, Write = 1 };

// Reads (ListMode::Read) or writes (ListMode::Write) one list from or to the
// file of its option. A name without any "/" is taken to be in the program's
// directory, and that full path is stored back into the option.
//
// Reading a missing debug-statement file (or one without lines) leaves that
// list empty. A reserved-word file without lines is deleted when it exists;
// then the person is asked whether to look for the list elsewhere, and a
// chosen file becomes the option and is tried in turn. Refusing, choosing
// nothing, or running unattended (where the missing list is only reported)
// sets ExitStatus to 1 and returns false: the program must end. Otherwise
// the result is true.
//
// Writing first renames the old file to its backup name (BackupName), then
// writes every non-empty entry, object words followed by " object".
//
// Runs under the error trap as "GetPut_Reserved".
bool GetPut_Reserved(App& app, Host& host, ListMode mode, WordListKind which);

// The reading done at start-up: the reserved-word list, then the
// debug-statement list only when its file exists. False when the program
// must end.
bool ReadWordLists(App& app, Host& host);

// The file a list option names: a non-empty name without any "/" is in the
// program's directory.
std::string WordListPath(const App& app, WordListKind which);

// The backup of a list file: its file name up to and including the first
// ".", followed by "BAK" ("ResWords.lst" -> "ResWords.BAK"); a name without
// "." gets ".BAK" appended. The directory is kept.
std::string BackupName(std::string_view path);

// One line of the reserved-word file (or one entry of the editor's list) as
// an entry: lower-cased, the object marker taken off and flagged.
ReservedWord ParseReservedEntry(std::string_view line);
// An entry as written to the file and shown by the editor.
std::string ReservedEntryText(const ReservedWord& entry);

// A record of a name list.
struct NameListEntry {
  std::int32_t Id = 0;         // the 1-based position at which the name was added
  std::string Name;
  std::int16_t UseCount = 0;   // raised at every look-up; stops at 32767
};

// A name list: records 1 to the list's counter are in use. Record 0 may hold
// a placeholder that no look-up finds. Records are added through IsOnTable;
// the counter is kept by the owner of the list (ItemCounts for most lists).
struct NameList {
  std::vector<NameListEntry> Records = std::vector<NameListEntry>(1);

  // The index of the names of records 1 to indexed_count, kept by IsOnTable.
  std::unordered_map<std::string, std::int32_t, NoCaseHash, NoCaseEqual> index;
  int indexed_count = 0;
};

// The id of the record of list whose name equals name (case-insensitive).
// When there is none, a record is appended (counter + 1, which becomes its
// id, use count 0; the list grows by 10 records when full). Either way the
// record's use count rises by 1 before the id is returned. Runs under the
// error trap as "IsOnTable"; Abort returns 0.
int IsOnTable(App& app, Host& host, NameList& list, int& counter, std::string_view name);

}  // namespace tlx
