/*
 * Loads a client key, a client certificate chain and trust roots from disk and returns them as PEM
 * text that OpenSSL has parsed. Key and certificate go through base64 decoding, parsing and a
 * match check, while the roots are parsed straight from their file. Failures travel up as Result,
 * and LoadTlsMaterial stops at the first one. The steps share OpenSSL's per-thread error queue,
 * which ReadCertificates reads to tell the end of a text from a broken block.
 */
#include "tls_material.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

#include "base64_text.h"
#include "file_content.h"

namespace shim {

namespace {

constexpr std::string_view kKeySetting = "tls.client.key.path";
constexpr std::string_view kCertSetting = "tls.client.cert.path";
constexpr std::string_view kRootSetting = "peer.tls.rootcert.file";

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Certs = std::vector<Cert>;

// OpenSSL keeps failures in a per-thread queue; none of ours may linger for
// the connection layer to find.
class ClearOpenSslErrors {
 public:
  ClearOpenSslErrors() { ERR_clear_error(); }
  ~ClearOpenSslErrors() { ERR_clear_error(); }
};

// Keys protected by a pass phrase are refused instead of asking for one.
int NoPassPhrase(char*, int, int, void*) { return -1; }

Bio ReadingBio(const std::string& bytes) {
  // The BIO reads the string's own memory without copying it, so bytes must outlive the returned
  // object and stay unchanged.
  return Bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string FileLabel(std::string_view setting, const std::string& path) {
  return std::string(setting) + " file " + path;
}

// The return type is whatever Fail yields, so one helper serves functions returning Result<void>
// and Result<std::string>. Being deduced, it has to be defined ahead of its callers.
auto LoadFailure(std::string_view setting, const std::string& path,
                 std::string_view cause) {
  return Fail("error loading " + FileLabel(setting, path) + ": " +
              std::string(cause));
}

Result<std::string> ReadRowTwo(const std::string& path) {
  Result<std::string> content = ReadFileContent(path);
  if (!content) {
    return Fail("error trying to read file content " + path + ": " +
                content.error());
  }
  return content;
}

Result<std::string> DecodeFile(std::string_view setting,
                               const std::string& path,
                               const std::string& content) {
  Result<std::string> pem = DecodeBase64(content);
  if (!pem) {
    return Fail("error decoding " + FileLabel(setting, path) + ": " +
                pem.error());
  }
  return pem;
}

// The certificates of a PEM text in order. A block that starts but does not
// parse is a failure; so is a text without any certificate.
Result<Certs> ReadCertificates(const std::string& pem) {
  Bio bio = ReadingBio(pem);
  Certs certs;
  while (true) {
    // Empties the queue before each read, so that the error examined after the loop comes from the
    // last read alone.
    ERR_clear_error();
    X509* cert = PEM_read_bio_X509(bio.get(), nullptr, NoPassPhrase, nullptr);
    if (cert == nullptr) break;
    certs.emplace_back(cert);
  }
  // Running out of certificates also gives a null result, with PEM_R_NO_START_LINE as the reason.
  // After two good certificates the third read ends that way and both are returned; if the second
  // is cut short, the reason differs and the whole text is refused. An empty text ends normally
  // and then fails the check for an empty list.
  unsigned long error = ERR_peek_last_error();
  bool ended = ERR_GET_LIB(error) == ERR_LIB_PEM &&
               ERR_GET_REASON(error) == PEM_R_NO_START_LINE;
  if (!ended) return Fail("a certificate in the PEM text does not parse");
  if (certs.empty()) return Fail("no certificate in the PEM text");
  return certs;
}

Result<Key> ReadPrivateKey(const std::string& pem) {
  Bio bio = ReadingBio(pem);
  EVP_PKEY* key =
      PEM_read_bio_PrivateKey(bio.get(), nullptr, NoPassPhrase, nullptr);
  if (key == nullptr) {
    return Fail("no usable private key in the PEM text");
  }
  return Key(key);
}

// The checked objects written back as PEM: what the connection gets is
// exactly what was checked.
std::string KeyPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr,
                           nullptr);
  return BioText(bio.get());
}

std::string CertsPem(const Certs& certs) {
  Bio bio(BIO_new(BIO_s_mem()));
  for (const Cert& cert : certs) PEM_write_bio_X509(bio.get(), cert.get());
  return BioText(bio.get());
}

Result<void> CheckKeyPair(const TlsFilePaths& paths, X509* leaf,
                          EVP_PKEY* key) {
  if (X509_check_private_key(leaf, key) == 1) return {};
  return Fail("error loading " + FileLabel(kCertSetting, paths.client_cert) +
              ": the certificate does not match the private key in " +
              FileLabel(kKeySetting, paths.client_key));
}

Result<void> LoadClientPair(const TlsFilePaths& paths,
                            const std::string& key_content,
                            const std::string& cert_content,
                            TlsMaterial& material) {
  Result<std::string> key_pem =
      DecodeFile(kKeySetting, paths.client_key, key_content);
  // DecodeFile has already named the setting and the file, so its text passes unchanged; the parse
  // errors below lack both and go through LoadFailure.
  if (!key_pem) return Fail(key_pem.error());
  Result<std::string> cert_pem =
      DecodeFile(kCertSetting, paths.client_cert, cert_content);
  if (!cert_pem) return Fail(cert_pem.error());
  Result<Key> key = ReadPrivateKey(*key_pem);
  if (!key) return LoadFailure(kKeySetting, paths.client_key, key.error());
  Result<Certs> certs = ReadCertificates(*cert_pem);
  if (!certs) {
    return LoadFailure(kCertSetting, paths.client_cert, certs.error());
  }
  // front() exists because ReadCertificates refuses an empty list. It has to be the leaf: a chain
  // file that starts with an intermediate fails here.
  Result<void> pair = CheckKeyPair(paths, certs->front().get(), key->get());
  if (!pair) return pair;
  // Written only once the checks above have passed, so a failure leaves material as the caller
  // handed it in.
  material.client_key_pem = KeyPem(key->get());
  material.client_cert_pem = CertsPem(*certs);
  return {};
}

Result<std::string> LoadRoots(const std::string& path) {
  Result<std::string> content = ReadFileContent(path);
  if (!content) {
    return Fail("error reading " + FileLabel(kRootSetting, path) + ": " +
                content.error());
  }
  // The roots file is PEM as it stands, with no base64 layer. CertsPem writes just the parsed
  // certificates, so text between the blocks is dropped.
  Result<Certs> certs = ReadCertificates(*content);
  if (!certs) return LoadFailure(kRootSetting, path, certs.error());
  return CertsPem(*certs);
}

}  // namespace

Result<TlsMaterial> LoadTlsMaterial(const TlsFilePaths& paths) {
  // Declared first so that it is destroyed last: errors queued by the steps below are gone on each
  // return path.
  ClearOpenSslErrors clear;
  Result<std::string> key_content = ReadRowTwo(paths.client_key);
  if (!key_content) return Fail(key_content.error());
  // Both files are read before either is decoded: with an undecodable key and a missing
  // certificate file, the missing file is what gets reported.
  Result<std::string> cert_content = ReadRowTwo(paths.client_cert);
  if (!cert_content) return Fail(cert_content.error());
  TlsMaterial material;
  Result<void> pair =
      LoadClientPair(paths, *key_content, *cert_content, material);
  if (!pair) return Fail(pair.error());
  Result<std::string> roots = LoadRoots(paths.root_certs);
  if (!roots) return Fail(roots.error());
  material.root_certs_pem = *std::move(roots);
  return material;
}

}  // namespace shim
