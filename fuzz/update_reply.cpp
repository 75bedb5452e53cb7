// Fuzz target: the update server's reply (version line, announcement, marks). An announcement
// comes only with a newer version.
#include "periphery/UpdateCheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const pellucor::UpdateReply reply = pellucor::readUpdateReply(body);
    if (reply.announcement && !reply.newer) std::abort();
    return 0;
}
