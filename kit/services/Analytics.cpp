/*
 * Records app starts, page visits and events, both in memory and as lines of a file in the
 * sandbox's caches. The public calls build an AnalyticsRecord and pass it to record, which stamps
 * the time, works out a page's duration, writes the line and keeps the record. The state, with its
 * open log file, belongs to the current Environment.
 */
#include "kit/services/Analytics.h"

#include "kit/foundation/Environment.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Sandbox.h"

namespace kit {
namespace {

// The log file, kept open between records: opening and closing it for
// each line cost more than a page visit's whole switch of views.
class LogFile {
public:
    // Appends the line; the file is opened again when it is not the file at
    // the path any more (removed with the caches, or the sandbox moved).
    void append(const std::string& path, const std::string& line) {
        if (!file_ || path != path_ || removed()) {
            // Opens for appending, so earlier lines stay, and closes the descriptor on exec. If
            // opening fails, this line is dropped from the file and the next append tries again.
            file_.reset(std::fopen(path.c_str(), "ae"));
            path_ = path;
        }
        if (!file_) return;
        std::fwrite(line.data(), 1, line.size(), file_.get());
        std::fputc('\n', file_.get());
        // The file stays open, so without a flush the line would wait in stdio's buffer and could
        // be lost in a crash.
        std::fflush(file_.get());
    }

private:
    bool removed() const {
        struct stat st{};
        // A deleted file can still be written through its open descriptor, but with no links left
        // no path leads to it. Needs an open file, which append checks first.
        return ::fstat(::fileno(file_.get()), &st) != 0 || st.st_nlink == 0;
    }
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    std::string path_;
};

struct State {
    bool crashReports = false;
    bool started = false;
    std::string appId;
    std::string channel;
    std::vector<AnalyticsRecord> records;
    std::map<std::string, double> openPages;
    LogFile log;
};

// One lock for the states of all environments. It is not recursive, so a function holding it must
// not call record(), records() or another that locks; start() closes its inner block first for
// this reason.
std::mutex mu;

State& state() {
    return Environment::current().get<State>();
}

// Makes the text for both the log file and lines(): a page "Home" open for 1.25 seconds gives
// "page_end Home duration=1.250", and an event "tap" with an attribute gives "event tap
// from=menu".
std::string lineOf(const AnalyticsRecord& r) {
    switch (r.kind) {
        case AnalyticsRecord::Kind::Start:
            return "start channel=" + r.name;
        case AnalyticsRecord::Kind::PageBegin:
            return "page_begin " + r.name;
        case AnalyticsRecord::Kind::PageEnd: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.3f", r.duration);
            return "page_end " + r.name + " duration=" + buf;
        }
        case AnalyticsRecord::Kind::Event: {
            std::string s = "event " + r.name;
            if (!r.label.empty()) s += " label=" + r.label;
            for (const auto& [k, v] : r.attributes) s += " " + k + "=" + v;
            return s;
        }
    }
    return {};
}

void record(AnalyticsRecord r) {
    std::lock_guard<std::mutex> lock(mu);
    // Stamped under the lock, so records are stored and logged in the order they were stamped.
    r.time = Clock::now();
    State& s = state();
    // A second begin replaces the first: begun at 10 and again at 12, then ended at 15, the page
    // lasted 3.
    if (r.kind == AnalyticsRecord::Kind::PageBegin) s.openPages[r.name] = r.time;
    if (r.kind == AnalyticsRecord::Kind::PageEnd) {
        auto it = s.openPages.find(r.name);
        // An end without a begin is still recorded, with its duration left as it was. Erasing the
        // entry keeps a second end from measuring the same visit.
        if (it != s.openPages.end()) {
            r.duration = r.time - it->second;
            s.openPages.erase(it);
        }
    }
    // Comes after the duration is known and before the record is moved away.
    s.log.append(Analytics::logFilePath(), lineOf(r));
    s.records.push_back(std::move(r));
}

}  // namespace

void Analytics::setCrashReportEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(mu);
    state().crashReports = enabled;
}

void Analytics::start(const std::string& appId, const std::string& channel) {
    {
        std::lock_guard<std::mutex> lock(mu);
        state().started = true;
        state().appId = appId;
        state().channel = channel;
    }
    // The app id stays out of the log file: it is the account's key.
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::Start;
    r.name = channel;
    record(std::move(r));
}

void Analytics::pageBegin(const std::string& page) {
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::PageBegin;
    r.name = page;
    record(std::move(r));
}

void Analytics::pageEnd(const std::string& page) {
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::PageEnd;
    r.name = page;
    record(std::move(r));
}

// The empty label is left out of the line.
void Analytics::event(const std::string& name) { event(name, std::string()); }

void Analytics::event(const std::string& name, const std::string& label) {
    AnalyticsRecord r;
    // The kind is left at the record's default here, unlike in the start and page calls.
    r.name = name;
    r.label = label;
    record(std::move(r));
}

void Analytics::event(const std::string& name, const std::map<std::string, std::string>& attributes) {
    AnalyticsRecord r;
    r.name = name;
    r.attributes = attributes;
    record(std::move(r));
}

bool Analytics::crashReportEnabled() {
    std::lock_guard<std::mutex> lock(mu);
    return state().crashReports;
}

bool Analytics::started() {
    std::lock_guard<std::mutex> lock(mu);
    return state().started;
}

const std::string& Analytics::appId() { return state().appId; }
const std::string& Analytics::channel() { return state().channel; }

std::vector<AnalyticsRecord> Analytics::records() {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard<std::mutex> lock(mu);
    return state().records;
}

std::vector<std::string> Analytics::lines() {
    std::vector<std::string> out;
    // Built from the records in memory, not read from the file, so lines logged before a reset are
    // not among them.
    for (const AnalyticsRecord& r : records()) out.push_back(lineOf(r));
    return out;
}

// Worked out at each call, which is how append notices that the sandbox has moved.
std::string Analytics::logFilePath() { return Sandbox::caches() + "/analytics.log"; }

void Analytics::reset() {
    std::lock_guard<std::mutex> lock(mu);
    // Also closes the log file but leaves it on disk; the next record opens it and appends.
    state() = State();
}

}  // namespace kit
