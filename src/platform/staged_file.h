// Files written whole or not at all: the new text goes to a temporary file
// beside the final place and is renamed over it only when it is complete,
// so a full disk or an unwritable directory never leaves half a file. A
// large file it replaces is let go on a thread of its own, so that giving
// its space back does not hold up the writer.
//
// The temporary file is ".<name>.tlx-<pid>-XXXXXX". Should the program be
// ended by SIGINT, SIGTERM or SIGHUP meanwhile, its temporary files are
// removed before it dies and the files at their final places stay as they
// were. Those of a run that was killed outright are removed by the next run
// that stages the same file, once their process is gone.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace tlx {

// A file written under a temporary name beside its final place, so that
// what is at the final place stays as it was until the new file is
// complete. The temporary file gets the permissions of the file it will
// replace, or those of a new file. A device or pipe at the final place (say
// /dev/stdout) is written to directly instead.
struct StagedFile {
  std::string Path;        // the final place
  std::string TempPath;    // the temporary file; empty when writing directly
  std::FILE* File = nullptr;
  bool Existed = false;    // a file was at the final place when staging began
  int Slot = -1;           // its entry among the files removed on a signal
  bool Sync = true;        // CloseStaged syncs the file; false: the writer syncs the file system later
};

// When a file written whole reaches the disk: at once (synced as it is
// closed, so that a write error shows before it takes its place), or later,
// for writers of many files that sync the file system once when all are
// written (SyncFileSystem) and treat its failure as the failure of them all.
enum class FileSync { Now, Later };

// Opens the temporary file; with keep_content it starts as a copy of the
// file at the final place. Returns the errno of a failure (EISDIR when the
// final place is a directory), 0 on success.
int StageFile(const std::string& path, bool keep_content, StagedFile& staged);
// Writes out, syncs and closes the temporary file; the errno of a failure.
int CloseStaged(StagedFile& staged);
// Writes the content through write (which returns the errno of a failure)
// and closes the temporary file; the errno of a failure, after which the
// temporary file is removed (also when write throws).
int FillStaged(StagedFile& staged, const std::function<int(std::FILE*)>& write);
// Moves the closed temporary file to its final place; with aside not empty
// the file there is first renamed to aside. The errno of a failure (the
// temporary file is then removed).
int CommitStaged(StagedFile& staged, const std::string& aside = "");
// Closes (if open) and removes the temporary file.
void DiscardStaged(StagedFile& staged);

// A directory made to hold staged files: should the program be ended by
// SIGINT, SIGTERM or SIGHUP, it is removed with the temporary files (when
// nothing else is left in it by then). Returns the slot to give to
// ForgetOnSignal once the directory is to stay; -1 when it cannot be kept.
int RemoveDirectoryOnSignal(const std::string& dir);
void ForgetOnSignal(int slot);

// The one-call form: text becomes the whole content of path. The errno of a
// failure (EISDIR when path is a directory), 0 on success; on failure what
// was at path is untouched and no temporary file is left.
int WriteFileWhole(const std::string& path, std::string_view text, FileSync sync = FileSync::Now);

// The file system that holds a directory, opened before files are written
// there with FileSync::Later: Sync writes out everything written to it and
// reports a write that failed there since it was opened.
class FileSystemSync {
 public:
  explicit FileSystemSync(const std::string& dir);
  ~FileSystemSync();
  FileSystemSync(const FileSystemSync&) = delete;
  FileSystemSync& operator=(const FileSystemSync&) = delete;

  // The errno of the failure (of opening the directory too), 0 when
  // everything reached the disk.
  int Sync();

 private:
  int fd_ = -1;
  int open_error_ = 0;
};
// The same with the content put into the open file by write, which returns
// the errno of a failure (0 on success). Should write throw, the temporary
// file is removed before the exception goes on.
int WriteFileWhole(const std::string& path, const std::function<int(std::FILE*)>& write,
                   FileSync sync = FileSync::Now);

// For writers that hand a large file over in chunks: writes text to file
// and empties it; the disk starts writing the chunk out at once, so that
// little is left to wait for when the file is synced as it is closed. The
// errno of a failure, 0 on success.
int WriteChunk(std::FILE* file, std::string& text);

}  // namespace tlx
