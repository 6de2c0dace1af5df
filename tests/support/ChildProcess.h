#pragma once
// A program a test runs as a process of its own, as a person runs it from a
// shell: its input and output are pipes to the test, its environment this
// one's with some variables set; the test reads what it prints, writes it
// commands, and ends it (a signal, or the end of its input).  A child still
// running when the object goes is killed.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kit::testsupport {

class ChildProcess {
public:
    // Starts argv[0] with argv; `env` holds "NAME=value" entries that take
    // the place of this process's own.  The sharding variables of a test run
    // are left out, so a test program run again runs the tests it is asked.
    ChildProcess(std::vector<std::string> argv, const std::vector<std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // What it printed so far.
    const std::string& output() const { return output_; }
    // Reads what it prints until its output holds `text`, its output ends,
    // or `seconds` of real time pass; whether the text came.
    bool readUntil(const std::string& text, double seconds);
    bool write(const std::string& text);
    // Ends its input: a program reading commands ends.
    void closeInput();
    // Sends a signal, then waits for it to end; its wait status.
    int kill(int signal);
    // Waits for it to end (reading what it prints); its wait status.
    int wait();
    // The test program itself (to run one of its tests in a process of its own).
    static std::string self();

private:
    // Reads what is there within `milliseconds` (-1: until something is);
    // false once the output has ended or nothing came.
    bool readSome(int milliseconds);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace kit::testsupport
