// The new project writer. See new_project.h.
//
// One call goes through the source project file three times, always with
// the numbering the project reader gave its lines:
//
//   1. every line is given its role (entry, Object, Reference, setting, a
//      line to copy) exactly as the reader read it;
//   2. the first call decides, in line order, which entries and libraries
//      the copy keeps, asking the removal question where the options say
//      so; the re-write call takes the stored answers and asks nothing;
//   3. the text of the new project file is composed line by line.
//
// Between 2 and 3 the first call works out the output paths and copies the
// files the copy takes unchanged (the companions of forms and designers,
// and the designer files that "Designer" lines name, which the analysis
// does not read); the new project file is written last, whole or not at
// all, so a refused or failed copy never leaves a project file that looks
// complete.
//
// Where the copy goes is checked before anything is written: every output
// directory (the new project directory and every directory recreated under
// it) must not be a directory that holds a file of the project, every
// output path must stay inside the new project directory, no output may be
// one of the project's files by any spelling or link, and no symbolic link
// inside the new project directory is followed, neither to a directory nor
// to a file. Two files whose output paths would be one (the same file name
// in two source directories) keep the one named first in the project file
// at its name and give the later ones the first free name whose last
// base-name character is a digit 1 to 9; a file with a companion cannot be
// renamed (its designer block names the companion by the file's own name),
// so the copy is then refused.
#include "rewrite/new_project.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "app/error_trap.h"
#include "app/file_utils.h"
#include "platform/staged_file.h"
#include "platform/win_path.h"
#include "project/project_reader.h"
#include "rewrite/source_places.h"
#include "text/collate.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;


// The removal answers kept by line (CodeGeneration::RemovalAnswers).
constexpr int kNotAsked = 0;
constexpr int kAnswerOmit = static_cast<int>(MsgResult::Yes);
constexpr int kAnswerKeep = static_cast<int>(MsgResult::No);

