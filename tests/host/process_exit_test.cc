// Exit statuses 0, 1 and 2 of the real process and what it writes on its
// standard output and standard error; start failures before the handshake.
#include <gtest/gtest.h>

#include <string>

#include "process_runner.h"
#include "test_certificates.h"

namespace host_test {
namespace {

using emulator::ProcessResult;

// The whole text the process leaves on standard output, so it has no newline at the end.
constexpr std::string_view kRowOne =
    "Error starting vantrel chaincode: error chaincode id not provided";

// Shared check that the process left by itself with the given status. The three expectations are
// non-fatal, so a failing run still goes on to show the output comparisons of its caller.
void ExpectEndedNormally(const ProcessResult& result, int status) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, status);
}

// The name is checked before the TLS files and before the flags. With a name set, -h and -bogus
// end with status 2; here they end with 0 like the empty command line. The second environment
// shows that an empty name counts as none, and that switching TLS on without naming its files does
// not change the failure.
TEST(ProcessExit, NoChaincodeNameIsRowOneWhateverTheCommandLine) {
  // Pins the literal itself: 34 characters of prefix, with its blank, and 31 of cause.
  ASSERT_EQ(kRowOne.size(), 65u);
  const std::vector<std::string> arg_lists[] = {{},
                                                {"-h"},
                                                {"-help"},
                                                {"-bogus"},
                                                {"-peer.address"},
                                                {"-peer.address=127.0.0.1:1"}};
  for (const std::vector<std::string>& args : arg_lists) {
    for (const std::vector<std::string>& env :
         {std::vector<std::string>{std::string(kPlainLogFormat)},
          {"CORE_CHAINCODE_ID_NAME=", "CORE_PEER_TLS_ENABLED=true",
           std::string(kPlainLogFormat)}}) {
      ProcessResult result = RunChaincode(args, env);
      ExpectEndedNormally(result, 0);
      EXPECT_EQ(result.out, kRowOne);
      EXPECT_EQ(result.err, kStartUpLine);
    }
  }
}

// BaseEnv gives a name but no address, so parsing succeeds and the address check fails. An empty
// flag value counts as no address, and a positional argument is not taken for one. This failure
// goes to the log on standard error, and standard output stays empty.
TEST(ProcessExit, NoPeerAddressLogsCriticalAndExitsOne) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"-peer.address="}, {"positional"}}) {
    ProcessResult result = RunChaincode(args, BaseEnv());
    ExpectEndedNormally(result, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              std::string(kStartUpLine) +
                  "CRITICAL peer.address not configured, can't connect to "
                  "peer\n");
  }
}

// The start-up line comes before the complaint, so logging is already set up when the flags are
// parsed. Asking for help prints no complaint but still ends with status 2.
TEST(ProcessExit, BadCommandLineShowsUsageAndExitsTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string complaint;
  };
  // Two dashes mean the same as one, and the complaint shows the bare flag name: --verbose=1 is
  // reported as -verbose. Three dashes are a syntax error, which quotes the argument whole. A
  // valid flag before -h does not stop the help.
  const Case cases[] = {
      {{"-h"}, ""},
      {{"-help"}, ""},
      {{"--help"}, ""},
      {{"-peer.address=127.0.0.1:1", "-h"}, ""},
      {{"-bogus"}, "flag provided but not defined: -bogus\n"},
      {{"--verbose=1"}, "flag provided but not defined: -verbose\n"},
      {{"-peer.address"}, "flag needs an argument: -peer.address\n"},
      {{"---peer.address=x"}, "bad flag syntax: ---peer.address=x\n"},
  };
  // The address comes from the environment, so a missing address cannot be what ends these runs.
  std::vector<std::string> env =
      With(BaseEnv(), {"CORE_PEER_ADDRESS=127.0.0.1:1"});
  for (const Case& c : cases) {
    ProcessResult result = RunChaincode(c.args, env);
    ExpectEndedNormally(result, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string(kStartUpLine) + c.complaint + Usage());
  }
}

// Each of these command lines would end differently with TLS off: -h and -bogus with status 2, the
// empty one with status 1 for want of an address. The unreadable key file comes first and gives
// status 0 for all three.
TEST(ProcessExit, TlsFilesAreReadBeforeTheCommandLine) {
  std::vector<std::string> env = With(
      BaseEnv(),
      {"CORE_PEER_TLS_ENABLED=1", "CORE_TLS_CLIENT_KEY_PATH=/nonexistent"});
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"-bogus"}, {}}) {
    ProcessResult result = RunChaincode(args, env);
    ExpectEndedNormally(result, 0);
    EXPECT_EQ(result.out,
              "Error starting vantrel chaincode: error trying to read file "
              "content /nonexistent: open /nonexistent: no such file or "
              "directory");
  }
}

