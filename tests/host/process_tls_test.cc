// Mutual TLS between the real process and the peer emulator, with a CA,
// server and client certificates made by openssl for the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include "process_runner.h"
#include "test_certificates.h"

namespace host_test {
namespace {

using emulator::ChaincodeProcess;
using emulator::PeerEmulator;
using emulator::ProcessResult;

// A peer that shows the server certificate and accepts clients signed by client_ca, a file name in
// the certificate folder. The options take the PEM text itself, not paths.
emulator::Options TlsPeer(const std::string& client_ca = "ca.pem") {
  const TestCertificates& certs = TestCertificates::Get();
  emulator::Options options;
  options.tls =
      emulator::TlsFiles{certs.Read("server.pem"), certs.Read("server.key"),
                         certs.Read(client_ca)};
  return options;
}

// The client key and certificate are given as base64 files, the roots as plain PEM. The roots path
// is passed on as it stands, so a caller can make it relative.
std::vector<std::string> TlsEnv(const std::string& roots) {
  const TestCertificates& certs = TestCertificates::Get();
  return With(BaseEnv(),
              {"CORE_PEER_TLS_ENABLED=true",
               "CORE_TLS_CLIENT_KEY_PATH=" + certs.Path("client.key.b64"),
               "CORE_TLS_CLIENT_CERT_PATH=" + certs.Path("client.pem.b64"),
               "CORE_PEER_TLS_ROOTCERT_FILE=" + roots});
}

// Registers over TLS, then the peer ends the stream: row 7, status 0.
void ExpectRegistersAndEnds(PeerEmulator& peer,
                            const std::vector<std::string>& env) {
  ChaincodeProcess process(emulator::ChaincodeBinary(),
                           {"-peer.address=" + peer.address()}, env);
  auto registered = peer.WaitForRegister();
  // A fatal assertion leaves only this helper, not the test that called it.
  ASSERT_TRUE(registered.has_value());
  EXPECT_EQ(registered->type(), emulator::ChaincodeMessage::REGISTER);
  ASSERT_TRUE(peer.WaitUntilReady());
  // Ended only after the peer is ready, so the process meets the end of an established stream and
  // not a failed registration.
  peer.EndStream();
  ProcessResult result = process.Wait(kProcessWait);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, std::string(kFailurePrefix) +
                            "received EOF, ending chaincode stream: EOF");
}

TEST(ProcessTls, MutualTlsWithThePeer) {
  PeerEmulator peer(TlsPeer());
  ExpectRegistersAndEnds(peer, TlsEnv(TestCertificates::Get().Path("ca.pem")));
}

// The child inherits the working directory, so the change must come before the process starts. The
// key and certificate paths are absolute and work from anywhere; only the bare ca.pem depends on
// the folder.
TEST(ProcessTls, RelativeRootFileIsTakenFromTheWorkingDirectory) {
  PeerEmulator peer(TlsPeer());
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(TestCertificates::Get().dir().c_str()), 0);
  ExpectRegistersAndEnds(peer, TlsEnv("ca.pem"));
  // The working directory belongs to the whole test program, so it is put back for the tests that
  // follow.
  ASSERT_EQ(chdir(before), 0);
}

// With the switch at false no TLS file is named, and none is needed to register.
TEST(ProcessTls, PlainConnectionWhenTlsIsOff) {
  PeerEmulator peer;
  ExpectRegistersAndEnds(peer,
                         With(BaseEnv(), {"CORE_PEER_TLS_ENABLED=false"}));
}

// Refused handshakes: the peer's certificate is not from the roots, the
// client's is not from the peer's CA, one side speaks TLS and the other not.
TEST(ProcessTls, RefusedHandshakeIsOneStartFailure) {
  const TestCertificates& certs = TestCertificates::Get();
  struct Case {
    const char* name;
    emulator::Options peer;
    std::vector<std::string> env;
  };
  // The server and client certificates are both signed by ca.pem. In the first case the process
  // trusts only other_ca.pem and rejects the server; in the second the peer trusts only
  // other_ca.pem and rejects the client. The last two switch TLS on at one end only.
  const Case cases[] = {
      {"wrong CA", TlsPeer(), TlsEnv(certs.Path("other_ca.pem"))},
      {"client not trusted", TlsPeer("other_ca.pem"),
       TlsEnv(certs.Path("ca.pem"))},
      {"peer without TLS", emulator::Options{}, TlsEnv(certs.Path("ca.pem"))},
      {"chaincode without TLS", TlsPeer(), BaseEnv()},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh peer, so a registration seen below can only come from its own run.
    PeerEmulator peer(c.peer);
    ProcessResult result =
        RunChaincode({"-peer.address=" + peer.address()}, c.env);
    EXPECT_FALSE(result.timed_out) << c.name;
    EXPECT_EQ(result.exit_status, 0) << c.name;
    EXPECT_TRUE(
        result.out.starts_with(std::string(kFailurePrefix) +
                               "error trying to connect to local peer: "))
        << c.name << ": " << result.out;
    // A refused handshake must also keep REGISTER from reaching the peer.
    EXPECT_FALSE(peer.WaitForRegister(std::chrono::milliseconds(0)).has_value())
        << c.name;
  }
}

}  // namespace
}  // namespace host_test
