// The registry, read-only: the class root (HKEY_CLASSES_ROOT) of the
// machine, read from registry files.
//
// Two kinds of file are read:
//
//  - Wine's own registry files (system.reg of a prefix). The text begins
//    "WINE REGISTRY Version 2"; a key line is "[Software\\Classes\\CLSID\\{...}]"
//    followed by a time stamp, with the backslashes of the path doubled;
//    lines beginning "#" (#time=, #arch=) and ";" are remarks. Strings use C
//    escapes: \\ \" \n ..., \x with up to four hex digits (a UTF-16 unit),
//    and octal digits. HKEY_CLASSES_ROOT is the file's "Software\Classes".
//
//  - Registry export files: "REGEDIT4" (text in the ANSI code page) and
//    "Windows Registry Editor Version 5.00" (UTF-16LE after a byte-order
//    mark). Key lines name the hive: [HKEY_CLASSES_ROOT\CLSID\{...}],
//    [HKEY_LOCAL_MACHINE\SOFTWARE\Classes\...] and
//    [HKEY_CURRENT_USER\Software\Classes\...] all lie under the class root.
//    Strings escape only \\ and \"; a line ending in "\" outside a string
//    continues on the next one (long hex data).
//
// In both, "@=" sets a key's default value: a quoted string, str(2):"..."
// (Wine), or hex(1):/hex(2): bytes (UTF-16LE, or ANSI in a REGEDIT4 file).
// Other value types, named values and keys outside the class root are not
// kept: nothing asks for them. The 32-bit view of a 64-bit prefix is used:
// keys under Wow6432Node of the class root read as if they were not, and
// since they follow the plain keys in a file they win over them.
//
// Names and strings are turned into the bytes the program holds: Windows-1252
// when every character has a byte there, else UTF-8. Key names compare
// case-insensitively (EqualsNoCase), so "TypeLib" finds Wine's "Typelib".
//
// Several files may be loaded into one Registry. Within a file a later
// default value replaces an earlier one; across files the first file to set
// a key's default value keeps it. Keys and subkeys from every file are
// merged.
//
// Damaged files are read as far as they can be: a key line that cannot be
// read makes the lines up to the next key line be ignored, a value that
// cannot be read is skipped, and a truncated file gives the keys before the
// cut. A file without one of the three header lines is no registry file and
// adds nothing.
//
// The keys are held in one hash map from the folded key path to the key, so a
// look-up costs one hash whatever the size of the registry. Subkey names are
// sorted (CompareNoCase), the order in which Windows enumerates them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tlx {

enum class RegistryFormat { None, Wine, Regedit4, Regedit5 };

class Registry {
 public:
  // Adds the class-root keys of a registry file. Returns the file's format;
  // None when the file cannot be read or is no registry file.
  RegistryFormat LoadFile(const std::string& path);
  // The same for the bytes of a file.
  RegistryFormat LoadBytes(std::string_view bytes);

  // Key paths are relative to the class root, components separated by one
  // backslash ("CLSID\{...}\InprocServer32"); "" is the root itself.
  bool KeyExists(std::string_view key) const;
  // The default value of key, as stored (untrimmed). False when the key does
  // not exist or has no string default value.
  bool DefaultValue(std::string_view key, std::string* value) const;
  // The names of the key's subkeys as first spelled, sorted; empty when the
  // key does not exist.
  const std::vector<std::string>& Subkeys(std::string_view key) const;

  // The number of keys, the root included once anything was loaded.
  size_t KeyCount() const { return keys_.size(); }

 private:
  struct Key {
    std::vector<std::string> Subkeys;
    std::string Default;
    int DefaultSource = -1;  // the load that set Default; -1 when none did
  };

  Key& EnsureKey(const std::vector<std::string>& path);
  Key& EnsurePrefix(const std::vector<std::string>& path, const std::string& folded,
                    const std::vector<size_t>& ends, size_t count);
  void SetDefault(Key& key, std::string value);
  void LoadLines(std::u16string_view text, RegistryFormat format);
  const Key* Find(std::string_view key) const;

  std::unordered_map<std::string, Key> keys_;  // by folded path
  int source_ = -1;                            // the load in progress
};

}  // namespace tlx
