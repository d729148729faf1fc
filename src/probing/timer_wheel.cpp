#include "probing/timer_wheel.h"

#include <algorithm>
#include <cstdint>

TimerWheel::TimerWheel(std::int64_t nowMs, int tickMs, std::size_t slots)
    : originMs_(nowMs), tickMs_(std::max(tickMs, 1)), slots_(std::max<std::size_t>(slots, 1)), nextTick_(0) {}

std::uint64_t TimerWheel::tickOf(std::int64_t ms) const {
    if (ms <= originMs_) return 0;
    return static_cast<std::uint64_t>((ms - originMs_) / tickMs_);
}

void TimerWheel::add(Id id, std::int64_t deadlineMs) {
    cancel(id);
    // A deadline already passed falls due at the next expiry.
    const std::uint64_t tick = std::max(tickOf(deadlineMs), nextTick_);
    const std::size_t slot = static_cast<std::size_t>(tick % slots_.size());
    auto& list = slots_[slot];
    list.push_back({id, tick});
    positions_[id] = {slot, std::prev(list.end())};
}

void TimerWheel::cancel(Id id) {
    const auto found = positions_.find(id);
    if (found == positions_.end()) return;
    slots_[found->second.slot].erase(found->second.entry);
    positions_.erase(found);
}

std::vector<TimerWheel::Id> TimerWheel::expire(std::int64_t nowMs) {
    std::vector<Id> due;
    // Ticks that have fully ended: those before the tick holding `nowMs`.
    const std::uint64_t endTick = tickOf(nowMs);
    if (positions_.empty()) {
        nextTick_ = std::max(nextTick_, endTick);
        return due;
    }
    // More than one turn behind: every slot is visited once per turn anyway.
    for (; nextTick_ < endTick; ++nextTick_) {
        auto& list = slots_[static_cast<std::size_t>(nextTick_ % slots_.size())];
        for (auto it = list.begin(); it != list.end();) {
            if (it->tick > nextTick_) {
                ++it;
                continue;
            }
            due.push_back(it->id);
            positions_.erase(it->id);
            it = list.erase(it);
        }
        if (positions_.empty()) {
            nextTick_ = endTick;
            break;
        }
    }
    return due;
}

int TimerWheel::msUntilNext(std::int64_t nowMs) const {
    if (positions_.empty()) return -1;
    // The first tick ahead holding an entry of its own turn; one turn at most.
    std::uint64_t tick = nextTick_;
    for (std::size_t step = 0; step < slots_.size(); ++step, ++tick) {
        const auto& list = slots_[static_cast<std::size_t>(tick % slots_.size())];
        if (std::any_of(list.begin(), list.end(), [tick](const Entry& entry) { return entry.tick <= tick; })) break;
    }
    const std::int64_t end = originMs_ + static_cast<std::int64_t>(tick + 1) * tickMs_;
    return static_cast<int>(std::clamp<std::int64_t>(end - nowMs, 0, INT32_MAX));
}