// The line's time stamp with every digit shown as 9, e.g.
// "9999-99-99 99:99:99.999", then its zone name; the rest stays as it is.
std::string Shape(const std::string& line) {
  std::string shape = line;
  // The first m closes the colour sequence: in "\x1b[34m" it is at index 4, so the stamp starts at
  // 5. The loop then covers the 23 characters of date, time and milliseconds, and leaves the
  // digits after them, such as the record number, to be compared exactly.
  std::size_t stamp = shape.find('m') + 1;  // after the colour
  for (std::size_t i = stamp; i < stamp + 23 && i < shape.size(); ++i) {
    if (shape[i] >= '0' && shape[i] <= '9') shape[i] = '9';
  }
  // Skips the stamp and the blank after it, 5 + 24 = 29 in the example. The zone name differs in
  // length from machine to machine, so it is cut at the next blank and not at a fixed width.
  std::size_t zone = stamp + 24;
  std::size_t zone_end = shape.find(' ', zone);
  if (zone_end == std::string::npos) return shape;
  return shape.replace(zone, zone_end - zone, "ZONE");
}

// Sets no format, so the built-in one is used. The missing address ends the run after two records,
// which is enough to see the number rise from 001 to 002 and the colour change with the level.
TEST(ProcessExit, DefaultLogLineShape) {
  ProcessResult result = RunChaincode({}, {"CORE_CHAINCODE_ID_NAME=vantrel:1.0",
                                           "CORE_CHAINCODE_BUILDLEVEL=1.4.12"});
  ExpectEndedNormally(result, 1);
  // Keeps the newline in the first part. Without any newline, npos + 1 wraps to 0, the first part
  // is empty and the comparison fails.
  std::size_t first_end = result.err.find('\n') + 1;
  EXPECT_EQ(
      Shape(result.err.substr(0, first_end)),
      "\x1b[34m9999-99-99 99:99:99.999 ZONE [shim] LoadHostConfig -> "
      "INFO 001\x1b[0m Chaincode (build level: 1.4.12) starting up ...\n");
  // Shape masks one stamp per call, so the second record goes through it separately.
  EXPECT_EQ(Shape(result.err.substr(first_end)),
            "\x1b[35m9999-99-99 99:99:99.999 ZONE [shim] LoadHostConfig -> "
            "CRIT 002\x1b[0m peer.address not configured, can't connect to "
            "peer\n");
}

// The custom format already applies to the warning about the bad level, and that warning takes
// number 01, which moves the start-up line to 02. The level then falls back to INFO, otherwise the
// start-up line would not be seen. BaseEnv is not used because it brings a format of its own.
TEST(ProcessExit, CustomPatternAndInvalidSettingsFallBack) {
  ProcessResult result = RunChaincode(
      {}, {"CORE_CHAINCODE_ID_NAME=vantrel:1.0",
           "CORE_CHAINCODE_LOGGING_FORMAT=%{level:.1s}|%{id:02d}|%{message}",
           "CORE_CHAINCODE_LOGGING_LEVEL=chatty"});
  ExpectEndedNormally(result, 1);
  EXPECT_EQ(result.err,
            "W|01|invalid log level \"chatty\" in chaincode.logging.level; "
            "using INFO\n"
            "I|02|Chaincode (build level: ) starting up ...\n"
            "C|03|peer.address not configured, can't connect to peer\n");
}

// At critical the INFO start-up line disappears while the CRITICAL line stays. The exit status
// does not depend on what is logged.
TEST(ProcessExit, ShimLevelSilencesTheHostLibrary) {
  ProcessResult result = RunChaincode(
      {}, With(BaseEnv(), {"CORE_CHAINCODE_LOGGING_SHIM=critical"}));
  ExpectEndedNormally(result, 1);
  EXPECT_EQ(result.err,
            "CRITICAL peer.address not configured, can't connect to peer\n");
}

