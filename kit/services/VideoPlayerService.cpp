#include "kit/services/VideoPlayerService.h"

namespace kit {

VideoPlayerService& VideoPlayerService::shared() {
    static VideoPlayerService service;
    return service;
}

void VideoPlayerService::start() { started_ = true; }
void VideoPlayerService::setFileLogLevel(int level) { fileLogLevel_ = level; }
void VideoPlayerService::setConsoleLogLevel(int level) { consoleLogLevel_ = level; }

}  // namespace kit
