/*
 * Maps a function name to its operation through a constant table and supplies the answers that
 * need no stored record. FindOperation only looks up; the caller runs the operation, or answers
 * with UnsupportedName when there is none.
 */
#include "vantrel_chain/dispatch.h"

#include <array>
#include <string>

#include "vantrel_chain/business.h"
#include "vantrel_chain/chip_use.h"
#include "vantrel_chain/company.h"
#include "vantrel_chain/invoice.h"
#include "vantrel_chain/transfer_list.h"

namespace vantrel {
namespace {

struct Route {
  std::string_view name;
  Operation operation;
};

// The size must match the entries: a missing one would leave an empty name with a null operation.
// Add and update names share a function, so both take the same path.
constexpr std::array<Route, 9> kRoutes{{
    {"addCompanyInfo", AddCompanyInfo},
    {"updateCompanyInfo", AddCompanyInfo},
    {"addInvoiceInfo", AddInvoiceInfo},
    {"updateInvoiceInfo", AddInvoiceInfo},
    {"addBusinessInfo", AddBusinessInfo},
    {"updateBusinessInfo", AddBusinessInfo},
    {"addUseInfo", AddUseInfo},
    {"searchTransferList", SearchTransferListByInvoiceNo},
    {"testCheck", TestCheck},
}};

// "参数内容为空" ("the parameters are empty") in UTF-8.
constexpr std::string_view kNoParameter =
    "\xE5\x8F\x82\xE6\x95\xB0\xE5\x86\x85\xE5\xAE\xB9\xE4\xB8\xBA\xE7\xA9\xBA";

constexpr std::string_view kUnsupportedSuffix = " Unsupported function name ";

}  // namespace

Operation FindOperation(std::string_view function_name) {
  for (const Route& route : kRoutes) {
    if (route.name == function_name) return route.operation;
  }
  // Callers must test for this before calling the result.
  return nullptr;
}

shim::Response TestCheck(const Args& args, shim::Stub&) {
  // Having no parameter is answered as a success, not as an error.
  if (args.empty()) return shim::Success(std::string(kNoParameter));
  return shim::Success(args.front());
}

shim::Response UnsupportedName(std::string_view function_name) {
  std::string message(function_name);
  message += kUnsupportedSuffix;
  return shim::Error(std::move(message));
}

}  // namespace vantrel
