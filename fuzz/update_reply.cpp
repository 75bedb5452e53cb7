// Fuzz target: the update server's reply (version line, announcement, marks), read under a locale
// with a decimal point and one with a decimal comma. An announcement comes only with a newer
// version.
#include "periphery/UpdateCheck.h"

#include <QByteArray>
#include <QLocale>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QLocale::Language language : {QLocale::English, QLocale::German}) {
        const pellucor::UpdateReply reply = pellucor::readUpdateReply(body, QLocale(language));
        if (reply.announcement && !reply.newer) std::abort();
    }
    return 0;
}
