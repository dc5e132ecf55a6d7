// The state of one code generation, shared by the steps that write the
// optimised copy of a project: the new project writer (new_project.h)
// decides where every file of the copy goes and writes the new project
// file; the rewrite driver (rewrite_code.h) writes each code file there,
// deciding line by line what happens to unreferenced items (decide_line.h).
//
// One CodeGeneration lives for one code step of a run: the first CreateNP
// fills it, RewriteCode reads it, a second CreateNP (the re-write call)
// reuses its removal answers. Every file of the copy is staged (written
// under a temporary name beside its place) and the pipeline puts them all in
// place together, the new project file last, once the copy is complete; a
// copy that fails or is aborted is discarded and nothing at the final places
// changes.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/staged_copy.h"

namespace tlx {

// Where one entry of the project's file list goes in the copy.
struct NewFileEntry {
  std::string OutputPath;   // native path inside the new project directory; empty: left out of the copy
  std::string ProjectText;  // what the new project file names it by (relative to the new project file)
  std::int32_t Kind = 0;    // the entry's kind (EntryKind)
  bool CopiedUnanalysed = false;  // a binary file copied byte for byte, not rewritten
};

// Indexes of CodeGeneration::SpecialPaths.
enum SpecialPathIndex { spGlobalModule = 1, spStringModule = 2, spExtractedStrings = 3 };

struct CodeGeneration {
  std::string NewProjectPath;  // the new project file
  std::string NewProjectDir;   // its directory, with a trailing separator
  std::string NewExePath;
  int TargetVersion = 6;       // 3 VB3, 4 VB4 16-bit, 5 VB4 32-bit, 6 VB5 and VB6
  int SettingsSet = 2;         // 1 the 16-bit settings, 2 the 32-bit ones
  std::tm Stamp{};             // the date and time the annotations of the copy give, local

  std::vector<NewFileEntry> NewFileList = std::vector<NewFileEntry>(1);  // 1-based, one per entry
  std::array<std::string, 4> SpecialPaths;  // index 0 unused
  std::string GlobalModuleName = "TLXGlobal";
  std::string StringModuleName = "TLXStringConstants";
  // The person's answer to the removal question, by line of the source
  // project file: 0 not asked, 6 Yes (omit), 7 No (keep).
  std::vector<int> RemovalAnswers;
  // Added by the new project writer: what the new project file names each
  // designer file ("Designer" line) copied into the new project directory
  // by, by line of the source project file; "" for every other line.
  std::vector<std::string> DesignerTexts;

  // Every file of the copy (the companions and designer files, the new
  // project file, the code files), in the order staged.
  std::vector<std::string> Written;
  // The files of the copy under their temporary names, and the directories
  // made for them.
  StagedCopy Copy;
};

// The handling of an unreferenced item (UnrefActionNames).
enum UnrefActionCode : int {
  actIgnore = 0, actLeaveAndMark = 1, actCommentOut = 2, actRemove = 3, actInteractive = 4, actCommentCode = 5
};

// Rows of the action table: digit row + 1 of an UnrefAction digit string.
enum ActionRow : int {
  rowConstants = 0, rowVariables = 1, rowTypeDefs = 2, rowEnums = 3, rowDeclares = 4,
  rowProcedures = 5, rowPropertyProcedures = 6, rowEvents = 7
};
// Scopes of the action table; labels use rowTypeDefs in scope Local.
enum ActionScope : int { scopePrivate = 0, scopePublic = 1, scopeLocal = 2 };

// The LineInfo kind of an Implements line (the other kinds are ItemKindCode
// values: 4 constant .. 12 local variable, 17 label; 0 none).
constexpr std::int32_t kImplementsLine = 1000;

// Where a line stands in what it declares (LineInfo::Role).
enum LineRole : int {
  roleBody = 0,       // any other line
  roleHeading = 1,    // a procedure's comment block, its header lines (every
                      // alternative of them) and the #If lines around them
  roleAttribute = 2   // an Attribute line of the member or variable declared before it
};

// What the rewrite knows about one physical line of the file it rewrites.
struct LineInfo {
  std::int32_t Kind = 0;       // item kind on the line (see above)
  std::int32_t Item = 0;       // the item's table index
  std::int32_t Multiple = 0;   // -1 when the line declares more than one item
  std::int32_t Procedure = 0;  // the procedure that owns the line; 0 at module level
  std::int32_t Action = 0;     // the handling applied to the line (UnrefActionCode)
  std::int32_t CcState = 0;    // conditional-compilation state of the item
  std::int32_t IsPublic = 0;   // 1 for a public item or an Implements line
  std::int32_t Role = roleBody;  // LineRole
};

}  // namespace tlx
