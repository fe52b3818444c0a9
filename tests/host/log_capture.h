// Sends the host library's log lines to a temporary file for one test and
// puts the usual output, pattern and levels back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "logging.h"

namespace host_test {

class LogCapture {
 public:
  LogCapture() : file_(std::tmpfile()) { shim::SetLogOutput(fileno(file_)); }
  ~LogCapture() {
    shim::SetLogOutput(STDERR_FILENO);
    shim::SetLogPattern(shim::LogPattern::Default());
    shim::SetLogLevel(shim::kDefaultLogLevel);
    shim::SetShimLogLevel(std::nullopt);
    std::fclose(file_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged so far.
  std::string Text() const {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    while (true) {
      ssize_t got = pread(fileno(file_), buffer, sizeof buffer, offset);
      if (got <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(got));
      offset += got;
    }
  }

 private:
  std::FILE* file_;
};

}  // namespace host_test
