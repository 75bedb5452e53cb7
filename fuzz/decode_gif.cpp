// Fuzz target: the GIF reader alone (see DecodeAs.h).
#include "DecodeAs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return decodeAs(pellucor::ImageFormat::Gif, "input.gif", data, size);
}
