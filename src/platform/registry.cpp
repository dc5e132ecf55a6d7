// The read-only registry. See registry.h.
#include "platform/registry.h"

#include <algorithm>
#include <cstdio>

#include "text/code_page.h"
#include "text/collate.h"

namespace tlx {

namespace {

// --- Characters -----------------------------------------------------------

void AppendCodePoint(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

// UTF-8 text, where a byte that starts no well-formed sequence is read as
// Windows-1252.
std::u16string DecodeUtf8(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  while (!s.empty()) {
    char32_t c;
    size_t len = Utf8Sequence(s, &c);
    if (len == 0) {
      out += FromCp1252(static_cast<unsigned char>(s[0]));
      len = 1;
    } else {
      AppendCodePoint(out, c);
    }
    s.remove_prefix(len);
  }
  return out;
}

std::u16string DecodeCp1252(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (char c : s) out += FromCp1252(static_cast<unsigned char>(c));
  return out;
}

std::u16string DecodeUtf16(std::string_view s, bool big_endian) {
  std::u16string out;
  out.reserve(s.size() / 2);
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    unsigned lo = static_cast<unsigned char>(s[i]), hi = static_cast<unsigned char>(s[i + 1]);
    if (big_endian) std::swap(lo, hi);
    out += static_cast<char16_t>(lo | (hi << 8));
  }
  return out;
}

// A name or value as the program holds it: Windows-1252 when the code page
// has every character, else UTF-8. A surrogate without its partner reads as
// "?".
std::string ToProgramBytes(std::u16string_view s) {
  std::u32string chars;
  chars.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = '?';
    }
    chars += c;
  }
  std::string out;
  out.reserve(chars.size());
  bool ansi = std::all_of(chars.begin(), chars.end(), [](char32_t c) { return ToCp1252(c) >= 0; });
  for (char32_t c : chars) {
    if (ansi)
      out += static_cast<char>(ToCp1252(c));
    else
      AppendUtf8(out, c);
  }
  return out;
}

// --- Lines ----------------------------------------------------------------

using Text = std::u16string_view;

bool IsBlank(char16_t c) { return c == ' ' || c == '\t'; }

