// The host library's failure-as-value type (see vantrel/result.h).
#pragma once

#include "vantrel/result.h"

namespace shim {

using vantrel::Fail;
using vantrel::Result;

}  // namespace shim
