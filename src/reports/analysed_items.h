// The items of an analysis one by one with their verdicts, as the exports
// (JSON, SARIF) list them: controls, constants, variables, types, enums,
// enum members, declares, events, procedures, then the items of each
// procedure in turn (local constants, local variables, arguments, labels,
// unresolved names, string literals, numeric literals).
//
// The verdict (Referenced) is the one the code step acts on: an item is
// referenced when its reference count is not 0; a control also when it has
// event procedures; a procedure when code calls
// it or the call passes reached it, and an event procedure always; an
// argument also when its procedure is an event procedure; unresolved names
// and literals always. In server mode a public variable of a file that is
// not a standard module is part of what the project exposes and counts as
// referenced too.
//
// ItemLines gives the line numbers the tables keep only as byte offsets
// (procedure headers) and the text of any line, reading each code file once
// when first asked about it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "extract/name_tables.h"
#include "project/project.h"

namespace tlx {

struct AnalysedItem {
  const char* Kind = "";           // "control", "constant", ..., "numeric-literal"
  int Index = 0;                   // its record in the table of its kind
  int File = 0;                    // the code file it is declared in; 0 when not known
  const char* Scope = "";          // "public", "private" or "local"
  int Procedure = 0;               // the procedure whose item it is; 0 for module-level items
  const std::string* Name = nullptr;  // for literals the literal as written
  std::int32_t Line = 0;           // the file's line of the declaration; 0 when the tables keep none
  bool HasDataType = false;        // DataType names the item's type
  int DataType = 0;                // a DataTypeCode
  const std::string* ClassName = nullptr;  // a control's class
  bool HasRefCount = true;         // false for procedures, whose references are not counted
  std::int64_t RefCount = 0;
  bool Referenced = false;
  int EventProcedures = -1;        // controls: the number of their event procedures; -1 otherwise
  int ProcKind = 0;                // procedures: the procedure kind
  bool Reachable = false;          // procedures: reached from the entry points
  int ActionRow = -1;              // the UnrefAction row of the code step; -1 when it has none
  int ActionScope = 0;             // and its scope: 0 Private, 1 Public, 2 Local
};

class ItemLines {
 public:
  explicit ItemLines(const Project& project) : project_(project), files_(project.Entries.size()) {}

  // The line (1-based) on which the text at offset (0-based) of code file
  // `file` stands; 0 when unknown.
  std::int32_t LineAt(int file, std::int64_t offset);
  // The text of that line without its line end; empty when there is none.
  std::string_view LineText(int file, std::int32_t line);
  // The number of lines of the file as read.
  std::int32_t LineCount(int file);

 private:
  struct Text {
    bool loaded = false;
    std::string bytes;                 // cut at a Ctrl-Z
    std::vector<std::int64_t> starts;  // starts[k]: the offset of line k (1-based); [0] unused
  };
  Text* Load(int file);

  const Project& project_;
  std::vector<Text> files_;
};

// Calls visit for every item of the analysis, in the order above.
void VisitAnalysedItems(const Project& project, const NameTables& tables, bool server_mode, ItemLines& lines,
                        const std::function<void(const AnalysedItem&)>& visit);

}  // namespace tlx
