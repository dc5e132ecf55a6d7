// The project being processed: the project file's description, its settings,
// its ordered list of source files (ProjectFile entries, 1-based) and the
// object and reference libraries it names.
//
// GetVBProject (project_reader.h) fills these records; every later pass reads
// them. Paths are native (see platform/win_path.h for how the Windows paths
// of a project file are resolved).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/word_lists.h"

namespace tlx {

// The description of one file.
struct FileSpec {
  std::string Path;          // full native path
  std::string Dir;           // directory without trailing separator ("/" for the root)
  std::string BaseName;      // file name without extension
  std::string Ext;           // extension without the dot, as written
  std::string CompanionExt;  // ".frx", ".ctx", ".pgx", ".dox" or empty
  std::string FileName;      // file name with extension
  double Modified = 0;       // last-write time as a VB date (days since 1899-12-30); 0 when missing
  std::int64_t Size = 0;     // bytes
  std::int64_t Lines = 0;    // CountFileLines; 0 for binary files
};

// Entry kinds; equal to the FileKindNames indexes.
enum EntryKind {
  KindForm = 1, KindUserControl = 2, KindPropertyPage = 3, KindUserDocument = 4,
  KindClass = 5, KindModule = 6, KindCustomControl = 7
};

// One Object or Reference line of a project file and its registry facts.
struct LibraryRef {
  std::string ClassId;
  std::string LibId;
  std::string ProgId;
  std::string LibVersion;
  std::string Lcid;
  std::string Server16, Server32;
  std::string TypeLib16, TypeLib32;
  std::string Cache16, Cache32;
  std::string Description;
  bool Used = false;
  std::int32_t ProjectLine = 0;
  std::string LineText;
};

// The values of a module's Attribute lines.
struct ModuleAttributeValues {
  std::string VB_Name, VB_Base, VB_Description;
  std::int32_t VB_Creatable = 0, VB_Customizable = 0, VB_Exposed = 0, VB_GlobalNameSpace = 0,
               MultiUser = 0, VB_PredeclaredId = 0, VB_TemplateDerived = 0;
  std::int32_t VB_HelpID = 0;
};

struct ProjectFile {
  FileSpec Spec;
  std::int32_t Kind = 0;
  bool IsText = false;
  bool WasText = false;
  bool HasDesigner = false;
  std::string ObjectName;
  bool IsStartup = false;
  std::int32_t ProjectLine = 0;
  std::string DefTypeMap = std::string(27, static_cast<char>(8));

