// Test support of the system information: what is still given out. Not for
// the program.
#pragma once

namespace win16_testing {

// Screen device contexts given by GetDC and not yet released.
unsigned LiveScreenDCs();

}  // namespace win16_testing
