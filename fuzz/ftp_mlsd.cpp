// Fuzz target: a whole MLSD reply body as a server sends it, split into lines and parsed the way
// the FTP settings window lists a folder. An entry always has a name without a line break.
#include "platform/FtpClient.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const pellucor::FtpListEntry& entry : pellucor::parseListing(body, true)) {
        if (entry.name.isEmpty() || entry.name.contains(u'\n')) std::abort();
    }
    return 0;
}