std::string StampText() { return std::string(" ") + ProgramName + " Version"; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The file name of a path written with either separator.
std::string_view WinFileName(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// What a line of the source project file is.
enum class Role { Copy, Section, Entry, Object, Reference, Setting };

struct LineRole {
  Role Kind = Role::Copy;
  int Index = 0;              // the entry or library on the line
  ProjectKeyMatch Match;      // of a setting line
  std::string KeyWord;        // the key as written, without its "16"/"32"
  std::string Value;          // the text after "="
};

// An output path's parts while it is worked out.
struct Output {
  std::string Dir;      // native, with trailing "/"; "" when the file is not copied
  std::string RelDir;   // for the project file: "" or "Sub\Dir\"
  std::string BaseName;
  std::string Ext;      // without the dot; "" when none
  std::string FileName() const { return Ext.empty() ? BaseName : BaseName + "." + Ext; }
  std::string Path() const { return Dir + FileName(); }
};

// A file the first call places in the copy: a kept code file, which the
// rewrite writes, or a designer file named on a "Designer" line, which is
// copied as it is.
struct Placed {
  int Entry = 0;          // the code file's entry; 0 for a designer file
  int Line = 0;           // its line in the source project file
  std::string Source;
  std::string Companion;  // its companion file; "" when it has none
  Output Out;
};

class NewProjectWriter {
 public:
  NewProjectWriter(App& app, Host& host, Project& project, CodeGeneration& gen, bool rewrite)
      : app_(app), host_(host), p_(project), gen_(gen), o_(app.options), rewrite_(rewrite),
        prefix_(MachinePrefix(app)), resolver_(prefix_) {}

  bool Run();

 private:
  bool Refuse(const std::string& text);
  bool ReadSourceLines();
  void GiveRoles();
  void DecideKeeping();
  bool Keep(int line, bool wanted, const char* kind_word, const std::string& name);
  bool PlanDirectories(const std::string& new_dir);
  std::vector<std::string> FilesOfTheCopy() const;
  bool AwayFromTheBatch();
  bool ConfirmOverwrite();
  bool PlanOutputs();
  bool PlaceInSubdirectory(const std::string& source, Output& out);
  bool RenameCollisions();
  bool CheckOutputFile(const std::string& path, const std::string& source);
  void PlanGeneratedModules();
  bool CopyStaged(const std::string& source, const std::string& target);
  bool CopyUnchangedFiles();
  void FindDesignerFiles();
  bool WriteStaged(const std::string& path, const std::function<int(std::FILE*)>& write);
  std::string ComposeProjectFile();
  void WriteSetting(std::string& out, size_t n, const std::string& line);
  void InsertSuppliedSettings(std::string& out);
  void InsertModules(std::string& out);
  std::string EntryLine(const ProjectFile& entry, const NewFileEntry& output) const;
  std::string ObjectLine(const LibraryRef& ref, const std::string& line);
  std::string ReferenceLine(const LibraryRef& ref, const std::string& line);
  bool ForCopySet(int set) const { return gen_.TargetVersion == 6 || set == gen_.SettingsSet; }
  std::string NewExeDir() const { return StripBackslash(ParentPath(gen_.NewExePath, 0)); }
  // The new executable's directory as the project file names it: relative
  // to the new project's directory, or by its Windows drive; short for the
  // 16-bit versions.
  std::string ExeDirText() const {
    const std::string dir = PathFromDir(NewExeDir(), gen_.NewProjectDir, prefix_);
    return gen_.TargetVersion <= 4 ? ShortPath(dir) : dir;
  }
  std::string Rebased(const std::string& written);
  // A custom control's line ("VBX=..\Lib\Grid.vbx", or the name alone in
  // a VB3 list) with its path rebased.
  std::string RebasedEntryLine(const std::string& line) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return Rebased(line);
    return line.substr(0, equals + 1) + Rebased(line.substr(equals + 1));
  }
  std::string RebasedLibraryLine(const std::string& line);
  std::string CompanionOf(int entry);

  App& app_;
  Host& host_;
  Project& p_;
  CodeGeneration& gen_;
  const Options& o_;
  const bool rewrite_;

  std::vector<std::string> lines_;  // 1-based
  std::vector<LineRole> roles_;
  std::vector<char> kept_;          // by line
  bool asked_ = false;              // a removal question was asked in this call
  SourcePlaces sources_;
  WinePrefix prefix_;  // the Windows programs that load the copy see its paths through this prefix's drives
  WinPathResolver resolver_;
  std::vector<std::string> companions_;  // by entry; "" when none exists
  std::vector<char> companion_known_;
  // By line: the designer file a "Designer" line names and its companion;
  // "" when the line names none that exists.
  std::vector<std::string> designer_files_, designer_companions_;
  std::vector<Placed> placed_;  // the files the copy holds, in project-file order

  // While composing.
  bool modules_inserted_ = false, exe_inserted_ = false, path_inserted_ = false;
  bool supplied_checked_ = false, comments_written_ = false;
};

// Says why the copy is not written: a notice with NoStop, a message box
// otherwise. Always false.
bool NewProjectWriter::Refuse(const std::string& text) {
  if (o_.NoStop) {
    host_.Notice(text);
    return false;
  }
  if (o_.ErrorBeep) host_.Beep();
  host_.MessageBox(text, MsgIcon::Critical, MsgButtons::OK, "Whoops!");
  return false;
}

bool NewProjectWriter::ReadSourceLines() {
  std::FILE* file = std::fopen(p_.Spec.Path.c_str(), "rb");
  if (!file) return Refuse(p_.Spec.Path + " could not be read again: " + std::strerror(errno) + ".");
  lines_ = ReadProjectLines(file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return Refuse(p_.Spec.Path + " could not be read again.");
  return true;
}

// Each line's role, decided as the project reader decided it.
void NewProjectWriter::GiveRoles() {
  const int count = static_cast<int>(lines_.size()) - 1;
  roles_.assign(lines_.size(), LineRole{});
  std::vector<int> entry_at(lines_.size(), 0), object_at(lines_.size(), 0), reference_at(lines_.size(), 0);
  auto mark = [count](std::vector<int>& at, int line, int index) {
    if (line >= 1 && line <= count) at[line] = index;
  };
  for (int e = 1; e <= p_.EntryCount; ++e) mark(entry_at, p_.Entries[e].ProjectLine, e);
  for (int k = 1; k <= p_.ObjectCount; ++k) mark(object_at, p_.ObjectLibraries[k].ProjectLine, k);
  for (int k = 1; k <= p_.ReferenceCount; ++k) mark(reference_at, p_.ReferenceLibraries[k].ProjectLine, k);

  bool seen_key_line = false, in_section = false;
  for (int n = 1; n <= count; ++n) {
    const std::string& line = lines_[n];
    LineRole& role = roles_[n];
    auto holds = [&role](Role kind, int index) {
      if (index == 0) return;
      role.Kind = kind;
      role.Index = index;
    };
    if (in_section) continue;
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      in_section = true;
      role.Kind = Role::Section;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      if (!seen_key_line && !trimmed.empty()) holds(Role::Entry, entry_at[n]);
      continue;
    }
    seen_key_line = true;
    const std::string key = line.substr(0, equals);
    const ProjectKeyMatch match = FindProjectKey(key);
    if (match.Key == 0) {
      // A key of another tool: a line of the first set's other settings.
      role.Kind = Role::Setting;
      role.Match = ProjectKeyMatch{kLastSettingKey, 1};
      role.KeyWord = key;
      role.Value = line.substr(equals + 1);
      continue;
    }
    if (match.Key <= kLastFileKey) {
      holds(Role::Entry, entry_at[n]);
      continue;
    }
    if (match.Key == kKeyObject || match.Key == kKeyReference) {
      if (match.Key == kKeyObject)
        holds(Role::Object, object_at[n]);
      else
        holds(Role::Reference, reference_at[n]);
      continue;
    }
    role.Kind = Role::Setting;
    role.Match = match;
    role.KeyWord = key;
    // "ExeName32" and "ResFile16" are written with the suffix of their set.
    if (key.size() > 2 && (key.ends_with("16") || key.ends_with("32")) &&
        FindProjectKey(key.substr(0, key.size() - 2)).Key == match.Key)
      role.KeyWord.resize(key.size() - 2);
    role.Value = line.substr(equals + 1);
  }
}

// The designer files (data environments, data reports) that "Designer"
// lines name. The analysis does not read them; the copy needs them as they
// are, beside it, since the lines name them relative to the project file.
void NewProjectWriter::FindDesignerFiles() {
  designer_files_.assign(lines_.size(), "");
  designer_companions_.assign(lines_.size(), "");
  for (size_t n = 1; n < lines_.size(); ++n) {
    const LineRole& role = roles_[n];
    if (role.Kind != Role::Setting || role.Match.Key != kLastSettingKey || !EqualsNoCase(TrimBlanks(role.KeyWord), "Designer"))
      continue;
    const std::string named(TrimBlanks(Unquote(TrimBlanks(role.Value))));
    if (named.empty()) continue;
    const std::string path = resolver_.Resolve(named, p_.Spec.Dir);
    if (!FileExists(path)) continue;
    designer_files_[n] = path;
    const std::string dir = ParentPath(path, 1), name = FileNamePart(path);
    const std::string companion = resolver_.Resolve(name.substr(0, name.rfind('.')) + ".dsx", dir);
    if (FileExists(companion)) designer_companions_[n] = companion;
  }
}

// Whether the item on line stays in the copy: it does when wanted (used,
// or its removal is off); otherwise the person's stored answer decides, and
// the first call asks for it unless nothing may be asked.
bool NewProjectWriter::Keep(int line, bool wanted, const char* kind_word, const std::string& name) {
  if (wanted) return true;
  int& answer = gen_.RemovalAnswers[line];
  if (answer == kNotAsked && !rewrite_ && !o_.NoStop && !app_.Unattended && o_.QueryRemove) {
    if (!asked_ && o_.ErrorBeep) host_.Beep();
    asked_ = true;
    std::string lower = kind_word;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string text = std::string(ProgramName) + " is configured to omit unused " + lower + CrLf2 +
                             "No references were found to " + Quoted(name) + CrLf2 +
                             "Please confirm its omission from optimized copy:";
    MsgResult result = host_.MessageBox(text, MsgIcon::Question, MsgButtons::YesNo,
                                        std::string("Unreferenced ") + kind_word);
    answer = result == MsgResult::No ? kAnswerKeep : kAnswerOmit;
  }
  return answer == kAnswerKeep;
}

// The name of a library in the removal question.
std::string LibraryName(const LibraryRef& ref) {
  constexpr std::string_view kUnresolved = "Unresolved: ";
  if (ref.Description.empty()) return std::string(TrimBlanks(ref.LineText));
  if (ref.Description.starts_with(kUnresolved)) return Unquote(ref.Description.substr(kUnresolved.size()));
  return ref.Description;
}

void NewProjectWriter::DecideKeeping() {
  if (gen_.RemovalAnswers.size() < lines_.size()) gen_.RemovalAnswers.resize(lines_.size(), kNotAsked);
  kept_.assign(lines_.size(), 1);
  for (size_t n = 1; n < lines_.size(); ++n) {
    const LineRole& role = roles_[n];
    const int line = static_cast<int>(n);
    switch (role.Kind) {
      case Role::Entry: {
        const ProjectFile& e = p_.Entries[role.Index];
        const bool wanted = e.Kind == KindCustomControl || e.RefCount != 0 || o_.ServerMode || !o_.RemoveFiles;
        kept_[n] = Keep(line, wanted, "Files", e.Spec.FileName);
        break;
      }
      case Role::Object: {
        const LibraryRef& ref = p_.ObjectLibraries[role.Index];
        kept_[n] = Keep(line, ref.Used || !o_.RemoveObjects, "Objects", LibraryName(ref));
        break;
      }
      case Role::Reference: {
        const LibraryRef& ref = p_.ReferenceLibraries[role.Index];
        kept_[n] = Keep(line, ref.Used || !o_.RemoveReferences, "References", LibraryName(ref));
        break;
      }
      default: break;
    }
  }
}

// The new project directory and file; refused when the directory holds a
// file of the project or the file lies outside it.
bool NewProjectWriter::PlanDirectories(const std::string& new_dir) {
  std::string dir = ResolveProjectDir(p_.Spec.Dir, new_dir);
  if (dir.empty()) return Refuse("Please specify a directory for the new project.");
  std::error_code ec;
  dir = AddBackslash(NormalPath(fs::absolute(dir, ec).string()));
  gen_.NewProjectDir = dir;
  if (gen_.NewProjectPath.empty()) gen_.NewProjectPath = dir + p_.Spec.FileName;
  if (!EqualsNoCase(AddBackslash(NormalPath(ParentPath(gen_.NewProjectPath, 0))), dir))
    return Refuse("The new project file " + gen_.NewProjectPath + " does not lie in the new project directory " +
                  StripBackslash(dir) + ".");
  if (const std::string source = sources_.FileIn(dir); !source.empty())
    return Refuse("Project file \"" + FileNamePart(source) + "\" is located in " + StripBackslash(dir) +
                  ": the new project is not written there.");
  return CheckOutputFile(gen_.NewProjectPath, p_.Spec.Path);
}

// An output file may be written at path: it is no file of the project and
// no link or special file is at its place. source names what goes there.
bool NewProjectWriter::CheckOutputFile(const std::string& path, const std::string& source) {
  const std::string& dir = gen_.NewProjectDir;
  const std::string normal = NormalPath(path);
  if (normal.size() <= dir.size() || !StartsWithNoCase(normal, dir) || normal.find("/../") != std::string::npos)
    return Refuse("The copy of " + source + " would be written outside the new project directory " +
                  StripBackslash(dir) + " (" + path + "): the new project was not written.");
  if (const std::string own = sources_.FileAt(path); !own.empty())
    return Refuse("The copy of " + source + " would replace " + own +
                  ", a file of the project: the new project was not written.");
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode))
      return Refuse(path + " is a symbolic link, which the copy does not follow: the new project was not written.");
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      return Refuse(path + " is not a regular file: the new project was not written.");
  }
  return true;
}