  // Filled by the analysis (declaration extraction and routine reading).
  std::array<std::int32_t, 16> ItemsPerFile{};
  std::int32_t FirstEvent = 0, EventCount = 0;
  std::int32_t CodeOffset = 0, CodeStartLine = 0;
  std::int32_t FirstProcedureOffset = 0;
  std::int32_t OptionExplicit = 0, OptionCompareText = 0, OptionBase = 0, OptionPrivateModule = 0;
  std::int32_t OptionExplicitLine = 0, OptionCompareLine = 0, OptionBaseLine = 0, OptionPrivateLine = 0;
  std::int32_t RefCount = 0;
  std::string XrefText;
  std::string DefLines;  // line numbers of Def statements, each followed by ","
  ModuleAttributeValues ModuleAttributes;
  std::int32_t ImplementsCount = 0;
};

constexpr int kFirstSettingKey = 10;   // ProjectKeys 10 to 63 are settings
constexpr int kLastSettingKey = 63;    // 63 OtherSpecs
constexpr int kSettingCount = kLastSettingKey - kFirstSettingKey + 1;  // 54
constexpr int kItemCountSlots = 25;
// Numbers of the project-file keys that the reader and the new project
// writer treat by name (keys 1 to 7 name files, 8 and 9 libraries; 10 to 63
// are settings, kept in Settings[set][SettingSlot(key)]).
constexpr int kLastFileKey = 7;
constexpr int kKeyObject = 8;
constexpr int kKeyReference = 9;
constexpr int kKeyCommand = 11;
constexpr int kKeyCompatibleExe = 12;
constexpr int kKeyCondComp = 13;
constexpr int kKeyExeName = 16;
constexpr int kKeyHelpFile = 18;
constexpr int kKeyIconForm = 19;
constexpr int kKeyPath = 23;
constexpr int kKeyProjWinShow = 24;
constexpr int kKeyProjWinSize = 25;
constexpr int kKeyResFile = 26;
constexpr int kKeyTitle = 30;
constexpr int kKeyVersionComments = 31;
constexpr int kKeyType = 38;
constexpr int kKeyStartup = 39;
constexpr int kKeyRelatedDoc = 40;
constexpr int kKeyMultiThreaded = 59;
constexpr int kKeyLast = 62;
constexpr int kKeyOtherSpecs = 63;
constexpr int SettingSlot(int key) { return key - kFirstSettingKey; }


struct Project {
  FileSpec Spec;  // the project file
  std::int32_t EntryCount = 0;
  std::int32_t CodeFileCount = 0;
  std::int32_t FormCount = 0, UserControlCount = 0, PropPageCount = 0, UserDocCount = 0;
  std::int32_t ClassCount = 0, ModuleCount = 0, CustomControlCount = 0;
  std::int32_t DesignerCount = 0;
  std::int32_t BinaryFileCount = 0;
  std::int32_t ObjectCount = 0, ReferenceCount = 0;
  std::int32_t StartupIndex = 0;
  std::int32_t MaxNameLength = 8, MaxPathLength = 8;
  std::array<std::int64_t, kItemCountSlots> ItemCounts{};  // 23 total bytes, 24 total lines
  std::array<std::string, 3> ExePath;                      // sets 1 and 2; index 0 unused
  std::int32_t Version = -1;                               // 2 to 5; -1 undetermined
  // A format-5 project whose file holds keys only Visual Basic 6 writes
  // (Retained, DebugStartupOption, ...). Version stays 5: VB6 reads and
  // writes the VB5 format with these few keys added.
  bool Vb6 = false;
  std::string ProjectType = "Exe";
  std::int32_t ProjectTypeIndex = 1;                       // 1 Exe, 2 OleExe, 3 OleDll, 4 Control
  std::string StartupObject;
  // Settings[set][key - 10] with set 1 plain and "16" keys, set 2 "32" keys;
  // index 0 of the outer array unused.
  std::array<std::array<std::string, kSettingCount>, 3> Settings;
  std::array<std::array<std::int32_t, kSettingCount>, 3> SettingLine{};

  std::vector<ProjectFile> Entries = std::vector<ProjectFile>(1);       // 1-based
  std::vector<LibraryRef> ObjectLibraries = std::vector<LibraryRef>(1);     // 1-based
  std::vector<LibraryRef> ReferenceLibraries = std::vector<LibraryRef>(1);  // 1-based
  std::vector<std::int32_t> EntryKinds = std::vector<std::int32_t>(1);      // 1-based

  // Conditional-compilation names: record 0 "None", then "Win16", "Win32"
  // and the names of the CondComp setting, in IsOnTable order.
  NameList CompileConstantTable;
  int CompileConstantCount = 0;

  // The code files' texts (by entry, cut at a Ctrl-Z) as the reading of the
  // declarations found them. The later passes of the same analysis and the
  // report of its run take them from here instead of reading the files
  // again; an empty text means the file is read again. Emptied when the run
  // of the project ends.
  std::vector<std::string> CodeTexts;
};

// Code file f's text as the analysis keeps it (see CodeTexts); empty when
// it is not kept.
// The project's Visual Basic as the person knows it: "VB3" to "VB5", or
// "VB6" for a VB6 project.
inline std::string VbVersionName(const Project& project) {
  return project.Vb6 ? "VB6" : "VB" + std::to_string(project.Version);
}

inline std::string_view KeptCodeText(const Project& project, int f) {
  if (f < 0 || static_cast<std::size_t>(f) >= project.CodeTexts.size()) return {};
  return project.CodeTexts[static_cast<std::size_t>(f)];
}

}  // namespace tlx
