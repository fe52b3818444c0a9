// The TLS material of host start: the client key and certificate (files
// holding the base64 text of a PEM) and the peer's trust roots (a PEM file),
// each checked with OpenSSL before the connection uses it.
#pragma once

#include <string>

#include "shim/result.h"

namespace shim {

struct TlsMaterial {
  std::string client_key_pem;   // PEM text, decoded and checked
  std::string client_cert_pem;  // the certificate (chain), leaf first
  std::string root_certs_pem;   // one or more certificates
};

struct TlsFilePaths {
  std::string client_key;   // tls.client.key.path
  std::string client_cert;  // tls.client.cert.path
  std::string root_certs;   // peer.tls.rootcert.file
};

// Reads the key file, then the certificate file (either failing as "error
// trying to read file content <path>: <cause>"), then checks both and reads
// the trust roots. Every other failure names the setting and the file.
Result<TlsMaterial> LoadTlsMaterial(const TlsFilePaths& paths);

}  // namespace shim
