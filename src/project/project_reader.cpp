// The project file reader. See project_reader.h.
#include "project/project_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/word_lists.h"
#include "platform/regular_file.h"
#include "platform/win_path.h"
#include "platform/wine_prefix.h"
#include "project/library_registry.h"
#include "text/collate.h"
#include "text/numeric.h"
#include "text/text_helpers.h"
#include "text/vb_date.h"

namespace tlx {

namespace {

// ProjectKeys 1 to 62, by number; 63 (OtherSpecs) has no key of its own.
constexpr const char* kProjectKeys[] = {
    "",                  "Form",                   "UserControl",           "PropertyPage",
    "UserDocument",      "Module",                 "Class",                 "VBX",
    "Object",            "Reference",              "AutoIncrementVer",      "Command",
    "CompatibleEXE",     "CondComp",               "Description",           "DontShowDAOWarning",
    "ExeName",           "HelpContextID",          "HelpFile",              "IconForm",
    "MajorVer",          "MinorVer",               "Name",                  "Path",
    "ProjWinShow",       "ProjWinSize",            "ResFile",               "RevisionVer",
    "ServerSupportFiles", "StartMode",             "Title",                 "VersionComments",
    "VersionCompanyName", "VersionCompatible",     "VersionFileDescription", "VersionLegalCopyright",
    "VersionProductName", "VersionLegalTrademarks", "Type",                 "Startup",
    "RelatedDoc",        "CompatibleMode",         "CompilationType",       "OptimizationType",
    "FavorPentiumPro(tm)", "CodeViewDebugInfo",    "NoAliasing",            "BoundsCheck",
    "OverflowCheck",     "FlPointCheck",           "FDIVCheck",             "UnroundedFP",
    "Unattended",        "ThreadPerObject",        "MaxNumberOfThreads",    "FullOptimization",
    "DebugInfo",         "CompileSwitches",        "LinkerSwitches",        "MultiThreaded",
    "NoControlUpgrade",  "DllRestrictions",        "DllBaseAddress",
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Lines of a file: CR LF, LF and CR all end a line, a Ctrl-Z byte ends the
// file, and a last line without a line end is a line. A reader that stops
// at a NUL byte ends the line there (SawNul then tells): a binary file is
// not read to its end as one huge line.
class LineReader {
 public:
  explicit LineReader(std::FILE* file, bool stop_at_nul = false) : file_(file), stop_at_nul_(stop_at_nul) {}

  bool Next(std::string* line) {
    line->clear();
    bool any = false;
    for (;;) {
      if (pos_ == len_ && !Fill()) return any;
      char c = buffer_[pos_++];
      if (after_cr_) {
        after_cr_ = false;
        if (c == '\n') continue;
      }
      if (c == '\x1a') {
        ended_ = true;
        pos_ = len_ = 0;
        return any;
      }
      if (c == '\n') return true;
      if (c == '\r') {
        after_cr_ = true;
        return true;
      }
      if (c == '\0') {
        saw_nul_ = true;
        if (stop_at_nul_) return true;
      }
      *line += c;
      any = true;
    }
  }

  bool SawNul() const { return saw_nul_; }

 private:
  bool Fill() {
    if (ended_) return false;
    len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = 0;
    if (len_ == 0) ended_ = true;
    return len_ > 0;
  }

  std::FILE* file_;
  bool stop_at_nul_;
  char buffer_[16384];
  size_t pos_ = 0, len_ = 0;
  bool after_cr_ = false, ended_ = false, saw_nul_ = false;
};

// The key table with every spelling a line may use, in lower case.
const std::unordered_map<std::string, ProjectKeyMatch, NoCaseHash, NoCaseEqual>& KeyTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string, ProjectKeyMatch, NoCaseHash, NoCaseEqual>;
    for (int key = 1; key <= kKeyLast; ++key) {
      std::string name = kProjectKeys[key];
      t->emplace(name, ProjectKeyMatch{key, 1});
      t->emplace(name + "16", ProjectKeyMatch{key, 1});
      t->emplace(name + "32", ProjectKeyMatch{key, 2});
    }
    return t;
  }();
  return *table;
}

// The keys of the VB3 era, which do not tell a later version.
// Keys that only Visual Basic 6 writes into a project file: the "Retained
// in memory" and debugging start-up settings, and the start component and
// browser choice of its web and DHTML projects.
bool IsVb6OnlyKey(const std::string& key) {
  static const char* const kKeys[] = {"Retained", "DebugStartupOption", "DebugStartupComponent", "UseExistingBrowser"};
  for (const char* k : kKeys)
    if (EqualsNoCase(Trim(key), k)) return true;
  return false;
}

bool IsVb3Key(int key) {
  switch (key) {
    case kKeyCommand:
    case kKeyExeName:
    case kKeyHelpFile:
    case kKeyIconForm:
    case kKeyPath:
    case kKeyProjWinShow:
    case kKeyProjWinSize:
    case kKeyTitle: return true;
    default: return false;
  }
}

bool IsCustomControlExt(std::string_view ext) {
  return EqualsNoCase(ext, "VBX") || EqualsNoCase(ext, "DLL") || EqualsNoCase(ext, "OCX");
}

// A one-dimensional Fenwick tree of counts over positions 0 to n - 1.
class CountTree {
 public:
  explicit CountTree(int n) : tree_(static_cast<size_t>(n) + 1, 0) {}