// The companion file of a form-like entry as it lies beside the entry (its
// name matched without regard to case); "" when there is none.
std::string NewProjectWriter::CompanionOf(int entry) {
  if (companion_known_[entry]) return companions_[entry];
  companion_known_[entry] = 1;
  const FileSpec& spec = p_.Entries[entry].Spec;
  if (p_.Entries[entry].Kind > KindUserDocument || spec.CompanionExt.empty()) return "";
  std::string path = resolver_.Resolve(spec.BaseName + spec.CompanionExt, spec.Dir);
  if (FileExists(path)) companions_[entry] = path;
  return companions_[entry];
}

// With RecreateDirTree, a file below the project's directory goes to the
// same subdirectory of the new project directory, made as needed. False
// when the copy is refused; out stays flat when the directory cannot be
// made.
bool NewProjectWriter::PlaceInSubdirectory(const std::string& source, Output& out) {
  const std::string project_dir = AddBackslash(p_.Spec.Dir);
  const std::string dir = ParentPath(source, 0);
  if (dir.size() <= project_dir.size() || !StartsWithNoCase(dir, project_dir)) return true;
  const std::string relative = dir.substr(project_dir.size());
  std::string target = gen_.NewProjectDir, text;
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..")
      return Refuse("The copy of " + source + " would be written outside the new project directory " +
                    StripBackslash(gen_.NewProjectDir) + ": the new project was not written.");
    target += part;
    text += part + "\\";
    // Looked at without a trailing "/", which would follow a link.
    struct stat st;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    target += "/";
    if (exists) {
      if (S_ISLNK(st.st_mode))
        return Refuse(StripBackslash(target) +
                      " is a symbolic link, which the copy does not follow: the new project was not written.");
      if (!S_ISDIR(st.st_mode)) return true;
      if (const std::string own = sources_.FileIn(target); !own.empty())
        return Refuse("Project file \"" + FileNamePart(own) + "\" is located in " + StripBackslash(target) +
                      ": the new project is not written there.");
    } else if (::mkdir(target.c_str(), 0777) != 0) {
      return true;
    } else {
      gen_.Copy.MadeDirectory(target);
    }
  }
  out.Dir = target;
  out.RelDir = text;
  return true;
}

