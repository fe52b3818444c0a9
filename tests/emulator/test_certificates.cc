// In-memory certificate authority for TLS tests, built on OpenSSL.
#include "test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace emulator {

namespace {

// Makes a throwaway certificate chain with OpenSSL: MakeTestCertificates generates a key for each
// party, NewCert builds and signs the certificates, and the results leave as PEM text through
// memory BIOs. Keys and certificates are held in unique_ptr aliases that free them through these
// deleters, while BIOs and extensions are freed by hand. An authority has to exist before the
// certificates below it, because NewCert reads its subject name and signs with its key.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key NewKey() { return Key(EVP_EC_gen("P-256")); }

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  // No configuration database is attached, so a value must be complete in itself and cannot refer
  // to a configuration section.
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension =
      X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (extension == nullptr) return;
  // The position -1 appends. X509_add_ext stores a copy, so the extension made here still has to
  // be freed.
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A certificate for `key` named `common_name`, signed by issuer_key; a
// self-signed one when issuer is null.
Cert NewCert(EVP_PKEY* key, const char* common_name, X509* issuer,
             EVP_PKEY* issuer_key, long serial, bool is_ca,
             const char* alt_names) {
  Cert cert(X509_new());
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Offsets are in seconds from now. Starting an hour back keeps the certificate valid for a side
  // whose clock runs a little behind.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  // This points into the certificate, so the entry added below changes it directly and the name
  // must not be freed.
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(
      name, "CN", MBSTRING_ASC,
      reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  // A self-signed certificate is its own signer, so its subject must be filled in before it is
  // copied to the issuer field here.
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (is_ca) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage,
                 "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
    AddExtension(cert.get(), signer, NID_ext_key_usage,
                 "serverAuth,clientAuth");
  }
  if (alt_names != nullptr) {
    AddExtension(cert.get(), signer, NID_subject_alt_name, alt_names);
  }
  // Signing comes last because the signature covers the fields and extensions set above; a later
  // change would make it invalid.
  X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256());
  return cert;
}

std::string FromBio(BIO* bio) {
  char* data = nullptr;
  // The data belongs to the BIO and has no terminating zero, so it is copied by size before the
  // BIO is freed.
  long size = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return text;
}

std::string CertPem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  return FromBio(bio);
}

std::string KeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // With no cipher and no passphrase the key is written unencrypted, so it loads without a prompt.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  return FromBio(bio);
}

}  // namespace

TestCertificates MakeTestCertificates(bool another_ca) {
  Key ca_key = NewKey();
  Cert ca = NewCert(ca_key.get(), "emulator test ca", nullptr, nullptr, 1, true,
                    nullptr);
  Key other_key = NewKey();
  Cert other = NewCert(other_key.get(), "unrelated test ca", nullptr, nullptr,
                       2, true, nullptr);
  Key server_key = NewKey();
  // TLS clients match the address they dialled against these alternative names, so both the host
  // name and the IP address are listed.
  Cert server = NewCert(server_key.get(), "localhost", ca.get(), ca_key.get(),
                        3, false, "DNS:localhost,IP:127.0.0.1");
  Key client_key = NewKey();
  // Certificate and key are switched together: the issuer name and the signature must come from
  // the same authority.
  X509* client_issuer = another_ca ? other.get() : ca.get();
  EVP_PKEY* client_issuer_key = another_ca ? other_key.get() : ca_key.get();
  Cert client = NewCert(client_key.get(), "vantrel chaincode", client_issuer,
                        client_issuer_key, 4, false, nullptr);
  return TestCertificates{CertPem(ca.get()), CertPem(server.get()),
                          KeyPem(server_key.get()), CertPem(client.get()),
                          KeyPem(client_key.get())};
}

std::string Base64Text(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus one for the zero that
  // EVP_EncodeBlock appends: 6 bytes need 4 * 2 + 1 = 9, and the resize then keeps the 8 written.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

}  // namespace emulator
