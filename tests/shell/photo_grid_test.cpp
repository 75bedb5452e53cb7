/*
 * Checks the arithmetic that lays photo tiles out in columns and rows and turns presses and wheel
 * deltas back into tiles and scroll distances. No widget is needed: the functions take widths,
 * counts and offsets and return plain values. The numbers share one layout, a margin of 10 with a
 * step of 160 across and 145 down.
 */
#include "shell/PhotoGrid.h"

#include <gtest/gtest.h>

using namespace pellucor::grid;

TEST(PhotoGrid, ClientArea978x664HoldsSixColumnsAndScrollsOnlyPastTheVisibleHeight) {
    const int c = columns(978);
    const int visible = listAreaHeight(664);
    EXPECT_EQ(c, 6);
    EXPECT_EQ(visible, 539);
    EXPECT_EQ(rows(13, c), 3);
    // Three rows need 10 + 3 * 145 = 445, less than the visible 539, so the visible height is
    // used; five rows need 10 + 5 * 145 = 735 and scroll.
    EXPECT_EQ(gridHeight(13, c, visible), 539) << "445 pixels of tiles fit: nothing scrolls";
    EXPECT_EQ(rows(30, c), 5);
    EXPECT_EQ(gridHeight(30, c, visible), 735);
}

TEST(PhotoGrid, VisibleRangeDrawsTheVisibleRowsPlusTwo) {
    // 6 columns, 539 visible: 3 whole rows + 2 = 5 rows = 30 tiles at most.
    EXPECT_EQ(visibleRange(100, 6, 0, 539).first, 0);
    EXPECT_EQ(visibleRange(100, 6, 0, 539).end, 30);
    // 290 is two rows of 145, so the range starts at tile 2 * 6 = 12 and spans 30 tiles up to 42.
    EXPECT_EQ(visibleRange(100, 6, 290, 539).first, 12) << "scrolled two rows down";
    EXPECT_EQ(visibleRange(100, 6, 290, 539).end, 42);
    EXPECT_EQ(visibleRange(13, 6, 0, 539).end, 13);
    EXPECT_EQ(offscreenTop(12, 6), 290);
}

TEST(PhotoGrid, TilesWalkLeftToRightAndWrapWhenTheNextWouldNotFit) {
    const auto p = tilePositions(8, 978);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(p[0], QPoint(10, 10));
    EXPECT_EQ(p[5], QPoint(810, 10));
    // A seventh tile would start at 10 + 6 * 160 = 970, too far right for a width of 978, so it
    // goes to the next row.
    EXPECT_EQ(p[6], QPoint(10, 155));
    EXPECT_EQ(p[7], QPoint(170, 155));
}

TEST(PhotoGrid, NamesLongerThan21CharactersAreCut) {
    // The cut keeps 18 characters and adds three dots, 21 in total.
    EXPECT_EQ(tileName("abcdefghijklmnopqrstu.jpg"), "abcdefghijklmnopqr...");
    EXPECT_EQ(tileName("abcdefghijklmnopq.jpg"), "abcdefghijklmnopq.jpg") << "21 characters stay whole";
    EXPECT_EQ(tileName("abcdefghijklmnopqr.jpg"), "abcdefghijklmnopqr...") << "22 characters are cut";
}

TEST(PhotoGrid, Presses) {
    // The point (330, 160) lies in column 2, which starts at 330, and row 1, which starts at 155:
    // tile 6 + 2 = 8. The point (500, 320) gives row 2 and column 3, tile 15, past the 13 tiles.
    const struct {
        QPoint at;
        int count, current;
        int expectedCurrent;
        int expectedSelected; // -1: nothing selected
    } cases[] = {
        {{20, 20}, 13, 5, 0, 0},   // on the first tile
        {{330, 160}, 13, 0, 8, 8}, // second row, third column
        {{500, 320}, 13, 4, 4, 4}, // empty space after the last tile: current stays, selected again
        {{965, 20}, 13, 4, 4, -1}, // right of the last column: nothing hit, nothing selected
        {{965, 160}, 13, 2, 2, -1},
    };
    for (const auto& c : cases) {
        const PressResult r = press(c.at, 6, c.count, c.current);
        EXPECT_EQ(r.current, c.expectedCurrent) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(r.selected.value_or(-1), c.expectedSelected) << c.at.x() << "," << c.at.y();
    }
    EXPECT_TRUE(releaseShowsContextMenu({20, 20}, 6, 13));
    EXPECT_FALSE(releaseShowsContextMenu({965, 20}, 6, 13)) << "right of the last column";
    EXPECT_FALSE(releaseShowsContextMenu({500, 320}, 6, 13)) << "after the last tile";
}

TEST(PhotoGrid, OneWheelNotchScrollsExactlyOneRow) {
    EXPECT_EQ(wheelScroll(120), -145);
    EXPECT_EQ(wheelScroll(-120), 145);
    // Neither half a notch nor two notches in one delta scroll here.
    EXPECT_EQ(wheelScroll(60), 0);
    EXPECT_EQ(wheelScroll(240), 0);
}
