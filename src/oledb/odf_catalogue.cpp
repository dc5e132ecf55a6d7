// The ODF catalogue, its cache in the options file, and new ODFs from type
// libraries. See odf_catalogue.h.
#include "oledb/odf_catalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "app/file_utils.h"
#include "app/status.h"
#include "objdb/create_odf.h"
#include "oledb/ole_libraries.h"
#include "platform/ini_profile.h"
#include "platform/staged_file.h"
#include "platform/win_path.h"
#include "platform/wine_prefix.h"
#include "project/project.h"
#include "text/collate.h"
#include "text/text_helpers.h"
#include "text/text_pieces.h"
#include "text/vb_date.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "TypeLibraries";
// Values of the catalogue and of an ODF's General section are read into
// buffers of this many characters.
constexpr std::size_t kValueLimit = 128;

std::string Limited(std::string text) {
  if (text.size() > kValueLimit) text.resize(kValueLimit);
  return text;
}

std::string CatalogueLine(const OdfEntry& e) {
  return e.GUID + "#" + e.TypeLib + "#" + e.Version + "#" + FormatDayMDY(e.Date) + "#" + e.Description;
}

// Splits a catalogue value at its first four "#"; false when it has fewer.
bool ParseCatalogueLine(const std::string& value, OdfEntry& e) {
  std::string_view rest = value;
  std::string_view parts[4];
  for (std::string_view& part : parts) {
    const std::size_t hash = rest.find('#');
    if (hash == std::string_view::npos) return false;
    part = rest.substr(0, hash);
    rest.remove_prefix(hash + 1);
  }
  e.GUID = std::string(parts[0]);
  e.TypeLib = std::string(parts[1]);
  e.Version = std::string(parts[2]);
  if (!ParseDayMDY(TrimSpaces(parts[3]), e.Date)) e.Date = 0;
  e.Description = std::string(rest);
  return true;
}

// The ODF files of dir, by name without regard to case; false when dir
// cannot be listed (missing, or not a directory).
bool ListOdfFiles(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type_ec;
    if (name.size() > 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".odf") &&
        it->is_regular_file(type_ec))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return true;
}

// Reads the cache; false when it is missing, damaged or names a missing file.
bool ReadCache(OleLibraries& ole, const IniFile& ini, const std::string& dir) {
  const std::vector<std::string> keys = IniSectionKeys(ini, kSection);
  std::size_t key_chars = 0;
  for (const std::string& key : keys) key_chars += key.size() + 1;
  if (key_chars < 3) return false;
  for (const std::string& key : keys) {
    const std::string value = Limited(IniGetString(ini, kSection, key, ""));
    OdfEntry e;
    if (value.empty() || !ParseCatalogueLine(value, e)) return false;
    e.Path = dir + key;
    if (!FileExists(e.Path)) return false;
    ole.Catalogue.push_back(std::move(e));
  }
  return true;
}

int FindVbaOdf(const OleLibraries& ole) {
  for (int k = 1; k <= ole.CatalogueCount(); ++k)
    if (EqualsNoCase(ole.Catalogue[static_cast<std::size_t>(k)].TypeLib, "vbvba")) return k;
  return 0;
}

// Lists dir into the catalogue and the cache. False when no ODF is there.
bool Rescan(OleLibraries& ole, IniFile& ini, const std::string& dir) {
  ole.Catalogue.resize(1);
  IniDeleteSection(ini, kSection);
  std::vector<std::string> names;
  if (!ListOdfFiles(dir, names) || names.empty()) return false;
  for (const std::string& name : names) {
    OdfEntry e;
    e.Path = dir + name;
    IniFile odf;
    IniLoad(odf, e.Path);
    e.TypeLib = Limited(IniGetString(odf, "General", "TypeLib", ""));
    e.GUID = Limited(IniGetString(odf, "General", "GUID", ""));
    e.Version = Limited(IniGetString(odf, "General", "Version", ""));
    if (!ParseDayMDY(TrimSpaces(Limited(IniGetString(odf, "General", "Date", ""))), e.Date)) e.Date = 0;
    e.Description = Limited(IniGetString(odf, "General", "Description", ""));
    IniPutString(ini, kSection, name, CatalogueLine(e));
    ole.Catalogue.push_back(std::move(e));
  }
  return true;
}

