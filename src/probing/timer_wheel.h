#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

// Deadlines of many probes in one structure: a ring of slots a tick wide, each
// holding the entries that fall due in it, so adding, cancelling and expiring an
// entry costs the same however many are pending. An entry further away than one
// turn of the ring waits out the turns it still has. Times are milliseconds of a
// monotonic clock; not thread-safe.
class TimerWheel {
public:
    using Id = std::uint64_t;

    TimerWheel(std::int64_t nowMs, int tickMs = 8, std::size_t slots = 1024);

    // `id` falls due at `deadlineMs` (at the end of the tick holding it).
    void add(Id id, std::int64_t deadlineMs);
    // Forgets `id`; nothing when it is not pending.
    void cancel(Id id);
    // Every id whose tick has ended by `nowMs`, in order of their ticks.
    std::vector<Id> expire(std::int64_t nowMs);

    std::size_t size() const { return positions_.size(); }
    // Milliseconds from `nowMs` until the next tick with a due entry can end; -1 when
    // nothing is pending.
    int msUntilNext(std::int64_t nowMs) const;

private:
    struct Entry {
        Id id;
        std::uint64_t tick;  // absolute tick it falls due in
    };
    struct Position {
        std::size_t slot;
        std::list<Entry>::iterator entry;
    };

    std::uint64_t tickOf(std::int64_t ms) const;

    std::int64_t originMs_;
    int tickMs_;
    std::vector<std::list<Entry>> slots_;
    std::uint64_t nextTick_;  // the first tick not yet expired
    std::unordered_map<Id, Position> positions_;
};
