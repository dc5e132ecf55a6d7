// Helpers shared by the tests: a temporary directory that removes itself,
// whole-file reading and writing, and the lines of a report text.
#pragma once

#include <string>
#include <vector>

namespace tlx::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

// Writes bytes to a file, creating missing parent directories.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The lines of a text whose lines end with CrLf (a last line without one
// counts too), and whether one of them is line.
std::vector<std::string> Lines(const std::string& text);
bool HasLine(const std::string& text, const std::string& line);

// A directory of this source tree (for fixtures): TLX_SOURCE_DIR + "/" + relative.
std::string SourcePath(const std::string& relative);

}  // namespace tlx::test