// Asks for another ODF directory; false when the program has to end.
bool AskForOdfDirectory(App& app, Host& host, std::string& dir) {
  const std::string missing = std::string(ProgramName) +
                              " cannot run without its VBVBA.ODF file, which is not located in " + StripBackslash(dir);
  if (app.options.ErrorBeep) host.Beep();
  if (app.Unattended || app.command_line.IsCommandLineRun()) {
    host.MessageBox(missing + ".", MsgIcon::Critical, MsgButtons::OK, "Whoops!");
    return false;
  }
  if (host.MessageBox(missing + ". Would you like to look elsewhere for it?", MsgIcon::Question, MsgButtons::YesNo,
                      "Please Confirm") != MsgResult::Yes)
    return false;
  FileRequest request;
  request.Title = "Locate VBVBA.ODF";
  request.StartDir = dir;
  request.Directory = true;
  const std::string chosen = host.ChooseFile(request);
  if (chosen.empty()) return false;
  dir = AddBackslash(chosen);
  host.Pause(10);
  return true;
}

// The file a library's description is read from: the first of its cached
// and registered type-library files that exists, as a native path.
std::string SourceFileOf(const LibraryRef& library, const WinePrefix& prefix) {
  for (const std::string* candidate : {&library.Cache32, &library.TypeLib32, &library.Cache16, &library.TypeLib16}) {
    if (candidate->empty()) continue;
    std::string path = ResolveWinPath(*candidate, "", prefix);
    if (FileExists(path)) return path;
    // A registered path may name a resource of the file: "file.dll\3".
    const std::size_t slash = candidate->find_last_of('\\');
    if (slash != std::string::npos && slash + 1 < candidate->size() &&
        candidate->find_first_not_of("0123456789", slash + 1) == std::string::npos) {
      path = ResolveWinPath(std::string_view(*candidate).substr(0, slash), "", prefix);
      if (FileExists(path)) return path;
    }
  }
  return "";
}

template <class List>
void AddOnce(List& list, std::set<std::string>& seen, std::string text) {
  if (seen.insert(text).second) list.push_back(std::move(text));
}

void SortNoCase(std::vector<std::string>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
}

}  // namespace

RawDescription ReadRawDescription(std::string_view raw) {
  RawDescription d;
  std::set<std::string> seen[5];
  bool started = false;
  std::string group;
  bool group_listed = false;
  std::vector<std::string_view> words;
  while (!raw.empty()) {
    std::size_t end = raw.find('\n');
    std::string_view line = raw.substr(0, end);
    raw.remove_prefix(end == std::string_view::npos ? raw.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!started) {
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos || !EqualsNoCase(TrimSpaces(line.substr(0, equals)), "TypeLib")) continue;
      started = true;
      std::string_view rest = line.substr(equals + 1);
      std::string_view parts[3];
      int count = 0;
      for (; count < 2; ++count) {
        const std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) break;
        parts[count] = rest.substr(0, comma);
        rest.remove_prefix(comma + 1);
      }
      parts[count++] = TrimSpaces(rest);
      d.TypeLib = std::string(parts[0]);
      d.Version = std::string(parts[1]);
      d.Description = std::string(parts[2]);
      continue;
    }
    if (TrimSpaces(line).empty()) continue;
    SplitWords(line, words);
    if (words.empty()) continue;
    const std::string_view first = words[0];
    if (EqualsNoCase(first, "GUID")) {
      const std::size_t equals = line.find('=');
      d.GUID = std::string(TrimSpaces(equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1)));
      continue;
    }
    if (words.size() < 2) continue;
    const std::string name(words[1]);
    if (EqualsNoCase(first, "Coclass")) {
      AddOnce(d.CoClasses, seen[0], name);
    } else if (EqualsNoCase(first, "Dispinterface")) {
      AddOnce(d.Dispinterfaces, seen[1], name);
    } else if (EqualsNoCase(first, "Proc")) {
      AddOnce(d.Procedures, seen[4], name);
    } else if (EqualsNoCase(first, "Const")) {
      if (!group.empty() && !group_listed) {
        AddOnce(d.ConstantGroups, seen[2], group);
        group_listed = true;
      }
      AddOnce(d.Constants, seen[3], name + " " + std::string(words.back()));
    } else {
      group = name;
      group_listed = false;
    }
  }
  for (auto* list : {&d.CoClasses, &d.Dispinterfaces, &d.ConstantGroups, &d.Constants, &d.Procedures})
    SortNoCase(*list);
  return d;
}

