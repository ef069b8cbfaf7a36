#pragma once

#include <QtGlobal>
#include <functional>

// A loop whose iterations run on several threads: the calling one and the global pool's threads
// that are free now.
class ParallelLoop {
public:
    // Calls work(i) for every i in [0, count), on at most `threads` threads, and answers once every
    // call has returned. The caller takes whatever no helper has begun: a busy pool makes the work
    // slower, never stuck. Which thread does an iteration varies; what it does must not depend on it.
    static void forEach(int threads, qsizetype count, const std::function<void(qsizetype)> &work);
};
