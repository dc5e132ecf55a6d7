// The index of a project's files and directories. See source_places.h.
#include "rewrite/source_places.h"

#include <sys/stat.h>

#include <filesystem>

#include "app/file_utils.h"

namespace tlx {

namespace fs = std::filesystem;

// Example: "a/./b/../c/" normalizes to "a/c/", and the loop trims that to "a/c"; "/" stays as it
// is because the size must exceed 1.
std::string NormalPath(const std::string& path) {
  std::string normal = fs::path(path).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Reads the device and inode of path into *id; a failed stat, such as for a missing path, returns
// false and leaves *id unchanged.
bool SourcePlaces::IdOf(const std::string& path, FileId* id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  *id = FileId{st.st_dev, st.st_ino};
  return true;
}

void SourcePlaces::AddFile(const std::string& path) {
  if (path.empty()) return;
  const std::string normal = NormalPath(path);
  // emplace keeps the first path stored for a spelling, so a duplicate added later, matched
  // without case, does not replace it.
  files_.emplace(normal, path);
  FileId id;
  if (IdOf(path, &id)) file_ids_.emplace(id, path);
  // A path with no directory part gets an empty ParentPath, so its directory is taken as ".".
  const std::string dir = NormalPath(ParentPath(normal, 0).empty() ? "." : ParentPath(normal, 0));
  dirs_.emplace(dir, path);
  if (IdOf(dir, &id)) dir_ids_.emplace(id, path);
}

void SourcePlaces::AddProject(const Project& project) {
  AddFile(project.Spec.Path);
  // The loop starts at index 1 and stops at EntryCount or at the end of Entries, whichever comes
  // first.
  for (int f = 1; f <= project.EntryCount && f < static_cast<int>(project.Entries.size()); ++f) {
    const FileSpec& spec = project.Entries[static_cast<std::size_t>(f)].Spec;
    AddFile(spec.Path);
    if (!spec.CompanionExt.empty()) AddFile(WithExtension(spec.Path, spec.CompanionExt));
  }
}

std::string SourcePlaces::FileAt(const std::string& path) const {
  // The path key is tried first; the device-and-inode key then catches another spelling of, or a
  // link to, an existing file.
  if (auto found = files_.find(NormalPath(path)); found != files_.end()) return found->second;
  FileId id;
  if (IdOf(path, &id))
    if (auto found = file_ids_.find(id); found != file_ids_.end()) return found->second;
  return "";
}

std::string SourcePlaces::FileIn(const std::string& dir) const {
  // This is the same two-step lookup as FileAt, done over the directories of added files, and it
  // returns the first file added there.
  if (auto found = dirs_.find(NormalPath(dir)); found != dirs_.end()) return found->second;
  FileId id;
  if (IdOf(dir, &id))
    if (auto found = dir_ids_.find(id); found != dir_ids_.end()) return found->second;
  return "";
}

}  // namespace tlx