Text TrimLeft(Text s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

Text TrimRight(Text s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<Text> SplitLines(Text text) {
  std::vector<Text> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

char16_t LowerAscii(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithAsciiNoCase(Text s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (LowerAscii(s[i]) != LowerAscii(static_cast<char16_t>(prefix[i]))) return false;
  return true;
}

bool EqualsAsciiNoCase(Text s, std::string_view word) {
  return s.size() == word.size() && StartsWithAsciiNoCase(s, word);
}

// The format named by a header line.
RegistryFormat HeaderFormat(Text line) {
  line = TrimRight(TrimLeft(line));
  if (EqualsAsciiNoCase(line, "WINE REGISTRY Version 2")) return RegistryFormat::Wine;
  if (EqualsAsciiNoCase(line, "REGEDIT4")) return RegistryFormat::Regedit4;
  if (EqualsAsciiNoCase(line, "Windows Registry Editor Version 5.00")) return RegistryFormat::Regedit5;
  return RegistryFormat::None;
}

// True when line ends in a backslash that is not inside a quoted string: the
// value goes on on the next line.
bool ContinuesOnNextLine(Text line) {
  line = TrimRight(line);
  if (line.empty() || line.back() != '\\') return false;
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      in_string = !in_string;
    } else if (in_string && line[i] == '\\') {
      ++i;  // an escaped character
      if (i >= line.size()) return false;
    }
  }
  return !in_string;
}

// --- Strings --------------------------------------------------------------

int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads escaped text from s[*pos] up to the first unescaped terminator and
// leaves *pos after it. False when the terminator is missing.
//
// Wine's files use C escapes: \a \b \e \f \n \r \t \v, \x and up to four hex
// digits, up to three octal digits, and a backslash before any other
// character stands for that character. Export files escape only \\ and \";
// any other backslash is itself.
bool ReadEscaped(Text s, size_t* pos, char16_t terminator, bool wine, std::u16string* out) {
  size_t i = *pos;
  while (i < s.size()) {
    char16_t c = s[i++];
    if (c == terminator) {
      *pos = i;
      return true;
    }
    if (c != '\\' || i >= s.size()) {
      *out += c;
      continue;
    }
    char16_t e = s[i];
    if (!wine) {
      if (e == '\\' || e == '"') {
        *out += e;
        ++i;
      } else {
        *out += c;
      }
      continue;
    }
    ++i;
    switch (e) {
      case 'a': *out += u'\a'; break;
      case 'b': *out += u'\b'; break;
      case 'e': *out += char16_t{27}; break;
      case 'f': *out += u'\f'; break;
      case 'n': *out += u'\n'; break;
      case 'r': *out += u'\r'; break;
      case 't': *out += u'\t'; break;
      case 'v': *out += u'\v'; break;
      case 'x': {
        unsigned value = 0;
        int digits = 0;
        for (; digits < 4 && i < s.size() && HexDigit(s[i]) >= 0; ++digits) value = value * 16 + HexDigit(s[i++]);
        *out += digits ? static_cast<char16_t>(value) : e;
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          unsigned value = e - '0';
          for (int digits = 1; digits < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++digits)
            value = value * 8 + (s[i++] - '0');
          *out += static_cast<char16_t>(value);
        } else {
          *out += e;
        }
    }
  }
  return false;
}

// Comma-separated hex bytes ("41,00,42,00"); false when a byte is malformed.
bool ReadHexBytes(Text s, std::string* bytes) {
  s = TrimRight(TrimLeft(s));
  while (!s.empty()) {
    size_t comma = s.find(u',');
    Text item = TrimRight(TrimLeft(s.substr(0, comma)));
    if (item.empty() || item.size() > 2) return false;
    int value = 0;
    for (char16_t c : item) {
      if (HexDigit(c) < 0) return false;
      value = value * 16 + HexDigit(c);
    }
    *bytes += static_cast<char>(value);
    if (comma == Text::npos) break;
    s.remove_prefix(comma + 1);  // a trailing comma leaves nothing and ends the loop
  }
  return true;
}

std::u16string CutAtZero(std::u16string s) {
  size_t zero = s.find(char16_t{0});
  if (zero != std::u16string::npos) s.resize(zero);
  return s;
}

// The string a default value's data holds: "text", str(1):/str(2):"text"
// (Wine) or hex(1):/hex(2): bytes. False for every other kind of data.
bool ReadStringData(Text data, RegistryFormat format, std::u16string* out) {
  bool wine = format == RegistryFormat::Wine;
  if (StartsWithAsciiNoCase(data, "str(1):") || StartsWithAsciiNoCase(data, "str(2):")) {
    if (!wine) return false;
    data.remove_prefix(7);
  }
  if (!data.empty() && data[0] == '"') {
    size_t pos = 1;
    if (!ReadEscaped(data, &pos, '"', wine, out)) return false;
    *out = CutAtZero(std::move(*out));
    return true;
  }
  if (StartsWithAsciiNoCase(data, "hex(1):") || StartsWithAsciiNoCase(data, "hex(2):")) {
    std::string bytes;
    if (!ReadHexBytes(data.substr(7), &bytes)) return false;
    *out = CutAtZero(format == RegistryFormat::Regedit4 ? DecodeCp1252(bytes) : DecodeUtf16(bytes, false));
    return true;
  }
  return false;
}

// The key path of a key line, split at its backslashes; false when the line
// names no readable key.
bool ReadKeyPath(Text line, RegistryFormat format, std::vector<std::string>* path) {
  std::u16string name;
  if (format == RegistryFormat::Wine) {
    size_t pos = 1;
    if (!ReadEscaped(line, &pos, ']', true, &name)) return false;
  } else {
    size_t close = line.rfind(u']');
    if (close == Text::npos || (line.size() > 1 && line[1] == '-')) return false;  // [-key] deletes
    name = line.substr(1, close - 1);
  }
  Text rest = name;
  for (;;) {
    size_t slash = rest.find(u'\\');
    Text part = rest.substr(0, slash);
    if (part.empty() || part.find(char16_t{0}) != Text::npos) return false;
    path->push_back(ToProgramBytes(part));
    if (slash == Text::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

// Removes the leading components that lead to the class root; false for a
// key outside it.
bool ToClassRoot(std::vector<std::string>* path, RegistryFormat format) {
  auto is = [&](size_t i, std::string_view name) { return i < path->size() && EqualsNoCase((*path)[i], name); };
  size_t skip = 0;
  size_t hive = 0;
  if (format != RegistryFormat::Wine) {
    if (is(0, "HKEY_CLASSES_ROOT") || is(0, "HKCR")) {
      skip = 1;
    } else if (is(0, "HKEY_LOCAL_MACHINE") || is(0, "HKLM") || is(0, "HKEY_CURRENT_USER") || is(0, "HKCU")) {
      hive = 1;
    } else {
      return false;
    }
  }
  if (skip == 0) {  // Software\Classes or Software\Wow6432Node\Classes
    if (!is(hive, "Software")) return false;
    if (is(hive + 1, "Classes")) {
      skip = hive + 2;
    } else if (is(hive + 1, "Wow6432Node") && is(hive + 2, "Classes")) {
      skip = hive + 3;
    } else {
      return false;
    }
  }
  if (is(skip, "Wow6432Node")) ++skip;
  path->erase(path->begin(), path->begin() + skip);
  return true;
}

}  // namespace

// --- The index ------------------------------------------------------------

Registry::Key& Registry::EnsureKey(const std::vector<std::string>& path) {
  std::string folded;
  std::vector<size_t> ends;  // the length of folded after each component
  for (const std::string& name : path) {
    if (!folded.empty()) folded += '\\';
    folded += ToLowerCopy(name);
    ends.push_back(folded.size());
  }
  return EnsurePrefix(path, folded, ends, path.size());
}

// The key of the first count components of path, created with the keys
// above it as needed. Most parents exist already, so a key usually costs two
// look-ups whatever its depth.
Registry::Key& Registry::EnsurePrefix(const std::vector<std::string>& path, const std::string& folded,
                                      const std::vector<size_t>& ends, size_t count) {
  auto [it, inserted] = keys_.try_emplace(folded.substr(0, count == 0 ? 0 : ends[count - 1]));
  if (inserted && count > 0) EnsurePrefix(path, folded, ends, count - 1).Subkeys.push_back(path[count - 1]);
  return it->second;
}

void Registry::SetDefault(Key& key, std::string value) {
  if (key.DefaultSource != -1 && key.DefaultSource != source_) return;
  key.Default = std::move(value);
  key.DefaultSource = source_;
}

void Registry::LoadLines(std::u16string_view text, RegistryFormat format) {
  std::vector<Text> lines = SplitLines(text);
  Key* current = nullptr;
  for (size_t i = 1; i < lines.size(); ++i) {  // line 0 is the header
    std::u16string joined;
    Text line = lines[i];
    if (ContinuesOnNextLine(line)) {
      joined = TrimRight(line);
      while (ContinuesOnNextLine(joined) && i + 1 < lines.size()) {
        joined = TrimRight(joined);
        joined.pop_back();
        joined += TrimLeft(lines[++i]);
      }
      line = joined;
    }
    line = TrimLeft(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      std::vector<std::string> path;
      current = ReadKeyPath(line, format, &path) && ToClassRoot(&path, format) ? &EnsureKey(path) : nullptr;
      continue;
    }
    if (!current || line[0] != '@') continue;  // only default values are kept
    Text data = TrimLeft(line.substr(1));
    if (data.empty() || data[0] != '=') continue;
    std::u16string value;
    if (ReadStringData(TrimLeft(data.substr(1)), format, &value)) SetDefault(*current, ToProgramBytes(value));
  }
}

RegistryFormat Registry::LoadBytes(std::string_view bytes) {
  auto starts = [&](std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; };
  std::u16string text;
  if (starts("\xFF\xFE")) {
    text = DecodeUtf16(bytes.substr(2), false);
  } else if (starts("\xFE\xFF")) {
    text = DecodeUtf16(bytes.substr(2), true);
  } else if (starts("\xEF\xBB\xBF")) {
    text = DecodeUtf8(bytes.substr(3));
  } else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
    text = DecodeUtf16(bytes, false);  // UTF-16LE that lost its byte-order mark
  } else {
    // REGEDIT4 files are in the ANSI code page; the others are UTF-8 when
    // they are not UTF-16.
    std::string_view first = bytes.substr(0, bytes.find_first_of("\r\n"));
    bool ansi = HeaderFormat(DecodeCp1252(first)) == RegistryFormat::Regedit4;
    text = ansi ? DecodeCp1252(bytes) : DecodeUtf8(bytes);
  }
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);

  Text all = text;
  RegistryFormat format = HeaderFormat(all.substr(0, all.find_first_of(u"\r\n")));
  if (format == RegistryFormat::None) return format;
  ++source_;
  LoadLines(all, format);
  for (auto& [path, key] : keys_)
    std::stable_sort(key.Subkeys.begin(), key.Subkeys.end(), NoCaseLess());
  return format;
}

RegistryFormat Registry::LoadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return RegistryFormat::None;
  std::string bytes;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
  bool failed = std::ferror(f) != 0;  // a directory, or a read error
  std::fclose(f);
  return failed ? RegistryFormat::None : LoadBytes(bytes);
}

// --- Questions ------------------------------------------------------------

const Registry::Key* Registry::Find(std::string_view key) const {
  auto it = keys_.find(ToLowerCopy(key));
  return it == keys_.end() ? nullptr : &it->second;
}

bool Registry::KeyExists(std::string_view key) const { return Find(key) != nullptr; }

bool Registry::DefaultValue(std::string_view key, std::string* value) const {
  const Key* k = Find(key);
  if (!k || k->DefaultSource < 0) return false;
  *value = k->Default;
  return true;
}

const std::vector<std::string>& Registry::Subkeys(std::string_view key) const {
  static const std::vector<std::string> kNone;
  const Key* k = Find(key);
  return k ? k->Subkeys : kNone;
}

}  // namespace tlx
