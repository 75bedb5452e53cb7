#pragma once

// The observers of one contract (an interface of virtual functions with do-nothing defaults) and
// the registrations that keep them there. add() answers a registration object; the observer stays
// registered exactly as long as that object lives, so a window that holds its registrations as
// members is told nothing once it is gone, whichever of the window and the core object goes
// first. Observers are told in the order they registered; one that registers or leaves while the
// others are being told takes effect from the next notice on.

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace pellucor {

// Ends one registration when destroyed (or reset); movable, not copyable. The core object may
// go first: the registration then has nothing left to end.
class ObserverRegistration {
public:
    ObserverRegistration() = default;
    ObserverRegistration(std::weak_ptr<void> list, void (*remove)(void* list, const void* observer),
                         const void* observer)
        : m_list(std::move(list)), m_remove(remove), m_observer(observer) {}
    ObserverRegistration(ObserverRegistration&& other) noexcept { *this = std::move(other); }
    ObserverRegistration& operator=(ObserverRegistration&& other) noexcept {
        if (this != &other) {
            reset();
            m_list = std::move(other.m_list);
            m_remove = std::exchange(other.m_remove, nullptr);
            m_observer = std::exchange(other.m_observer, nullptr);
        }
        return *this;
    }
    ObserverRegistration(const ObserverRegistration&) = delete;
    ObserverRegistration& operator=(const ObserverRegistration&) = delete;
    ~ObserverRegistration() { reset(); }

    void reset() {
        if (const std::shared_ptr<void> list = m_list.lock(); list && m_remove)
            m_remove(list.get(), m_observer);
        m_list.reset();
        m_remove = nullptr;
        m_observer = nullptr;
    }
    bool active() const { return m_remove && !m_list.expired(); }

private:
    std::weak_ptr<void> m_list;
    void (*m_remove)(void* list, const void* observer) = nullptr;
    const void* m_observer = nullptr;
};

template <class Observer> class ObserverList {
public:
    ObserverList() : m_observers(std::make_shared<std::vector<Observer*>>()) {}
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    [[nodiscard]] ObserverRegistration add(Observer& observer) {
        m_observers->push_back(&observer);
        return ObserverRegistration(std::weak_ptr<void>(m_observers), &ObserverList::remove, &observer);
    }

    // Calls call(observer) for each observer registered when the notice starts and still
    // registered when its turn comes.
    template <class Call> void notify(Call&& call) const {
        const std::vector<Observer*> snapshot = *m_observers;
        for (Observer* o : snapshot)
            if (std::find(m_observers->begin(), m_observers->end(), o) != m_observers->end()) call(*o);
    }

    // The observer registered last (the window that came last answers a question); null when none.
    Observer* last() const { return m_observers->empty() ? nullptr : m_observers->back(); }
    bool empty() const { return m_observers->empty(); }
    std::size_t size() const { return m_observers->size(); }

private:
    static void remove(void* list, const void* observer) {
        auto& v = *static_cast<std::vector<Observer*>*>(list);
        const auto at = std::find(v.begin(), v.end(), static_cast<const Observer*>(observer));
        if (at != v.end()) v.erase(at);
    }

    std::shared_ptr<std::vector<Observer*>> m_observers;
};

} // namespace pellucor
