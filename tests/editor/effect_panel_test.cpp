#include "editor/EffectPanel.h"

#include "adjustments/EffectCatalogue.h"
#include "editor/EditingController.h"
#include "editor/EditorEngine.h"
#include "support/Pictures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

using namespace pellucor;

namespace {

struct Panel : ::testing::Test {
    test::TempDir dir;
    EditorEngine editor{nullptr};
    EditingController controller{editor};
    EffectPanel panel{editor, controller.undo(), controller.panels()};
    QImage photo;

    void SetUp() override {
        photo = QImage(40, 30, QImage::Format_ARGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                photo.setPixel(x, y, qRgb(x * 6, y * 8, 200 - x * 2));
        const QString path = dir.filePath("p.png");
        ASSERT_TRUE(photo.save(path));
        ASSERT_TRUE(editor.showpic(path));
    }

    // The photo with effect id applied as the catalogue applies it at the table's strength.
    QImage expected(int id, const QImage& base) const {
        QImage rgb = base.convertToFormat(QImage::Format_RGB888);
        Effect_Work(id, rgb, true, editor.design().effectStrengths[std::size_t(id)]);
        return rgb.convertToFormat(QImage::Format_RGB32);
    }
    QImage shown() const { return editor.shownPhoto().convertToFormat(QImage::Format_RGB32); }
};

} // namespace

TEST(EffectKnob, MapsItsLeftEdgeToTheStrengthBothWays) {
    struct Row {
        int value, maximum, left;
    };
    // round(197 / M × value) + 8, and back round(M / 197 × (left − 8)).
    for (const Row r : {Row{0, 100, 8}, Row{100, 100, 205}, Row{255, 510, 107}, Row{50, 100, 107},
                        Row{128, 255, 107}, Row{510, 510, 205}})
        EXPECT_EQ(EffectPanel::knobLeftFor(r.value, r.maximum), r.left) << r.value << "/" << r.maximum;
    EXPECT_EQ(EffectPanel::valueForKnobLeft(8, 510), 0);
    EXPECT_EQ(EffectPanel::valueForKnobLeft(205, 510), 510);
    EXPECT_EQ(EffectPanel::valueForKnobLeft(106, 510), 254); // the middle leaves "Brightness" about neutral
    EXPECT_EQ(EffectPanel::valueForKnobLeft(107, 510), 256);
    EXPECT_EQ(EffectPanel::valueForKnobLeft(400, 100), 100); // beyond the end: the end
}

TEST_F(Panel, OneEffectAtATimeAndPressingThePressedOneRemovesIt) {
    const QImage plain = shown();
    ASSERT_TRUE(panel.click(0)); // Inverting
    EXPECT_EQ(editor.design().effectId, 0);
    EXPECT_EQ(panel.pressedEffect(), 0);
    EXPECT_FALSE(panel.knobVisible()); // no strength range
    EXPECT_EQ(shown(), expected(0, plain));
    ASSERT_TRUE(panel.click(1)); // Grayscale of the plain photo, not of the inverted one
    EXPECT_EQ(shown(), expected(1, plain));
    ASSERT_TRUE(panel.click(1));
    EXPECT_EQ(editor.design().effectId, -1);
    EXPECT_EQ(panel.pressedEffect(), -1);
    EXPECT_EQ(shown(), plain);
    // Each change is one undo step: back to grayscale.
    controller.undoStep();
    EXPECT_EQ(editor.design().effectId, 1);
    EXPECT_EQ(shown(), expected(1, plain));
}

TEST_F(Panel, TheKnobWritesTheStrengthAndItsReleaseRendersTheResizedPhoto) {
    const QImage plain = shown();
    ASSERT_TRUE(panel.click(14)); // Brightness, 0 .. 510
    ASSERT_TRUE(panel.knobVisible());
    EXPECT_EQ(panel.knobLeft(), EffectPanel::knobLeftFor(editor.design().effectStrengths[14], 510));
    EXPECT_EQ(panel.knobTop(), EffectPanel::buttonPosition(14).y() + 74);
    panel.dragKnobTo(205);
    EXPECT_EQ(editor.design().effectStrengths[14], 510);
    EXPECT_NE(shown(), expected(14, plain)); // a drag only writes
    panel.releaseKnob();
    EXPECT_EQ(shown(), expected(14, plain));
    // Another effect and back: the strength stayed.
    panel.click(0);
    panel.click(14);
    EXPECT_EQ(panel.knobLeft(), 205);
    // With a 50 % resize rule the release renders the half-size photo.
    Design& d = editor.design();
    d.resize.active = true;
    d.resize.unit = ResizeUnit::Percentage;
    d.resize.newWidth = QStringLiteral("50");
    d.resize.newHeight = QStringLiteral("50");
    panel.dragKnobTo(8);
    panel.releaseKnob();
    EXPECT_EQ(editor.shownPhoto().size(), QSize(20, 15));
    EXPECT_EQ(d.effectStrengths[14], 0);
}

TEST_F(Panel, WhileAnEffectIsMadeElsewhereClicksAndTheKnobAreRefusedAndTheResultShowsOnce) {
    const QImage plain = shown();
    std::vector<std::pair<EffectPanel::MakePhoto, std::function<void(QImage)>>> pending;
    panel.setRunner([&pending](EffectPanel::MakePhoto make, std::function<void(QImage)> done) {
        pending.emplace_back(std::move(make), std::move(done));
    });
    struct : EffectPanelObserver {
        int count = 0;
        void rendered() override { ++count; }
    } observer;
    const ObserverRegistration registration = panel.addObserver(observer);
    int& rendered = observer.count;
    ASSERT_TRUE(panel.click(14)); // Brightness
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_TRUE(panel.busy());
    EXPECT_EQ(shown(), plain);     // not shown before the work is done
    EXPECT_FALSE(panel.click(14)); // a second click does not start it again (nor remove it)
    EXPECT_FALSE(panel.click(0));
    const int strength = editor.design().effectStrengths[14];
    panel.dragKnobTo(205);
    EXPECT_EQ(editor.design().effectStrengths[14], strength);
    EXPECT_EQ(pending.size(), 1u);
    // The work runs with its own copies, then shows on the interface side.
    std::vector<int> progress;
    QImage made = pending[0].first([&progress](int p) { progress.push_back(p); });
    pending[0].second(std::move(made));
    EXPECT_FALSE(panel.busy());
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(shown(), expected(14, plain));
    EXPECT_EQ(editor.design().effectId, 14);
    // Its undo step was taken when it showed: one undo gives the plain photo back.
    controller.undoStep();
    EXPECT_EQ(editor.design().effectId, -1);
    EXPECT_EQ(shown(), plain);
}

TEST(EffectBrushToolbar, StaysWithinThePhotoViewWhileDragged) {
    struct Row {
        QPoint from, delta, to;
    };
    const QSize view(600, 400); // room for the left edge 1 .. 550, the top 0 .. 219
    for (const Row r : {Row{{12, 12}, {30, 40}, {42, 52}}, Row{{12, 12}, {-50, -50}, {1, 0}},
                        Row{{12, 12}, {900, 900}, {550, 219}}, Row{{550, 219}, {1, 1}, {550, 219}}})
        EXPECT_EQ(EffectPanel::brushToolbarMoved(r.from, r.delta, view), r.to) << r.delta.x();
    EXPECT_EQ(EffectPanel::brushToolbarMoved({5, 5}, {10, 10}, QSize(30, 100)), QPoint(1, 0));
}

TEST_F(Panel, PreviewsOfATallPhotoWorkOnThePhotoAlone) {
    // A portrait photo of two dark greys: its B/W preview splits them (the photo's own threshold),
    // and the bands beside it stay white.
    QImage photo(300, 400, QImage::Format_RGB888);
    photo.fill(QColor(100, 100, 100));
    for (int y = 200; y < 400; ++y)
        std::fill_n(photo.scanLine(y), 3 * 300, std::uint8_t(60));
    const QImage source = EffectPanel::previewSource(photo);
    EXPECT_EQ(source.size(), QSize(41, 55));
    const QImage bw = EffectPanel::previewStrip(source, 3);
    const int left = (74 - 41) / 2;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(QColor(bw.pixel(k * 74 + 37, 10)), QColor(Qt::white)) << k; // the lighter half
        EXPECT_EQ(QColor(bw.pixel(k * 74 + 37, 45)), QColor(Qt::black)) << k; // the darker half
    }
    EXPECT_EQ(QColor(bw.pixel(left - 3, 45)), QColor(Qt::white));      // band
    EXPECT_EQ(QColor(bw.pixel(left + 41 + 2, 45)), QColor(Qt::white)); // band
}

