#include "connection_log_level.h"

#include <gtest/gtest.h>

namespace shim {
namespace {

TEST(ConnectionVerbosityFromSpec, MapsTheDefaultLevelOfTheSpec) {
  using V = ConnectionVerbosity;
  struct Case {
    const char* logging_spec;
    V verbosity;
  };
  const Case cases[] = {
      {"", V::kInfo},
      {"debug", V::kDebug},
      {"DEBUG", V::kDebug},
      {"info", V::kInfo},
      {"INFO", V::kInfo},
      {"warning", V::kError},
      {"warn", V::kError},
      {"error", V::kError},
      {"critical", V::kError},
      {"grpc=debug:error", V::kError},
      {"gossip=warn:msp=debug:DEBUG", V::kDebug},
      {"grpc=debug", V::kInfo},
      {"nonsense", V::kInfo},
      {"debug:nonsense", V::kDebug},
      {":::", V::kInfo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConnectionVerbosityFromSpec(c.logging_spec), c.verbosity)
        << c.logging_spec;
  }
}

}  // namespace
}  // namespace shim
