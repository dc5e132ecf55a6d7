// Options: the one in-memory record of every setting, and GetPut_CFG, which
// reads it from or writes it to the options file (an INI file).
//
// Every setting is named by its INI section and key. Where a key occurs in
// two sections the field name carries the section (GeneralShowPaths,
// ReportShowPaths, ProcessDebugStatements, AssertionFont, ViewerFont).
// Yes/No options hold 1 or 0; enumerations hold the index of their choice
// word. Directories are held with a trailing separator and may begin with
// the alias "$Project". A relative Temp, NewProject or Report directory is
// taken from the options file's directory. A directory that does not exist
// is replaced on reading (Project by the start directory, the others by
// TEMP); ReplacedDirs remembers it, so that an unattended run can refuse it
// and writing keeps the file's text instead of the replacement.
#pragma once

#include <array>
#include <string>

#include "app/host.h"

namespace tlx {

struct Machine;

struct FontSpec {
  std::string Name;
  double Size = 0;
  int Bold = 0, Italic = 0, Strikethrough = 0, Underline = 0;  // a set flag is -1
  bool operator==(const FontSpec&) const = default;
};

struct WindowRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int State = 0;  // 0 normal, 1 minimized, 2 maximized
  bool operator==(const WindowRect&) const = default;
};

// Indexes of Options::Dirs, Options::Files and Options::Windows.
enum DirIndex { DirProject = 0, DirTemp, DirNewProject, DirNewEXE, DirReport, DirOLELibrary, DirCount };
enum FileIndex {
  FileReservedWords = 0, FileDebugStatements, FileAssertionCode,
  FileVB3, FileVB4_16, FileVB4_32, FileVB5,  // indexes equal the VB version numbers 3 to 6
  FileDebugOutput, FileBatchDebugOutput, FileCurrentINI, FileOrigINI, FileLatestList, FileCount
};
enum WindowIndex { WinMain = 0, WinFileOpen, WinAssertEditor, WinViewer, WinCount };

// File kinds 0 "All" to 6 "Module" have a row of item settings; scopes are
// 0 Private, 1 Public, 2 Local.
constexpr int kGridFileKinds = 7;
constexpr int kGridScopes = 3;

// A grid of per-item digits (UnrefAction, ReportItems): Cells[kind][scope][m]
// holds digit m (1-based, index 0 unused) of the key's digit string.
struct ItemGrid {
  static constexpr int kDigits = 11;
  std::array<std::array<std::array<int, kDigits + 1>, kGridScopes>, kGridFileKinds> Cells{};
  std::array<int, kGridFileKinds> Override{};  // index 0 unused ("All" has no override)
  bool operator==(const ItemGrid&) const = default;
};

// The CrossReference grid: 22 item-kind flags per file kind and scope
// (Private, Public), held negated (-1 for a "1" digit), two section digits
// per file kind, and the overrides.
struct CrossRefGrid {
  static constexpr int kDigits = 22;
  std::array<std::array<std::array<int, kDigits + 1>, 2>, kGridFileKinds> Cells{};
  std::array<std::array<int, 3>, kGridFileKinds> Sections{};  // digits 1 and 2
  std::array<int, kGridFileKinds> Override{};
  bool operator==(const CrossRefGrid&) const = default;
};

// A directory option whose directory did not exist when the options were
// read: what the file holds, the path it named and what the option became.
struct ReplacedDir {
  std::string Written, Path, Replacement;
  bool operator==(const ReplacedDir&) const = default;
};

constexpr int kMaxRecentFiles = 10;
constexpr int kVBKeyCount = 19;

struct Options {
  // General
  int StatusUpdating = 2;  // 0 Minimal, 1 LessFrequent, 2 Normal
  int RetainCode = 1;
  int ErrorBeep = 0;
  int ErrorLogging = 1;
  int Yield = 1;
  int GeneralShowPaths = 1;
  int PositionHelp = 1;
  int SlideCallingWindow = 1;
  int MinHelpWidth = 50;
  int BatchMode = 3;  // bit 1 reports, bit 2 code
  int DebugMode = 0;
  int NoStop = 0;
  int CodeOverWritePrompt = 1;
  int ReportEXESize = 1;
  int UseCommonDialogs = 1;
  int AutoCreateODF = 1;
  int NumRecentFiles = 4;
  int NumRecentFilesAtLoad = 4;  // the value read, before the cap
  int Init = 0;
  FontSpec ListBoxFont;

