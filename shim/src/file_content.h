// Reading a whole settings-named file (TLS material) with failure texts in
// the file system's words: "open /x/y: no such file or directory".
#pragma once

#include <cstddef>
#include <string>

#include "shim/result.h"

namespace shim {

// Files larger than this are refused rather than read into memory.
inline constexpr std::size_t kLargestFileContent = 1 << 20;

// The file's bytes. Opening never waits (a FIFO without writer reads as
// empty) and reading stops after kLargestFileContent bytes with a failure.
Result<std::string> ReadFileContent(const std::string& path);

}  // namespace shim
