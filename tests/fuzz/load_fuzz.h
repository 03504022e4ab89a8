// The fuzzed path of the load, shared by the libFuzzer entry and the replay of kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>

int CarveloFuzzOneInput(const uint8_t* data, size_t size);
