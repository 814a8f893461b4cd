#include "engine/core/WorkerPool.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser build without threads: nothing runs in the background, so a posted job is dropped
// and whoever posted it does the work when it first needs the result.
void WorkerPool::Post(std::function<void()>) {}

void WorkerPool::WaitIdle() {}
#else
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Leaves the main thread a core, and keeps a phone from running hot during the splash screen.
constexpr unsigned kMaxWorkers = 4;

class Pool {
public:
    Pool() {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned workers = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
        for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            closing_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
    }

private:
    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
            if (closing_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            ++running_;
            lock.unlock();
            job();
            job = nullptr;  // whatever it holds goes before the pool looks idle
            lock.lock();
            --running_;
            if (jobs_.empty() && running_ == 0) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int running_ = 0;
    bool closing_ = false;
};

Pool& Shared() {
    static Pool pool;
    return pool;
}

}  // namespace

void WorkerPool::Post(std::function<void()> job) { Shared().Post(std::move(job)); }

void WorkerPool::WaitIdle() { Shared().WaitIdle(); }
#endif
