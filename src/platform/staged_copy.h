// A group of files written all or nothing: the optimised copy of a project.
//
// Every file is first written under a temporary name beside its final place
// (as StagedFile does), with nothing at the final places touched. Commit
// then writes them all out to the disk at once and renames them into place
// in the order they were staged, a chosen one last (the project file, so
// that a copy that looks complete is complete). While the renames run,
// SIGINT, SIGTERM and SIGHUP wait; a file a rename would replace is first
// moved aside, so that a rename that fails puts every earlier file back as
// it was. Discard (and the destructor) removes the temporary files and the
// directories the copy made.
//
// A signal that ends the program before Commit removes the temporary files
// and the directories made (see staged_file.h): the final places stay as
// they were.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/staged_file.h"

namespace tlx {

class StagedCopy {
 public:
  StagedCopy() = default;
  StagedCopy(StagedCopy&& other) noexcept;
  StagedCopy& operator=(StagedCopy&& other) noexcept;
  StagedCopy(const StagedCopy&) = delete;
  StagedCopy& operator=(const StagedCopy&) = delete;
  ~StagedCopy();

  // Writes the new content of path (through write, which returns the errno
  // of a failure) to a temporary file beside it. A path staged again takes
  // the new content and keeps its place in the order. The errno of a
  // failure (EISDIR when a directory is at path), 0 on success; a failed
  // path is no longer staged.
  int Stage(const std::string& path, const std::function<int(std::FILE*)>& write);
  int Stage(const std::string& path, std::string_view text);

  // A directory made for the copy: removed again (when empty) by Discard and
  // by a signal before Commit.
  void MadeDirectory(const std::string& dir);

  // The final paths staged, in order.
  std::vector<std::string> Paths() const;
  bool Empty() const { return entries_.empty() && dirs_.empty(); }

  // Puts every staged file in its place, last (when staged) after all the
  // others. The errno of a failure, 0 on success; after a failure every
  // final place is as it was and the copy is discarded. Afterwards the copy
  // is empty, and the directories it made stay.
  int Commit(const std::string& last = "");

  // Removes the temporary files and the directories made; nothing at a
  // final place changes.
  void Discard();

 private:
  struct Entry {
    std::string Path;
    StagedFile File;
  };
  struct MadeDir {
    std::string Path;
    int Slot = -1;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<MadeDir> dirs_;
  // Opened before the first file is written, so that its sync reports a
  // failed write of any of them.
  std::unique_ptr<FileSystemSync> disk_;
};

}  // namespace tlx
