/*
 * Runs a table of raw names through cleanFileName: separators, control characters and leading dots
 * turn into one underscore apiece, direction marks vanish, and letters beyond ASCII stay.
 */
#include "adjustments/FileNameCleaning.h"

#include <gtest/gtest.h>

using namespace pellucor;

TEST(FileNameCleaning, OneComponentNeverHiddenNeverReversed) {
    // The NUL goes in as a QChar because a string literal read as C text would end at it.
    const struct {
        QString in, out;
    } cases[] = {
        {"holiday.jpg", "holiday.jpg"},
        {"../escape.jpg", "___escape.jpg"},
        {"sub/dir\\x.jpg", "sub_dir_x.jpg"},
        {"..", "__"},
        {".hidden.png", "_hidden.png"},
        {QString("tab\there") + QChar(0) + "nul", "tab_here_nul"},
        {QString("bell") + QChar(0x07) + QChar(0x7f), "bell__"},
        // RIGHT-TO-LEFT OVERRIDE makes "photo\u202Egpj.exe" read as "photoexe.jpg".
        {QString("photo") + QChar(0x202E) + "gpj.exe", "photogpj.exe"},
        {QString("a") + QChar(0x2066) + "b" + QChar(0x200F) + "c", "abc"},
        {"Fotos \u00e4\u00f6\u00fc \u6c34.jpg", "Fotos \u00e4\u00f6\u00fc \u6c34.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanFileName(c.in), c.out) << c.in.toStdString();
}
