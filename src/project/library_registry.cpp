// Object library registry look-up. See library_registry.h.
#include "project/library_registry.h"

#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "app/app_state.h"
#include "app/error_trap.h"
#include "platform/wine_prefix.h"

namespace tlx {

namespace {

namespace fs = std::filesystem;

// A default value is read into a buffer of this many bytes, its terminating
// zero included; a longer value cannot be read.
constexpr size_t kValueBuffer = 255;

// VBKeys entry 0, "AppName": the development environment's name.
constexpr int kAppNameKey = 0;

// The version search tries the line's version, then 0.0, 0.1, ... 0.9,
// 1.0, ..., F.9, 10.0, ... up to 99.9: a hexadecimal major number and a
// decimal tenths digit, candidate n being major n / 10 and minor n % 10.
constexpr int kLastCandidate = 0x99 * 10 + 9;

std::string CandidateVersion(int n) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string major;
  for (int m = n / 10; m > 0 || major.empty(); m /= 16) major.insert(major.begin(), kHex[m % 16]);
  return major + "." + static_cast<char>('0' + n % 10);
}

// Blanks removed from both ends.
std::string TrimSpaces(std::string_view s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

bool Contains(std::string_view text, std::string_view part) {
  return FindNoCase(text, part) != std::string_view::npos;
}

// The system.reg of the Wine prefix whose Windows directory is windows_dir;
// "" when there is none.
std::string PrefixRegistryFile(const std::string& windows_dir) {
  constexpr std::string_view kTail = "/drive_c/windows";
  if (windows_dir.size() <= kTail.size() || windows_dir.compare(windows_dir.size() - kTail.size(), kTail.size(), kTail) != 0)
    return "";
  return WinePrefix(windows_dir.substr(0, windows_dir.size() - kTail.size())).RegistryFile();
}

// vb.ini in the Windows directory, in whatever case it is spelled; "" when
// there is none.
std::string FindVbIni(const std::string& windows_dir) {
  if (windows_dir.empty()) return "";
  std::error_code ec;
  for (fs::directory_iterator it(windows_dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (EqualsNoCase(it->path().filename().string(), "vb.ini") && it->is_regular_file(ec2)) return it->path().string();
  }
  return "";
}

// Reads vb.ini once for the project being read.
LibraryLookupState& CacheState(App& app) {
  LibraryLookupState& s = app.library_lookup;
  if (s.CacheLoaded) return s;
  s.CacheLoaded = true;
  s.VbIni = IniFile();
  s.CacheKeys.clear();
  std::string path = FindVbIni(app.machine.WindowsDir);
  if (path.empty() || !IniLoad(s.VbIni, path)) {
    s.VbIni = IniFile();
    return s;
  }
  for (std::string& key : IniSectionKeys(s.VbIni, "cache")) {
    size_t hash = key.rfind('#');
    if (hash != std::string::npos) s.CacheKeys[key.substr(0, hash)].push_back(std::move(key));
  }
  return s;
}

void ForgetCache(App& app) {
  LibraryLookupState& s = app.library_lookup;
  s.CacheLoaded = false;
  s.VbIni = IniFile();
  s.CacheKeys.clear();
}

using VersionMap = std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual>;
using VersionSet = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;

// The vb.ini cache entries of one library, by version.
VersionMap CacheEntries(App& app, const std::string& lib_id) {
  LibraryLookupState& s = CacheState(app);
  VersionMap entries;
  auto it = s.CacheKeys.find(lib_id);
  if (it == s.CacheKeys.end()) return entries;
  for (const std::string& key : it->second) {
    std::string value;
    if (IniFind(s.VbIni, "cache", key, &value)) entries.emplace(key.substr(key.rfind('#') + 1), value);
  }
  return entries;
}

// The first of the keys base\name found, into *value.
bool FirstFound(App& app, const std::string& base, std::initializer_list<const char*> names, std::string* value) {
  for (const char* name : names)
    if (RegDefaultValue(app, base + "\\" + name, value)) return true;
  return false;
}

// What class class_id says about ref; true when ref is now complete.
bool FillFromClass(App& app, const std::string& class_id, LibraryRef& ref) {
  std::string key = "CLSID\\" + class_id;
  ref.ClassId = class_id;
  if (ref.Description.empty()) RegDefaultValue(app, key, &ref.Description);
  if (ref.ProgId.empty()) RegDefaultValue(app, key + "\\ProgID", &ref.ProgId);
  if (ref.Server16.empty()) FirstFound(app, key, {"InprocServer", "InprocHandler", "LocalServer"}, &ref.Server16);
  if (ref.Server32.empty())
    FirstFound(app, key, {"InprocServer32", "InprocHandler32", "LocalServer32"}, &ref.Server32);
  return !ref.Description.empty() && !ref.ProgId.empty() && (!ref.Server16.empty() || !ref.Server32.empty());
}

// The open entries of one list by library id, each in list order. Only the
// first open entry of an id is ever filled and closed, so the open ones of
// an id are those from `next` on.
struct OpenEntries {
  struct Queue {
    std::vector<size_t> indexes;
    size_t next = 0;
  };
  std::vector<LibraryRef>* list = nullptr;
  std::unordered_map<std::string, Queue, NoCaseHash, NoCaseEqual> by_lib_id;

  explicit OpenEntries(std::vector<LibraryRef>& l) : list(&l) {
    for (size_t i = 1; i < l.size(); ++i) by_lib_id[l[i].LibId].indexes.push_back(i);
  }
  Queue* FirstOpen(const std::string& lib_id) {
    auto it = by_lib_id.find(lib_id);
    return it != by_lib_id.end() && it->second.next < it->second.indexes.size() ? &it->second : nullptr;
  }
};

// The quoted name of an unresolved library: the text after the last
// separator of its line.
std::string Unresolved(const std::string& line, char separator) {
  return "Unresolved: \"" + TrimSpaces(std::string_view(line).substr(line.rfind(separator) + 1)) + "\"";
}

}  // namespace

const Registry& AppRegistry(App& app) {
  LibraryLookupState& s = app.library_lookup;
  if (s.RegistryLoaded) return s.registry;
  s.RegistryLoaded = true;
  std::vector<std::string> files = app.command_line.RegistryFiles;
  std::string system_reg = PrefixRegistryFile(app.machine.WindowsDir);
  if (!system_reg.empty()) files.push_back(system_reg);
  for (const std::string& file : files) {
    if (s.registry.LoadFile(file) != RegistryFormat::None) continue;
    s.UnreadableFiles.push_back(file);
    if (app.options.ErrorLogging) WriteErrorLog(app, file + " is no registry file or cannot be read", true);
  }
  return s.registry;
}

bool RegDefaultValue(App& app, const std::string& key, std::string* value) {
  std::string raw;
  if (!AppRegistry(app).DefaultValue(key, &raw) || raw.size() + 1 > kValueBuffer) return false;
  *value = TrimSpaces(raw);
  return true;
}

void ParseLibraryLine(App& app, LibraryRef& ref) {
  const std::string& line = ref.LineText;
  size_t open = line.find('{');
  if (open == std::string::npos) return;
  size_t close = line.find('}', open);
  if (close == std::string::npos) return;
  ref.LibId = line.substr(open, close - open + 1);

  // "#version#lcid#..." or "#version#lcid;file"
  std::string version, lcid;
  int separators = 0;
  for (size_t i = close + 1; i < line.size() && separators < 3; ++i) {
    char c = line[i];
    if (c == '#' || c == ';')
      ++separators;
    else if (separators <= 1)
      version += c;
    else
      lcid += c;
  }
  ref.Lcid = lcid;

  // The search for the registered version. Rather than asking for every
  // candidate in turn, the versions registered for the library are listed
  // once and the candidates are checked against that list; the vb.ini cache
  // is consulted at each candidate as the search goes, the last entry found
  // of each kind being the one kept.
  const std::string lib_key = "TypeLib\\" + ref.LibId;
  VersionMap cache = CacheEntries(app, ref.LibId);
  auto note_cache = [&](const std::string& candidate) {
    if (cache.empty()) return;
    auto it = cache.find(candidate);
    if (it == cache.end()) return;
    (it->second.find("32") != std::string::npos ? ref.Cache32 : ref.Cache16) = it->second;
  };

  std::string description;
  bool found = false;
  note_cache(version);
  if (RegDefaultValue(app, lib_key + "\\" + version, &description)) {
    found = true;
  } else {
    VersionSet registered;
    for (const std::string& name : AppRegistry(app).Subkeys(lib_key)) {
      std::string value;
      if (RegDefaultValue(app, lib_key + "\\" + name, &value)) registered.insert(name);
    }
    if (!registered.empty() || !cache.empty()) {
      for (int n = 0; n <= kLastCandidate; ++n) {
        std::string candidate = CandidateVersion(n);
        note_cache(candidate);
        if (registered.count(candidate)) {
          version = candidate;
          found = RegDefaultValue(app, lib_key + "\\" + version, &description);
          break;
        }
      }
    }
  }
  if (!found) return;
  ref.Description = description;
  ref.LibVersion = version;

  std::string file_key = lib_key + "\\" + ref.LibVersion + "\\" + ref.Lcid + "\\";
  std::string value;
  ref.TypeLib16 = RegDefaultValue(app, file_key + "Win16", &value) ? value : "";
  ref.TypeLib32 = RegDefaultValue(app, file_key + "Win32", &value) ? value : "";
  // A 64-bit-only prefix registers the type library under win64 alone; the
  // file describes the same library.
  if (ref.TypeLib32.empty() && RegDefaultValue(app, file_key + "Win64", &value)) ref.TypeLib32 = value;
}

void QueryLibraryRegistry(App& app, Project& project) {
  std::vector<LibraryRef>& objects = project.ObjectLibraries;
  std::vector<LibraryRef>& references = project.ReferenceLibraries;
  size_t remaining = (objects.empty() ? 0 : objects.size() - 1) + (references.empty() ? 0 : references.size() - 1);
  if (remaining == 0) {
    ForgetCache(app);
    return;
  }
  const Registry& registry = AppRegistry(app);

  // Each class whose type library is one of the project's fills the first
  // open entry of that library, Object lines before Reference lines.
  if (registry.KeyExists("CLSID")) {
    OpenEntries open_objects(objects), open_references(references);
    for (const std::string& class_id : registry.Subkeys("CLSID")) {
      if (remaining == 0) break;
      std::string lib_id;
      if (!RegDefaultValue(app, "CLSID\\" + class_id + "\\TypeLib", &lib_id)) continue;
      OpenEntries* list = &open_objects;
      OpenEntries::Queue* queue = open_objects.FirstOpen(lib_id);
      if (!queue) {
        list = &open_references;
        queue = open_references.FirstOpen(lib_id);
      }
      if (!queue) continue;
      if (FillFromClass(app, class_id, (*list->list)[queue->indexes[queue->next]])) {
        ++queue->next;
        --remaining;
      }
    }
  }

  // Object lines without a library id may name a ProgID before their ";".
  for (size_t i = 1; i < objects.size(); ++i) {
    LibraryRef& ref = objects[i];
    size_t semicolon = ref.LineText.find(';');
    if (!ref.LibId.empty() || semicolon == std::string::npos) continue;
    std::string prog_id = ref.LineText.substr(0, semicolon);
    if (prog_id.empty() || !registry.KeyExists(prog_id)) continue;
    ref.Description.clear();
    RegDefaultValue(app, prog_id, &ref.Description);
    if (ref.Description.empty() || !registry.KeyExists(prog_id + "\\CLSID")) continue;
    ref.ClassId.clear();
    RegDefaultValue(app, prog_id + "\\CLSID", &ref.ClassId);
    std::string class_prog_id = "CLSID\\" + ref.ClassId + "\\ProgID";
    if (ref.ProgId.empty() && registry.KeyExists(class_prog_id)) RegDefaultValue(app, class_prog_id, &ref.ProgId);
  }

  // Well-known libraries are recognised by name patterns.
  const std::string& app_name = app.options.VBKeys[kAppNameKey];
  for (size_t i = 1; i < references.size(); ++i) {
    LibraryRef& ref = references[i];
    if (!ref.ProgId.empty()) continue;
    std::string& description = ref.Description;
    if (Contains(description, "DAO")) {
      ref.ProgId = "DAO.*";
    } else if (description.empty() && Contains(ref.LineText, "DAO")) {
      description = "DAO";
      ref.ProgId = "DAO.*";
    } else if (description.empty() && Contains(ref.LineText, "Remote Data Object")) {
      description = "Remote Data Object";
      ref.ProgId = "RDO.*";
    } else if (Contains(description, "Excel")) {
      ref.ProgId = "Excel.*";
    } else if (Contains(description, "Standard OLE")) {
      ref.ProgId = "StdType.*";
    } else if (!description.empty() && Contains(description, app_name) &&
               Contains(description, "Development Environment")) {
      ref.ProgId = "VBIDE.*";
    }
  }

  for (size_t i = 1; i < objects.size(); ++i) {
    LibraryRef& ref = objects[i];
    if (ref.Description.empty() && ref.LineText.find(';') != std::string::npos)
      ref.Description = Unresolved(ref.LineText, ';');
  }
  for (size_t i = 1; i < references.size(); ++i) {
    LibraryRef& ref = references[i];
    if (ref.Description.empty() && ref.LineText.find('#') != std::string::npos)
      ref.Description = Unresolved(ref.LineText, '#');
  }
  ForgetCache(app);
}

}  // namespace tlx
