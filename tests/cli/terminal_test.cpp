/*
 * Checks that Terminal::printable writes control characters such as ESC, tab and the C1 character
 * 0x9b as \x and two lower-case hex digits, and leaves spaces and letters outside ASCII as they
 * are.
 */
#include "cli/Terminal.h"

#include <gtest/gtest.h>

using pellucor::Terminal;

TEST(Terminal, ControlCharactersOfNamesReachTheScreenAsText) {
    const struct {
        QString in, out;
    } cases[] = {
        {"plain name.jpg", "plain name.jpg"},
        {QString("\x1b]0;owned\x07.jpg"), "\\x1b]0;owned\\x07.jpg"}, // retitles the terminal
        {QString("\x1b[2J.png"), "\\x1b[2J.png"},                    // clears it
        {QString("a\rb\tc"), "a\\x0db\\x09c"},
        {QString("c1") + QChar(0x9b) + "31m", "c1\\x9b31m"},
        {"K\u00f6ln \u6c34", "K\u00f6ln \u6c34"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Terminal::printable(c.in), c.out) << c.out.toStdString();
}
