#pragma once

#include <algorithm>
#include <chrono>

// The size of the next step of a long job done in short holds of the database:
// halved after a step that took longer than the goal, doubled after one that took
// less than a quarter of it, always within [minimum, maximum].
class StepSize {
public:
    StepSize(int first, int minimum, int maximum, std::chrono::microseconds goal)
        : size_(std::clamp(first, minimum, maximum)), minimum_(minimum), maximum_(maximum), goal_(goal) {}

    int size() const { return size_; }
    void took(std::chrono::microseconds elapsed) {
        if (elapsed > goal_) size_ = std::max(minimum_, size_ / 2);
        else if (elapsed * 4 < goal_) size_ = std::min(maximum_, size_ * 2);
    }

private:
    int size_;
    int minimum_;
    int maximum_;
    std::chrono::microseconds goal_;
};