bool NewProjectWriter::PlanOutputs() {
  gen_.NewFileList.assign(static_cast<size_t>(p_.EntryCount) + 1, NewFileEntry{});
  gen_.DesignerTexts.assign(lines_.size(), "");
  for (int e = 1; e <= p_.EntryCount; ++e) {
    const ProjectFile& entry = p_.Entries[e];
    gen_.NewFileList[e].Kind = entry.Kind;
    // A custom control is not copied; its line is kept as written.
    if (entry.Kind == KindCustomControl || entry.Kind < KindForm) gen_.NewFileList[e].OutputPath = entry.Spec.Path;
  }
  placed_.clear();
  for (size_t n = 1; n < lines_.size(); ++n) {
    const LineRole& role = roles_[n];
    const int line = static_cast<int>(n);
    if (role.Kind == Role::Entry && kept_[n]) {
      const ProjectFile& entry = p_.Entries[role.Index];
      if (entry.Kind >= KindForm && entry.Kind <= KindModule)
        placed_.push_back(Placed{role.Index, line, entry.Spec.Path, CompanionOf(role.Index), Output{}});
    } else if (!designer_files_[n].empty()) {
      placed_.push_back(Placed{0, line, designer_files_[n], designer_companions_[n], Output{}});
    }
  }
  for (Placed& file : placed_) {
    Output& out = file.Out;
    const std::string name = FileNamePart(file.Source);
    if (name.empty() || name == "." || name == "..")
      return Refuse(file.Source + " has no file name the copy could take: the new project was not written.");
    out.Dir = gen_.NewProjectDir;
    const size_t dot = name.rfind('.');
    out.BaseName = name.substr(0, dot);
    out.Ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (o_.RecreateDirTree && !PlaceInSubdirectory(file.Source, out)) return false;
  }
  if (!RenameCollisions()) return false;
  for (const Placed& file : placed_) {
    const Output& out = file.Out;
    if (!CheckOutputFile(out.Path(), file.Source)) return false;
    if (!file.Companion.empty() && !CheckOutputFile(out.Dir + FileNamePart(file.Companion), file.Companion))
      return false;
    if (file.Entry == 0) {
      gen_.DesignerTexts[file.Line] = out.RelDir + out.FileName();
      continue;
    }
    NewFileEntry& nf = gen_.NewFileList[file.Entry];
    nf.OutputPath = out.Path();
    nf.ProjectText = out.RelDir + out.FileName();
    nf.CopiedUnanalysed = !p_.Entries[file.Entry].IsText;
  }
  return true;
}

