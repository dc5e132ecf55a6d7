// INI profile files. See ini_profile.h for the rules.
#include "platform/ini_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "platform/regular_file.h"
#include "platform/staged_file.h"
#include "text/collate.h"

namespace fs = std::filesystem;

namespace tlx {

namespace {

constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

enum class LineKind { Other, Comment, Header, Key };

struct LineInfo {
  LineKind kind = LineKind::Other;
  std::string_view name;  // section of a header, key of a key line
  size_t equals = npos;   // position of "=" in a key line
};

LineInfo Classify(std::string_view line) {
  LineInfo info;
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start == line.size()) return info;
  if (line[start] == '[') {
    size_t close = line.find(']', start + 1);
    if (close != npos) {
      info.kind = LineKind::Header;
      info.name = Trim(line.substr(start + 1, close - start - 1));
      return info;
    }
  } else if (line[start] == ';') {
    info.kind = LineKind::Comment;
    return info;
  }
  size_t equals = line.find('=');
  if (equals == npos) return info;
  std::string_view key = Trim(line.substr(0, equals));
  if (key.empty()) return info;
  info.kind = LineKind::Key;
  info.name = key;
  info.equals = equals;
  return info;
}

std::string_view ValueOf(std::string_view line, size_t equals) {
  std::string_view value = Trim(line.substr(equals + 1));
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// The text that reads back as value.
std::string EncodeValue(std::string_view value) {
  size_t line_break = value.find_first_of("\r\n");
  if (line_break != npos) value = value.substr(0, line_break);
  bool quote = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front()) quote = true;
  if (quote) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// Index of the first header of section, or npos.
size_t FindSection(const IniFile& ini, std::string_view section) {
  for (size_t i = 0; i < ini.Lines.size(); ++i) {
    LineInfo info = Classify(ini.Lines[i]);
    if (info.kind == LineKind::Header && EqualsNoCase(info.name, section)) return i;
  }
  return npos;
}

// One past the last line of the section whose header is at header.
size_t SectionEnd(const IniFile& ini, size_t header) {
  size_t i = header + 1;
  while (i < ini.Lines.size() && Classify(ini.Lines[i]).kind != LineKind::Header) ++i;
  return i;
}

// Index of the first line of key in section, or npos.
size_t FindKeyLine(const IniFile& ini, std::string_view section, std::string_view key) {
  size_t header = FindSection(ini, section);
  if (header == npos) return npos;
  for (size_t i = header + 1; i < ini.Lines.size(); ++i) {
    LineInfo info = Classify(ini.Lines[i]);
    if (info.kind == LineKind::Header) break;
    if (info.kind == LineKind::Key && EqualsNoCase(info.name, key)) return i;
  }
  return npos;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void IniParse(IniFile& ini, std::string_view bytes) {
  ini.Lines.clear();
  ini.Utf8Bom = bytes.starts_with("\xEF\xBB\xBF");
  size_t start = ini.Utf8Bom ? 3 : 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == npos) {
      ini.Lines.emplace_back(bytes.substr(start));
      break;
    }
    ini.Lines.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
    if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
  }
}

std::string IniText(const IniFile& ini) {
  size_t size = 0;
  for (const std::string& line : ini.Lines) size += line.size() + 2;
  std::string text;
  text.reserve(size + 3);
  if (ini.Utf8Bom) text = "\xEF\xBB\xBF";
  for (const std::string& line : ini.Lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool IniLoad(IniFile& ini, const std::string& path) {
  ini = IniFile();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return errno == ENOENT || errno == ENOTDIR;
  IniParse(ini, bytes);
  return true;
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = OpenRegularStream(path);
  if (!file) return false;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  const bool ok = !std::ferror(file);
  if (!ok) errno = EIO;
  std::fclose(file);
  return ok;
}

bool IniSave(const IniFile& ini, const std::string& path) {
  // Write through a symbolic link to the file it names, keeping the link.
  fs::path target(path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path real = fs::canonical(target, ec);
    if (!ec) target = real;
  }
  if (target.filename().empty()) return false;
  const std::string text = IniText(ini);

  struct stat old;
  if (::stat(target.c_str(), &old) != 0) return WriteFileWhole(target.string(), text) == 0;
  if (!S_ISREG(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : ENODEV;
    return false;
  }
  // A read-only file is never replaced behind its owner's back.
  if ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
    errno = EACCES;
    return false;
  }
  // A file with other names (hard links) or another owner would lose them
  // if a new file took its place: it is written in place instead.
  if (old.st_nlink == 1 && old.st_uid == ::geteuid()) return WriteFileWhole(target.string(), text) == 0;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool IniFind(const IniFile& ini, std::string_view section, std::string_view key, std::string* value) {
  size_t line = FindKeyLine(ini, section, key);
  if (line == npos) return false;
  if (value) {
    const std::string& text = ini.Lines[line];
    *value = ValueOf(text, Classify(text).equals);
  }
  return true;
}

std::string IniGetString(const IniFile& ini, std::string_view section, std::string_view key,
                         std::string_view fallback) {
  std::string value;
  if (!IniFind(ini, section, key, &value)) return std::string(fallback);
  return value;
}

int IniGetInt(const IniFile& ini, std::string_view section, std::string_view key, int fallback) {
  std::string text;
  if (!IniFind(ini, section, key, &text)) return fallback;
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool IniHasSection(const IniFile& ini, std::string_view section) { return FindSection(ini, section) != npos; }

std::vector<std::string> IniSectionKeys(const IniFile& ini, std::string_view section) {
  std::vector<std::string> keys;
  size_t header = FindSection(ini, section);
  if (header == npos) return keys;
  std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> seen;
  size_t end = SectionEnd(ini, header);
  for (size_t i = header + 1; i < end; ++i) {
    LineInfo info = Classify(ini.Lines[i]);
    if (info.kind != LineKind::Key) continue;
    if (seen.insert(info.name).second) keys.emplace_back(info.name);
  }
  return keys;
}

void IniPutString(IniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
  std::string encoded = EncodeValue(value);
  size_t header = FindSection(ini, section);
  if (header == npos) {
    if (!ini.Lines.empty() && !Trim(ini.Lines.back()).empty()) ini.Lines.emplace_back();
    ini.Lines.push_back("[" + std::string(section) + "]");
    ini.Lines.push_back(std::string(key) + "=" + encoded);
    return;
  }
  size_t end = SectionEnd(ini, header);
  size_t last_key = header;
  for (size_t i = header + 1; i < end; ++i) {
    std::string& line = ini.Lines[i];
    LineInfo info = Classify(line);
    if (info.kind != LineKind::Key) continue;
    if (EqualsNoCase(info.name, key)) {
      size_t keep = info.equals + 1;
      while (keep < line.size() && IsBlank(line[keep])) ++keep;
      line.resize(keep);
      line += encoded;
      return;
    }
    last_key = i;
  }
  ini.Lines.insert(ini.Lines.begin() + static_cast<std::ptrdiff_t>(last_key + 1),
                   std::string(key) + "=" + encoded);
}

bool IniDeleteKey(IniFile& ini, std::string_view section, std::string_view key) {
  size_t header = FindSection(ini, section);
  if (header == npos) return false;
  size_t end = SectionEnd(ini, header);
  size_t kept = header + 1;
  for (size_t i = header + 1; i < end; ++i) {
    LineInfo info = Classify(ini.Lines[i]);
    if (info.kind == LineKind::Key && EqualsNoCase(info.name, key)) continue;
    if (kept != i) ini.Lines[kept] = std::move(ini.Lines[i]);
    ++kept;
  }
  if (kept == end) return false;
  ini.Lines.erase(ini.Lines.begin() + static_cast<std::ptrdiff_t>(kept),
                  ini.Lines.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

bool IniDeleteSection(IniFile& ini, std::string_view section) {
  std::vector<std::string> kept;
  kept.reserve(ini.Lines.size());
  bool inside = false, removed = false;
  for (std::string& line : ini.Lines) {
    LineInfo info = Classify(line);
    if (info.kind == LineKind::Header) inside = EqualsNoCase(info.name, section);
    if (inside) {
      removed = true;
      continue;
    }
    kept.push_back(std::move(line));
  }
  ini.Lines = std::move(kept);
  return removed;
}

std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback) {
  IniFile ini;
  IniLoad(ini, path);
  return IniGetString(ini, section, key, fallback);
}

int GetProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback) {
  IniFile ini;
  IniLoad(ini, path);
  return IniGetInt(ini, section, key, fallback);
}

std::vector<std::string> GetProfileSectionKeys(const std::string& path, std::string_view section) {
  IniFile ini;
  IniLoad(ini, path);
  return IniSectionKeys(ini, section);
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  IniFile ini;
  if (!IniLoad(ini, path)) return false;
  IniPutString(ini, section, key, value);
  return IniSave(ini, path);
}

bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key) {
  IniFile ini;
  if (!IniLoad(ini, path)) return false;
  if (!IniDeleteKey(ini, section, key)) return true;
  return IniSave(ini, path);
}

bool DeleteProfileSection(const std::string& path, std::string_view section) {
  IniFile ini;
  if (!IniLoad(ini, path)) return false;
  if (!IniDeleteSection(ini, section)) return true;
  return IniSave(ini, path);
}

}  // namespace tlx
