#include "kit/web/PageThread.h"

#include "kit/web/ScriptRuntime.h"

namespace kit {

PageThread::PageThread(const std::string& name) : thread_(name, [] { ScriptRuntime::endThisThread(); }) {}

}  // namespace kit
