// Fuzz target: the camera raw reader alone (see DecodeAs.h), under both extensions it is known
// by (a TIFF-structured file is taken for raw only under a raw extension).
#include "DecodeAs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeAs(pellucor::ImageFormat::CameraRaw, "input.raw", data, size);
    return decodeAs(pellucor::ImageFormat::CameraRaw, "input.crw", data, size);
}
