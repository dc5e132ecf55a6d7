// Reading and writing the options file. See options.h.
//
// One key table drives both directions. It lists the sections in file order,
// and in each section its keys in order, each with its default text and, for
// keys with a closed set of values, the words that stand for 0, 1, 2 ... A
// key is declared in one of three forms:
//   "Name"             a number or a text
//   "Name,"            Yes/No: "No" is 0, "Yes" is 1
//   "Name,w0,w1,..."   an enumeration: wj stands for j
// and is bound to the Options field that holds it, with the way the field is
// stored (a number, a text, a directory, a font, a digit grid ...).
//
// Reading asks the profile for every key with its default, takes the text's
// numeric value (Val), replaces it with the index of the first choice word
// that equals the text exactly, and stores the result by the key's rule.
// Writing turns every field back into a number or a text; a number with a
// choice word at its index is written as the word, and an empty text is not
// written at all, so the file keeps what it had. Lines the table does not
// own (comments, the TypeLibraries section, unknown keys) are left alone.
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "platform/ini_profile.h"
#include "text/collate.h"
#include "text/numeric.h"

namespace tlx {

namespace {

// How a key's value is kept in Options.
enum class Store {
  Number,       // int field
  NonZero,      // int field; a stored 0 reads as the default
  RecentCount,  // NumRecentFiles: capped at 10, the value read kept as the count at load
  Text,         // string field
  Margin,       // int field in quarter inches, inches in the file
  VB4Bits,      // the VB version number 4 or 5, the choice index in the file
  AssertCode,   // CrLf in memory, "|" in the file
  Font,         // FontSpec field
  Dir,          // Dirs(Index)
  File,         // Files(Index)
  VBKey,        // VBKeys(Index)
  RecentFile,   // RecentFiles(Index)
  Window,       // Windows(Index)
  Naming,       // the seven Naming digits
  Grid,         // a key of UnrefAction, ReportItems or CrossReference, placed by its name
};

enum GridId { GridUnrefAction, GridReportItems, GridCrossReference };

struct KeyDef {
  std::string Name;
  std::vector<std::string> Choices;  // at most 16
  std::string Default;
  Store How = Store::Number;
  int Options::*NumberField = nullptr;
  std::string Options::*TextField = nullptr;
  FontSpec Options::*FontField = nullptr;
  int Index = 0;  // of a table, or the GridId
};

struct SectionDef {
  std::string Name;
  std::vector<KeyDef> Keys;
};

constexpr int kMaxChoices = 16;
constexpr size_t kMaxValueLength = 2047;  // what a 2048-character read buffer holds

// The row names of the grid keys: FileKindNames 0 to 6 and ScopeNames.
const char* const kGridKindNames[kGridFileKinds] = {"All", "Form", "Control", "PropPage", "DocObject", "Class",
                                                "Module"};
const char* const kGridScopeNames[kGridScopes] = {"Private", "Public", "Local"};

KeyDef Bind(Store how) {
  KeyDef key;
  key.How = how;
  return key;
}
KeyDef Bind(Store how, int Options::*field) {
  KeyDef key = Bind(how);
  key.NumberField = field;
  return key;
}
KeyDef Bind(std::string Options::*field) {
  KeyDef key = Bind(Store::Text);
  key.TextField = field;
  return key;
}
KeyDef Bind(FontSpec Options::*field) {
  KeyDef key = Bind(Store::Font);
  key.FontField = field;
  return key;
}
KeyDef Bind(Store how, int index) {
  KeyDef key = Bind(how);
  key.Index = index;
  return key;
}
KeyDef Num(int Options::*field) { return Bind(Store::Number, field); }

// Adds a key given as "Name", "Name," or "Name,w0,w1,...".
void Key(SectionDef& section, std::string_view declared, std::string default_text, KeyDef key) {
  size_t comma = declared.find(',');
  key.Name = std::string(declared.substr(0, comma));
  if (comma != std::string_view::npos) {
    std::string_view words = declared.substr(comma + 1);
    if (words.empty()) {
      key.Choices = {"No", "Yes"};
    } else {
      while (!words.empty() && static_cast<int>(key.Choices.size()) < kMaxChoices) {
        size_t next = words.find(',');
        key.Choices.emplace_back(words.substr(0, next));
        words = next == std::string_view::npos ? std::string_view() : words.substr(next + 1);
      }
    }
  }
  key.Default = std::move(default_text);
  section.Keys.push_back(std::move(key));
}

std::string TempOf(const Machine& machine) { return machine.TempDir.empty() ? "/tmp/" : machine.TempDir; }

std::string RectText(int left, int top, int width, int height, int state) {
  return std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(width) + "," +
         std::to_string(height) + "," + std::to_string(state);
}

std::vector<SectionDef> BuildKeyTable(const Machine& machine, const std::string& file) {
  const std::string temp = TempOf(machine);
  std::vector<SectionDef> table;
  auto section = [&table](const char* name) -> SectionDef& {
    table.push_back(SectionDef{name, {}});
    return table.back();
  };

  SectionDef& general = section("General");
  Key(general, "StatusUpdating,Minimal,LessFrequent,Normal", "Normal", Num(&Options::StatusUpdating));
  Key(general, "RetainCode,", "Yes", Num(&Options::RetainCode));
  Key(general, "ErrorBeep,", "No", Num(&Options::ErrorBeep));
  Key(general, "ErrorLogging,", "Yes", Num(&Options::ErrorLogging));
  Key(general, "Yield,", "Yes", Num(&Options::Yield));
  Key(general, "ShowPaths,", "Yes", Num(&Options::GeneralShowPaths));
  Key(general, "PositionHelp,", "Yes", Num(&Options::PositionHelp));
  Key(general, "SlideCallingWindow,", "Yes", Num(&Options::SlideCallingWindow));
  Key(general, "MinHelpWidth", "50%", Num(&Options::MinHelpWidth));
  Key(general, "BatchMode", "3", Num(&Options::BatchMode));
  Key(general, "DebugMode", "0", Num(&Options::DebugMode));
  Key(general, "NoStop,", "No", Num(&Options::NoStop));
  Key(general, "CodeOverWritePrompt,", "Yes", Num(&Options::CodeOverWritePrompt));
  Key(general, "ReportEXESize,", "Yes", Num(&Options::ReportEXESize));
  Key(general, "UseCommonDialogs,", "Yes", Num(&Options::UseCommonDialogs));
  Key(general, "AutoCreateODF,", "Yes", Num(&Options::AutoCreateODF));
  Key(general, "NumRecentFiles", "4", Bind(Store::RecentCount, &Options::NumRecentFiles));
  Key(general, "Init,", "No", Num(&Options::Init));
  Key(general, "ListBoxFont", "", Bind(&Options::ListBoxFont));

  SectionDef& files = section("Files&Directories");
  Key(files, "Project", machine.StartDir, Bind(Store::Dir, DirProject));
  Key(files, "Temp", temp, Bind(Store::Dir, DirTemp));
  Key(files, "NewProject", temp, Bind(Store::Dir, DirNewProject));
  Key(files, "NewEXE", temp, Bind(Store::Dir, DirNewEXE));
  Key(files, "Report", temp, Bind(Store::Dir, DirReport));
  Key(files, "OLELibrary", machine.ProgramDir + "odf", Bind(Store::Dir, DirOLELibrary));
  Key(files, "ReservedWords", machine.ProgramDir + "ResWords.lst", Bind(Store::File, FileReservedWords));
  Key(files, "DebugStatements", "", Bind(Store::File, FileDebugStatements));
  Key(files, "AssertionCode", "", Bind(Store::File, FileAssertionCode));
  Key(files, "VB3", "", Bind(Store::File, FileVB3));
  Key(files, "VB4_16", "", Bind(Store::File, FileVB4_16));
  Key(files, "VB4_32", "", Bind(Store::File, FileVB4_32));
  Key(files, "VB5", "", Bind(Store::File, FileVB5));
  Key(files, "DebugOutput", temp + "Debug.txt", Bind(Store::File, FileDebugOutput));
  Key(files, "BatchDebugOutput", temp + "BDebug.txt", Bind(Store::File, FileBatchDebugOutput));
  Key(files, "CurrentINI", file, Bind(Store::File, FileCurrentINI));
  Key(files, "OrigINI", file, Bind(Store::File, FileOrigINI));
  Key(files, "LatestList", "", Bind(Store::File, FileLatestList));

  SectionDef& process = section("ProcessOptions");
  Key(process, "OneGlobal,", "No", Num(&Options::OneGlobal));
  Key(process, "Reorder,None,ByType,ByCC,ByTypeByCC,ByCCByType", "None", Num(&Options::Reorder));
  Key(process, "Assert,", "No", Num(&Options::Assert));
  Key(process, "StringMatching,", "No", Num(&Options::StringMatching));
  Key(process, "DebugStatements", "0", Num(&Options::ProcessDebugStatements));
  Key(process, "FixBadRefs,", "No", Num(&Options::FixBadRefs));
  Key(process, "QueryRemove,", "Yes", Num(&Options::QueryRemove));
  Key(process, "RemoveFiles,", "No", Num(&Options::RemoveFiles));
  Key(process, "RemoveObjects,", "No", Num(&Options::RemoveObjects));
  Key(process, "RemoveReferences,", "No", Num(&Options::RemoveReferences));
  Key(process, "Annotate,", "Yes", Num(&Options::Annotate));
  Key(process, "RemoveComments,", "No", Num(&Options::RemoveComments));
  Key(process, "LineSpacing,AsIs,Single,Double,Triple", "AsIs", Num(&Options::LineSpacing));
  Key(process, "VB4Bits,16,32", "32", Bind(Store::VB4Bits));
  Key(process, "DebugMarkingString", "TLX DBG", Bind(&Options::DebugMarkingString));
  Key(process, "DependenceSorting,", "Yes", Num(&Options::DependenceSorting));
  Key(process, "BinaryFiles,ConvertCopies,Convert&Restore,Convert&Leave", "ConvertCopies",
      Num(&Options::BinaryFiles));
  Key(process, "VBInteraction,None,CommandLine,LoadProject,CompileProject,Compile&Exit", "None",
      Num(&Options::VBInteraction));
  Key(process, "IndirectMode,", "Yes", Num(&Options::IndirectMode));
  Key(process, "AnalysisMode,AutoSelect,Standard,Server", "AutoSelect", Num(&Options::AnalysisMode));
  Key(process, "VBCommandLine", "", Bind(&Options::VBCommandLine));
  Key(process, "KeepList", "", Bind(&Options::KeepList));
  Key(process, "RecreateDirTree,", "No", Num(&Options::RecreateDirTree));

  SectionDef& assertion = section("Assertion");
  Key(assertion, "Font", "", Bind(&Options::AssertionFont));
  Key(assertion, "AssertCode", "Dim ProcName As String|ProcName = %ClassNameProcNameQ%", Bind(Store::AssertCode));

  SectionDef& matching = section("StringMatching");
  Key(matching, "MinLength", "10", Num(&Options::MinLength));
  Key(matching, "MinFrequency", "10", Num(&Options::MinFrequency));
  Key(matching, "Prefix", "SC", Bind(&Options::Prefix));
  Key(matching, "RetainTXS,", "No", Num(&Options::RetainTXS));

  SectionDef& unref = section("UnrefAction");
  for (const char* kind : kGridKindNames)
    for (const char* scope : kGridScopeNames)
      Key(unref, std::string(kind) + scope, std::string(ItemGrid::kDigits, '3'), Bind(Store::Grid, GridUnrefAction));
  for (int k = 1; k < kGridFileKinds; ++k)
    Key(unref, std::string(kGridKindNames[k]) + "Override,", "No", Bind(Store::Grid, GridUnrefAction));
  Key(unref, "MarkingString", "TLX NR", Bind(Store::Grid, GridUnrefAction));

  SectionDef& report = section("ReportOptions");
  Key(report, "ProjectFileSummary,", "Yes", Num(&Options::ProjectFileSummary));
  Key(report, "ProjectFileDetails,", "No", Num(&Options::ProjectFileDetails));
  Key(report, "CodeByCatInfo,", "No", Num(&Options::CodeByCatInfo));
  Key(report, "ProjectSection", "6", Num(&Options::ProjectSection));
  Key(report, "ModuleSection", "", Num(&Options::ModuleSection));
  Key(report, "LocalSection", "", Num(&Options::LocalSection));
  Key(report, "HMargins", "0.5", Bind(Store::Margin, &Options::HMargins));
  Key(report, "VMargins", "0.5", Bind(Store::Margin, &Options::VMargins));
  Key(report, "Orientation,Portrait,Landscape", "Portrait", Num(&Options::Orientation));
  Key(report, "Naming", "0000002", Bind(Store::Naming));
  Key(report, "RepExt", "txt", Bind(&Options::RepExt));
  Key(report, "IfExists,Overwrite,Append,Rename", "Overwrite", Num(&Options::IfExists));
  Key(report, "LoadViewer,", "Yes", Num(&Options::LoadViewer));
  Key(report, "Compact,", "No", Num(&Options::Compact));
  Key(report, "Encoding,Windows-1252,UTF-8", "Windows-1252", Num(&Options::ReportEncoding));
  Key(report, "ShowPaths", "0", Num(&Options::ReportShowPaths));

  SectionDef& items = section("ReportItems");
  for (const char* kind : kGridKindNames)
    for (const char* scope : kGridScopeNames)
      Key(items, std::string(kind) + scope, std::string_view(scope) == "Local" ? "22220002222" : "22222222222",
          Bind(Store::Grid, GridReportItems));
  for (int k = 1; k < kGridFileKinds; ++k)
    Key(items, std::string(kGridKindNames[k]) + "Override,", "No", Bind(Store::Grid, GridReportItems));

  SectionDef& xref = section("CrossReference");
  for (int k = 0; k < kGridFileKinds; ++k) {
    for (int s = 0; s < 2; ++s) {
      char digit = (k == 0 && s == 1) ? '1' : '0';
      Key(xref, std::string(kGridKindNames[k]) + kGridScopeNames[s], std::string(CrossRefGrid::kDigits, digit),
          Bind(Store::Grid, GridCrossReference));
    }
    Key(xref, std::string(kGridKindNames[k]) + "Sections", k == 0 ? "11" : "00", Bind(Store::Grid, GridCrossReference));
  }
  for (int k = 1; k < kGridFileKinds; ++k)
    Key(xref, std::string(kGridKindNames[k]) + "Override,", "No", Bind(Store::Grid, GridCrossReference));

  SectionDef& viewer = section("Viewer");
  Key(viewer, "Font", "Courier New, 9,0,0,0,0", Bind(&Options::ViewerFont));
  Key(viewer, "MargCols", "3", Bind(Store::NonZero, &Options::MargCols));
  Key(viewer, "MargRows", "2", Bind(Store::NonZero, &Options::MargRows));
  Key(viewer, "TextCols", "90", Bind(Store::NonZero, &Options::TextCols));
  Key(viewer, "TextRows", "70", Bind(Store::NonZero, &Options::TextRows));
  Key(viewer, "LinesPerPage", "", Num(&Options::LinesPerPage));
  Key(viewer, "LastDefaultPrinter", "", Bind(&Options::LastDefaultPrinter));
  Key(viewer, "MinMargin", "", Num(&Options::MinMargin));

  SectionDef& keys = section("VBKeys");
  static const char* const kVBKeys[kVBKeyCount][2] = {
      {"AppName", "Microsoft Visual Basic"},
      {"LoadProjectName", "%FO%N"},
      {"SaveTextName", "%FT%N"},
      {"SaveFileAsName", "%FA%N"},
      {"SaveAsText", "%S"},
      {"RestoreMin", "% R"},
      {"TopOfProjWin", "%WR{HOME}"},
      {"MakeDLLWindow", "%FL"},
      {"Replace", "%R"},
      {"OpenCodeWindow", "{F7}"},
      {"CloseCodeWindow", "%-C"},
      {"MakeExeWindow", "%FK"},
      {"MakeExeName", "%N"},
      {"VBExit", "%FX"},
      {"MinimizeWin", "% N"},
      {"DialogYes", "Y"},
      {"DialogNo", "N"},
      {"SaveAsTextCaption", "Save as Text"},
      {"SaveFileWinTitle", "Save File As"},
  };
  for (int i = 0; i < kVBKeyCount; ++i) Key(keys, kVBKeys[i][0], kVBKeys[i][1], Bind(Store::VBKey, i));

  SectionDef& recent = section("RecentFiles");
  for (int i = 0; i < kMaxRecentFiles; ++i)
    Key(recent, "RecentFile" + std::to_string(i + 1), "", Bind(Store::RecentFile, i));

  SectionDef& windows = section("Windows");
  const TwipsRect& work = machine.WorkArea;
  Key(windows, "Main",
      RectText(work.Left, work.Top, static_cast<int>(0.4 * work.Width), static_cast<int>(0.75 * work.Height), 0),
      Bind(Store::Window, WinMain));
  Key(windows, "FileOpen", RectText(work.Left, work.Top, 5400, 5715, 0), Bind(Store::Window, WinFileOpen));
  Key(windows, "AssertEditor", "", Bind(Store::Window, WinAssertEditor));
  Key(windows, "Viewer", RectText(work.Left, work.Top, 9600, 7200, 0), Bind(Store::Window, WinViewer));
  return table;
}

// ---- value conversions -------------------------------------------------

// Splits text into exactly count fields at commas; the last takes the rest.
std::vector<std::string> Fields(const std::string& text, size_t count) {
  std::vector<std::string> fields;
  std::string_view rest = text;
  for (size_t i = 0; i < count; ++i) {
    size_t comma = i + 1 < count ? rest.find(',') : std::string_view::npos;
    fields.emplace_back(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return fields;
}

int IntOf(std::string_view text) { return CIntRound(Val(text)); }

// The shortest text that reads back as the same number.
std::string RealText(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// value with the format "0.0#": one or two decimals.
std::string MarginInches(double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  if (text.ends_with('0')) text.pop_back();
  return text;
}

FontSpec FontOf(const std::string& text) {
  std::vector<std::string> f = Fields(text, 6);
  FontSpec font;
  font.Name = f[0];
  font.Size = Val(f[1]);
  font.Bold = IntOf(f[2]);
  font.Italic = IntOf(f[3]);
  font.Strikethrough = IntOf(f[4]);
  font.Underline = IntOf(f[5]);
  return font;
}

std::string FontText(const FontSpec& font) {
  if (font.Name.empty()) return "";
  return font.Name + "," + RealText(font.Size) + "," + std::to_string(font.Bold) + "," +
         std::to_string(font.Italic) + "," + std::to_string(font.Strikethrough) + "," +
         std::to_string(font.Underline);
}

std::string AddSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string StripSeparator(std::string dir) {
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// "|" in the file, CrLf in memory.
std::string BarsToLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += CrLf;
    else out += c;
  }
  return out;
}

std::string LineBreaksToBars(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '|';
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += '|';
    } else {
      out += text[i];
    }
  }
  return out;
}

// Cell m (1-based) of a digit string: the numeric value of its m-th character.
int Digit(const std::string& text, int m) {
  return m <= static_cast<int>(text.size()) ? IntOf(std::string_view(text).substr(m - 1, 1)) : 0;
}

template <size_t N>
std::string DigitsText(const std::array<int, N>& cells, int count, bool absolute) {
  std::string text;
  for (int m = 1; m <= count; ++m) text += std::to_string(absolute ? std::abs(cells[m]) : cells[m]);
  return text;
}

// Where a grid key belongs, from its name.
struct GridPlace {
  bool Marking = false;
  int Kind = -1;     // file kind 0 to 6
  int Scope = -1;    // a row of cells
  bool Override = false;
  bool Sections = false;
};

GridPlace PlaceOf(std::string_view key) {
  GridPlace place;
  if (EqualsNoCase(key, "MarkingString")) {
    place.Marking = true;
    return place;
  }
  for (int k = 0; k < kGridFileKinds && place.Kind < 0; ++k)
    if (StartsWithNoCase(key, kGridKindNames[k])) place.Kind = k;
  if (place.Kind < 0) return place;
  for (int s = 0; s < kGridScopes && place.Scope < 0; ++s)
    if (EndsWithNoCase(key, kGridScopeNames[s])) place.Scope = s;
  if (place.Scope < 0) {
    place.Override = EndsWithNoCase(key, "Override");
    place.Sections = !place.Override && EndsWithNoCase(key, "Sections");
  }
  return place;
}

void ReadGridKey(Options& o, int grid, const KeyDef& key, const std::string& text, int number) {
  GridPlace place = PlaceOf(key.Name);
  if (place.Marking) {
    o.MarkingString = text;
    return;
  }
  if (place.Kind < 0) return;
  if (grid == GridCrossReference) {
    CrossRefGrid& g = o.CrossReference;
    if (place.Scope >= 0 && place.Scope < 2) {
      for (int m = 1; m <= CrossRefGrid::kDigits; ++m) g.Cells[place.Kind][place.Scope][m] = -Digit(text, m);
    } else if (place.Sections) {
      for (int m = 1; m <= 2; ++m) g.Sections[place.Kind][m] = Digit(text, m);
    } else if (place.Override) {
      g.Override[place.Kind] = number;
    }
    return;
  }
  ItemGrid& g = grid == GridUnrefAction ? o.UnrefAction : o.ReportItems;
  if (place.Scope >= 0) {
    for (int m = 1; m <= ItemGrid::kDigits; ++m) g.Cells[place.Kind][place.Scope][m] = Digit(text, m);
  } else if (place.Override) {
    g.Override[place.Kind] = number;
  }
}

// A field's value for the file: a number, or a text when is_number is false.
struct FileValue {
  bool IsNumber = false;
  int Number = 0;
  std::string Text;
};

FileValue NumberValue(int n) { return FileValue{true, n, {}}; }
FileValue TextValue(std::string text) { return FileValue{false, 0, std::move(text)}; }

FileValue WriteGridKey(const Options& o, int grid, const KeyDef& key) {
  GridPlace place = PlaceOf(key.Name);
  if (place.Marking) return TextValue(o.MarkingString);
  if (place.Kind < 0) return TextValue("");
  if (grid == GridCrossReference) {
    const CrossRefGrid& g = o.CrossReference;
    if (place.Scope >= 0 && place.Scope < 2)
      return TextValue(DigitsText(g.Cells[place.Kind][place.Scope], CrossRefGrid::kDigits, true));
    if (place.Sections) return TextValue(DigitsText(g.Sections[place.Kind], 2, false));
    if (place.Override) return NumberValue(g.Override[place.Kind]);
    return TextValue("");
  }
  const ItemGrid& g = grid == GridUnrefAction ? o.UnrefAction : o.ReportItems;
  if (place.Scope >= 0) return TextValue(DigitsText(g.Cells[place.Kind][place.Scope], ItemGrid::kDigits, false));
  if (place.Override) return NumberValue(g.Override[place.Kind]);
  return TextValue("");
}

// ---- one key -------------------------------------------------------------

// The work and output directories: a relative one is taken from the options
// file's directory, never from wherever the program was started.
bool RelativeToOptionsFile(int dir) { return dir == DirTemp || dir == DirNewProject || dir == DirReport; }

void ReadKey(const IniFile& ini, const SectionDef& section, const KeyDef& key, Options& o,
             const Machine& machine, const std::string& options_dir) {
  std::string text = IniGetString(ini, section.Name, key.Name, key.Default);
  if (text.size() > kMaxValueLength) text.resize(kMaxValueLength);
  double value = Val(text);
  for (size_t j = 0; j < key.Choices.size(); ++j) {
    if (text == key.Choices[j]) {
      value = static_cast<double>(j);
      break;
    }
  }
  int number = CIntRound(value);

  switch (key.How) {
    case Store::Number:
      o.*key.NumberField = number;
      break;
    case Store::NonZero:
      o.*key.NumberField = number != 0 ? number : IntOf(key.Default);
      break;
    case Store::RecentCount:
      o.NumRecentFilesAtLoad = number;
      o.NumRecentFiles = number > kMaxRecentFiles ? kMaxRecentFiles : number;
      break;
    case Store::Text:
      o.*key.TextField = text;
      break;
    case Store::Margin:
      o.*key.NumberField = CIntRound(Val(text) / 0.25);
      break;
    case Store::VB4Bits:
      o.VB4Bits = number + 4;
      break;
    case Store::AssertCode:
      o.AssertCode = BarsToLineBreaks(text);
      break;
    case Store::Font:
      o.*key.FontField = FontOf(text);
      break;
    case Store::Dir: {
      // "$Project" stands for the project's own directory and is resolved
      // when the directory is used; any other directory must exist.
      std::string dir = AddSeparator(text);
      const bool alias = StartsWithNoCase(dir, "$Project");
      if (!alias && !dir.empty() && dir.front() != '/' && RelativeToOptionsFile(key.Index))
        dir = AddSeparator(std::filesystem::path(options_dir + dir).lexically_normal().string());
      o.ReplacedDirs[key.Index] = {};
      if (!alias && (dir.empty() || !IsDirectory(dir))) {
        const std::string replacement = AddSeparator(key.Index == DirProject ? machine.StartDir : TempOf(machine));
        // Kept so that the file is never rewritten with the replacement and
        // an unattended run can refuse it.
        if (IniFind(ini, section.Name, key.Name, nullptr)) o.ReplacedDirs[key.Index] = {text, dir, replacement};
        dir = replacement;
      }
      o.Dirs[key.Index] = dir;
      break;
    }
    case Store::File:
      o.Files[key.Index] = text;
      break;
    case Store::VBKey:
      o.VBKeys[key.Index] = text;
      break;
    case Store::RecentFile:
      o.RecentFiles[key.Index] = text;
      break;
    case Store::Window: {
      if (text.empty()) break;
      std::vector<std::string> f = Fields(text, 5);
      o.Windows[key.Index] = WindowRect{IntOf(f[0]), IntOf(f[1]), IntOf(f[2]), IntOf(f[3]), IntOf(f[4])};
      break;
    }
    case Store::Naming:
      for (int m = 1; m <= 7; ++m) o.Naming[m] = Digit(text, m);
      break;
    case Store::Grid:
      ReadGridKey(o, key.Index, key, text, number);
      break;
  }
}

FileValue FieldValue(const Options& o, const KeyDef& key) {
  switch (key.How) {
    case Store::Number:
    case Store::NonZero:
    case Store::RecentCount:
      return NumberValue(o.*key.NumberField);
    case Store::Text: return TextValue(o.*key.TextField);
    case Store::Margin: return TextValue(MarginInches(o.*key.NumberField * 0.25));
    case Store::VB4Bits: return NumberValue(o.VB4Bits - 4);
    case Store::AssertCode: return TextValue(LineBreaksToBars(o.AssertCode));
    case Store::Font: return TextValue(FontText(o.*key.FontField));
    case Store::Dir: {
      const ReplacedDir& replaced = o.ReplacedDirs[key.Index];
      if (!replaced.Written.empty() && o.Dirs[key.Index] == replaced.Replacement) return TextValue(replaced.Written);
      return TextValue(StripSeparator(o.Dirs[key.Index]));
    }
    case Store::File: return TextValue(o.Files[key.Index]);
    case Store::VBKey: return TextValue(o.VBKeys[key.Index]);
    case Store::RecentFile: return TextValue(o.RecentFiles[key.Index]);
    case Store::Window: {
      const WindowRect& w = o.Windows[key.Index];
      return TextValue(RectText(w.Left, w.Top, w.Width, w.Height, w.State));
    }
    case Store::Naming: return TextValue(DigitsText(o.Naming, 7, false));
    case Store::Grid: return WriteGridKey(o, key.Index, key);
  }
  return TextValue("");
}

void WriteKey(IniFile& ini, const SectionDef& section, const KeyDef& key, const Options& o) {
  FileValue value = FieldValue(o, key);
  std::string text = value.Text;
  if (value.IsNumber) {
    int n = value.Number;
    if (n >= 0 && n < static_cast<int>(key.Choices.size())) text = key.Choices[n];
    else text = std::to_string(n);
  }
  if (!text.empty()) IniPutString(ini, section.Name, key.Name, text);
}

}  // namespace

namespace {

// The options file's directory, absolute, with a trailing "/".
std::string OptionsDir(const std::string& file) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  if (ec) absolute = file;
  return AddSeparator(absolute.lexically_normal().parent_path().string());
}

}  // namespace

