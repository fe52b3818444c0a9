/*
 * Checks the path from a dotted setting key to its value: the key becomes the name of an
 * environment variable, the variable is read, and a switch value is tested for being on. The tests
 * that read settings change the real environment through an EnvGuard, so they must not run in
 * parallel threads.
 */
#include "settings.h"

#include <gtest/gtest.h>

#include "env_guard.h"

namespace shim {
namespace {

TEST(SettingVariable, PrefixesCoreAndUpperCasesWithUnderscores) {
  struct Case {
    const char* key;
    const char* variable;
  };
  const Case cases[] = {
      {"chaincode.id.name", "CORE_CHAINCODE_ID_NAME"},
      {"peer.address", "CORE_PEER_ADDRESS"},
      {"peer.tls.enabled", "CORE_PEER_TLS_ENABLED"},
      {"tls.client.key.path", "CORE_TLS_CLIENT_KEY_PATH"},
      {"tls.client.cert.path", "CORE_TLS_CLIENT_CERT_PATH"},
      {"peer.tls.rootcert.file", "CORE_PEER_TLS_ROOTCERT_FILE"},
      {"chaincode.logging.level", "CORE_CHAINCODE_LOGGING_LEVEL"},
      {"chaincode.logging.shim", "CORE_CHAINCODE_LOGGING_SHIM"},
      {"chaincode.logging.format", "CORE_CHAINCODE_LOGGING_FORMAT"},
      {"chaincode.buildlevel", "CORE_CHAINCODE_BUILDLEVEL"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingVariable(c.key), c.variable) << c.key;
  }
}

// An empty variable and a missing one give the same result, so the fallback applies to both.
TEST(Setting, EmptyVariableCountsAsUnset) {
  host_test::EnvGuard env;
  env.Set("CORE_CHAINCODE_ID_NAME", "");
  EXPECT_FALSE(Setting("chaincode.id.name").has_value());
  EXPECT_EQ(SettingOr("chaincode.id.name", "fallback"), "fallback");
  env.Unset("CORE_CHAINCODE_ID_NAME");
  EXPECT_FALSE(Setting("chaincode.id.name").has_value());
}

// Blanks around the value are kept; nothing trims it.
TEST(Setting, ValueIsTakenUnchanged) {
  host_test::EnvGuard env;
  env.Set("CORE_CHAINCODE_ID_NAME", " mycc:1.0 ");
  ASSERT_TRUE(Setting("chaincode.id.name").has_value());
  EXPECT_EQ(*Setting("chaincode.id.name"), " mycc:1.0 ");
  EXPECT_EQ(SettingOr("chaincode.id.name", "x"), " mycc:1.0 ");
}

// The whole text must match one of the six: "tRUE" fails on case, " true" on the blank, and "11"
// shows that a true first character is not enough.
TEST(IsSwitchOn, OnlyTheSixTrueSpellings) {
  for (const char* on : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_TRUE(IsSwitchOn(on)) << on;
  }
  for (const char* off : {"", "0", "f", "false", "FALSE", "tRUE", "yes", "on",
                          " true", "true ", "11", "2"}) {
    EXPECT_FALSE(IsSwitchOn(off)) << '"' << off << '"';
  }
}

}  // namespace
}  // namespace shim
