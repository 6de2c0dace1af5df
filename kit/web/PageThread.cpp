/*
 * Ties an engine context to a thread's life. One mutex keeps the runtime pointer and the ending
 * flag in step, so a start-up that runs after the destructor set the flag ends its runtime at
 * once.
 */
#include "kit/web/PageThread.h"

#include "kit/web/ScriptRuntime.h"

namespace kit {

PageThread::PageThread(const std::string& name)
    : thread_(name, [this] {
          {
              std::lock_guard<std::mutex> lock(mutex_);
              runtime_ = nullptr;
          }
          ScriptRuntime::endThisThread();
      }) {
    loop().post([this] {
        ScriptRuntime& made = ScriptRuntime::forThisThread();
        std::lock_guard<std::mutex> lock(mutex_);
        runtime_ = &made;
        if (ending_) made.end();
    });
}

PageThread::~PageThread() {
    // Held for this body only: thread_ is joined afterwards, and the thread's closing lambda takes
    // the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    if (runtime_) runtime_->end();
}

}  // namespace kit