TEST(ProcessExit, UnreadableClientFilesAreRowTwo) {
  const TestCertificates& certs = TestCertificates::Get();
  std::string key = "CORE_TLS_CLIENT_KEY_PATH=";
  std::string cert = "CORE_TLS_CLIENT_CERT_PATH=";
  std::string roots = "CORE_PEER_TLS_ROOTCERT_FILE=" + certs.Path("ca.pem");
  struct Case {
    std::vector<std::string> settings;
    std::string failure;
  };
  // The third case has two bad paths and reports the key, so the key is read before the
  // certificate. A folder can be opened but not read, hence "read" in place of "open" in its
  // message. With no settings the key path is empty, which leaves nothing between the words around
  // it.
  const Case cases[] = {
      {{key + "/x/key", cert + certs.Path("client.pem.b64"), roots},
       "error trying to read file content /x/key: open /x/key: no such file "
       "or directory"},
      {{key + certs.Path("client.key.b64"), cert + "/x/cert", roots},
       "error trying to read file content /x/cert: open /x/cert: no such "
       "file or directory"},
      {{key + certs.dir(), cert + "/x/cert", roots},
       "error trying to read file content " + certs.dir() + ": read " +
           certs.dir() + ": is a directory"},
      {{},
       "error trying to read file content : open : no such file or "
       "directory"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env =
        With(BaseEnv(), {"CORE_PEER_TLS_ENABLED=True"});
    // The address only gets the run past the address check; the files fail before any connection
    // is tried.
    ProcessResult result =
        RunChaincode({"-peer.address=127.0.0.1:1"}, With(env, c.settings));
    ExpectEndedNormally(result, 0);
    EXPECT_EQ(result.out, std::string(kFailurePrefix) + c.failure);
  }
}

// Here the files can be read but not used. The stray key is a proper key without a certificate, so
// it decodes and fails only when paired, with a message that names both files. The same garbage
// gives a base64 error as the key but a PEM error as the root file, because the roots are read as
// plain PEM.
TEST(ProcessExit, UnusableTlsMaterialIsOneStartFailure) {
  const TestCertificates& certs = TestCertificates::Get();
  // The first byte, 0x01, is outside the base64 alphabet, which gives the "input byte 0" in the
  // expected message.
  std::string garbage = certs.Write("garbage", "\x01\x02 not base64 at all");
  struct Case {
    std::vector<std::string> settings;
    std::string failure;
  };
  const Case cases[] = {
      {{"CORE_TLS_CLIENT_KEY_PATH=" + garbage,
        "CORE_TLS_CLIENT_CERT_PATH=" + certs.Path("client.pem.b64"),
        "CORE_PEER_TLS_ROOTCERT_FILE=" + certs.Path("ca.pem")},
       "error decoding tls.client.key.path file " + garbage +
           ": illegal base64 data at input byte 0"},
      {{"CORE_TLS_CLIENT_KEY_PATH=" + certs.Path("stray.key.b64"),
        "CORE_TLS_CLIENT_CERT_PATH=" + certs.Path("client.pem.b64"),
        "CORE_PEER_TLS_ROOTCERT_FILE=" + certs.Path("ca.pem")},
       "error loading tls.client.cert.path file " +
           certs.Path("client.pem.b64") +
           ": the certificate does not match the private key in "
           "tls.client.key.path file " +
           certs.Path("stray.key.b64")},
      {{"CORE_TLS_CLIENT_KEY_PATH=" + certs.Path("client.key.b64"),
        "CORE_TLS_CLIENT_CERT_PATH=" + certs.Path("client.pem.b64"),
        "CORE_PEER_TLS_ROOTCERT_FILE=" + garbage},
       "error loading peer.tls.rootcert.file file " + garbage +
           ": no certificate in the PEM text"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = With(BaseEnv(), {"CORE_PEER_TLS_ENABLED=1"});
    ProcessResult result =
        RunChaincode({"-peer.address=127.0.0.1:1"}, With(env, c.settings));
    ExpectEndedNormally(result, 0);
    EXPECT_EQ(result.out, std::string(kFailurePrefix) + c.failure);
  }
}

// Nothing listens, the name does not resolve, the port is missing or the
// address is garbage: one row 3 line once the connect deadline has passed.
TEST(ProcessExit, UnreachablePeerIsRowThree) {
  // The escape in the last entry stops after \x02 because g is not a hexadecimal digit.
  const std::string addresses[] = {
      "127.0.0.1:" + std::to_string(ClosedPort()),
      "no-such-host.invalid:7052",
      "127.0.0.1",
      "[::1",
      "\x01\x02garbage::",
  };
  for (const std::string& address : addresses) {
    ProcessResult result =
        RunChaincode({"-peer.address=" + address}, BaseEnv());
    ExpectEndedNormally(result, 0);
    // Only the beginning is compared, as the cause after it may differ from one address to the
    // next.
    EXPECT_TRUE(
        result.out.starts_with(std::string(kFailurePrefix) +
                               "error trying to connect to local peer: "))
        << address << ": " << result.out;
    EXPECT_EQ(result.out.find('\n'), std::string::npos) << result.out;
  }
}

// A refused connection is not reported as such: the cause is the deadline that ran out. The
// address comes from the environment here, where the test above uses the flag.
TEST(ProcessExit, DeadlineCauseIsContextDeadlineExceeded) {
  std::string address = "127.0.0.1:" + std::to_string(ClosedPort());
  ProcessResult result =
      RunChaincode({}, With(BaseEnv(), {"CORE_PEER_ADDRESS=" + address}));
  ExpectEndedNormally(result, 0);
  EXPECT_EQ(result.out, std::string(kFailurePrefix) +
                            "error trying to connect to local peer: context "
                            "deadline exceeded");
}

// The bytes 0xff and 0xfe never occur in UTF-8, so the name cannot be put into a protobuf string.
// The peer is reachable, which places the failure after the connection and before anything is
// sent. The environment is written out because BaseEnv already holds a valid name.
TEST(ProcessExit, NameThatIsNotUtf8IsRowFive) {
  emulator::PeerEmulator peer;
  ProcessResult result = RunChaincode(
      {"-peer.address=" + peer.address()},
      {"CORE_CHAINCODE_ID_NAME=cc\xff\xfe:1.0", std::string(kPlainLogFormat),
       std::string(kQuietConnection)});
  ExpectEndedNormally(result, 0);
  EXPECT_TRUE(result.out.starts_with(
      std::string(kFailurePrefix) +
      "error marshalling chaincodeID during chaincode registration: "))
      << result.out;
  // The process has ended by now, so there is nothing left to wait for.
  EXPECT_FALSE(peer.WaitForRegister(std::chrono::milliseconds(0)).has_value());
}

}  // namespace
}  // namespace host_test
