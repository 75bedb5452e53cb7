// Fuzz target: the WBMP reader alone (see DecodeAs.h).
#include "DecodeAs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return decodeAs(pellucor::ImageFormat::Wbmp, "input.wbmp", data, size);
}
