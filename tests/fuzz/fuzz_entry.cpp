// libFuzzer entry point of the load target.
#include "load_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return CarveloFuzzOneInput(data, size); }
