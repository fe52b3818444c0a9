// The process entry: serves the one contract object through the host library
// and, when host start gives up, writes its failure as one line without a
// line end. The exit status is 0 either way.
#include <unistd.h>

#include <string>

#include "shim/start.h"
#include "vantrel_chain/vantrel.h"

int main(int argc, char** argv) {
  // Calls still running when host start returns are abandoned, not waited
  // for; the contract object outlives them by never being destroyed.
  static auto* const chaincode = new vantrel::Vantrel();
  auto started = shim::Start(*chaincode, argc, argv);
  if (!started) {
    std::string line = "Error starting vantrel chaincode: " + started.error();
    [[maybe_unused]] auto written =
        ::write(STDOUT_FILENO, line.data(), line.size());
  }
  return 0;
}
