// Fuzz target: the reply to PWD, whose quoted path becomes the folder the client names in every
// later request. A path comes out only of a 257 reply.
#include "platform/FtpClient.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (pellucor::parsePwdReply(line) && !line.startsWith(QLatin1String("257"))) std::abort();
    return 0;
}
