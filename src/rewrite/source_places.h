// The files of a project and the directories that hold them, indexed so
// that every output of a copy can be checked against all of them in one
// hash probe: by path (compared without case, as the program compares
// paths) and, for what exists, by device and inode, so that neither another
// spelling nor a link reaches one of them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <unordered_map>

#include "project/project.h"
#include "text/collate.h"

namespace tlx {

// A path with "." and ".." steps taken and no trailing "/" (but "/").
std::string NormalPath(const std::string& path);

class SourcePlaces {
 public:
  void AddFile(const std::string& path);
  // The project file, every listed file and the companions of forms.
  void AddProject(const Project& project);
  // The file of the project at path, or "".
  std::string FileAt(const std::string& path) const;
  // A file of the project that lies in dir, or "".
  std::string FileIn(const std::string& dir) const;

 private:
  struct FileId {
    dev_t Device = 0;
    ino_t Inode = 0;
    bool operator==(const FileId&) const = default;
  };
  struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
      return std::hash<unsigned long long>()(static_cast<unsigned long long>(id.Inode) * 1000003ULL ^
                                             static_cast<unsigned long long>(id.Device));
    }
  };
  static bool IdOf(const std::string& path, FileId* id);

  std::unordered_map<std::string, std::string, NoCaseHash, NoCaseEqual> files_, dirs_;
  std::unordered_map<FileId, std::string, FileIdHash> file_ids_, dir_ids_;
};

}  // namespace tlx
