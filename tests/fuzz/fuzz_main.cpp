// One libFuzzer program: the target named by TLX_FUZZ_TARGET (see
// fuzz_targets.h). With TLX_FUZZ_SEED_DIR set in the environment, the target's
// seed files are first copied into that directory, so that it can be given
// to the program as a corpus.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("TLX_FUZZ_SEED_DIR")) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    int n = 0;
    for (const std::string& file : tlx::fuzz::SeedFiles(TLX_SOURCE_DIR, TLX_FUZZ_TARGET))
      fs::copy_file(file, fs::path(dir) / (std::to_string(++n) + "-" + fs::path(file).filename().string()),
                    fs::copy_options::overwrite_existing);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tlx::fuzz::RunFuzzTarget(TLX_FUZZ_TARGET, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
