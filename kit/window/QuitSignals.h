#pragma once
// SIGTERM and SIGINT as a quit in SDL's queue, for as long as this lives.
// SDL's own handlers (turned off with SDL_HINT_NO_SIGNAL_HANDLERS before SDL
// starts) only mark a quit as pending until the queue is next pumped, so a
// window asleep in a display's wait would see it only when it next wakes.
// Here the handler writes to a pipe and a thread reading it pushes SDL_QUIT,
// which ends that wait at once.  One at a time: the handlers are the process's.

#include <csignal>
#include <thread>

namespace kit::window {

class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when the pipe could not be made or another instance holds the handlers.
    bool installed() const { return installed_; }

private:
    static void caught(int);
    void read();

    bool installed_ = false;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    struct sigaction oldTerm_ {};
    struct sigaction oldInt_ {};
    std::thread reader_;
};

}  // namespace kit::window
