#include "batch/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pellucor;

TEST(MemoryBudget, ANeedThatNeverFitsIsRefusedAndOthersTakeTurns) {
    MemoryBudget budget(100);
    EXPECT_EQ(budget.refusal(100), "");
    EXPECT_EQ(budget.refusal(101), "needs 1 MB, more than the memory budget of 1 MB");
    EXPECT_FALSE(budget.acquire(101));

    ASSERT_TRUE(budget.acquire(60));
    std::atomic<bool> second{false};
    std::thread waiter([&] {
        if (budget.acquire(60)) second = true; // waits: 60 + 60 > 100
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(second.load()) << "the second photo waits for the first";
    budget.release(60);
    waiter.join();
    EXPECT_TRUE(second.load());
    EXPECT_EQ(budget.held(), 60);

    std::atomic<bool> stop{true};
    EXPECT_FALSE(budget.acquire(60, &stop)) << "a stop ends the wait";
}

TEST(MemoryBudget, Words) {
    EXPECT_EQ(memoryText(qint64(6.4e9)), "6.0 GB");
    EXPECT_EQ(memoryText(512ll << 20), "512 MB");
    EXPECT_EQ(photoMemoryNeed({4000, 3000}), 192000000);
}
