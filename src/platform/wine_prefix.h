// The Wine prefix: the Windows installation of a Linux machine.
//
// A prefix is the directory named by $WINEPREFIX, else ~/.wine, provided it
// exists. Inside it:
//
//   drive_c/windows            the Windows directory
//   drive_c/windows/system32   the system directory
//   dosdevices/c:              a symbolic link per drive letter ("../drive_c")
//   system.reg                 the machine's registry
//
// Without a prefix every look-up answers "" and the program runs on. The
// environment is an argument so that a test can point at a prefix of its own.
#pragma once

#include <string>
#include <vector>

namespace tlx {

// The environment values a prefix is found from ("" when unset).
struct WineEnvironment {
  std::string WinePrefix;  // $WINEPREFIX
  std::string Home;        // $HOME
};

// The values of this process's environment.
WineEnvironment ProcessWineEnvironment();

struct DriveMapping {
  char Letter = 0;   // upper case
  std::string Root;  // the native directory it names, canonical, without trailing "/" (but "/")
};

class WinePrefix {
 public:
  WinePrefix() = default;  // no prefix
  explicit WinePrefix(std::string root);

  // The prefix found from env, or no prefix.
  static WinePrefix Find(const WineEnvironment& env);

  bool Found() const { return !root_.empty(); }
  // The prefix directory, without trailing "/"; "" without a prefix.
  const std::string& Root() const { return root_; }

  // Each "" when the prefix lacks it.
  std::string WindowsDir() const;    // without trailing "/"
  std::string SystemDir() const;     // with trailing "/"
  std::string RegistryFile() const;  // system.reg

  // The native directory of a drive letter (either case), without trailing
  // "/" (but "/"); "" when the prefix does not map it.
  std::string DriveRoot(char letter) const;
  // Every mapped drive in letter order.
  const std::vector<DriveMapping>& Drives() const { return drives_; }

 private:
  std::string root_;
  std::vector<DriveMapping> drives_;
};

}  // namespace tlx