  // Files&Directories
  std::array<std::string, DirCount> Dirs;
  std::array<std::string, FileCount> Files;
  // Directories replaced on reading (Written empty for the others). While
  // the option still holds the replacement, the file keeps what it held.
  std::array<ReplacedDir, DirCount> ReplacedDirs;

  // ProcessOptions
  int OneGlobal = 0;
  int Reorder = 0;  // None, ByType, ByCC, ByTypeByCC, ByCCByType
  int Assert = 0;
  int StringMatching = 0;
  int ProcessDebugStatements = 0;
  int FixBadRefs = 0;
  int QueryRemove = 1;
  int RemoveFiles = 0;
  int RemoveObjects = 0;
  int RemoveReferences = 0;
  int Annotate = 1;
  int RemoveComments = 0;
  int LineSpacing = 0;  // AsIs, Single, Double, Triple
  int VB4Bits = 5;      // the VB version number: 4 (16-bit) or 5 (32-bit)
  std::string DebugMarkingString = "TLX DBG";
  int DependenceSorting = 1;
  int BinaryFiles = 0;     // ConvertCopies, Convert&Restore, Convert&Leave
  int VBInteraction = 0;   // index of VBInteractionNames
  int IndirectMode = 1;
  int AnalysisMode = 0;    // AutoSelect, Standard, Server
  std::string VBCommandLine;
  std::string KeepList;  // a file of name patterns whose matches count as used
  int RecreateDirTree = 0;

  // Assertion
  FontSpec AssertionFont;
  std::string AssertCode;  // line breaks are CrLf in memory, "|" in the file

  // StringMatching
  int MinLength = 10;
  int MinFrequency = 10;
  std::string Prefix = "SC";
  int RetainTXS = 0;

  // UnrefAction, ReportItems, CrossReference
  ItemGrid UnrefAction;
  std::string MarkingString = "TLX NR";
  ItemGrid ReportItems;
  CrossRefGrid CrossReference;

  // ReportOptions
  int ProjectFileSummary = 1;
  int ProjectFileDetails = 0;
  int CodeByCatInfo = 0;
  int ProjectSection = 6;
  int ModuleSection = 0;
  int LocalSection = 0;
  int HMargins = 2;  // quarter inches
  int VMargins = 2;
  int Orientation = 0;
  std::array<int, 8> Naming{};  // digits 1 to 7, index 0 unused
  std::string RepExt = "txt";
  int IfExists = 0;  // Overwrite, Append, Rename
  int LoadViewer = 1;
  int Compact = 0;
  int ReportEncoding = 0;  // reports and dumps: 0 Windows-1252, 1 UTF-8
  int ReportShowPaths = 0;

  // Viewer
  FontSpec ViewerFont;
  int MargCols = 3;
  int MargRows = 2;
  int TextCols = 90;
  int TextRows = 70;
  int LinesPerPage = 0;
  std::string LastDefaultPrinter;
  int MinMargin = 0;

  // VBKeys, RecentFiles, Windows
  std::array<std::string, kVBKeyCount> VBKeys;
  std::array<std::string, kMaxRecentFiles> RecentFiles;
  std::array<WindowRect, WinCount> Windows;

  // Not stored under a key of its own.
  std::string DefaultPrinter;
  bool ServerMode = false;  // the analysis mode of the run (SelectAnalysisMode); never in the file

  // Derived by ReportLayoutStrings after every read.
  std::string MarginText;
  std::string RuleLine;
  std::string NewLineMargin;
  int ReportContentTotal = 0;
  // StatusUpdating as used by the status display.
  int ProgressLevel = 2;

  bool operator==(const Options&) const = default;
};

enum class CfgMode { Read = 0, Write = 1 };

// Reads every key of the options file into options (CfgMode::Read) or writes
// every key from options into it (CfgMode::Write). file is a native path.
// machine supplies the defaults that depend on the machine (TEMP, the program
// directory, the start directory, the work area). A missing file reads as
// all defaults. Returns false when writing failed (the file could not be read
// back for its other sections, or could not be created or replaced; the old
// file is then left as it was) or when an existing file could not be read
// (every option then holds its default). Malformed lines never stop it: what
// can be read is read. Callers run it under the error trap as "GetPut_CFG";
// after a read they hand the file to the object-library catalogue, which
// reads the TypeLibraries section (never touched here).
bool GetPut_CFG(CfgMode mode, const std::string& file, Options& options, const Machine& machine);

// Recomputes MarginText, RuleLine, NewLineMargin and ReportContentTotal.
void ReportLayoutStrings(Options& options);

}  // namespace tlx