// Output paths that would be one file: the one named first in the project
// file keeps it, each later one takes the first free name with a digit 1
// to 9 as the last character of its base name. A name any file keeps as
// its own is never taken.
bool NewProjectWriter::RenameCollisions() {
  std::unordered_map<std::string, const Placed*, NoCaseHash, NoCaseEqual> owner;
  owner.emplace(NormalPath(gen_.NewProjectPath), nullptr);
  for (const Placed& file : placed_) owner.emplace(NormalPath(file.Out.Path()), &file);
  for (Placed& file : placed_) {
    Output& out = file.Out;
    auto found = owner.find(NormalPath(out.Path()));
    if (found->second == &file) continue;
    const std::string first = found->second ? found->second->Source : gen_.NewProjectPath;
    const std::string& later = file.Source;
    if (!file.Companion.empty())
      return Refuse(later + " and " + first + " would both be copied to " + out.Path() + ", and " + later +
                    " cannot be renamed: its designer names its companion file " + FileNamePart(file.Companion) +
                    ". The new project was not written.");
    bool renamed = false;
    const std::string base = out.BaseName;
    for (char digit = '1'; digit <= '9' && !renamed; ++digit) {
      out.BaseName = base.substr(0, base.size() - 1) + digit;
      renamed = owner.emplace(NormalPath(out.Path()), &file).second;
    }
    if (!renamed)
      return Refuse(later + " and " + first + " would both be copied to " + Output{out.Dir, "", base, out.Ext}.Path() +
                    " and no other name is free for " + later + ". The new project was not written.");
  }
  return true;
}

// The final paths of every file the copy writes: the new project file, the
// code and designer files and their companions.
std::vector<std::string> NewProjectWriter::FilesOfTheCopy() const {
  std::vector<std::string> files{gen_.NewProjectPath};
  for (const Placed& file : placed_) {
    files.push_back(file.Out.Path());
    if (!file.Companion.empty()) files.push_back(file.Out.Dir + FileNamePart(file.Companion));
  }
  return files;
}

// In a batch, a copy that would replace a file an earlier project of the
// batch wrote goes to a subdirectory named after its project file instead,
// and the batch says so.
bool NewProjectWriter::AwayFromTheBatch() {
  if (app_.BatchOutputs.empty()) return true;
  auto clash = [&] {
    for (const std::string& path : FilesOfTheCopy())
      if (app_.BatchOutputs.count(NormalPath(path))) return path;
    return std::string();
  };
  const std::string first = clash();
  if (first.empty()) return true;
  const std::string sub = gen_.NewProjectDir + p_.Spec.BaseName + "/";
  struct stat st;
  if (::lstat(StripBackslash(sub).c_str(), &st) != 0) {
    if (::mkdir(StripBackslash(sub).c_str(), 0777) != 0)
      return Refuse(first + " was written by an earlier project of this batch, and " + StripBackslash(sub) +
                    " could not be made: " + std::strerror(errno) + ". The new project was not written.");
    gen_.Copy.MadeDirectory(StripBackslash(sub));
  } else if (!S_ISDIR(st.st_mode)) {
    return Refuse(first + " was written by an earlier project of this batch, and " + StripBackslash(sub) +
                  " is no directory. The new project was not written.");
  }
  gen_.NewProjectPath = sub + p_.Spec.FileName;
  if (!PlanDirectories(sub) || !PlanOutputs()) return false;
  if (const std::string again = clash(); !again.empty())
    return Refuse(first + " and " + again + " were written by earlier projects of this batch. The new project was not written.");
  host_.AddProjectListLine(first + " was written by an earlier project of this batch: the new project goes to " +
                           StripBackslash(sub) + " instead.");
  return true;
}

// The files of an earlier copy (or any others) that the copy would replace:
// asked about once, for all of them. Overwriting is allowed without asking
// with NoStop or without CodeOverWritePrompt; an unattended run is answered
// No and says how to allow it.
bool NewProjectWriter::ConfirmOverwrite() {
  std::vector<std::string> existing;
  for (const std::string& path : FilesOfTheCopy()) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) existing.push_back(path);
  }
  if (existing.empty() || o_.NoStop || !o_.CodeOverWritePrompt) return true;
  const std::string& dir = gen_.NewProjectDir;
  std::string text;
  if (existing.size() == 1) {
    text = FileNamePart(existing[0]) + " already exists in " + ParentPath(existing[0], 0) + "." + CrLf2 +
           "Do want to overwrite it (along with other project files)?";
  } else {
    constexpr std::size_t kShown = 20;
    text = FormatThousands(static_cast<std::int64_t>(existing.size())) + " files of the new project already exist in " +
           StripBackslash(dir) + ":" + CrLf;
    for (std::size_t i = 0; i < existing.size() && i < kShown; ++i) text += "    " + existing[i].substr(dir.size()) + CrLf;
    if (existing.size() > kShown)
      text += "    and " + FormatThousands(static_cast<std::int64_t>(existing.size() - kShown)) + " more" + CrLf;
    text += CrLf + "Do want to overwrite them?";
  }
  if (o_.ErrorBeep) host_.Beep();
  if (host_.MessageBox(text, MsgIcon::Question, MsgButtons::YesNo, "Please Confirm") == MsgResult::Yes) return true;
  // An unattended run answers No by itself: say how to let it overwrite.
  if (app_.Unattended)
    host_.Notice("The new project was not written over " +
                 (existing.size() == 1 ? existing[0] : "the " + FormatThousands(static_cast<std::int64_t>(existing.size())) +
                                                          " files in " + StripBackslash(dir)) +
                 ": run with --no-stop, or set CodeOverWritePrompt=No in the options file, to overwrite them.");
  return false;
}