TEST_F(Panel, PreviewStripsShowTheEffectInEveryFrameWithTheirOutlines) {
    QImage thumb(296, 220, QImage::Format_RGB888);
    thumb.fill(QColor(20, 40, 60));
    const QImage source = EffectPanel::previewSource(thumb);
    EXPECT_EQ(source.size(), QSize(74, 55));
    const QImage strip = EffectPanel::previewStrip(source, 0);
    ASSERT_EQ(strip.size(), QSize(296, 74));
    // The inverted photo in each frame's picture part, the band below it.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(QColor(strip.pixel(k * 74 + 37, 20)), QColor(235, 215, 195)) << k;
    EXPECT_EQ(QColor(strip.pixel(3, 70)), QColor(100, 150, 255));
    EXPECT_EQ(QColor(strip.pixel(74, 30)), QColor(0, 100, 255));  // under the mouse
    EXPECT_EQ(QColor(strip.pixel(149, 30)), QColor(0, 255, 100)); // pressed
    // Every name, the longest included, stays clear of its frame's outlines: the band's columns
    // just inside them hold only the band's colour.
    for (int id = 0; id < 31; ++id) {
        const QImage named = EffectPanel::previewStrip(source, id);
        for (int y = 56; y < 72; ++y)
            for (const int x : {1, 2, 71, 72}) {
                ASSERT_EQ(QColor(named.pixel(x, y)), QColor(100, 150, 255)) << id << " at " << x << ", " << y;
            }
    }
    EXPECT_FALSE(panel.thumbnailsBuilt());
    int calls = 0;
    const auto strips = panel.buildPreviews(thumb, [&](int id) { EXPECT_EQ(id, calls++); });
    EXPECT_EQ(calls, 31);
    EXPECT_TRUE(panel.thumbnailsBuilt());
    EXPECT_EQ(strips[30].size(), QSize(296, 74));
    panel.markOutdated();
    EXPECT_FALSE(panel.thumbnailsBuilt());
}
