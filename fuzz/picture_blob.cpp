// Fuzz target: the picture blobs of template files and undo snapshots.
#include "editor/PictureBlob.h"
#include "platform/Error.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype pos = 0;
    try {
        while (pos < bytes.size())
            pellucor::readPictureBlob(bytes, pos);
    } catch (const pellucor::Error&) {
    }
    return 0;
}