// The paths and module names of the modules the code generation adds: a
// name that a file of the project already has gets a digit 1 to 9 in place
// of its last character.
void NewProjectWriter::PlanGeneratedModules() {
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> file_names, module_names;
  for (int e = 1; e <= p_.CodeFileCount; ++e) {
    const ProjectFile& entry = p_.Entries[e];
    file_names.emplace(entry.Spec.FileName, e);
    if (!gen_.NewFileList[e].OutputPath.empty()) file_names.emplace(FileNamePart(gen_.NewFileList[e].OutputPath), e);
    module_names.emplace(entry.ObjectName, e);
    module_names.emplace(entry.ModuleAttributes.VB_Name, e);
  }
  file_names.emplace(p_.Spec.FileName, 0);
  auto place = [&](int index, const char* name, const char* ext, std::string& module) {
    std::string file = p_.Spec.BaseName + ext;
    module = name;
    for (char digit = '1'; digit <= '9' && (file_names.count(file) || module_names.count(module)); ++digit) {
      file.back() = digit;
      module.back() = digit;
    }
    gen_.SpecialPaths[index] = gen_.NewProjectDir + file;
  };
  place(spGlobalModule, "TLXGlobal", ".TXG", gen_.GlobalModuleName);
  place(spStringModule, "TLXStringConstants", ".TXC", gen_.StringModuleName);
  // Where code reading writes the extracted strings.
  std::string temp = o_.Dirs[DirTemp].empty() ? app_.machine.TempDir : o_.Dirs[DirTemp];
  gen_.SpecialPaths[spExtractedStrings] = AddBackslash(temp) + p_.Spec.BaseName + ".TXS";
}

// Stages path for the copy, never through a link; false, having said which
// path and why, when it could not be written.
bool NewProjectWriter::WriteStaged(const std::string& path, const std::function<int(std::FILE*)>& write) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return Refuse(path + " is a symbolic link, which the copy does not follow: it was not written.");
  if (const int error = gen_.Copy.Stage(path, write); error != 0)
    return Refuse(path + " could not be written: " + std::strerror(error) + ".");
  gen_.Written.push_back(path);
  return true;
}

bool NewProjectWriter::CopyStaged(const std::string& source, const std::string& target) {
  return WriteStaged(target, [&](std::FILE* out) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return errno;
    char buffer[65536];
    int error = 0;
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      if (std::fwrite(buffer, 1, got, out) != got) {
        error = errno != 0 ? errno : EIO;
        break;
      }
    if (error == 0 && std::ferror(in)) error = errno != 0 ? errno : EIO;
    std::fclose(in);
    return error;
  });
}

// The designer files as they are, and the companions beside the copies of
// their forms and designers.
bool NewProjectWriter::CopyUnchangedFiles() {
  for (const Placed& file : placed_) {
    if (file.Entry == 0 && !CopyStaged(file.Source, file.Out.Path())) return false;
    if (!file.Companion.empty() && !CopyStaged(file.Companion, file.Out.Dir + FileNamePart(file.Companion)))
      return false;
  }
  return true;
}

std::string NewProjectWriter::EntryLine(const ProjectFile& entry, const NewFileEntry& output) const {
  if (p_.Version <= 3) return output.ProjectText;
  static const char* const kKeys[] = {"", "Form", "UserControl", "PropertyPage", "UserDocument", "Class", "Module"};
  std::string line = std::string(kKeys[entry.Kind]) + "=";
  if (entry.Kind == KindClass || entry.Kind == KindModule)
    line += (entry.ObjectName.empty() ? entry.Spec.BaseName : entry.ObjectName) + "; ";
  return line + output.ProjectText;
}

// A path the source project file names relative to its own directory, as
// the new project file names the same file: from the new project's
// directory when it names a file or directory that exists. Absolute paths
// (a drive letter, a leading "\\", a server share) and the names of nothing
// are written as they stand: no path of this machine the project did not
// name goes into the copy.
std::string NewProjectWriter::Rebased(const std::string& written) {
  const std::string_view text = TrimBlanks(written);
  if (text.empty() || text.front() == '\\' || text.front() == '/' || (text.size() >= 2 && text[1] == ':'))
    return written;
  const std::string native = resolver_.Resolve(text, p_.Spec.Dir);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return written;
  return PathFromDir(native, gen_.NewProjectDir, prefix_);
}

