// Fuzz target: the PSD reader alone (see DecodeAs.h).
#include "DecodeAs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return decodeAs(pellucor::ImageFormat::Psd, "input.psd", data, size);
}
