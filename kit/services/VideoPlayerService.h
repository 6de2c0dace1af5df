#pragma once
// The video player service, started once at launch.  The players it makes
// come with the live rooms; start-up only starts it and sets its log levels.

namespace kit {

class Environment;

class VideoPlayerService {
public:
    static VideoPlayerService& shared();

    void start();
    void setFileLogLevel(int level);
    void setConsoleLogLevel(int level);

    bool started() const { return started_; }
    int fileLogLevel() const { return fileLogLevel_; }
    int consoleLogLevel() const { return consoleLogLevel_; }

    void reset() { *this = VideoPlayerService(); }

private:
    friend class ::kit::Environment;
    VideoPlayerService() = default;
    bool started_ = false;
    int fileLogLevel_ = -1;     // not set
    int consoleLogLevel_ = -1;  // not set
};

}  // namespace kit