std::string BuildOdfText(const RawDescription& d, int day) {
  std::string text;
  auto line = [&](std::string_view s) {
    text += s;
    text += "\r\n";
  };
  auto count_line = [&](const char* key, const std::vector<std::string>& list) {
    if (!list.empty()) line(std::string(key) + "=" + std::to_string(list.size()));
  };
  line("[General]");
  line("TypeLib=" + d.TypeLib);
  line("GUID=" + d.GUID);
  line("Version=" + d.Version);
  line("Date=" + FormatDayMDY(day));
  line("Description=" + d.Description);
  count_line("CoClasses", d.CoClasses);
  count_line("Dispinterfaces", d.Dispinterfaces);
  count_line("ConstantGroups", d.ConstantGroups);
  std::size_t constants_at = 0, procedures_at = 0;
  if (!d.Constants.empty()) {
    count_line("Constants", d.Constants);
    constants_at = text.size() + 16;  // just after "ConstantsOffset="
    line("ConstantsOffset=00000000");
  }
  if (!d.Procedures.empty()) {
    count_line("Procedures", d.Procedures);
    procedures_at = text.size() + 11;  // just after "ProcOffset="
    line("ProcOffset=00000000");
  }
  auto keyed = [&](const char* header, const std::vector<std::string>& list) {
    if (list.empty()) return;
    line("");
    line(std::string("[") + header + "]");
    for (std::size_t k = 0; k < list.size(); ++k) line(std::to_string(k + 1) + "=" + list[k]);
  };
  keyed("CoClasses", d.CoClasses);
  keyed("Dispinterfaces", d.Dispinterfaces);
  keyed("ConstantGroups", d.ConstantGroups);
  auto plain = [&](const char* header, const std::vector<std::string>& list, std::size_t placeholder) {
    if (list.empty()) return;
    line("");
    line(std::string("[") + header + "]");
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08zu", text.size() + 1);
    text.replace(placeholder, 8, digits);
    for (const std::string& entry : list) line(entry);
  };
  plain("Constants", d.Constants, constants_at);
  plain("Procedures", d.Procedures, procedures_at);
  return text;
}

bool LoadOdfCatalogue(App& app, Host& host, const std::string& ini_path, bool rescan) {
  OleLibraries& ole = app.ole;
  std::string& dir = app.options.Dirs[DirOLELibrary];
  dir = AddBackslash(dir);
  IniFile ini;
  IniLoad(ini, ini_path);
  ole.Catalogue.resize(1);
  ole.VbaOdfIndex = 0;
  if (!rescan && ReadCache(ole, ini, dir)) {
    ole.VbaOdfIndex = FindVbaOdf(ole);
    if (ole.VbaOdfIndex != 0) return true;
  }
  for (;;) {
    if (Rescan(ole, ini, dir)) ole.VbaOdfIndex = FindVbaOdf(ole);
    if (ole.VbaOdfIndex != 0) break;
    // No ODF, or none of the VB/VBA run time: the same listing would come
    // again, so another directory is asked for.
    IniDeleteSection(ini, kSection);
    if (!AskForOdfDirectory(app, host, dir)) {
      ole.Catalogue.resize(1);
      return false;
    }
  }
  // The cache is a convenience: an options file that cannot be written
  // only means the directory is listed again next time.
  IniSave(ini, ini_path);
  return true;
}

