// The project file reader.
//
// GetVBProject reads a Visual Basic project file (a VB3/VB4 ".mak" or a
// VB4/VB5 ".vbp"; both are lines of text, and the reader goes by content,
// never by extension) into the Project record: the project's settings, its
// source files as 1-based ProjectFile entries, its Object and Reference
// lines as LibraryRefs, and the names of its conditional-compilation
// constants. It decides the VB version the project was written for, the
// kind of every file and whether it is stored as text or binary, counts
// lines and bytes, and sorts the entries: forms, user controls, property
// pages, user documents, classes, modules, then custom controls, each kind
// by base name.
//
// Reading the project file:
//
//   - Line ends may be CR LF, LF or CR, mixed; a Ctrl-Z byte ends the file;
//     a last line without a line end is a line. Lines are numbered from 1
//     the way CountFileLines counts them, so the new project writer can
//     rewrite the file line by line.
//   - "key=value" lines: the key (before the first "=", untrimmed) is looked
//     up without regard to case, also with the suffix "16" or "32" ("32"
//     selects the second settings set). File keys make entries, "Object" and
//     "Reference" make library lines, the setting keys fill Settings, and
//     any other key is collected in OtherSpecs.
//   - Lines without "=" before the first "=" line are file names (the VB3
//     file list at the head of a ".mak"); later ones are ignored.
//   - A "[Section]" line (such as "[MS Transaction Server]" or
//     "[VBCompiler]") ends the project's own keys: every line after it
//     belongs to that tool and is neither an entry, a library, a setting nor
//     an OtherSpecs line. The new project writer copies such lines as they
//     are.
//   - A project file holding a NUL byte is not a project file: the read
//     fails with "<path> is not a project file." (reported like the VB 1.0
//     message). A project file whose first byte is BE is a VB 1.0 project.
//
// Paths: a project file names its files the Windows way. Each entry is
// turned into a native path by one WinPathResolver per read (relative to the
// project's directory, "\" paths from the root of the drive holding it,
// drive letters through the Wine prefix, every component matched without
// regard to case), then split by SplitPath. A custom control (VBX, OCX or
// DLL) that is not where the project says is looked for by its file name
// in the Windows directory, the system directory and the project
// directory. Only regular files exist: an entry naming a directory, a
// device or a symbolic-link loop is a missing file.
//
// Classifying an entry opens it once: two bytes, and for the first text
// form while the version is still open, its first 256 bytes. A form is
// text when it starts with "VE" or with a blank or tab (VB3 forms are
// sometimes indented); a module is binary when its first byte is FC.
//
// The entries are ordered by the exchange sort the program has always used
// (entry i is swapped with each later entry whose key is smaller). That sort
// is not stable; ExchangeSortOrder produces its exact order in O(n log n).
//
// A code file that reads as text but is none (a UTF-16 byte-order mark, NUL
// bytes among its first 256 bytes) and a project file that lists itself
// get a warning notice naming the file; the read goes on.
//
// Failures ("<path> doesn't exist: Can't continue!", "<path> is a VB 1.0
// Project.", "Project file <path> doesn't exist!", a code file too large,
// below) are reported as lines of
// the project list with showProgress (and, in an unattended run, as a
// notice too), in message boxes titled "Whoops!" otherwise, and with NoStop
// in the error log and as a notice (standard error for the console).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/host.h"
#include "platform/wine_prefix.h"
#include "project/project.h"

namespace tlx {

struct App;

// The largest code file the analysis reads: its offsets are 32-bit. A form,
// class, module or other code file above it, and a project file above it
// (whose lines are numbered in 32 bits), is refused when the project is read
// ("<path> is larger than 2 GiB: Can't continue!", reported like a missing
// entry); other files and the project's totals are counted in 64 bits.
constexpr std::int64_t kMaxCodeFileSize = 0x7FFFFFFF;

// Fills Dir, BaseName, Ext, FileName, Modified and Size of spec from its
// Path (a native path). Dir is the text before the last "/" ("/" for a file
// in the root). Every ".." component of Dir that follows a named directory
// collapses with it ("/a/b/../c" becomes "/a/c"); when that happens Path is
// rebuilt from Dir and FileName. Modified and Size are read only from an
// existing regular file; otherwise they are 0. Lines is left alone.
void SplitPath(FileSpec& spec);

// Reads the project file project.Spec.Path (a relative path is taken from
// the current directory). True when the project was read; false, with
// CodeFileCount 0, when it could not be or when the person chose Abort at
// an unexpected error (which also sets AbortFlag). Sets
// app.CurrentProjectName. Runs under the error trap as "GetVBProject".
bool GetVBProject(App& app, Host& host, Project& project, bool showProgress);

// The lines of a project file from its start, numbered from 1 (entry 0 is
// unused) as the reader numbers them: CR LF, LF and CR each end a line, a
// Ctrl-Z byte ends the file, and a last line without a line end is a line
// when it is not empty.
std::vector<std::string> ReadProjectLines(std::FILE* file);

// The Wine prefix whose Windows directory start-up recorded (paths with a
// drive letter go through its drives); none without one.
WinePrefix MachinePrefix(const App& app);

// The ProjectKeys number (1 to 62) and settings set (1 or 2) of a key, or
// {0, 1} when it is none of them.
struct ProjectKeyMatch {
  int Key = 0;
  int Set = 1;
};
ProjectKeyMatch FindProjectKey(const std::string& key);

// The name of a ProjectKeys number: the key as written in project files for
// 1 to 62, "OtherSpecs" for 63 (the lines of keys the reader does not know),
// "" for any other number.
std::string ProjectKeyName(int key);

// The order in which the exchange sort leaves items whose keys, taken in
// their current order, have the ranks given (equal ranks are equal keys):
// result[k] is the current index of the item that ends at position k. Runs
// in O(n log n).
std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks);

}  // namespace tlx
