// The table of request kinds and the one procedure that asks for a file or a
// directory. See file_chooser.h.
#include "app/file_chooser.h"

#include "app/app_state.h"
#include "app/file_utils.h"

namespace tlx {

namespace {

// Filters are handed to the host as they stand: description and pattern alternate, separated by
// '|', and a row's filter_index goes with them.
constexpr const char* kProjectFilter = "VB Projects (*.mak; *.vbp)|*.mak; *.vbp";
constexpr const char* kTextFilters = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt";
constexpr const char* kIniFilter = "INI Files (*.ini)|*.ini";
constexpr const char* kExeFilter = "EXE Files (*.exe)|*.exe";

// Where a request starts when it names a kind of starting directory.
enum class Start { Unchanged, Dir, FileDir, ProgramDir, CurrentIni };

// One row per request kind; FileRequestFor copies most fields straight into the FileRequest.
struct KindRow {
  int kind;
  const char* title;
  Start start;
  int index;             // Options::Dirs or Options::Files index for Dir and FileDir
  const char* proposed;  // nullptr: none, "" : the file-name part of the Files entry
  const char* filter;
  int filter_index;
  int help;
  bool new_file;         // the file may be new; the read-only box is hidden
  bool save;             // a save request
};

// Kinds are not contiguous (17 to 19 have no row), so RowOf matches the kind field instead of
// indexing by position.
const KindRow kKinds[] = {
    {0, "Open a Visual Basic \xC2\xAE Project File", Start::Dir, DirProject, "*.mak;*.vbp", kProjectFilter, 1, 3000, false, false},
    {1, "Open a TLX Report File", Start::Dir, DirReport, "*.txt", kTextFilters, 1, 1500, false, false},
    {2, "Specify New Project Directory & File", Start::Dir, DirNewProject, nullptr, kProjectFilter, 0, 2100, true, false},
    {3, "Specify New Report Directory & File", Start::Dir, DirReport, nullptr, kTextFilter, 0, 2200, true, false},
    {4, "Specify New Executable Directory & File", Start::Dir, DirNewEXE, nullptr, kExeFilter, 0, 2100, true, false},
    {5, "Select List File for Batch Processing", Start::FileDir, FileLatestList, "*.lst",
     "List Files (*.lst)|*.lst|All Files (*.*)|*.*", 1, 100, false, false},
    {6, "Select Project Dir for Batch Processing", Start::Dir, DirProject, "*.mak;*.vbp", "", 1, 100, false, false},
    {7, "Select Temp Directory (and any file)", Start::Dir, DirTemp, nullptr, "", 1, 800, false, false},
    {8, "Please locate your VBVBA.ODF File", Start::ProgramDir, 0, "*.odf", "Object DB Files (*.odf)|*.odf", 1, 2900, false, false},
    {9, "Load TLX Options File", Start::CurrentIni, 0, "*.ini", kIniFilter, 1, 2700, false, false},
    {10, "Save TLX Options As", Start::CurrentIni, 0, "", kIniFilter, 1, 2700, true, true},
    {11, "Open an Assert Code File", Start::Unchanged, 0, "*.txt", kTextFilters, 1, 200, false, false},
    {12, "Save Assert Code As", Start::Unchanged, 0, nullptr, kTextFilters, 1, 200, true, true},
    {13, "Debug Output File", Start::FileDir, FileDebugOutput, "", kTextFilter, 0, 2010, true, true},
    {14, "Batch Mode Debug Output File", Start::FileDir, FileBatchDebugOutput, "", kTextFilter, 0, 2010, true, true},
    {15, "Save Project Info List As", Start::Unchanged, 0, "*.txt", kTextFilters, 1, 910, true, true},
    {16, "Please locate the reserved words list file", Start::ProgramDir, 0, "ResWords.lst", "List Files (*.lst)|*.lst", 1, 500, false, false},
    {20, "Specify VB3 Executable File", Start::FileDir, FileVB3, "vb.exe", kExeFilter, 1, 1611, false, false},
    {21, "Specify VB4 16 Bit Executable File", Start::FileDir, FileVB4_16, "vb.exe", kExeFilter, 1, 1611, false, false},
    {22, "Specify VB4 32 Bit Executable File", Start::FileDir, FileVB4_32, "vb32.exe", kExeFilter, 1, 1611, false, false},
    {23, "Specify VB5 Executable File", Start::FileDir, FileVB5, "vb5.exe", kExeFilter, 1, 1611, false, false},
};

// Linear search over the table; nullptr for a kind with no row.
const KindRow* RowOf(int kind) {
  for (const KindRow& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace

FileRequest FileRequestFor(const App& app, int kind, int left, int top) {
  FileRequest request;
  const KindRow* row = RowOf(kind);
  // Unknown kind: the default request is returned untouched, Kind still -1, which
  // GetDirOrFileProposing checks before asking.
  if (row == nullptr) return request;
  const Options& o = app.options;
  request.Kind = kind;
  request.Title = row->title;
  request.Filter = row->filter;
  request.FilterIndex = row->filter_index;
  request.HelpTopic = row->help;
  request.Save = row->save;
  // A file that may be new need not exist, so MustExist is the inverse of new_file.
  request.MustExist = !row->new_file;
  // Only kinds 6 and 7 choose directories; 7 also hides the file list and 6 sets KeepLoaded.
  request.Directory = kind == 6 || kind == 7;
  request.HideFileList = kind == 7;
  request.KeepLoaded = kind == 6;
  // Directory choices always take the program's own window whatever UseCommonDialogs says; file
  // choices take it only when UseCommonDialogs is 0.
  request.OwnWindow = request.Directory || o.UseCommonDialogs == 0;
  request.Left = left;
  request.Top = top;

  std::string file;  // the Files entry a FileDir row starts from
  switch (row->start) {
    case Start::Unchanged:
      break;
    case Start::Dir:
      // A Dirs entry may start with $Project: project "/src/proj/" and "$Project/reports/" give
      // "/src/proj/reports" once the trailing "/" is stripped.
      request.StartDir = StripBackslash(ResolveProjectDir(o.Dirs[DirProject], o.Dirs[row->index]));
      break;
    case Start::FileDir:
      // Kept in file for the proposed name below; e.g. "/win/vb/vb32.exe" starts in "/win/vb",
      // while a bare "vb.exe" leaves StartDir empty.
      file = o.Files[row->index];
      // The executables of VB count only when they name a directory; the
      // latest list falls back to the project directory.
      if (file.find('/') != std::string::npos)
        request.StartDir = StripBackslash(ParentPath(file, 0));
      else if (kind == 5)
        request.StartDir = StripBackslash(ResolveProjectDir(o.Dirs[DirProject], o.Dirs[DirProject]));
      break;
    case Start::ProgramDir:
      request.StartDir = StripBackslash(app.machine.ProgramDir);
      break;
    case Start::CurrentIni:
      file = o.Files[FileCurrentINI];
      // ParentPath with 0 keeps the trailing '/', which StripBackslash removes: "/home/u/tlx.ini"
      // gives "/home/u"; an entry without '/' gives "".
      request.StartDir = StripBackslash(ParentPath(file, 0));
      break;
  }
  // "" takes the name part of the Files entry read above, set only for FileDir and CurrentIni
  // rows: kind 10 with "/home/u/tlx.ini" proposes "tlx.ini".
  if (row->proposed != nullptr)
    request.FileName = *row->proposed != '\0' ? row->proposed : FileNamePart(file);
  return request;
}

std::string GetDirOrFile(App& app, Host& host, int kind, int left, int top) {
  // An empty proposal, so the kind's own proposed name stands.
  return GetDirOrFileProposing(app, host, kind, "", left, top);
}

std::string GetDirOrFileProposing(App& app, Host& host, int kind, const std::string& proposed, int left, int top) {
  FileRequest request = FileRequestFor(app, kind, left, top);
  // Unknown kind: the host is never asked.
  if (request.Kind < 0) return "";
  if (!proposed.empty()) request.FileName = proposed;
  std::string chosen = host.ChooseFile(request);
  // AddBackslash adds "/" only when the answer lacks one; a cancelled answer stays "".
  if (request.Directory && !chosen.empty()) chosen = AddBackslash(chosen);
  host.Pause(10);
  return chosen;
}

}  // namespace tlx
