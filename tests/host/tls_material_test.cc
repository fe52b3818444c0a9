#include "tls_material.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base64_text.h"
#include "file_content.h"
#include "test_certificates.h"

namespace shim {
namespace {

using host_test::TestCertificates;

const TestCertificates& Certs() { return TestCertificates::Get(); }

TlsFilePaths GoodPaths() {
  return {Certs().Path("client.key.b64"), Certs().Path("client.pem.b64"),
          Certs().Path("ca.pem")};
}

TEST(DecodeBase64, DecodesPaddedTextAndSkipsLineBreaks) {
  struct Case {
    const char* text;
    const char* bytes;
  };
  const Case cases[] = {
      {"", ""},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QUJD", "ABC"},
      {"QUJD\nREVG\r\n", "ABCDEF"},
      {"  QU\tJD  ", "ABC"},
      {"QUJD\nRA==\n", "ABCD"},
  };
  for (const Case& c : cases) {
    Result<std::string> bytes = DecodeBase64(c.text);
    ASSERT_TRUE(bytes.has_value()) << c.text << ": " << bytes.error();
    EXPECT_EQ(*bytes, c.bytes);
  }
}

TEST(DecodeBase64, RefusesWhatIsNotBase64) {
  struct Case {
    const char* text;
    const char* failure;
  };
  const Case cases[] = {
      {"QUJ", "illegal base64 data at input byte 3"},
      {"Q", "illegal base64 data at input byte 1"},
      {"QQ=", "illegal base64 data at input byte 3"},
      {"Q===", "illegal base64 data at input byte 1"},
      {"QQ===", "illegal base64 data at input byte 4"},
      {"QQ==QUJD", "illegal base64 data at input byte 4"},
      {"=QUJD", "illegal base64 data at input byte 0"},
      {"QU*D", "illegal base64 data at input byte 2"},
      {"-----BEGIN", "illegal base64 data at input byte 0"},
      {"QUJD\x80", "illegal base64 data at input byte 4"},
  };
  for (const Case& c : cases) {
    Result<std::string> bytes = DecodeBase64(c.text);
    ASSERT_FALSE(bytes.has_value()) << c.text;
    EXPECT_EQ(bytes.error(), c.failure) << c.text;
  }
}

TEST(ReadFileContent, FailsInTheFileSystemsWords) {
  std::string dir = Certs().dir();
  struct Case {
    std::string path;
    std::string failure;
  };
  const Case cases[] = {
      {dir + "/missing", "open " + dir + "/missing: no such file or directory"},
      {dir, "read " + dir + ": is a directory"},
      {dir + "/ca.pem/x", "open " + dir + "/ca.pem/x: not a directory"},
      {"", "open : no such file or directory"},
      {"/dev/zero", "read /dev/zero: file larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    Result<std::string> content = ReadFileContent(c.path);
    ASSERT_FALSE(content.has_value()) << c.path;
    EXPECT_EQ(content.error(), c.failure);
  }
}

TEST(ReadFileContent, ReadsWholeFilesAndEmptyOnes) {
  EXPECT_EQ(*ReadFileContent(Certs().Path("ca.pem")), Certs().Read("ca.pem"));
  EXPECT_EQ(*ReadFileContent("/dev/null"), "");
}

TEST(ReadFileContent, FileWithoutReadPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string path = Certs().Write("locked", "x");
  chmod(path.c_str(), 0);
  Result<std::string> content = ReadFileContent(path);
  ASSERT_FALSE(content.has_value());
  EXPECT_EQ(content.error(), "open " + path + ": permission denied");
}

TEST(LoadTlsMaterial, LoadsTheClientPairAndTheRoots) {
  Result<TlsMaterial> material = LoadTlsMaterial(GoodPaths());
  ASSERT_TRUE(material.has_value()) << material.error();
  EXPECT_TRUE(
      material->client_key_pem.starts_with("-----BEGIN PRIVATE KEY-----\n"));
  EXPECT_EQ(material->client_cert_pem, Certs().Read("client.pem"));
  EXPECT_EQ(material->root_certs_pem, Certs().Read("ca.pem"));
}

TEST(LoadTlsMaterial, KeepsEveryCertificateOfChainAndRoots) {
  const TestCertificates& certs = Certs();
  std::string two = certs.Read("ca.pem") + certs.Read("other_ca.pem");
  std::string chain = certs.Path("chain.pem.b64");
  ASSERT_EQ(std::system(("cd '" + certs.dir() +
                         "' && cat client.pem ca.pem | openssl base64 > '" +
                         chain + "'")
                            .c_str()),
            0);
  TlsFilePaths paths = GoodPaths();
  paths.root_certs = certs.Write("two_roots.pem", "# comment\n" + two);
  paths.client_cert = chain;
  Result<TlsMaterial> material = LoadTlsMaterial(paths);
  ASSERT_TRUE(material.has_value()) << material.error();
  EXPECT_EQ(material->client_cert_pem,
            certs.Read("client.pem") + certs.Read("ca.pem"));
  EXPECT_EQ(material->root_certs_pem, two);
}

// Missing files are reported in the order key, certificate, roots.
TEST(LoadTlsMaterial, UnreadableFilesInReadingOrder) {
  std::string dir = Certs().dir();
  std::string missing = dir + "/missing";
  struct Case {
    TlsFilePaths paths;
    std::string failure;
  };
  const Case cases[] = {
      {{missing, missing + "2", GoodPaths().root_certs},
       "error trying to read file content " + missing + ": open " + missing +
           ": no such file or directory"},
      {{GoodPaths().client_key, missing, GoodPaths().root_certs},
       "error trying to read file content " + missing + ": open " + missing +
           ": no such file or directory"},
      {{dir, GoodPaths().client_cert, GoodPaths().root_certs},
       "error trying to read file content " + dir + ": read " + dir +
           ": is a directory"},
      {{"", "", ""},
       "error trying to read file content : open : no such file or "
       "directory"},
      {{GoodPaths().client_key, GoodPaths().client_cert, missing},
       "error reading peer.tls.rootcert.file file " + missing + ": open " +
           missing + ": no such file or directory"},
      {{GoodPaths().client_key, GoodPaths().client_cert, ""},
       "error reading peer.tls.rootcert.file file : open : no such file or "
       "directory"},
  };
  for (const Case& c : cases) {
    Result<TlsMaterial> material = LoadTlsMaterial(c.paths);
    ASSERT_FALSE(material.has_value()) << c.failure;
    EXPECT_EQ(material.error(), c.failure);
  }
}

TEST(LoadTlsMaterial, MaterialThatCannotBeUsed) {
  const TestCertificates& certs = Certs();
  std::string key = GoodPaths().client_key;
  std::string cert = GoodPaths().client_cert;
  std::string roots = GoodPaths().root_certs;
  std::string plain_key = certs.Path("client.key");  // PEM, not base64
  std::string not_pem = certs.Write("not_pem.b64", "aGVsbG8gd29ybGQK\n");
  std::string broken = certs.Write(
      "broken.pem",
      "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
  std::string broken_b64 =
      certs.Write("broken.b64",
                  "LS0tLS1CRUdJTiBDRVJUSUZJQ0FURS0tLS0tCkFBQUEKLS0tLS1FTkQg"
                  "Q0VSVElGSUNBVEUtLS0tLQo=");
  std::string stray = certs.Path("stray.key.b64");
  std::string empty = certs.Write("empty", "");
  struct Case {
    TlsFilePaths paths;
    std::string failure;
  };
  const Case cases[] = {
      {{plain_key, cert, roots},
       "error decoding tls.client.key.path file " + plain_key +
           ": illegal base64 data at input byte 0"},
      {{key, certs.Path("client.pem"), roots},
       "error decoding tls.client.cert.path file " + certs.Path("client.pem") +
           ": illegal base64 data at input byte 0"},
      {{not_pem, cert, roots},
       "error loading tls.client.key.path file " + not_pem +
           ": no usable private key in the PEM text"},
      {{empty, cert, roots},
       "error loading tls.client.key.path file " + empty +
           ": no usable private key in the PEM text"},
      {{key, not_pem, roots},
       "error loading tls.client.cert.path file " + not_pem +
           ": no certificate in the PEM text"},
      {{key, key, roots},
       "error loading tls.client.cert.path file " + key +
           ": no certificate in the PEM text"},
      {{key, broken_b64, roots},
       "error loading tls.client.cert.path file " + broken_b64 +
           ": a certificate in the PEM text does not parse"},
      {{stray, cert, roots},
       "error loading tls.client.cert.path file " + cert +
           ": the certificate does not match the private key in "
           "tls.client.key.path file " +
           stray},
      {{key, cert, certs.Path("client.key")},
       "error loading peer.tls.rootcert.file file " + certs.Path("client.key") +
           ": no certificate in the PEM text"},
      {{key, cert, empty},
       "error loading peer.tls.rootcert.file file " + empty +
           ": no certificate in the PEM text"},
      {{key, cert, broken},
       "error loading peer.tls.rootcert.file file " + broken +
           ": a certificate in the PEM text does not parse"},
      {{key, cert, certs.Path("ca.pem.b64.none")},
       "error reading peer.tls.rootcert.file file " +
           certs.Path("ca.pem.b64.none") + ": open " +
           certs.Path("ca.pem.b64.none") + ": no such file or directory"},
  };
  for (const Case& c : cases) {
    Result<TlsMaterial> material = LoadTlsMaterial(c.paths);
    ASSERT_FALSE(material.has_value()) << c.failure;
    EXPECT_EQ(material.error(), c.failure);
  }
}

TEST(LoadTlsMaterial, KeyWithPassPhraseIsRefusedWithoutAsking) {
  const TestCertificates& certs = Certs();
  std::string locked = certs.Path("locked.key");
  ASSERT_EQ(std::system(("openssl pkey -in '" + certs.Path("client.key") +
                         "' -aes256 -passout pass:secret -out '" + locked +
                         "' && openssl base64 -in '" + locked + "' -out '" +
                         locked + ".b64'")
                            .c_str()),
            0);
  TlsFilePaths paths = GoodPaths();
  paths.client_key = locked + ".b64";
  Result<TlsMaterial> material = LoadTlsMaterial(paths);
  ASSERT_FALSE(material.has_value());
  EXPECT_EQ(material.error(), "error loading tls.client.key.path file " +
                                  paths.client_key +
                                  ": no usable private key in the PEM text");
}

}  // namespace
}  // namespace shim
