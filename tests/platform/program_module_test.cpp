// The program's modules: opened once from lib/pellucor/, and a missing one named with the reason.

#include "platform/CurlEntries.h"
#include "platform/Error.h"
#include "platform/ModuleEntries.h"

#include <gtest/gtest.h>

using namespace pellucor;

// Equal addresses stand for a single opening: asking again by name, or through the typed accessor,
// must give the same table.
TEST(ProgramModule, EachModuleOpensOnceAndHandsOverItsTable) {
    const void* magick = programModule("magick");
    EXPECT_EQ(programModule("magick"), magick);
    EXPECT_EQ(static_cast<const void*>(&magickModule()), magick);
    EXPECT_NE(static_cast<const void*>(&rawModule()), magick);
    // Each table starts with an int, so this value can be compared before the table's real type is
    // known.
    for (const void* table : {programModule("magick"), programModule("raw"), programModule("curl")})
        EXPECT_EQ(*static_cast<const int*>(table), kModuleTables);
    EXPECT_NE(curlModule().easy_init, nullptr);
}

TEST(ProgramModule, AMissingModuleIsNamedWithTheLoadersReason) {
    for (int attempt = 0; attempt < 2; ++attempt) { // not remembered as loaded after a failure
        try {
            programModule("absent");
            // Reached if the second attempt returned something instead of throwing again, so both
            // passes must fail alike.
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains("lib/pellucor/pellucor-absent.so")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("reinstall Pellucor")) << e.message().toStdString();
        }
    }
}
