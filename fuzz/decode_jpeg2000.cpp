// Fuzz target: the JPEG 2000 reader alone (see DecodeAs.h).
#include "DecodeAs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return decodeAs(pellucor::ImageFormat::Jpeg2000, "input.jp2", data, size);
}