namespace {

// Several runs at once (a batch with more than one process) create ODFs one
// at a time: the lock file in the ODF directory is held from the moment a
// run finds an ODF to make until it has listed what it made. Without a
// lock file (a directory this user cannot write) nothing is created anyway.
struct OdfCreationLock {
  int fd = -1;
  explicit OdfCreationLock(const std::string& dir) {
    fd = ::open((dir + ".tlx-odf.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~OdfCreationLock() {
    if (fd >= 0) ::close(fd);
  }
  OdfCreationLock(const OdfCreationLock&) = delete;
  OdfCreationLock& operator=(const OdfCreationLock&) = delete;
};

}  // namespace

void CreateMissingODFs(App& app, Host& host, Project& project) {
  RunStep(app, host, "CreateMissingODFs", [&] {
    OleLibraries& ole = app.ole;
    const WinePrefix prefix = WinePrefix::Find(ProcessWineEnvironment());
    const std::string dir = AddBackslash(app.options.Dirs[DirOLELibrary]);
    // The ODF a library lacks (or whose type library is newer): its
    // catalogue entry (0 for none) and the type library; "" when it needs
    // none.
    auto needed = [&](const LibraryRef& library, int& entry, int& source_day) -> std::string {
      entry = FindOdfFor(ole, library.LibId, library.LibVersion);
      // The program's own description of the run time is never replaced.
      if (entry != 0 && entry == ole.VbaOdfIndex) return "";
      std::string source = SourceFileOf(library, prefix);
      if (source.empty()) return "";
      source_day = VbDayRounded(FileDate(source));
      if (entry != 0 && ole.Catalogue[static_cast<std::size_t>(entry)].Date >= source_day) return "";
      return source;
    };
    bool any = false;
    for (int pass = 0; pass < 2 && !any; ++pass) {
      const std::vector<LibraryRef>& libraries = pass == 0 ? project.ObjectLibraries : project.ReferenceLibraries;
      const int count = pass == 0 ? project.ObjectCount : project.ReferenceCount;
      for (int k = 1; k <= count && !any; ++k) {
        int entry = 0, day = 0;
        any = !needed(libraries[static_cast<std::size_t>(k)], entry, day).empty();
      }
    }
    if (!any) return;
    OdfCreationLock lock(dir);
    // Another run may have made some of them meanwhile.
    if (lock.fd >= 0) {
      ole.ResetLists();
      LoadOdfCatalogue(app, host, app.options.Files[FileCurrentINI], true);
    }
    bool created = false;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<LibraryRef>& libraries = pass == 0 ? project.ObjectLibraries : project.ReferenceLibraries;
      const int count = pass == 0 ? project.ObjectCount : project.ReferenceCount;
      for (int k = 1; k <= count; ++k) {
        if (app.AbortFlag) return;
        const LibraryRef& library = libraries[static_cast<std::size_t>(k)];
        int entry = 0, source_day = 0;
        const std::string source = needed(library, entry, source_day);
        if (source.empty()) continue;
        if (entry != 0) DeleteIfExists(ole.Catalogue[static_cast<std::size_t>(entry)].Path);
        SetAction(app, host, "Creating OLE Libraries");
        SetFile(app, host, "");
        std::string path;
        for (int n = 1; n <= 9999; ++n) {
          char name[16];
          std::snprintf(name, sizeof name, "TLB%04d.odf", n);
          if (!FileExists(dir + name)) {
            path = dir + name;
            break;
          }
        }
        if (path.empty() || objdb::CreateODF(source.c_str(), path.c_str()) == 0) continue;
        std::string raw;
        if (!ReadFileBytes(path, raw)) {
          DeleteIfExists(path);
          continue;
        }
        const RawDescription d = ReadRawDescription(raw);
        SetFile(app, host, d.TypeLib);
        // The final text replaces the raw one whole, so a failed write never
        // leaves a half ODF behind.
        if (WriteFileWhole(path, BuildOdfText(d, source_day)) != 0) {
          DeleteIfExists(path);
          continue;
        }
        created = true;
        if (app.options.DebugMode != 0)
          WriteDebugLog(app, app.CurrentProjectName + "> " + path + " Created: " + d.GUID + " " + d.TypeLib + " " +
                                 d.Version);
      }
    }
    if (!created) return;
    ole.ResetLists();
    LoadOdfCatalogue(app, host, app.options.Files[FileCurrentINI], true);
  });
}

}  // namespace tlx
