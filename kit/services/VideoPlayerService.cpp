/*
 * Each call fetches the service from the current Environment, and the methods do no more than
 * record the start flag and log levels.
 */
#include "kit/services/VideoPlayerService.h"

#include "kit/foundation/Environment.h"

namespace kit {

VideoPlayerService& VideoPlayerService::shared() {
    return Environment::current().get<VideoPlayerService>();
}

void VideoPlayerService::start() { started_ = true; }
void VideoPlayerService::setFileLogLevel(int level) { fileLogLevel_ = level; }
void VideoPlayerService::setConsoleLogLevel(int level) { consoleLogLevel_ = level; }

}  // namespace kit