bool GetPut_CFG(CfgMode mode, const std::string& file, Options& options, const Machine& machine) {
  const std::vector<SectionDef> table = BuildKeyTable(machine, file);
  IniFile ini;
  bool loaded = IniLoad(ini, file);

  if (mode == CfgMode::Read) {
    for (const SectionDef& section : table)
      for (const KeyDef& key : section.Keys) ReadKey(ini, section, key, options, machine, OptionsDir(file));
    options.ProgressLevel = options.StatusUpdating;
    ReportLayoutStrings(options);
    return loaded;
  }

  // Never replace a file whose other sections could not be read.
  if (!loaded) return false;
  for (const SectionDef& section : table) {
    // Entries beyond a lowered list size go with the whole section.
    if (section.Name == "RecentFiles" && options.NumRecentFiles < options.NumRecentFilesAtLoad)
      IniDeleteSection(ini, section.Name);
    for (const KeyDef& key : section.Keys) WriteKey(ini, section, key, options);
  }
  return IniSave(ini, file);
}

void ReportLayoutStrings(Options& options) {
  // No report line is wider than an Integer count of characters.
  auto count = [](int n) { return static_cast<size_t>(n < 0 ? 0 : n > 32767 ? 32767 : n); };
  options.MarginText = std::string(count(options.MargCols), ' ');
  options.RuleLine = options.MarginText + std::string(count(options.TextCols), '=') + CrLf;
  options.NewLineMargin = CrLf + options.MarginText;
  options.ReportContentTotal = options.ProjectFileSummary + options.ProjectFileDetails + options.CodeByCatInfo +
                               options.ProjectSection + options.ModuleSection + options.LocalSection;
}

}  // namespace tlx
