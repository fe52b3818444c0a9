// Mutual TLS on the emulated peer: a client with a certificate from the
// trusted authority registers; one without, or from another authority, is
// refused.
#include <gtest/gtest.h>

#include "peer_emulator.h"
#include "raw_client.h"
#include "test_certificates.h"

namespace emulator {
namespace {

// Each TLS test makes fresh certificates, starts a PeerEmulator with the server's pair and the
// authority to trust, and connects a RawClient with credentials from the same set. Acceptance
// shows in the REGISTERED reply and the peer becoming ready; refusal shows in the stream's final
// status and in the peer having seen no REGISTER. The last test needs no connection and checks
// Base64Text alone.
Options TlsOptions(const TestCertificates& certs) {
  Options options;
  options.tls =
      TlsFiles{certs.server_cert_pem, certs.server_key_pem, certs.ca_cert_pem};
  return options;
}

std::shared_ptr<grpc::ChannelCredentials> ClientCredentials(
    const TestCertificates& certs, bool with_client_cert) {
  grpc::SslCredentialsOptions ssl;
  ssl.pem_root_certs = certs.ca_cert_pem;
  // The root is set either way, so a client without a certificate can still verify the server and
  // fails only on the server's demand for one.
  if (with_client_cert) {
    ssl.pem_private_key = certs.client_key_pem;
    ssl.pem_cert_chain = certs.client_cert_pem;
  }
  return grpc::SslCredentials(ssl);
}

TEST(Tls, TrustedClientRegisters) {
  TestCertificates certs = MakeTestCertificates();
  PeerEmulator peer(TlsOptions(certs));
  // Declared after the peer, so the client is destroyed first and its reader thread has ended
  // before the peer goes away.
  RawClient client(peer.address(), ClientCredentials(certs, true));
  ASSERT_TRUE(client.Register());
  auto registered = client.Read();
  ASSERT_TRUE(registered);
  EXPECT_EQ(registered->type(), ChaincodeMessage::REGISTERED);
  EXPECT_TRUE(peer.WaitUntilReady());
}

TEST(Tls, ClientWithoutTrustedCertificateIsRefused) {
  TestCertificates certs = MakeTestCertificates();
  PeerEmulator peer(TlsOptions(certs));
  struct Case {
    const char* name;
    std::shared_ptr<grpc::ChannelCredentials> credentials;
  };
  const Case cases[] = {
      {"no client certificate", ClientCredentials(certs, false)},
      {"plain text", grpc::InsecureChannelCredentials()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(peer.address(), c.credentials);
    // The result is ignored: whether a write is taken before the connection fails is a matter of
    // timing, so the final status decides.
    client.Register();
    auto status = client.WaitForEnd();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->error_code(), grpc::StatusCode::UNAVAILABLE);
  }
  // No wait is needed, as both streams have already ended.
  EXPECT_FALSE(peer.WaitForRegister(std::chrono::milliseconds(0)));
}

TEST(Tls, ClientFromAnotherAuthorityIsRefused) {
  // The returned ca_cert_pem is still the server's authority, so the client accepts the server and
  // only the client's own certificate is at odds.
  TestCertificates certs = MakeTestCertificates(/*another_ca=*/true);
  PeerEmulator peer(TlsOptions(certs));
  RawClient client(peer.address(), ClientCredentials(certs, true));
  client.Register();
  auto status = client.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->error_code(), grpc::StatusCode::UNAVAILABLE);
  EXPECT_FALSE(peer.WaitForRegister(std::chrono::milliseconds(0)));
}

TEST(Tls, Base64Text) {
  EXPECT_EQ(Base64Text(""), "");
  // One byte leaves two padding signs, six bytes leave none, and the two bytes below leave one.
  EXPECT_EQ(Base64Text("f"), "Zg==");
  EXPECT_EQ(Base64Text("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Text(std::string("\0\xff", 2)), "AP8=");
}

}  // namespace
}  // namespace emulator
