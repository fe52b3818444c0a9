/*
 * Makes a temporary folder of keys and certificates with the openssl command and gives tests
 * access to it. The first call of Get builds everything, and later calls share the same folder.
 * The constructor lists shell commands in order of dependency and runs them one by one; a failing
 * one throws. An exit handler removes the folder.
 */
#include "test_certificates.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace host_test {

namespace {

void Run(const std::string& command) {
  // The parentheses make the redirection cover the whole command, including the cd in front of it.
  std::string quiet = "(" + command + ") >/dev/null 2>&1";
  if (std::system(quiet.c_str()) != 0) {
    throw std::runtime_error("test fixture command failed: " + command);
  }
}

// Exit handlers take no arguments, so the folder name reaches RemoveFolder through this pointer.
// The string is never freed and is still valid at exit.
std::string* made_dir = nullptr;

void RemoveFolder() {
  if (made_dir != nullptr) {
    int status = std::system(("rm -rf '" + *made_dir + "'").c_str());
    (void)status;
  }
}

// With -nodes the key is written unencrypted, so no command stops to ask for a passphrase.
constexpr const char* kCurve =
    "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

std::string SelfSignedCa(const std::string& name) {
  return std::string("openssl req -x509 ") + kCurve + " -keyout " + name +
         ".key -out " + name + ".pem -days 3 -subj /CN=" + name;
}

// A key and a certificate signed by ca.pem, valid for localhost and
// 127.0.0.1.
std::vector<std::string> SignedByCa(const std::string& name) {
  // Key and request first, then the extension file, then the signing that needs both, along with
  // ca.pem and ca.key in the same folder.
  return {
      std::string("openssl req ") + kCurve + " -keyout " + name + ".key -out " +
          name + ".csr -subj /CN=" + name,
      "printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > " + name +
          ".ext",
      "openssl x509 -req -in " + name +
          ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 3 -extfile " +
          name + ".ext -out " + name + ".pem",
  };
}

}  // namespace

TestCertificates::TestCertificates() {
  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char folder[] = "/tmp/vantrel-host-tls-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = folder;
  made_dir = new std::string(dir_);
  // Registered before the commands run, so a folder left half filled by a failed command is
  // removed too.
  std::atexit(RemoveFolder);
  // The authorities come first because the signing steps read ca.pem and ca.key. stray.key gets no
  // certificate.
  std::vector<std::string> commands = {
      SelfSignedCa("ca"), SelfSignedCa("other_ca"),
      "openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 "
      "-out stray.key"};
  for (const char* name : {"server", "client"}) {
    for (std::string& command : SignedByCa(name)) commands.push_back(command);
  }
  // The peer hands base64 text; openssl wraps it at 64 columns.
  for (const char* name :
       {"client.key", "client.pem", "stray.key", "server.pem"}) {
    commands.push_back(std::string("openssl base64 -in ") + name + " -out " +
                       name + ".b64");
  }
  for (const std::string& command : commands) {
    // Each command gets its own shell, so the change of folder has to be repeated.
    Run("cd '" + dir_ + "' && " + command);
  }
}

const TestCertificates& TestCertificates::Get() {
  // Built once, on first use, and never deleted, so references stay valid until the program ends.
  // If the constructor throws, the next call tries again.
  static const TestCertificates* made = new TestCertificates();
  return *made;
}

std::string TestCertificates::Path(const std::string& name) const {
  return dir_ + "/" + name;
}

std::string TestCertificates::Read(const std::string& name) const {
  return ReadWholeFile(Path(name));
}

std::string TestCertificates::Write(const std::string& name,
                                    const std::string& content) const {
  std::string path = Path(name);
  WriteWholeFile(path, content);
  return path;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace host_test