// An Object or Reference line as written, with the path it names rebased:
// "*\A" and a project file, or "*\G", the library's GUID, version and
// locale, and its file as the fourth "#" field.
std::string NewProjectWriter::RebasedLibraryLine(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return line;
  const std::string key = line.substr(0, equals + 1);
  const std::string value = line.substr(equals + 1);
  if (StartsWithNoCase(value, "*\\A")) return key + value.substr(0, 3) + Rebased(value.substr(3));
  if (!StartsWithNoCase(value, "*\\G")) return line;
  size_t start = 0;
  for (int field = 0; field < 3 && start != std::string::npos; ++field) {
    start = value.find('#', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos) return line;
  const size_t end = value.find('#', start);
  if (end == std::string::npos) return line;
  return key + value.substr(0, start) + Rebased(value.substr(start, end - start)) + value.substr(end);
}

// An Object line, rebuilt from the library's registration with FixBadRefs.
std::string NewProjectWriter::ObjectLine(const LibraryRef& ref, const std::string& line) {
  if (!o_.FixBadRefs || ref.LibId.empty() || ref.LibVersion.empty()) return RebasedLibraryLine(line);
  std::string file(WinFileName(gen_.SettingsSet == 2 ? ref.Server32 : ref.Server16));
  if (file.empty()) file = WinFileName(gen_.SettingsSet == 2 ? ref.Server16 : ref.Server32);
  if (file.empty()) {
    const size_t semicolon = ref.LineText.rfind(';');
    if (semicolon == std::string::npos) return line;
    file = TrimBlanks(std::string_view(ref.LineText).substr(semicolon + 1));
  }
  return "Object=" + ref.LibId + "#" + ref.LibVersion + "#" + ref.Lcid + "; " + file;
}

// A Reference line, rebuilt from the library's registration with FixBadRefs.
std::string NewProjectWriter::ReferenceLine(const LibraryRef& ref, const std::string& line) {
  if (!o_.FixBadRefs || ref.LibId.empty() || ref.LibVersion.empty()) return RebasedLibraryLine(line);
  std::string path = gen_.SettingsSet == 2 ? ref.TypeLib32 : ref.TypeLib16;
  if (path.empty()) path = gen_.SettingsSet == 2 ? ref.TypeLib16 : ref.TypeLib32;
  if (path.empty()) {
    // The library file named on the line: its fourth "#" field.
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
      size_t hash = ref.LineText.find('#', start);
      fields.push_back(std::string_view(ref.LineText).substr(start, hash - start));
      if (hash == std::string::npos) break;
      start = hash + 1;
    }
    if (fields.size() < 5) return line;
    path = Rebased(std::string(fields[3]));
  }
  return "Reference=*\\G" + ref.LibId + "#" + ref.LibVersion + "#" + ref.Lcid + "#" + path + "#" + ref.Description;
}

// The string-constants and consolidated modules, when the options make them.
void NewProjectWriter::InsertModules(std::string& out) {
  if (modules_inserted_) return;
  modules_inserted_ = true;
  auto insert = [&](int index, const std::string& module) {
    const std::string file = FileNamePart(gen_.SpecialPaths[index]);
    out += (p_.Version >= 4 ? "Module=" + module + "; " + file : file) + CrLf;
  };
  if (o_.StringMatching && FileExists(gen_.SpecialPaths[spExtractedStrings]))
    insert(spStringModule, gen_.StringModuleName);
  if (o_.OneGlobal) insert(spGlobalModule, gen_.GlobalModuleName);
}

// The ExeName and Path lines the source project lacked (the reader supplied
// their values), before the first setting line of the copy's sets.
void NewProjectWriter::InsertSuppliedSettings(std::string& out) {
  supplied_checked_ = true;
  bool exe_supplied = false, exe_written = false, path_supplied = false, path_written = false;
  for (int set = 1; set <= 2; ++set) {
    if (!ForCopySet(set)) continue;
    const int exe = p_.SettingLine[set][SettingSlot(kKeyExeName)], path = p_.SettingLine[set][SettingSlot(kKeyPath)];
    exe_supplied |= exe == -1;
    exe_written |= exe > 0;
    path_supplied |= path == -1;
    path_written |= path > 0;
  }
  const std::string suffix = gen_.SettingsSet == 2 || gen_.TargetVersion == 6 ? "32" : "";
  if (exe_supplied && !exe_written && !exe_inserted_) {
    exe_inserted_ = true;
    out += "ExeName" + suffix + "=" + Quoted(FileNamePart(gen_.NewExePath)) + CrLf;
  }
  if (path_supplied && !path_written && !path_inserted_ &&
      !EqualsNoCase(NewExeDir(), StripBackslash(gen_.NewProjectDir))) {
    path_inserted_ = true;
    out += "Path" + suffix + "=" + Quoted(ExeDirText()) + CrLf;
  }
}

