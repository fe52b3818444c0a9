#include "host_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env_guard.h"
#include "log_capture.h"
#include "test_certificates.h"

namespace shim {
namespace {

using host_test::TestCertificates;

// Every variable host start reads, cleared for each test.
constexpr const char* kVariables[] = {"CORE_CHAINCODE_ID_NAME",
                                      "CORE_PEER_ADDRESS",
                                      "CORE_PEER_TLS_ENABLED",
                                      "CORE_TLS_CLIENT_KEY_PATH",
                                      "CORE_TLS_CLIENT_CERT_PATH",
                                      "CORE_PEER_TLS_ROOTCERT_FILE",
                                      "CORE_CHAINCODE_LOGGING_LEVEL",
                                      "CORE_CHAINCODE_LOGGING_SHIM",
                                      "CORE_CHAINCODE_LOGGING_FORMAT",
                                      "CORE_CHAINCODE_BUILDLEVEL",
                                      "FABRIC_LOGGING_SPEC"};

class HostConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kVariables) env_.Unset(name);
    env_.Set("CORE_CHAINCODE_LOGGING_FORMAT", "%{level} %{message}");
  }
  Result<HostConfig> Load(std::vector<std::string> args) {
    args.insert(args.begin(), "vantrel");
    argv_.clear();
    for (std::string& arg : args) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
    stored_ = std::move(args);
    return LoadHostConfig(static_cast<int>(stored_.size()), argv_.data());
  }
  void UseTls() {
    const TestCertificates& certs = TestCertificates::Get();
    env_.Set("CORE_PEER_TLS_ENABLED", "true");
    env_.Set("CORE_TLS_CLIENT_KEY_PATH", certs.Path("client.key.b64"));
    env_.Set("CORE_TLS_CLIENT_CERT_PATH", certs.Path("client.pem.b64"));
    env_.Set("CORE_PEER_TLS_ROOTCERT_FILE", certs.Path("ca.pem"));
  }
  host_test::EnvGuard env_;
  host_test::LogCapture capture_;
  std::vector<std::string> stored_;
  std::vector<char*> argv_;
};

TEST_F(HostConfigTest, NameIsTestedBeforeTheCommandLine) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"-h"}, {"-unknown"}, {"-peer.address"}}) {
    Result<HostConfig> config = Load(args);
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error(), "error chaincode id not provided");
  }
  env_.Set("CORE_CHAINCODE_ID_NAME", "");
  EXPECT_EQ(Load({}).error(), "error chaincode id not provided");
}

TEST_F(HostConfigTest, StartUpLineShowsTheBuildLevel) {
  env_.Set("CORE_CHAINCODE_BUILDLEVEL", "1.4.9");
  (void)Load({});
  EXPECT_EQ(capture_.Text(),
            "INFO Chaincode (build level: 1.4.9) starting up ...\n");
}

TEST_F(HostConfigTest, FlagWinsOverTheSettingWhenNotEmpty) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  env_.Set("CORE_PEER_ADDRESS", "setting:7052");
  struct Case {
    std::vector<std::string> args;
    const char* address;
  };
  const Case cases[] = {
      {{}, "setting:7052"},
      {{"-peer.address="}, "setting:7052"},
      {{"-peer.address=flag:7052"}, "flag:7052"},
      {{"--peer.address", "flag:7052"}, "flag:7052"},
  };
  for (const Case& c : cases) {
    Result<HostConfig> config = Load(c.args);
    ASSERT_TRUE(config.has_value()) << config.error();
    EXPECT_EQ(config->chaincode_name, "vantrel:1.0");
    EXPECT_EQ(config->peer_address, c.address);
    EXPECT_FALSE(config->tls.has_value());
  }
}

TEST_F(HostConfigTest, TlsOffReadsNoTlsFile) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  env_.Set("CORE_PEER_TLS_ENABLED", "yes");
  env_.Set("CORE_TLS_CLIENT_KEY_PATH", "/nonexistent/key");
  Result<HostConfig> config = Load({"-peer.address=p:1"});
  ASSERT_TRUE(config.has_value()) << config.error();
  EXPECT_FALSE(config->tls.has_value());
}

TEST_F(HostConfigTest, TlsOnLoadsTheMaterialAndLogsNoneOfIt) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  env_.Set("CORE_CHAINCODE_LOGGING_LEVEL", "DEBUG");
  UseTls();
  Result<HostConfig> config = Load({"-peer.address=p:1"});
  ASSERT_TRUE(config.has_value()) << config.error();
  ASSERT_TRUE(config->tls.has_value());
  EXPECT_TRUE(
      config->tls->client_key_pem.starts_with("-----BEGIN PRIVATE KEY"));
  std::string logged = capture_.Text();
  EXPECT_EQ(logged.find("PRIVATE"), std::string::npos) << logged;
  std::string key_text = TestCertificates::Get().Read("client.key.b64");
  EXPECT_EQ(logged.find(key_text.substr(0, 20)), std::string::npos);
}

TEST_F(HostConfigTest, UnreadableKeyFileIsRowTwo) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  UseTls();
  env_.Set("CORE_TLS_CLIENT_KEY_PATH", "/x/y");
  Result<HostConfig> config = Load({"-peer.address=p:1"});
  ASSERT_FALSE(config.has_value());
  EXPECT_EQ(config.error(),
            "error trying to read file content /x/y: open /x/y: no such file "
            "or directory");
}

TEST_F(HostConfigTest, TlsFilesAreReadBeforeTheCommandLine) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  UseTls();
  env_.Set("CORE_TLS_CLIENT_KEY_PATH", "/x/y");
  for (std::vector<std::string> args :
       {std::vector<std::string>{}, {"-h"}, {"-unknown"}}) {
    Result<HostConfig> config = Load(args);
    ASSERT_FALSE(config.has_value());
    EXPECT_EQ(config.error(),
              "error trying to read file content /x/y: open /x/y: no such "
              "file or directory");
  }
}

using HostConfigDeathTest = HostConfigTest;

TEST_F(HostConfigDeathTest, BadCommandLineShowsUsageAndExitsTwo) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  env_.Set("CORE_PEER_ADDRESS", "p:1");
  EXPECT_EXIT((void)Load({"-h"}), ::testing::ExitedWithCode(2),
              "^Usage of vantrel:\n  -peer.address string\n    \tpeer "
              "address\n$");
  EXPECT_EXIT((void)Load({"-bogus=1"}), ::testing::ExitedWithCode(2),
              "^flag provided but not defined: -bogus\nUsage of vantrel:\n");
}

TEST_F(HostConfigDeathTest, NoPeerAddressLogsCriticalAndExitsOne) {
  env_.Set("CORE_CHAINCODE_ID_NAME", "vantrel:1.0");
  host_test::LogCapture to_stderr;
  SetLogOutput(STDERR_FILENO);
  EXPECT_EXIT((void)Load({}), ::testing::ExitedWithCode(1),
              "CRITICAL peer.address not configured, can't connect to peer\n");
}

}  // namespace
}  // namespace shim
