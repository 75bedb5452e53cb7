// Runs one fuzz target over every file of the folders (or files) named after it on the command
// line, so the seed corpus and every crash ever found stay regression tests without libFuzzer:
//
//   fuzz_replay <target> <file or folder>...
//
// Each target's LLVMFuzzerTestOneInput is compiled here under the name pellucor_fuzz_<target>.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define PELLUCOR_FUZZ_TARGET(name) extern "C" int pellucor_fuzz_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef PELLUCOR_FUZZ_TARGET

namespace {

using Target = int (*)(const uint8_t*, size_t);

struct NamedTarget {
    const char* name;
    Target run;
};

#define PELLUCOR_FUZZ_TARGET(name) {#name, pellucor_fuzz_##name},
const NamedTarget kTargets[] = {
#include "FuzzTargets.inc"
};
#undef PELLUCOR_FUZZ_TARGET

int replayFile(Target target, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = f.readAll();
    target(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Target target = nullptr;
    for (const NamedTarget& t : kTargets)
        if (argc > 1 && std::strcmp(argv[1], t.name) == 0) target = t.run;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <file or folder>...\ntargets:");
        for (const NamedTarget& t : kTargets)
            std::fprintf(stderr, " %s", t.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    int files = 0, failures = 0;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                failures += replayFile(target, it.next());
                ++files;
            }
        } else {
            failures += replayFile(target, arg);
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    return (files == 0 || failures) ? 1 : 0;
}
