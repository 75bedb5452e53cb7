// pellucor-batch: a launcher that answers --help and --version itself and hands every other
// command line to the engine module (lib/pellucor/pellucor-batch-engine.so beside the program
// folder). Loading the engine maps Qt, the codecs and their libraries, some hundred shared
// objects; a question about the program itself needs none of them.

#include "cli/BatchUsage.h"
#include "periphery/OwnVersion.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string.h> // memrchr

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kEngine[] = "/../lib/pellucor/pellucor-batch-engine.so";

// Where the engine lies: lib/pellucor/ next to the program's bin/ folder, in the build tree as
// once installed. In plain C: the C++ runtime is one more library to load.
bool enginePath(char (&path)[PATH_MAX]) {
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || std::size_t(n) >= sizeof path) return false;
    char* slash = static_cast<char*>(memrchr(path, '/', std::size_t(n)));
    if (slash == nullptr || std::size_t(slash - path) + sizeof kEngine > sizeof path) return false;
    std::memcpy(slash, kEngine, sizeof kEngine);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Only a first argument is answered here: later ones depend on what comes before them
    // (a bad value, "--" before them), which the engine's parser judges.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(pellucor::kBatchUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pellucor-batch %s\n", pellucor::kOwnVersion);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    char path[PATH_MAX];
    void* engine = enginePath(path) ? dlopen(path, RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (engine == nullptr) {
        const char* why = dlerror();
        std::fprintf(stderr, "pellucor-batch: cannot load its engine (%s); reinstall Pellucor.\n",
                     why != nullptr ? why : "the program's own path is unknown");
        return 2;
    }
    using Main = int (*)(int, char**);
    auto run = reinterpret_cast<Main>(dlsym(engine, "pellucorBatchMain"));
    if (run == nullptr) {
        std::fprintf(stderr, "pellucor-batch: %s is not this version's engine; reinstall Pellucor.\n", path);
        return 2;
    }
    return run(argc, argv);
}
