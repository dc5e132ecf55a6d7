// INI profile files: the options file and every other "[Section] key=value"
// file the program reads or writes, with the semantics of the Windows
// profile functions.
//
// An IniFile is the file's lines as they were read, without their line ends.
// Procedures below look keys up in it and change it; only the lines a change
// concerns are touched, so comments, blank lines, unknown sections and the
// spelling of keys survive a load-modify-save. A caller that reads or writes
// many keys loads the file once, works on the IniFile, and saves once; the
// Profile* helpers at the end do one whole load(-modify-save) per call.
//
// The rules:
//  - A line whose first non-blank character is "[" and that holds a "]" is a
//    section header; the name is what lies between them, trimmed. A "[" line
//    without "]" is an ordinary line of the section it is in.
//  - A line whose first non-blank character is ";" is a comment.
//  - Any other line holding "=" is a key line: the key is the text before the
//    first "=", the value the text after it, both trimmed of blanks and tabs.
//    Then one pair of quotes (double or single, the same at both ends) around
//    the value is removed. A ";" inside a value is part of the value. A line
//    without "=" (or with nothing before it) is no key.
//  - Section and key names compare case-insensitively (EqualsNoCase). When a
//    section occurs twice, the first one is the section; the later ones are
//    never consulted. Within a section the first line of a key wins.
//  - Lines before the first header belong to no section.
//  - Line ends may be CR LF, LF or CR, mixed; a last line without a line end
//    is a line. Any bytes are accepted; a UTF-8 byte-order mark at the start
//    is set aside and written back. Saving writes CR LF after every line.
//  - Writing an existing key replaces its value and keeps the rest of the line
//    (the key's spelling, its indentation and the blanks around "="). A new
//    key goes after the last key line of its section (right after the header
//    when the section has none); a new section goes at the end of the file,
//    preceded by an empty line unless the file is empty.
//  - Deleting a key removes every line of it in the section; deleting a
//    section removes every section of that name with all its lines, so that
//    afterwards neither reads as present.
//  - A value written with leading or trailing blanks or tabs, or one that is
//    itself wrapped in a pair of quotes, is written inside double quotes so
//    that it reads back as written. A value stops at its first CR or LF: a
//    line break cannot be kept in one line.
//  - Saving writes a temporary file beside the file and renames it over the
//    file, so a failed save leaves the old file as it was. A file with hard
//    links or another owner is written in place instead, so that it keeps
//    them; a read-only file is not written at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tlx {

struct IniFile {
  std::vector<std::string> Lines;  // without line ends
  bool Utf8Bom = false;            // the file began with one; it is kept on save
};

// Splits bytes into lines.
void IniParse(IniFile& ini, std::string_view bytes);
// The file's text: every line followed by CR LF.
std::string IniText(const IniFile& ini);

// Reads path into ini. A missing file gives an empty ini and true; a file
// that exists but cannot be read (or is a directory) gives false.
bool IniLoad(IniFile& ini, const std::string& path);
// Reads a whole regular file (a directory, a pipe, a device or an
// unreadable file gives false, with errno telling why; nothing waits).
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Replaces path with the text of ini (creating it when missing). Returns
// false, with the previous file untouched, when it cannot be written (errno
// EACCES for a read-only file).
bool IniSave(const IniFile& ini, const std::string& path);

// Finds a key; on success stores its value (trimmed and unquoted) in *value.
bool IniFind(const IniFile& ini, std::string_view section, std::string_view key, std::string* value);
// The key's value, or fallback when the key (or section) is absent.
std::string IniGetString(const IniFile& ini, std::string_view section, std::string_view key,
                         std::string_view fallback);
// The key's value as an integer: optional blanks, an optional sign and
// decimal digits (0 when none, clamped to the int range); fallback when the
// key is absent.
int IniGetInt(const IniFile& ini, std::string_view section, std::string_view key, int fallback);
bool IniHasSection(const IniFile& ini, std::string_view section);
// The section's key names in file order, each once, as first spelled.
std::vector<std::string> IniSectionKeys(const IniFile& ini, std::string_view section);

// Writes key=value into the section, creating either as needed.
void IniPutString(IniFile& ini, std::string_view section, std::string_view key, std::string_view value);
// Return whether anything was removed.
bool IniDeleteKey(IniFile& ini, std::string_view section, std::string_view key);
bool IniDeleteSection(IniFile& ini, std::string_view section);

// One-call forms on a file path. Reads of a missing or unreadable file give
// the fallback (or nothing); writes return false when the file could not be
// read or saved.
std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback);
int GetProfileInt(const std::string& path, std::string_view section, std::string_view key, int fallback);
std::vector<std::string> GetProfileSectionKeys(const std::string& path, std::string_view section);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);
bool DeleteProfileKey(const std::string& path, std::string_view section, std::string_view key);
bool DeleteProfileSection(const std::string& path, std::string_view section);

}  // namespace tlx