  void Add(int position, int delta) {
    for (size_t i = static_cast<size_t>(position) + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
  }
  // Count at positions below end.
  int CountBelow(int end) const {
    int sum = 0;
    for (size_t i = static_cast<size_t>(end); i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  // The position holding the k-th counted item (k from 1).
  int FindKth(int k) const {
    size_t position = 0;
    size_t step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (position + step < tree_.size() && tree_[position + step] < k) {
        position += step;
        k -= tree_[position];
      }
    }
    return static_cast<int>(position);
  }

 private:
  std::vector<int> tree_;
};

}  // namespace

std::vector<std::string> ReadProjectLines(std::FILE* file) {
  std::vector<std::string> lines(1);
  LineReader reader(file);
  std::string line;
  while (reader.Next(&line)) lines.push_back(line);
  return lines;
}

WinePrefix MachinePrefix(const App& app) {
  constexpr std::string_view kWindows = "/drive_c/windows";
  std::string_view dir = app.machine.WindowsDir;
  while (dir.size() > 1 && dir.back() == '/') dir.remove_suffix(1);
  if (!EndsWithNoCase(dir, kWindows)) return WinePrefix();
  return WinePrefix(std::string(dir.substr(0, dir.size() - kWindows.size())));
}

namespace {

// How the reader reports one failure.
enum class Failure { MissingProject, Vb1Project, NotAProject, MissingEntry, TooLarge };

class ProjectReader {
 public:
  ProjectReader(App& app, Host& host, Project& project, bool show_progress)
      : app_(app),
        host_(host),
        p_(project),
        show_(show_progress),
        resolver_(MachinePrefix(app)) {}

  bool Run();

 private:
  bool Step(const std::function<void()>& step);
  void WarnOfNonText(const FileSpec& spec, unsigned char* head, size_t head_size, std::FILE* file, bool text);
  void Progress(const std::string& text) {
    if (show_) host_.AddProjectListLine(text);
  }
  bool Fail(Failure failure, const std::string& path);

  void Reset();
  bool ReadLines(std::FILE* file);
  void ReadLine(const std::string& line, int number);
  void EnterCompileConstants(const std::string& value);
  void AddEntry(const std::string& value, int number);
  bool RetrieveDetails(int index);
  void Classify(ProjectFile& entry, int index);
  void SortEntries();
  void CountEntries();
  void SetExePaths();
  void SettleVersion();

