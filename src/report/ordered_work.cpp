#include "report/ordered_work.h"

#include <algorithm>
#include <exception>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace zafirek {

#ifdef __EMSCRIPTEN__

unsigned orderedWorkers() { return 0; }

void inOrder(std::size_t count, std::size_t, unsigned, const ItemWork& give, const ItemWork& work,
             const ItemWork& take) {
    for (std::size_t item = 0; item < count; ++item) {
        if (give) give(item, 0);
        work(item, 0);
        take(item, 0);
    }
}

#else

unsigned orderedWorkers() {
    // Each worker also counts its files' answers, so that the one thread
    // that takes the results keeps up with many; past 16 they only wait
    // for it, and each holds its batch in memory.
    constexpr unsigned kMost = 16;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(kMost, cores - 1);
}

void inOrder(std::size_t count, std::size_t slots, unsigned workers, const ItemWork& give,
             const ItemWork& work, const ItemWork& take) {
    slots = std::max<std::size_t>(slots, 1);
    if (workers == 0 || count <= 1) {
        for (std::size_t item = 0; item < count; ++item) {
            if (give) give(item, item % slots);
            work(item, item % slots);
            take(item, item % slots);
        }
        return;
    }
    std::mutex mutex;
    // Each side woken only by what it waits for: a worker by a slot set
    // free, the caller by an item done.
    std::condition_variable slotFree;
    std::condition_variable itemDone;
    std::size_t next = 0;   // the next item to work
    std::size_t taken = 0;  // items taken so far
    bool stop = false;
    // done[slot]: the item whose result waits there, plus one; 0 for none.
    std::vector<std::size_t> done(slots, 0);
    std::vector<std::exception_ptr> failed(slots);

    const auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            slotFree.wait(lock, [&] { return stop || next >= count || next < taken + slots; });
            if (stop || next >= count) return;
            const std::size_t item = next++;
            std::exception_ptr failure;
            // Given while the items are handed out, so in their order.
            try {
                if (give) give(item, item % slots);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.unlock();
            try {
                if (!failure) work(item, item % slots);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            failed[item % slots] = failure;
            done[item % slots] = item + 1;
            itemDone.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back(worker);
    const auto finish = [&] {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        slotFree.notify_all();
        for (std::thread& thread : threads) thread.join();
    };
    try {
        for (std::size_t item = 0; item < count; ++item) {
            const std::size_t slot = item % slots;
            std::exception_ptr failure;
            {
                std::unique_lock lock(mutex);
                itemDone.wait(lock, [&] { return done[slot] == item + 1; });
                failure = failed[slot];
            }
            if (failure) std::rethrow_exception(failure);
            take(item, slot);
            {
                const std::lock_guard lock(mutex);
                ++taken;
            }
            slotFree.notify_one();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

#endif

}  // namespace zafirek
