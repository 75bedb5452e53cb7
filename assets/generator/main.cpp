// pellucor-assetgen: lays out the installed material of the program folder and the built-in
// texture pictures. Run by the build; deterministic.
//
//   pellucor-assetgen --program <dir> --textures <dir> [--ui <dir>] [--stamp <file>]
//                     [--contact-sheets <dir>]

#include "Material.h"
#include "Writers.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <malloc.h>
#include <mutex>
#include <thread>

// Exit status: 0 on success, 1 when a job, the contact sheets, the stamp or the flatten output
// fails, and 2 when a required folder is not given.
int main(int argc, char** argv) {
    // Pictures of several megabytes come and go by the hundred: keep freed memory for reuse
    // instead of returning it to the kernel and faulting it in again.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // Drawing needs fonts, not a screen; a build has no runtime folder, and that is no news.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (!message.startsWith("QStandardPaths: XDG_RUNTIME_DIR"))
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(message));
    });
    // Created after the platform default and the message handler are in place, so that both
    // already apply while Qt starts.
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.addOption({"program", "Program folder to lay out.", "dir"});
    cli.addOption({"textures", "Folder for the built-in texture pictures and their .qrc.", "dir"});
    cli.addOption({"ui", "Folder for the program's own pictures and their .qrc.", "dir"});
    cli.addOption({"stamp", "File touched when everything has been written.", "file"});
    cli.addOption({"contact-sheets", "Also draw contact sheets of everything into this folder.", "dir"});
    cli.addOption({"verbose", "Report the time of every picture."});
    cli.addOption({"jobs", "Number of threads (default: all cores).", "n"});
    cli.addOption(
        {"flatten", "Development aid: flatten <in> over a ground into <out> and stop.", "in,out,colour"});
    cli.process(app);
    // Runs before the folder checks and the deletions below, so it touches nothing but its output
    // file. A fourth field gives a scale: "a.png,b.png,grey,0.5" turns an 800 x 600 picture into
    // 400 x 300.
    if (cli.isSet("flatten")) {
        const QStringList a = cli.value("flatten").split(',');
        const QImage in(a.value(0));
        const double scale = a.value(3, "1").toDouble();
        QImage out(in.size() * scale, QImage::Format_RGB32);
        out.fill(QColor(a.value(2, "white")));
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(out.rect(), in);
        p.end();
        return out.save(a.value(1)) ? 0 : 1;
    }
    const QString programDir = cli.value("program");
    const QString textureDir = cli.value("textures");
    // This check must precede the deletions: an empty program folder would turn the paths into
    // "/Example" and "/Pattern", and an empty texture path means the current folder to QDir.
    if (programDir.isEmpty() || textureDir.isEmpty()) {
        std::fprintf(stderr, "pellucor-assetgen: --program and --textures are required\n");
        return 2;
    }

    for (const char* family : {"Liberation Sans", "Liberation Sans Narrow", "Liberation Serif"}) {
        // QFontInfo reports the font actually matched. A substitute only causes a warning, and
        // drawing goes on with it.
        const QFontInfo info{QFont(family)};
        if (info.family() != QLatin1String(family))
            std::fprintf(stderr, "pellucor-assetgen: warning: font \"%s\" not found, using \"%s\"\n", family,
                         qPrintable(info.family()));
    }

    // The generator owns these folders: stale pictures from an earlier layout must not linger.
    const QString uiDir = cli.value("ui");
    // Inside the program folder only these two subfolders are cleared, while the texture folder
    // goes completely.
    for (const QString& owned : {programDir + "/Example", programDir + "/Pattern", textureDir})
        QDir(owned).removeRecursively();
    if (!uiDir.isEmpty()) QDir(uiDir).removeRecursively();

    // Set before any job runs, because files written while recording is off are not added to the
    // list afterwards.
    assetgen::setRecording(cli.isSet("contact-sheets"));
    assetgen::Jobs jobs;
    assetgen::addWatermarkJobs(jobs, programDir);
    assetgen::addFrameJobs(jobs, programDir);
    assetgen::addSplashJobs(jobs, programDir);
    assetgen::addTextureJobs(jobs, textureDir);
    if (!uiDir.isEmpty()) assetgen::addInterfaceJobs(jobs, uiDir);

    QElapsedTimer timer;
    timer.start();
    // hardware_concurrency may return 0 when the count is unknown. The same lower bound turns a
    // --jobs value that is 0 or not a number into one thread.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (cli.isSet("jobs")) threads = std::max(1u, cli.value("jobs").toUInt());
    const bool verbose = cli.isSet("verbose");
    std::atomic<std::size_t> next{0};
    std::mutex errorMutex;
    QStringList errors;
    auto worker = [&] {
        // The atomic increment gives each index to exactly one thread. With three jobs and two
        // threads, indices 0, 1 and 2 are handed out once each, then both threads draw 3 or more
        // and stop.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            // An exception leaving a thread function would end the whole process; caught here, it
            // costs one job and the remaining ones still run.
            try {
                QElapsedTimer jobTimer;
                jobTimer.start();
                jobs[i].run();
                if (verbose)
                    std::fprintf(stderr, "  %6lld ms  %s\n", jobTimer.elapsed(), qPrintable(jobs[i].name));
            } catch (const std::exception& e) {
                std::lock_guard lock(errorMutex);
                errors << jobs[i].name + ": " + QString::fromUtf8(e.what());
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works through the list as well; with one thread the pool
    // stays empty.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // After the joins no worker is left, so errors can be read without the mutex.
    for (std::thread& t : pool)
        t.join();
    if (!errors.isEmpty()) {
        for (const QString& e : errors)
            std::fprintf(stderr, "pellucor-assetgen: %s\n", qPrintable(e));
        // Leaving here skips the stamp, so a failed run does not mark itself as finished.
        return 1;
    }
    std::fprintf(stderr, "pellucor-assetgen: %zu pictures in %lld ms\n", jobs.size(), timer.elapsed());

    try {
        // The sheets come before the stamp, so a failure while drawing them also leaves the stamp
        // unwritten.
        if (cli.isSet("contact-sheets")) assetgen::writeContactSheets(cli.value("contact-sheets"));
        if (cli.isSet("stamp")) assetgen::writeBytes("done\n", cli.value("stamp"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pellucor-assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
