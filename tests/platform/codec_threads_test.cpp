// Thumbnails decode on several threads at once: every codec must give each thread the same
// pixels it gives one thread alone, including the first use of ImageMagick and Exiv2, whose
// one-time set-up then runs under contention.
#include "codec_fixtures.h"
#include "platform/ImageCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace pellucor;
using pellucor::test::TempDir;

TEST(CodecThreads, ConcurrentDecodesMatchTheSequentialOnes) {
    TempDir dir;
    // Made without ImageMagick, so that its first use happens on the worker threads.
    QByteArray ppm("P6\n40 30\n255\n");
    for (int i = 0; i < 40 * 30; ++i)
        ppm.append(char(i % 251)).append(char(i % 13 * 19)).append(char(i % 7 * 36));
    EncodingParams exif;
    exif.exif = QByteArray("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);
    const std::vector<QString> files = {
        dir.write("a.jpg", encodeToBytes(test::photoLike(300, 200), false, exif, ImageFormat::Jpeg)),
        dir.write("a.png", encodeToBytes(test::photoLike(120, 80, true), true, {}, ImageFormat::Png)),
        dir.write("a.gif", encodeToBytes(test::photoLike(60, 40), false, {}, ImageFormat::Gif)),
        dir.write("a.ppm", ppm),
        dir.write("a.wbmp", QByteArray("\x00\x00\x10\x02\xF0\x0F\x0F\xF0", 8)),
        dir.write("a.raw", test::dng(32, 24, [](int x, int y) { return (x * 1500 + y * 900) % 60000; })),
    };
    constexpr int kThreads = 4, kRounds = 3;
    std::vector<std::vector<QImage>> results(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (size_t i = 0; i < files.size(); ++i) {
                    // Each thread starts at a different file.
                    const QString& file = files[(i + size_t(t)) % files.size()];
                    try {
                        const DecodedImage d = decode(file, QSize(100, 60));
                        probe(file);
                        if (round == 0)
                            results[size_t(t)].push_back(d.image);
                        else if (d.image != results[size_t(t)][i])
                            ++failures;
                    } catch (const Error&) {
                        ++failures;
                    }
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(results[size_t(t)].size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            const QString& file = files[(i + size_t(t)) % files.size()];
            EXPECT_EQ(results[size_t(t)][i], decode(file, QSize(100, 60)).image)
                << file.toStdString() << " thread " << t;
        }
    }
}
