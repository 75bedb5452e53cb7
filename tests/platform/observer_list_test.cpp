/*
 * Checks that a notice reaches an observer only while a registration for it is held. The tests add
 * Counter objects to a list, send notices through tickAll and read the tick counts to see who was
 * told. Registrations end here by scope, by reset, by the list's own destruction and from inside a
 * running notice, where the order of adding decides who has already had a turn.
 */
#include "platform/ObserverList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using pellucor::ObserverList;
using pellucor::ObserverRegistration;

namespace {

struct Counter {
    virtual ~Counter() = default;
    virtual void tick() { ++ticks; }
    int ticks = 0;
};

void tickAll(const ObserverList<Counter>& list) {
    list.notify([](Counter& c) { c.tick(); });
}

TEST(ObserverList, AnObserverIsToldUntilItsRegistrationGoesAndNeverAfter) {
    ObserverList<Counter> list;
    Counter window;
    {
        const ObserverRegistration registration = list.add(window);
        tickAll(list);
        EXPECT_EQ(window.ticks, 1);
        EXPECT_EQ(list.last(), &window);
    }
    tickAll(list);
    tickAll(list);
    EXPECT_EQ(window.ticks, 1) << "no call after the registration ended";
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.last(), nullptr);
}

TEST(ObserverList, ARegistrationMovedOrResetEndsOnceAndTheListMayGoFirst) {
    Counter a, b;
    ObserverRegistration kept;
    {
        ObserverList<Counter> list;
        ObserverRegistration first = list.add(a);
        kept = std::move(first);
        EXPECT_FALSE(first.active());
        EXPECT_TRUE(kept.active());
        std::vector<ObserverRegistration> held;
        held.push_back(list.add(b));
        held.push_back(list.add(b)); // twice: told twice, and each registration ends one
        tickAll(list);
        EXPECT_EQ(a.ticks, 1);
        EXPECT_EQ(b.ticks, 2);
        held.pop_back();
        tickAll(list);
        EXPECT_EQ(a.ticks, 2);
        EXPECT_EQ(b.ticks, 3);
        kept.reset();
        EXPECT_FALSE(kept.active());
        tickAll(list);
        EXPECT_EQ(a.ticks, 2) << "its moved registration ended it";
        EXPECT_EQ(b.ticks, 4);
        // Makes kept active again just before the scope closes, so the list is destroyed while a
        // registration on it is still held outside.
        kept = list.add(a);
    }
    // The list went first: the registration has nothing left to end.
    EXPECT_FALSE(kept.active());
    kept.reset();
}

// An observer that ends its own or another's registration while being told.
struct Leaver : Counter {
    void tick() override {
        ++ticks;
        // The pointers may include this observer's own registration, so the list has to cope with
        // losing the entry it is calling. The registrations pointed to must outlive the notice.
        for (ObserverRegistration* r : toEnd)
            r->reset();
    }
    std::vector<ObserverRegistration*> toEnd;
};

TEST(ObserverList, LeavingDuringANoticeTakesEffectAtOnceForThoseNotYetTold) {
    ObserverList<Counter> list;
    Leaver first;
    Counter second, late;
    ObserverRegistration r1 = list.add(first);
    ObserverRegistration r2 = list.add(second);
    // first was added before second, so its tick resets r2 before second's turn: the counts end at
    // 1 and 0.
    first.toEnd = {&r1, &r2};
    tickAll(list);
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 0) << "it left before its turn";
    EXPECT_TRUE(list.empty());

    // One that joins during a notice is told from the next one on.
    struct Joiner : Counter {
        void tick() override {
            ++ticks;
            // Without the check, each later notice would add other again. The first notice adds
            // late and leaves it at 0; the second brings it to 1.
            if (!joined.active()) joined = list->add(*other);
        }
        ObserverList<Counter>* list = nullptr;
        Counter* other = nullptr;
        ObserverRegistration joined;
    } joiner;
    joiner.list = &list;
    joiner.other = &late;
    const ObserverRegistration r3 = list.add(joiner);
    tickAll(list);
    EXPECT_EQ(late.ticks, 0);
    tickAll(list);
    EXPECT_EQ(late.ticks, 1);
    joiner.joined.reset();
}

} // namespace
