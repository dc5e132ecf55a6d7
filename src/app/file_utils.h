// File and path utilities: the file-system operations the rest of the program
// uses instead of touching files directly.
//
// The program holds native paths. On Linux "/" is the separator: a directory
// text held by the program ends with "/" (AddBackslash), and the root keeps
// its "/" where a directory is otherwise shown without one (StripBackslash).
// The names of the path helpers are the program's own, from the days when the
// separator was a backslash.
//
// Expected failures never throw: FileExists answers false, ValidatePath shows
// the program's message and answers false, MyOpen hands a failure to the
// error trap and answers with a handle that holds no file. The delete, rename,
// copy and query operations throw RunTimeError (53 "File not found", 75
// "Path/File access error", ...) for the caller's trapped step to report.
//
// Paths read from project files are Windows paths; platform/win_path.h turns
// them into native ones before they reach these functions.
#pragma once

#include <cstdio>
#include <ctime>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/error_trap.h"
#include "app/host.h"

namespace tlx {

struct App;

// Appends "/" unless dir already ends with one ("" becomes "/").
std::string AddBackslash(std::string_view dir);
// Removes one final "/", except from the root "/".
std::string StripBackslash(std::string_view dir);
// path up to and including its last "/", minus |n| further characters:
// n = 0 keeps the "/", n = 1 drops it. "" when path has no "/".
std::string ParentPath(std::string_view path, int n);
// The text after the last "/" (all of path when it has none).
std::string FileNamePart(std::string_view path);
// path's directory (with its "/"), its base name, "." and ext. An empty ext
// keeps the file's own extension, a leading "." of ext is dropped, and a file
// left without an extension gets no "." (on Linux "name." and "name" are two
// different files).
std::string WithExtension(std::string_view path, std::string_view ext);
// dir unchanged, unless it begins with "$Project" (any case): then
// project_dir without trailing "/" followed by the rest of dir.
std::string ResolveProjectDir(std::string_view project_dir, std::string_view dir);

// True when path names an existing regular file. A path ending in "/NUL" or
// "\NUL" (any case) asks instead whether the part before it names an existing
// directory entry of any kind. A path ending in ".", "/", "\" or ":" is
// false. Never throws.
bool FileExists(const std::string& path) noexcept;

// The errors below are thrown as RunTimeError with the program's numbers.
RunTimeError FileError(int errno_value);

void DeleteIfExists(const std::string& path);
void DeleteFile(const std::string& path);
// Renames (moves) old_path to new_path; fails with 58 "File already exists"
// when new_path exists. Moves between file systems copy and delete.
void RenameFile(const std::string& old_path, const std::string& new_path);
// Creates one directory.
void MakeDirectory(const std::string& path);
// Copies source over target, first giving back the owner's write permission
// when target exists and is read-only.
void CopyFile(const std::string& source, const std::string& target);
// Last-write time (seconds since the epoch).
std::time_t FileDate(const std::string& path);
// Size in bytes.
std::int64_t FileLength(const std::string& path);
// The short (8.3) form of a path. Linux has none: the path itself.
std::string ShortPath(const std::string& path);

// An open file, closed when the handle goes. Holds no file after a failed
// MyOpen; test with `if (handle)`.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::FILE* file) : file_(file) {}
  ~FileHandle() { Close(); }
  FileHandle(FileHandle&& other) noexcept : file_(other.file_) { other.file_ = nullptr; }
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  explicit operator bool() const { return file_ != nullptr; }
  std::FILE* get() const { return file_; }
  // Closes the file; false when buffered output could not be written.
  bool Close();

 private:
  std::FILE* file_ = nullptr;
};

// The ways MyOpen opens a file, numbered as the program always has.
enum class OpenMode { Input = 1, Output = 2, Append = 3, Binary = 4, Random = 5 };
// For Binary and Random: Default tries read-write, then write, then read.
enum class OpenAccess { Default = 0, Read = 1, Write = 2, ReadWrite = 3 };

// The one routine that opens files. Input needs an existing file; Output
// creates or empties it; Append, Binary and Random create it when missing.
// Writing to a read-only file (no owner write permission, which on Windows
// refuses every writer, root included) gives the owner write permission back
// and opens again, once. Any other failure goes to ErrorTrap with the code
// line "FileName=" + path and the procedure "MyOpen": Retry opens again;
// Ignore and Abort return a handle without a file, Abort also sets AbortFlag.
FileHandle MyOpen(App& app, Host& host, const std::string& path, OpenMode mode,
                  OpenAccess access = OpenAccess::Default);

// Checks a path typed by the person (a directory, or a directory and a file
// name when is_file) and makes sure its directory exists, asking first
// whether to create a missing one (not asked with NoStop). A relative path is
// taken relative to the current directory. Shows the program's message for
// every refusal and returns false; true when the directory exists.
bool ValidatePath(App& app, Host& host, const std::string& path, bool is_file);

// Asks the person for the file of Options::Files[files_index] (the VB
// executables, indexes 3 to 6; other indexes ask nothing). When a name is
// chosen and store is set, the option takes it. Returns the name or "".
std::string AskForFile(App& app, Host& host, int files_index, bool store);

}  // namespace tlx