  App& app_;
  Host& host_;
  Project& p_;
  bool show_;
  WinPathResolver resolver_;
  bool seen_key_line_ = false;
  bool in_section_ = false;
  bool version_read_ = false;
};

// Runs a step under the error trap; false when it ended the read: Abort at
// an unexpected error, or at a failure to open a file (which MyOpen took to
// the trap itself).
bool ProjectReader::Step(const std::function<void()>& step) {
  bool aborted_before = app_.AbortFlag;
  if (RunStep(app_, host_, "GetVBProject", step) == StepResult::Aborted) return false;
  return aborted_before || !app_.AbortFlag;
}

bool ProjectReader::Fail(Failure failure, const std::string& path) {
  const Options& o = app_.options;
  std::string text;
  switch (failure) {
    case Failure::MissingProject: text = path + " doesn't exist: Can't continue!"; break;
    case Failure::Vb1Project: text = path + " is a VB 1.0 Project."; break;
    case Failure::NotAProject: text = path + " is not a project file."; break;
    case Failure::MissingEntry: text = "Project file " + path + " doesn't exist!"; break;
    case Failure::TooLarge: text = path + " is larger than 2 GiB: Can't continue!"; break;
  }
  p_.CodeFileCount = 0;
  if (failure == Failure::MissingProject) {
    if (o.ErrorBeep) host_.Beep();
    if (o.NoStop) {
      WriteErrorLog(app_, text + CrLf + "Processing Aborted", true);
      host_.Notice(text);
    } else if (show_) {
      host_.AddProjectListLine(text);
      // An unattended run's failures are on standard error too.
      if (app_.Unattended) host_.Notice(text);
    } else {
      host_.MessageBox(text, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    }
    return false;
  }
  if (o.NoStop) {
    WriteErrorLog(app_, text + CrLf + "Processing Aborted", true);
    host_.Notice(text);
    return false;
  }
  if (o.ErrorLogging) WriteErrorLog(app_, text, true);
  if (o.ErrorBeep) host_.Beep();
  if (show_) {
    host_.AddProjectListLine(text);
    if (app_.Unattended) host_.Notice(text);
  } else {
    std::string box = text;
    if (failure == Failure::Vb1Project) box += CrLf + "You need Trimlex 1.1 to process it.";
    host_.MessageBox(box, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
  }
  return false;
}

bool ProjectReader::Run() {
  // The project file itself; a relative name is taken from the current directory.
  if (!p_.Spec.Path.empty() && p_.Spec.Path.front() != '/') {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(p_.Spec.Path, ec);
    if (!ec) p_.Spec.Path = absolute.lexically_normal().string();
  }
  SplitPath(p_.Spec);
  Progress(" Reading " + p_.Spec.FileName + "...");
  if (!FileExists(p_.Spec.Path)) return Fail(Failure::MissingProject, p_.Spec.Path);
  if (p_.Spec.Size > kMaxCodeFileSize) return Fail(Failure::TooLarge, p_.Spec.Path);

  FileHandle file = MyOpen(app_, host_, p_.Spec.Path, OpenMode::Input);
  if (!file) {
    p_.CodeFileCount = 0;
    return false;
  }
  int first = std::fgetc(file.get());
  if (first == 0xBE) return Fail(Failure::Vb1Project, p_.Spec.Path);
  std::rewind(file.get());

  bool read = false;
  if (!Step([&] { read = ReadLines(file.get()); }) || !read) {
    p_.CodeFileCount = 0;
    return false;
  }
  file.Close();

  Progress(" Retrieving File Details...");
  for (int i = 1; i <= p_.EntryCount; ++i) {
    bool found = true;
    if (!Step([&] { found = RetrieveDetails(i); })) {
      p_.CodeFileCount = 0;
      return false;
    }
    if (!found) return Fail(Failure::MissingEntry, p_.Entries[i].Spec.Path);
    if (p_.Entries[i].Kind <= KindModule && p_.Entries[i].Spec.Size > kMaxCodeFileSize)
      return Fail(Failure::TooLarge, p_.Entries[i].Spec.Path);
  }

  Progress(" Sorting...");
  if (!Step([&] { SortEntries(); }) || !Step([&] { CountEntries(); }) || !Step([&] { SetExePaths(); }) ||
      !Step([&] { SettleVersion(); })) {
    p_.CodeFileCount = 0;
    return false;
  }

  Progress(" Querying the Registry...");
  if (!Step([&] { QueryLibraryRegistry(app_, p_); })) {
    p_.CodeFileCount = 0;
    return false;
  }
  Progress(" Done");
  return true;
}

void ProjectReader::Reset() {
  FileSpec spec = std::move(p_.Spec);
  p_ = Project();
  p_.Spec = std::move(spec);
  p_.Version = -1;
  p_.Spec.Lines = CountFileLines(p_.Spec.Path);
  p_.MaxNameLength = p_.MaxPathLength = 8;
  p_.ProjectType = "Exe";
  p_.ProjectTypeIndex = 1;

  p_.CompileConstantTable = NameList();
  p_.CompileConstantTable.Records[0] = NameListEntry{0, "None", 0};
  p_.CompileConstantCount = 0;
  IsOnTable(app_, host_, p_.CompileConstantTable, p_.CompileConstantCount, "Win16");
  IsOnTable(app_, host_, p_.CompileConstantTable, p_.CompileConstantCount, "Win32");

  app_.CurrentProjectName = p_.Spec.BaseName;
  seen_key_line_ = in_section_ = version_read_ = false;
}

bool ProjectReader::ReadLines(std::FILE* file) {
  std::rewind(file);
  Reset();
  LineReader reader(file, true);
  std::string line;
  for (int number = 1; reader.Next(&line); ++number) {
    if (reader.SawNul()) return Fail(Failure::NotAProject, p_.Spec.Path);
    ReadLine(line, number);
  }
  p_.EntryCount = static_cast<std::int32_t>(p_.Entries.size()) - 1;
  p_.ObjectCount = static_cast<std::int32_t>(p_.ObjectLibraries.size()) - 1;
  p_.ReferenceCount = static_cast<std::int32_t>(p_.ReferenceLibraries.size()) - 1;
  return true;
}

void ProjectReader::ReadLine(const std::string& line, int number) {
  if (in_section_) return;
  std::string trimmed = Trim(line);
  if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
    in_section_ = true;
    return;
  }
  size_t equals = line.find('=');
  if (equals == std::string::npos) {
    if (!seen_key_line_ && !trimmed.empty()) AddEntry(trimmed, number);
    return;
  }
  seen_key_line_ = true;
  std::string key = line.substr(0, equals);
  std::string value = line.substr(equals + 1);
  ProjectKeyMatch match = FindProjectKey(key);
  if (match.Key == 0) {
    p_.Settings[1][SettingSlot(kKeyOtherSpecs)] += line + CrLf;
    if (IsVb6OnlyKey(key)) {
      p_.Vb6 = true;
      if (p_.Version == -1) p_.Version = 5;
    }
    return;
  }
  if (match.Key <= kLastFileKey) {
    AddEntry(value, number);
    return;
  }
  if (match.Key == kKeyObject || match.Key == kKeyReference) {
    auto& list = match.Key == kKeyObject ? p_.ObjectLibraries : p_.ReferenceLibraries;
    LibraryRef ref;
    ref.ProjectLine = number;
    ref.LineText = value;
    list.push_back(std::move(ref));
    ParseLibraryLine(app_, list.back());
    return;
  }
  p_.Settings[match.Set][SettingSlot(match.Key)] = value;
  p_.SettingLine[match.Set][SettingSlot(match.Key)] = number;
  switch (match.Key) {
    case kKeyCondComp: EnterCompileConstants(value); break;
    case kKeyStartup: p_.StartupObject = Unquote(value); break;
    case kKeyType: {
      if (p_.Version == -1) p_.Version = 5;
      p_.ProjectType = value;
      std::string word = Trim(Unquote(Trim(value)));
      word = word.substr(0, word.find_first_of(WhiteSpace));
      p_.ProjectTypeIndex = EqualsNoCase(word, "OleExe")    ? 2
                            : EqualsNoCase(word, "OleDll")  ? 3
                            : EqualsNoCase(word, "Control") ? 4
                                                            : 1;
      break;
    }
    default: break;
  }
}

// "A = 1 : B = 1": the names before each "=" of the ":"-separated parts.
void ProjectReader::EnterCompileConstants(const std::string& value) {
  std::string text = Unquote(value) + ":";
  size_t start = 0;
  for (;;) {
    size_t equals = text.find('=', start);
    if (equals == std::string::npos) return;
    std::string name = Trim(std::string_view(text).substr(start, equals - start));
    if (!name.empty()) IsOnTable(app_, host_, p_.CompileConstantTable, p_.CompileConstantCount, name);
    size_t colon = text.find(':', equals);
    if (colon == std::string::npos || colon + 1 >= text.size()) return;
    start = colon + 1;
  }
}

void ProjectReader::AddEntry(const std::string& value, int number) {
  ProjectFile entry;
  std::string path = value;
  size_t semicolon = value.find(';');
  if (semicolon != std::string::npos) {
    entry.ObjectName = Trim(std::string_view(value).substr(0, semicolon));
    path = value.substr(semicolon + 1);
  }
  // Windows ignores blanks around a file name; a Linux file system would not.
  path = Trim(path);
  entry.Spec.Path = path.empty() ? std::string() : resolver_.Resolve(path, p_.Spec.Dir);
  SplitPath(entry.Spec);
  entry.ProjectLine = number;
  p_.Entries.push_back(std::move(entry));
}

bool ProjectReader::RetrieveDetails(int index) {
  ProjectFile& entry = p_.Entries[index];
  FileSpec& spec = entry.Spec;
  p_.MaxNameLength = std::max<std::int32_t>(p_.MaxNameLength, static_cast<std::int32_t>(spec.BaseName.size()));
  p_.MaxPathLength = std::max<std::int32_t>(p_.MaxPathLength, static_cast<std::int32_t>(spec.Path.size()));

  if (spec.Modified <= 0 && IsCustomControlExt(spec.Ext) && !spec.FileName.empty()) {
    std::string found = spec.FileName;
    for (const std::string& dir : {app_.machine.WindowsDir, app_.machine.SystemDir, p_.Spec.Dir}) {
      if (dir.empty()) continue;
      std::string candidate = resolver_.Resolve(spec.FileName, dir);
      if (FileExists(candidate)) {
        found = candidate;
        break;
      }
    }
    spec.Path = found;
    SplitPath(spec);
  }

  if (spec.Modified > 0) {
    Classify(entry, index);
    return true;
  }
  if (!IsCustomControlExt(spec.Ext)) return false;
  entry.Kind = KindCustomControl;
  entry.IsText = entry.WasText = false;
  return true;
}

// A code file that reads as text but is none: VB files are ANSI text, so a
// UTF-16 byte-order mark or NUL bytes among the first 256 bytes mean the
// file's names will not be found. The person is warned; the run goes on.
void ProjectReader::WarnOfNonText(const FileSpec& spec, unsigned char* head, size_t head_size, std::FILE* file,
                                  bool text) {
  if (head_size >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF))) {
    host_.Notice("Warning: " + spec.Path + " is UTF-16 text, not the ANSI text of a VB file; its names cannot be read.");
    return;
  }
  if (!text) return;
  const size_t read_before = head_size;
  if (std::fseek(file, static_cast<long>(read_before), SEEK_SET) == 0)
    head_size += std::fread(head + head_size, 1, 256 - head_size, file);
  if (std::memchr(head, 0, head_size) != nullptr)
    host_.Notice("Warning: " + spec.Path + " holds binary bytes although it is read as text.");
}

void ProjectReader::Classify(ProjectFile& entry, int index) {
  FileSpec& spec = entry.Spec;
  unsigned char head[256];
  size_t head_size = 0;
  FileHandle file = MyOpen(app_, host_, spec.Path, OpenMode::Binary, OpenAccess::Read);
  if (file) head_size = std::fread(head, 1, 2, file.get());

  auto starts = [&](unsigned char a, unsigned char b) { return head_size >= 2 && head[0] == a && head[1] == b; };
  bool text = true;
  auto form = [&] {
    entry.Kind = KindForm;
    entry.HasDesigner = true;
    // VB3 forms are sometimes indented: "  VERSION 2.00".
    text = starts('V', 'E') || (head_size >= 1 && IsBlank(static_cast<char>(head[0])));
    if (!text || p_.Version != -1 || version_read_ || !file) return;
    version_read_ = true;
    head_size += std::fread(head + head_size, 1, sizeof head - head_size, file.get());
    std::string first = Trim(std::string_view(reinterpret_cast<const char*>(head), head_size));
    size_t blank = first.find_first_of(WhiteSpace);
    if (blank == std::string::npos) return;
    int version = CIntRound(Val(std::string_view(first).substr(blank + 1)));
    if (version <= 0) return;
    p_.Version = version;
    if (version == 2 && FindNoCase(first, "ClientHeight") != std::string::npos) p_.Version = 3;
  };
  auto designer = [&](int kind) {
    entry.Kind = kind;
    entry.HasDesigner = true;
    p_.Version = 5;
  };

  const std::string& ext = spec.Ext;
  if (EqualsNoCase(ext, "frm")) {
    form();
  } else if (EqualsNoCase(ext, "dob")) {
    designer(KindUserDocument);
  } else if (EqualsNoCase(ext, "pag")) {
    designer(KindPropertyPage);
  } else if (EqualsNoCase(ext, "ctl")) {
    designer(KindUserControl);
  } else if (EqualsNoCase(ext, "cls")) {
    entry.Kind = KindClass;
    if (p_.Version == -1) p_.Version = 4;
  } else if (EqualsNoCase(ext, "vbx") || starts('M', 'Z')) {
    entry.Kind = KindCustomControl;
    text = false;
  } else if (starts('V', 'E')) {
    form();
  } else {
    entry.Kind = KindModule;
    text = !(head_size >= 1 && head[0] == 0xFC);
  }
  if (file && entry.Kind <= KindModule) WarnOfNonText(spec, head, head_size, file.get(), text);
  file.Close();
  if (spec.Path == p_.Spec.Path) host_.Notice("Warning: " + p_.Spec.Path + " lists itself as one of its files.");

  entry.IsText = entry.WasText = text;
  if (p_.Version != -1 && p_.Version < 5 && index == 1 && entry.Kind == KindForm) {
    entry.IsStartup = true;
    p_.StartupIndex = 1;
  }
  if (text) {
    if (spec.Size <= kMaxCodeFileSize) spec.Lines = CountFileLines(spec.Path);
  } else if (entry.Kind <= KindModule) {
    ++p_.BinaryFileCount;
  }
}

void ProjectReader::SortEntries() {
  const int n = p_.EntryCount;
  // Ranks of the keys "kind digit and base name", equal keys sharing one.
  std::vector<int> by_key(n);
  for (int i = 0; i < n; ++i) by_key[i] = i + 1;
  auto less = [&](int a, int b) {
    const ProjectFile& x = p_.Entries[a];
    const ProjectFile& y = p_.Entries[b];
    if (x.Kind != y.Kind) return x.Kind < y.Kind;
    return CompareNoCase(x.Spec.BaseName, y.Spec.BaseName) < 0;
  };
  std::stable_sort(by_key.begin(), by_key.end(), less);
  std::vector<int> ranks(n);
  for (int k = 0; k < n; ++k)
    ranks[by_key[k] - 1] = k > 0 && !less(by_key[k - 1], by_key[k]) ? ranks[by_key[k - 1] - 1] : k;

  std::vector<int> order = ExchangeSortOrder(ranks);
  std::vector<ProjectFile> sorted(1);
  sorted.reserve(static_cast<size_t>(n) + 1);
  for (int from : order) sorted.push_back(std::move(p_.Entries[from + 1]));
  p_.Entries = std::move(sorted);

  // The start-up form keeps its mark; its index follows it.
  if (p_.StartupIndex != 0)
    for (int i = 1; i <= n; ++i)
      if (p_.Entries[i].IsStartup) p_.StartupIndex = i;
}

void ProjectReader::CountEntries() {
  p_.EntryKinds.assign(1, 0);
  p_.FormCount = p_.UserControlCount = p_.PropPageCount = p_.UserDocCount = 0;
  p_.ClassCount = p_.ModuleCount = p_.CustomControlCount = 0;
  p_.ItemCounts[23] = p_.ItemCounts[24] = 0;
  for (int i = 1; i <= p_.EntryCount; ++i) {
    ProjectFile& entry = p_.Entries[i];
    p_.EntryKinds.push_back(entry.Kind);
    switch (entry.Kind) {
      case KindForm: ++p_.FormCount; entry.Spec.CompanionExt = ".frx"; break;
      case KindUserControl: ++p_.UserControlCount; entry.Spec.CompanionExt = ".ctx"; break;
      case KindPropertyPage: ++p_.PropPageCount; entry.Spec.CompanionExt = ".pgx"; break;
      case KindUserDocument: ++p_.UserDocCount; entry.Spec.CompanionExt = ".dox"; break;
      case KindClass: ++p_.ClassCount; entry.Spec.CompanionExt.clear(); break;
      case KindModule: ++p_.ModuleCount; entry.Spec.CompanionExt.clear(); break;
      default: ++p_.CustomControlCount; entry.Spec.CompanionExt.clear(); break;
    }
    p_.ItemCounts[24] += entry.Spec.Lines;
    p_.ItemCounts[23] += entry.Spec.Size;
  }
  p_.DesignerCount = p_.FormCount + p_.UserControlCount + p_.PropPageCount + p_.UserDocCount;
  p_.CodeFileCount = p_.DesignerCount + p_.ClassCount + p_.ModuleCount;
}

void ProjectReader::SetExePaths() {
  static const char* const kExeExt[] = {"", "exe", "exe", "dll", "ocx"};
  for (int set = 1; set <= 2; ++set) {
    std::string dir = Unquote(p_.Settings[set][SettingSlot(kKeyPath)]);
    if (dir.empty()) {
      dir = p_.Spec.Dir;
      p_.SettingLine[set][SettingSlot(kKeyPath)] = -1;
    } else {
      dir = resolver_.Resolve(dir, p_.Spec.Dir);
    }
    std::string exe = Unquote(p_.Settings[set][SettingSlot(kKeyExeName)]);
    if (exe.empty()) {
      int type = std::clamp(p_.ProjectTypeIndex, 1, 4);
      exe = p_.Spec.BaseName + "." + kExeExt[type];
      p_.SettingLine[set][SettingSlot(kKeyExeName)] = -1;
    }
    p_.ExePath[set] = AddBackslash(dir) + exe;
  }
  if (p_.Version < 4) p_.ExePath[2].clear();
  if (p_.Version > 4) p_.ExePath[1].clear();
}

void ProjectReader::SettleVersion() {
  if (p_.Version != -1) return;
  for (int key = kKeyOtherSpecs; key >= kFirstSettingKey; --key) {
    if (p_.Settings[1][SettingSlot(key)].empty() || IsVb3Key(key)) continue;
    p_.Version = key >= kKeyType && key <= kKeyMultiThreaded ? 5 : 4;
    return;
  }
  p_.Version = 3;
}

}  // namespace

ProjectKeyMatch FindProjectKey(const std::string& key) {
  const auto& table = KeyTable();
  auto found = table.find(key);
  return found == table.end() ? ProjectKeyMatch{} : found->second;
}

std::string ProjectKeyName(int key) {
  if (key == kKeyOtherSpecs) return "OtherSpecs";
  if (key < 1 || key > kKeyLast) return "";
  return kProjectKeys[key];
}

void SplitPath(FileSpec& spec) {
  spec.Dir.clear();
  spec.BaseName.clear();
  spec.Ext.clear();
  spec.FileName.clear();
  spec.Modified = 0;
  spec.Size = 0;
  if (spec.Path.empty()) return;

  size_t slash = spec.Path.rfind('/');
  std::string file_name = slash == std::string::npos ? spec.Path : spec.Path.substr(slash + 1);
  if (slash != std::string::npos) spec.Dir = spec.Path.substr(0, slash == 0 ? 1 : slash);

  // A directory followed by ".." collapses: "/a/b/../c" is "/a/c". The first
  // ".." is taken each time; one with no named directory before it stops.
  bool collapsed = false;
  for (;;) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
      size_t end = spec.Dir.find('/', start);
      parts.push_back(spec.Dir.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    auto dots = std::find(parts.begin(), parts.end(), "..");
    if (dots == parts.end() || dots - parts.begin() < 2 || (dots - 1)->empty()) break;
    parts.erase(dots - 1, dots + 1);
    std::string dir;
    for (size_t i = 0; i < parts.size(); ++i) dir += (i ? "/" : "") + parts[i];
    spec.Dir = dir.empty() ? "/" : dir;
    collapsed = true;
  }
  if (collapsed) spec.Path = AddBackslash(spec.Dir) + file_name;

  spec.FileName = file_name;
  size_t dot = file_name.rfind('.');
  spec.BaseName = dot == std::string::npos ? file_name : file_name.substr(0, dot);
  if (dot != std::string::npos) spec.Ext = file_name.substr(dot + 1);

  struct stat st;
  if (FileExists(spec.Path) && ::stat(spec.Path.c_str(), &st) == 0) {
    spec.Modified = VbDate(st.st_mtime);
    spec.Size = st.st_size;
  }
}

std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks) {
  // Pass i of the exchange sort leaves at i the first of the smallest keys
  // of i..n; the items it meets on the way that are smaller than all before
  // them each move on to the place of the next such item.
  //
  // Take the items of one key V and those of smaller keys (x). The passes
  // act on these items exactly as the sort would act on them alone (items
  // of larger keys do not change how these move among themselves). Among
  // them V is the largest, so a pass moves a V only when a V comes first:
  // it goes to the place of the first x after the run of V's that leads,
  // and every pass takes one x away. The leading run therefore turns by one place for each x between
  // it and the next V, which then joins the run's end, until no x is left.
  //
  // So each key's order follows from the counts of smaller items between
  // its consecutive items (a Fenwick tree over positions, filled key by
  // key): a ring that grows at its cut and turns, whose insertion places
  // are resolved backwards over the free slots.
  const int n = static_cast<int>(ranks.size());
  std::vector<std::pair<int, int>> by_rank(n);
  for (int i = 0; i < n; ++i) by_rank[i] = {ranks[i], i};
  std::sort(by_rank.begin(), by_rank.end());

  std::vector<int> order;
  order.reserve(n);
  CountTree smaller(n);
  for (int begin = 0; begin < n;) {
    int end = begin;
    while (end < n && by_rank[end].first == by_rank[begin].first) ++end;
    const int m = end - begin;
    std::vector<int> members(m);
    for (int j = 0; j < m; ++j) members[j] = by_rank[begin + j].second;

    // The ring: member j is inserted at place cut of a ring of j members,
    // then the ring turns once for each smaller item before the next member.
    std::vector<int> place(m);
    long long cut = 0;
    for (int j = 0; j < m; ++j) {
      place[j] = static_cast<int>(cut);
      const int size = j + 1;
      const int next = j + 1 < m ? members[j + 1] : n;
      const int between = smaller.CountBelow(next) - smaller.CountBelow(members[j] + 1);
      cut = (cut + 1 + between) % size;
    }
    CountTree free_slots(m);
    for (int s = 0; s < m; ++s) free_slots.Add(s, 1);
    std::vector<int> ring(m);
    for (int j = m - 1; j >= 0; --j) {
      int slot = free_slots.FindKth(place[j] + 1);
      ring[slot] = members[j];
      free_slots.Add(slot, -1);
    }
    for (int k = 0; k < m; ++k) order.push_back(ring[(cut + k) % m]);

    for (int j = 0; j < m; ++j) smaller.Add(members[j], 1);
    begin = end;
  }
  return order;
}

bool GetVBProject(App& app, Host& host, Project& project, bool showProgress) {
  bool read = false;
  StepResult result = RunStep(app, host, "GetVBProject", [&] {
    ProjectReader reader(app, host, project, showProgress);
    read = reader.Run();
  });
  if (result != StepResult::Done) project.CodeFileCount = 0;
  return result == StepResult::Done && read;
}

}  // namespace tlx
