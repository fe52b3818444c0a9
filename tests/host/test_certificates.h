// TLS material for the tests, made once per test program with the openssl
// command in a temporary folder: a CA with a server and a client
// certificate, a second CA, a stray key, and the base64 files a peer hands
// the chaincode.
#pragma once

#include <string>

namespace host_test {

class TestCertificates {
 public:
  // Made on first use; the folder is removed when the program ends.
  static const TestCertificates& Get();

  const std::string& dir() const { return dir_; }
  // The path of a file in the folder, e.g. Path("client.key.b64").
  std::string Path(const std::string& name) const;
  std::string Read(const std::string& name) const;
  // Writes a file of the folder's and returns its path.
  std::string Write(const std::string& name, const std::string& content) const;

  // Files made: ca.pem, ca.key, other_ca.pem, server.pem, server.key,
  // client.pem, client.key, stray.key, client.key.b64, client.pem.b64,
  // stray.key.b64, server.pem.b64.
 private:
  TestCertificates();
  std::string dir_;
};

// Reads a whole file (empty when it cannot be read).
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);

}  // namespace host_test
