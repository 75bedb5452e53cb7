#include "platform/RawCodec.h"

#include "platform/ModuleEntries.h"

// LibRaw lives in the program's raw module, opened by the first camera raw file.

namespace pellucor::codec::raw {

ImageInfo probe(const ByteView& in) {
    return rawModule().probe(in);
}

DecodedImage decode(const ByteView& in) {
    return rawModule().decode(in);
}

} // namespace pellucor::codec::raw
