// Standard input, output and error must stay what they are: when the process
// is started with one of them closed, the descriptor number would otherwise
// go to the first socket or file the host library opens, and a later write
// meant for standard output would land there.
#pragma once

namespace shim {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is not open.
void KeepStandardDescriptorsTaken();

}  // namespace shim
