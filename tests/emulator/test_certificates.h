// Certificates for tests of TLS between a chaincode and the emulated peer:
// one certificate authority that signs a server certificate for 127.0.0.1
// and localhost and a client certificate, all freshly made in memory.
#pragma once

#include <string>

namespace emulator {

struct TestCertificates {
  std::string ca_cert_pem;
  std::string server_cert_pem;
  std::string server_key_pem;
  std::string client_cert_pem;
  std::string client_key_pem;
};

// Makes a new set (EC P-256 keys, valid from an hour ago for a day). With
// another_ca, the client certificate is signed by a second, unrelated
// authority, so a server trusting ca_cert_pem refuses it.
TestCertificates MakeTestCertificates(bool another_ca = false);

// The base64 text of these bytes (standard alphabet, padded, no line ends),
// the form in which a peer hands the chaincode its client key and
// certificate files.
std::string Base64Text(const std::string& bytes);

}  // namespace emulator
