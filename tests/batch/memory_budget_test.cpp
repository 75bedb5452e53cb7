/*
 * Exercises the byte budget that photos share: one thread takes room with acquire, another blocks
 * until release gives enough back, and a need larger than the whole budget is turned down at once.
 * The default size is then worked out from files written to a temporary folder, so those results
 * do not depend on the machine running the tests. Only the last test reads the memory of the real
 * machine.
 */
#include "batch/MemoryBudget.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace pellucor;

TEST(MemoryBudget, ANeedThatNeverFitsIsRefusedAndOthersTakeTurns) {
    MemoryBudget budget(100);
    // The limit is inclusive: 100 of 100 bytes fits, 101 does not. Sizes this far below a megabyte
    // are still worded as 1 MB, not 0.
    EXPECT_EQ(budget.refusal(100), "");
    EXPECT_EQ(budget.refusal(101), "needs 1 MB, more than the memory budget of 1 MB");
    EXPECT_FALSE(budget.acquire(101));

    ASSERT_TRUE(budget.acquire(60));
    std::atomic<bool> second{false};
    // The wait needs a thread of its own, since acquire blocks its caller and the release that
    // ends the wait comes from the main thread.
    std::thread waiter([&] {
        if (budget.acquire(60)) second = true; // waits: 60 + 60 > 100
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(second.load()) << "the second photo waits for the first";
    budget.release(60);
    waiter.join();
    EXPECT_TRUE(second.load());
    // These 60 are the waiter's: the first 60 went back with release, and nothing has returned the
    // second.
    EXPECT_EQ(budget.held(), 60);

    // The flag is set before the call. With 60 held the need does not fit and no release follows,
    // so only the flag lets acquire return.
    std::atomic<bool> stop{true};
    EXPECT_FALSE(budget.acquire(60, &stop)) << "a stop ends the wait";
}

// Units are binary: 6.4e9 / 2^30 is 5.96, shown as 6.0 GB. The photo's need comes to 16 bytes a
// pixel: 4000 x 3000 x 16 = 192000000.
TEST(MemoryBudget, Words) {
    EXPECT_EQ(memoryText(qint64(6.4e9)), "6.0 GB");
    EXPECT_EQ(memoryText(512ll << 20), "512 MB");
    EXPECT_EQ(photoMemoryNeed({4000, 3000}), 192000000);
}

TEST(MemoryBudget, TheDefaultIsHalfOfTheSmallestOfMachineAddressSpaceAndControlGroups) {
    constexpr qint64 G = 1ll << 30, M = 1ll << 20;
    // MemTotal past the first 4 KB read, as a file of size 0 must be read to its end.
    const QByteArray meminfo = QByteArray("Filler:  1 kB\n").repeated(400) + "MemTotal:       25165824 kB\n";
    // MemTotal is 24 GB, so alone it gives 12. A group without a limit of its own still falls
    // under its parent's: 3 GB there gives 1.5. Half of the 300 MB group would be 150 MB, but the
    // result is held at 256 MB. With no usable number from any source, a limit of -5 included, the
    // answer is 1 GB.
    const struct {
        const char* name;
        QByteArray meminfo;
        std::optional<qint64> addressSpace;
        QByteArray selfCgroup;
        std::vector<std::pair<QString, QByteArray>> limits; // files under the cgroup root
        qint64 budget;
    } cases[] = {
        {"machine only", meminfo, std::nullopt, "", {}, 12 * G},
        {"address space", meminfo, 6 * G, "", {}, 3 * G},
        {"v2 group",
         meminfo,
         std::nullopt,
         "0::/kube/pod\n",
         {{"kube/pod/memory.max", "4294967296\n"}, {"kube/memory.max", "max\n"}},
         2 * G},
        {"v2 parent group smaller",
         meminfo,
         std::nullopt,
         "0::/kube/pod\n",
         {{"kube/pod/memory.max", "max\n"}, {"kube/memory.max", "3221225472\n"}},
         3 * G / 2},
        {"v2 container at its root", meminfo, std::nullopt, "0::/\n", {{"memory.max", "8589934592"}}, 4 * G},
        {"v1 memory controller",
         meminfo,
         std::nullopt,
         "4:cpu,cpuacct:/docker/a\n7:memory:/docker/a\n",
         {{"memory/docker/a/memory.limit_in_bytes", "2147483648\n"}},
         1 * G},
        {"v1 without a limit",
         meminfo,
         std::nullopt,
         "7:memory:/docker/a\n",
         {{"memory/docker/a/memory.limit_in_bytes", "9223372036854771712\n"}},
         12 * G},
        {"smallest wins", meminfo, 10 * G, "0::/a\n", {{"a/memory.max", "6442450944"}}, 3 * G},
        {"a tiny group still runs",
         meminfo,
         std::nullopt,
         "0::/a\n",
         {{"a/memory.max", "314572800"}},
         256 * M},
        {"nothing readable", "", std::nullopt, "", {}, 1 * G},
        {"damaged numbers", "MemTotal: lots kB\n", std::nullopt, "0::/a\n", {{"a/memory.max", "-5"}}, 1 * G},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new folder, so limit files written for one case cannot be found by the
        // next.
        pellucor::test::TempDir dir;
        MemoryLimitSources sources;
        sources.meminfo = dir.write("meminfo", c.meminfo);
        sources.selfCgroup = dir.write("cgroup", c.selfCgroup);
        sources.cgroupRoot = dir.filePath("fs");
        sources.addressSpace = c.addressSpace;
        for (const auto& [file, value] : c.limits)
            dir.write("fs/" + file, value);
        EXPECT_EQ(MemoryBudget::machineDefault(sources), c.budget);
    }
}

TEST(MemoryBudget, TheMachinesOwnMemoryIsRead) {
    MemoryLimitSources sources;
    // Control groups and the address space are taken out, leaving the machine's memory alone. The
    // result is compared with the full physical size because the halving belongs to
    // machineDefault, not to this function.
    sources.selfCgroup = "/nonexistent";
    sources.addressSpace = std::optional<qint64>();
    const qint64 physical = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    const std::optional<qint64> available = memoryAvailableToProcess(sources);
    ASSERT_TRUE(available.has_value()) << "/proc/meminfo reports size 0 and must still be read";
    EXPECT_NEAR(double(*available), double(physical), double(physical) * 0.05);
}
