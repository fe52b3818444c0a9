// How fast one Invoke runs on an in-memory stub (echo, invoice and chip-use
// writes, the transfer list by number of chip uses), so the cost of the
// contract and its JSON is seen without a peer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "memory_stub.h"
#include "vantrel_chain/vantrel.h"

namespace vantrel::testing {
namespace {

const std::string kInvoice =
    R"({"id":1001,"cid":12,"cname":"Acme Medical","uid":77,)"
    R"("userName":"Zhang San","idNo":"110101199001011234",)"
    R"("mobile":"13800000000","invoiceNo":"INV-2024-0001","lno":"L-0001",)"
    R"("billingUnit":"Acme Medical","billingType":1,)"
    R"("receiveUnit":"City Hospital","amount":12.5,"remark":"first",)"
    R"("invoiceType":2,"ProductCodes":["P1","P2"],"lnoKeys":[],)"
    R"("imageKeys":null,"fileKeys":["f/1.pdf"]})";

const std::string kBusiness =
    R"({"id":5,"cid":12,"cname":"Acme Medical","userId":77,"lno":"L-0001",)"
    R"("amount":"1250.00","chips":[{"chipSno":"S-1","packInfo":"box",)"
    R"("packCount":10}]})";

// Builds a new Vantrel for every call, so whatever one call leaves for the next must live in the
// stub. Constructing the contract and handing over the arguments are therefore part of the
// measured cost.
shim::Response Run(MemoryStub& stub, std::vector<std::string> arguments) {
  stub.SetArguments(std::move(arguments));
  Vantrel contract;
  return contract.Invoke(stub);
}

void BM_AddInvoiceInfo(benchmark::State& state) {
  MemoryStub stub;
  for (auto _ : state) {
    // The same invoice goes to the same stub each time, so only the first iteration meets a stub
    // that holds no earlier invoice.
    auto answer = Run(stub, {"addInvoiceInfo", kInvoice});
    benchmark::DoNotOptimize(answer);
    stub.ClearRequests();
  }
}
BENCHMARK(BM_AddInvoiceInfo);

void BM_TestCheck(benchmark::State& state) {
  MemoryStub stub;
  for (auto _ : state) {
    auto answer = Run(stub, {"testCheck", "ping"});
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_TestCheck);

void BM_AddUseInfo(benchmark::State& state) {
  MemoryStub stub;
  const std::string use =
      R"({"lno":"L-0001","chipSno":"S-1","productNo":"P1","userId":77,)"
      R"("usedTime":"2024-03-01 10:00:00","imageKeys":null,"fileKeys":null,)"
      R"("videoKeys":null})";
  for (auto _ : state) {
    auto answer = Run(stub, {"addUseInfo", use});
    benchmark::DoNotOptimize(answer);
    stub.ClearRequests();
  }
}
BENCHMARK(BM_AddUseInfo);

// The invoice, the business record and the chip uses all carry lno L-0001, while the search itself
// is given the invoice number. Everything before the timed loop is setup: at 100,000 uses that is
// 100,002 contract calls that do not count in the result.
void BM_SearchTransferList(benchmark::State& state) {
  MemoryStub stub;
  Run(stub, {"addInvoiceInfo", kInvoice});
  Run(stub, {"addBusinessInfo", kBusiness});
  // Gives each use its own chip number: a range of 10 writes S-0 to S-9, and a range of 0 writes
  // none.
  for (int64_t i = 0; i < state.range(0); ++i) {
    Run(stub,
        {"addUseInfo", R"({"lno":"L-0001","chipSno":"S-)" + std::to_string(i) +
                           R"(","productNo":"P1","userId":77,)"
                           R"("usedTime":"2024-03-01 10:00:00"})"});
  }
  for (auto _ : state) {
    stub.ClearRequests();
    auto answer = Run(stub, {"searchTransferList", "INV-2024-0001"});
    benchmark::DoNotOptimize(answer);
  }
  // Items are chip uses, not calls: 500 iterations over 10 uses count as 5,000 items, so an equal
  // items rate at two sizes means the cost grows linearly.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchTransferList)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000);

}  // namespace
}  // namespace vantrel::testing
