#pragma once
// A few background threads for work whose result does not depend on when or where it runs, such
// as building collision trees ahead of the frame that needs them. Whoever posts a job must not
// rely on it having run: jobs still queued when the process ends are dropped.
#include <functional>

namespace WorkerPool {

// Queues `job` for a worker thread; the pool starts its threads on first use.
void Post(std::function<void()> job);
// Blocks until every job posted so far has run (tests and benchmarks that measure what follows).
void WaitIdle();

}  // namespace WorkerPool
