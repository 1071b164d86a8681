// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace lc {

// Work handed from one thread to another through a short queue, so that the
// two overlap without ever holding the whole of it. What the taking thread
// is done with goes back to the giving one, which empties it and fills it
// again: its memory is let go, or kept for reuse, where it was made.
template <typename T>
class Handoff {
public:
    explicit Handoff(std::size_t room) : room_(room) {}

    // The giver: queues `item` once there is room, and puts one handed back
    // (or a new one) in its place, to be emptied. False, with nothing
    // queued, once the taker has stopped.
    bool give(T& item) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return queue_.size() < room_ || stopped_; });
        if (stopped_)
            return false;
        queue_.push_back(std::move(item));
        item = spare_.empty() ? T() : std::move(spare_.back());
        if (!spare_.empty())
            spare_.pop_back();
        lock.unlock();
        given_.notify_one();
        return true;
    }
    // The giver: nothing more comes.
    void end() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        given_.notify_one();
    }

    // The taker: hands `item` back and waits for the next one. False once
    // the giver has ended and everything given was taken.
    bool take(T& item) {
        std::unique_lock lock(mutex_);
        spare_.push_back(std::move(item));
        given_.wait(lock, [&] { return !queue_.empty() || ended_; });
        if (queue_.empty()) {
            item = T();
            return false;
        }
        item = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        freed_.notify_one();
        return true;
    }
    // The taker: takes nothing more; the giver's next give() fails.
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        freed_.notify_one();
    }

private:
    const std::size_t room_;
    std::mutex mutex_;
    std::condition_variable given_;  // something queued, or the giver ended
    std::condition_variable freed_;  // room in the queue, or the taker stopped
    std::deque<T> queue_;
    std::vector<T> spare_;  // handed back by the taker
    bool ended_ = false;
    bool stopped_ = false;
};

}  // namespace lc
