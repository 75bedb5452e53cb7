#include "platform/CurlEntries.h"
#include "platform/ModuleEntries.h"

#include "platform/Error.h"

#include <QString>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <map>
#include <mutex>
#include <string>

namespace pellucor {
namespace {

// lib/pellucor/ beside the folder of the running program: bin/ when installed, and in the build
// tree the programs' bin/ as much as the tests', benchmarks' and tools' own folders.
std::string moduleFolder() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string folder = n > 0 ? std::string(exe, std::size_t(n)) : std::string();
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return folder + "/../lib/pellucor/";
}

// why names the file: the loader's own words do.
[[noreturn]] void cannotLoad(const QString& why) {
    throw Error(QStringLiteral("cannot load the program's module %1; reinstall Pellucor").arg(why));
}

} // namespace

const void* programModule(const char* name) {
    static std::mutex mutex;
    static std::map<std::string, const void*> opened;
    const std::lock_guard lock(mutex);
    if (const auto it = opened.find(name); it != opened.end()) return it->second;

    const std::string path = moduleFolder() + "pellucor-" + name + ".so";
    // Never closed: the library behind it keeps threads, caches and exit handlers of its own.
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) cannotLoad(QStringLiteral("(%1)").arg(QString::fromLocal8Bit(dlerror())));
    using Entry = const void* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "pellucorModuleEntries"));
    const void* table = entry != nullptr ? entry() : nullptr;
    // Every table begins with the kModuleTables it was built with.
    if (table == nullptr || *static_cast<const int*>(table) != kModuleTables)
        cannotLoad(
            QStringLiteral("%1: it belongs to another build").arg(QString::fromLocal8Bit(path.c_str())));
    opened.emplace(name, table);
    return table;
}

const MagickEntries& magickModule() {
    static const auto* entries = static_cast<const MagickEntries*>(programModule("magick"));
    return *entries;
}

const RawEntries& rawModule() {
    static const auto* entries = static_cast<const RawEntries*>(programModule("raw"));
    return *entries;
}

const CurlEntries& curlModule() {
    static const auto* entries = static_cast<const CurlEntries*>(programModule("curl"));
    return *entries;
}

} // namespace pellucor