void NewProjectWriter::WriteSetting(std::string& out, size_t n, const std::string& line) {
  const LineRole& role = roles_[n];
  const int key = role.Match.Key, set = role.Match.Set;
  if (!supplied_checked_ && ForCopySet(set) && key != kKeyType) InsertSuppliedSettings(out);
  if (key == kLastSettingKey) {
    const std::string& designer = n < gen_.DesignerTexts.size() ? gen_.DesignerTexts[n] : std::string();
    out += (designer.empty() ? line : role.KeyWord + "=" + designer) + CrLf;
    return;
  }
  const char* suffix = set == 2 ? "32" : key == kKeyResFile ? "16" : "";
  std::string value = role.Value;
  std::string& stored = p_.Settings[set][SettingSlot(key)];
  if (key == kKeyExeName && ForCopySet(set)) {
    value = stored = Quoted(FileNamePart(gen_.NewExePath));
  } else if (key == kKeyPath && ForCopySet(set)) {
    value = stored = Quoted(ExeDirText());
  } else if (key == kKeyResFile || key == kKeyCompatibleExe || key == kKeyHelpFile || key == kKeyRelatedDoc) {
    // A relative file is named from the new project's directory, so the
    // copy finds the same file.
    const std::string file = Unquote(value);
    if (const std::string rebased = Rebased(file); rebased != file) value = stored = Quoted(rebased);
  } else if (key == kKeyVersionComments) {
    comments_written_ = true;
    const std::string stamp = StampText();
    std::string comment = Unquote(value);
    if (o_.Annotate && comment.find(stamp) == std::string::npos) value = stored = Quoted(comment + stamp);
  }
  out += role.KeyWord + suffix + "=" + value + CrLf;
}

std::string NewProjectWriter::ComposeProjectFile() {
  std::string out;
  const int module_line = p_.Version >= 5 ? 3 : 2;
  auto finish = [&] {
    InsertModules(out);
    if (p_.Version >= 4 && o_.Annotate && !comments_written_) {
      comments_written_ = true;
      out += "VersionComments=" + Quoted(StampText()) + CrLf;
    }
  };
  bool in_section = false;
  for (size_t n = 1; n < lines_.size(); ++n) {
    const std::string& line = lines_[n];
    const LineRole& role = roles_[n];
    if (static_cast<int>(n) == module_line) InsertModules(out);
    // The sections of other tools come last: nothing of the project's own
    // is written after their first line.
    if (role.Kind == Role::Section && !in_section) {
      in_section = true;
      finish();
    }
    switch (role.Kind) {
      case Role::Entry: {
        const ProjectFile& entry = p_.Entries[role.Index];
        if (!kept_[n]) break;
        const bool code = entry.Kind >= KindForm && entry.Kind <= KindModule;
        out += (code ? EntryLine(entry, gen_.NewFileList[role.Index]) : RebasedEntryLine(line)) + CrLf;
        break;
      }
      case Role::Object:
        if (kept_[n]) out += ObjectLine(p_.ObjectLibraries[role.Index], line) + CrLf;
        break;
      case Role::Reference:
        if (kept_[n]) out += ReferenceLine(p_.ReferenceLibraries[role.Index], line) + CrLf;
        break;
      case Role::Setting: WriteSetting(out, n, line); break;
      default: out += line + CrLf; break;
    }
  }
  if (!in_section) finish();
  return out;
}

bool NewProjectWriter::Run() {
  if (rewrite_ && gen_.NewFileList.size() != static_cast<size_t>(p_.EntryCount) + 1)
    return Refuse("The new project file of " + p_.Spec.Path + " cannot be written again before it was written once.");
  if (!ReadSourceLines()) return false;
  GiveRoles();
  if (!rewrite_) {
    sources_.AddFile(p_.Spec.Path);
    companions_.assign(static_cast<size_t>(p_.EntryCount) + 1, "");
    companion_known_.assign(companions_.size(), 0);
    for (int e = 1; e <= p_.EntryCount; ++e) {
      sources_.AddFile(p_.Entries[e].Spec.Path);
      if (const std::string companion = CompanionOf(e); !companion.empty()) sources_.AddFile(companion);
    }
    FindDesignerFiles();
    for (size_t n = 1; n < lines_.size(); ++n) {
      sources_.AddFile(designer_files_[n]);
      sources_.AddFile(designer_companions_[n]);
    }
    gen_.RemovalAnswers.assign(lines_.size(), kNotAsked);
  }
  DecideKeeping();
  if (!rewrite_) {
    if (!PlanDirectories(o_.Dirs[DirNewProject]) || !PlanOutputs() || !AwayFromTheBatch() || !ConfirmOverwrite())
      return false;
    PlanGeneratedModules();
    if (!CopyUnchangedFiles()) return false;
  }
  const std::string text = ComposeProjectFile();
  const std::string& path = gen_.NewProjectPath;
  const size_t written_before = gen_.Written.size();
  if (!WriteStaged(path, [&](std::FILE* out) {
        errno = 0;
        return std::fwrite(text.data(), 1, text.size(), out) == text.size() ? 0 : (errno != 0 ? errno : EIO);
      }))
    return false;
  // The re-write call replaces the file the first call listed.
  if (rewrite_)
    for (size_t i = 0; i < written_before; ++i)
      if (gen_.Written[i] == path) {
        gen_.Written.pop_back();
        break;
      }
  return true;
}

}  // namespace

bool CreateNP(App& app, Host& host, Project& project, const NameTables& tables, CodeGeneration& gen, bool rewrite) {
  bool written = false;
  StepResult result = RunStep(app, host, "CreateNP", [&] {
    NewProjectWriter writer(app, host, project, gen, rewrite);
    written = writer.Run();
  });
  return result == StepResult::Done && written;
}

}  // namespace tlx
