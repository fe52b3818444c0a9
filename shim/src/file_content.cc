/*
 * Reads a file in chunks until its end or the size limit, with a guard object that closes the
 * descriptor on every return path.
 */
#include "file_content.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shim {

namespace {

// strerror's text with a lower-case first letter.
std::string ErrorText(int error) {
  char buffer[256];
  // The returned pointer is used, not the buffer, because GNU strerror_r may return a fixed string
  // and leave the buffer untouched.
  std::string text = strerror_r(error, buffer, sizeof buffer);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// Owns the descriptor; a copy would close it twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> ReadFileContent(const std::string& path) {
  FileDescriptor file(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return Fail("open " + path + ": " + ErrorText(errno));
  std::string content;
  char buffer[16384];
  while (true) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      // The interrupted read delivered nothing, so it is simply repeated.
      if (errno == EINTR) continue;
      return Fail("read " + path + ": " + ErrorText(errno));
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
    // Checked after appending, so content may pass the limit by up to one buffer before the
    // failure; exactly 1048576 bytes are still accepted.
    if (content.size() > kLargestFileContent) {
      return Fail("read " + path + ": file larger than " +
                  std::to_string(kLargestFileContent) + " bytes");
    }
  }
}

}  // namespace shim
