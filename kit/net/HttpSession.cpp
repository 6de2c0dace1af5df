#include "kit/net/HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>
#include <thread>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

constexpr const char* kTimedOut = "The request timed out.";
constexpr const char* kCannotConnect = "Could not connect to the server.";
// Real-time limit behind the clock's time-out, so a transfer can never hang
// forever when the clock is manual and nobody advances it.
constexpr long kBackstopMinimumSeconds = 120;
// Idle easy handles kept; more than this many at once are freed when done.
constexpr std::size_t kPoolSize = 8;
// Finished transfers kept for their buffers, and the largest reply body
// whose buffer is kept with one.
constexpr std::size_t kSpareTransfers = 2;
constexpr std::size_t kKeptBodyBytes = 256 * 1024;

using Fields = std::vector<std::pair<std::string, std::string>>;
using Field = std::pair<std::string, std::string>;

// The fields in ascending name order, without copying them (the transport's
// are usually sorted already).
std::vector<const Field*> sortedByName(const Fields& fields) {
    std::vector<const Field*> out;
    out.reserve(fields.size());
    for (const auto& f : fields) out.push_back(&f);
    auto byName = [](const Field* a, const Field* b) { return a->first < b->first; };
    if (!std::is_sorted(out.begin(), out.end(), byName)) std::stable_sort(out.begin(), out.end(), byName);
    return out;
}

// Each byte as a form value carries it: itself for the unreserved
// characters, "%XX" for every other byte (as curl_easy_escape writes it), with
// the length in the last of the four.  A byte is written as all four and the
// output moves on by that length, so the loop has no branch on the text.
struct EscapedByte {
    char bytes[4];
};
constexpr std::array<EscapedByte, 256> kEscapedBytes = [] {
    constexpr char hex[] = "0123456789ABCDEF";
    std::array<EscapedByte, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            table[c] = EscapedByte{{static_cast<char>(c), 0, 0, 1}};
        } else {
            table[c] = EscapedByte{{'%', hex[c >> 4], hex[c & 15], 3}};
        }
    }
    return table;
}();
// Room an escaped text may write past its end.
constexpr std::size_t kEscapeSlack = 3;

// `out` has room for 3 bytes per byte of `s`, plus kEscapeSlack.
char* writeEscaped(char* out, std::string_view s) {
    for (const char c : s) {
        const EscapedByte& e = kEscapedBytes[static_cast<unsigned char>(c)];
        std::memcpy(out, e.bytes, sizeof e.bytes);
        out += e.bytes[3];
    }
    return out;
}

// Appended to `body` in one pass into room for the worst case (every byte
// escaped), then cut to size: the data field is a long JSON text, mostly
// escaped, and sizing it first would read it twice.
void appendUrlEncodedForm(std::string& body, const Fields& fields) {
    const std::vector<const Field*> sorted = sortedByName(fields);
    // A '=' per field and a '&' between fields.
    std::size_t room = 2 * sorted.size() + kEscapeSlack;
    for (const Field* f : sorted) room += 3 * (f->first.size() + f->second.size());
    const std::size_t start = body.size();
    body.resize(start + room);
    char* const begin = body.data() + start;
    char* out = begin;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) *out++ = '&';
        out = writeEscaped(out, sorted[i]->first);
        *out++ = '=';
        out = writeEscaped(out, sorted[i]->second);
    }
    body.resize(start + static_cast<std::size_t>(out - begin));
}

std::string_view trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

HttpError errorFor(CURLcode code, const char* detail) {
    HttpError e;
    switch (code) {
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            e.kind = HttpError::Kind::CannotConnect;
            e.description = kCannotConnect;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            e.kind = HttpError::Kind::TimedOut;
            e.description = kTimedOut;
            break;
        default:
            e.kind = HttpError::Kind::Other;
            e.description = detail && *detail ? detail : curl_easy_strerror(code);
            break;
    }
    return e;
}

curl_slist* headerList(std::initializer_list<const char*> lines) {
    curl_slist* list = nullptr;
    for (const char* line : lines) {
        curl_slist* next = curl_slist_append(list, line);
        if (!next) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = next;
    }
    return list;
}

struct ProgressStep {
    std::uint64_t id;
    std::int64_t sent, totalSent, expected;
};

struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;  // the session's; handed back to its pool when done
    curl_mime* mime = nullptr;
    curl_slist* ownHeaders = nullptr;  // only for requests with headers of their own
    std::string requestBody;  // must outlive the transfer (CURLOPT_POSTFIELDS)
    std::string url;
    HttpCompletion completion;
    std::function<void(std::int64_t, std::int64_t, std::int64_t)> onUploadProgress;
    TimerId timer = 0;
    HttpResponse response;
    // Headers of the final reply so far; response.headers may hold more,
    // left from an earlier request, whose strings are written over.
    std::size_t headersUsed = 0;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_off_t uploadReported = 0;
    std::size_t maxBody = 0;  // 0: no limit
    bool tooLarge = false;
    std::vector<ProgressStep>* progressSink = nullptr;  // the session's list

    // Freed only once the easy handle no longer points at them.
    ~Transfer() { freeParts(); }
    void freeParts() {
        if (mime) curl_mime_free(mime);
        if (ownHeaders) curl_slist_free_all(ownHeaders);
        mime = nullptr;
        ownHeaders = nullptr;
    }
    // Ready for another request (its easy handle gone back to the pool).  The
    // buffers stay: a kept-alive exchange then allocates next to nothing.
    void clearForReuse() {
        freeParts();
        completion = nullptr;
        onUploadProgress = nullptr;
        timer = 0;
        requestBody.clear();
        response.status = 0;
        if (response.body.capacity() > kKeptBodyBytes) {
            std::string().swap(response.body);
        } else {
            response.body.clear();
        }
        headersUsed = 0;
        errorText[0] = '\0';
        uploadReported = 0;
        maxBody = 0;
        tooLarge = false;
    }
};

auto withId(std::uint64_t id) {
    return [id](const std::unique_ptr<Transfer>& t) { return t->id == id; };
}

}  // namespace

// Every member is used on the loop's thread, except wakeup().
class HttpSession::Engine final : public Poller {
public:
    explicit Engine(RunLoop& loop);
    ~Engine() override;

    std::uint64_t start(HttpRequest&& request, HttpCompletion&& completion);
    void cancel(std::uint64_t id);
    std::size_t inFlight() const { return transfers_.size(); }
    void cancelAll();
    std::size_t idleHandles() const { return idle_.size(); }
    std::size_t connectionsOpened() const { return connectionsOpened_; }

    bool active() const override { return !transfers_.empty(); }
    bool poll(double maxWaitSeconds) override;
    // Only another thread can find the engine waiting: the loop's own thread
    // posts or wakes only between waits, and looks at its queue before the next.
    void wakeup() override {
        if (std::this_thread::get_id() != loop_.threadId()) curl_multi_wakeup(multi_);
    }

private:
    static size_t onBody(char* data, size_t size, size_t count, void* user);
    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);

    void setCommonOptions(CURL* easy);
    CURL* acquire();
    void recycle(Transfer& t);
    void freeIdle();
    std::unique_ptr<Transfer> newTransfer();
    void keepForReuse(std::unique_ptr<Transfer> t);
    bool openShare();
    bool configure(Transfer& t, HttpRequest& request);
    std::unique_ptr<Transfer> take(std::uint64_t id);
    void timedOut(std::uint64_t id);
    void finished(std::uint64_t id, CURLcode code);
    void deliverProgress();
    void collectDone(std::vector<std::pair<std::uint64_t, CURLcode>>& done);

    RunLoop& loop_;
    CURLM* multi_ = nullptr;
    // Kept-alive connections and resolved names, shared by every handle;
    // replaced (closing the connections) by cancelAll().
    CURLSH* share_ = nullptr;
    // Header lists the common requests send, built once.
    curl_slist* formHeaders_ = nullptr;
    curl_slist* plainHeaders_ = nullptr;
    std::vector<CURL*> idle_;
    // In flight, in the order started (a few at a time).
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> spare_;
    std::vector<ProgressStep> progress_;
    // The finished transfers' list, kept between turns for its room.
    std::vector<std::pair<std::uint64_t, CURLcode>> doneRoom_;
    // The last curl_multi_perform saw every change made to the transfers
    // since (none started or done after it), so a wait may go straight to
    // curl_multi_poll: performing again first would only poll the sockets
    // once more for nothing.
    bool upToDate_ = false;
    std::uint64_t nextId_ = 1;
    std::size_t connectionsOpened_ = 0;
};

HttpSession::Engine::Engine(RunLoop& loop) : loop_(loop) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    openShare();
    formHeaders_ = headerList({"Expect:", "Content-Type: application/x-www-form-urlencoded"});
    // Send bodies at once instead of waiting for a "100 Continue".
    plainHeaders_ = headerList({"Expect:"});
    loop_.addPoller(this);
}

HttpSession::Engine::~Engine() {
    loop_.removePoller(this);
    cancelAll();
    if (share_) curl_share_cleanup(share_);
    curl_multi_cleanup(multi_);
    curl_slist_free_all(formHeaders_);
    curl_slist_free_all(plainHeaders_);
}

bool HttpSession::Engine::openShare() {
    share_ = curl_share_init();
    if (!share_) return false;
    if (curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK ||
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK) {
        curl_share_cleanup(share_);
        share_ = nullptr;
        return false;
    }
    return true;
}

// The options every request shares, set once per handle.
void HttpSession::Engine::setCommonOptions(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (share_) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
}

CURL* HttpSession::Engine::acquire() {
    if (idle_.empty()) {
        CURL* easy = curl_easy_init();
        if (easy) setCommonOptions(easy);
        return easy;
    }
    CURL* easy = idle_.back();
    idle_.pop_back();
    return easy;
}

// Hands the transfer's easy handle back to the pool.  Every option a request
// may set is set again by the next one (configure), so a plain request's
// handle is kept as it is; an upload's is reset, so that its parts, which
// curl binds to the handle, go with it.
void HttpSession::Engine::recycle(Transfer& t) {
    if (!t.easy) return;
    if (t.mime) {
        curl_easy_reset(t.easy);
        setCommonOptions(t.easy);
    } else {
        // The buffer is the transfer's, which is about to go.
        curl_easy_setopt(t.easy, CURLOPT_ERRORBUFFER, nullptr);
    }
    if (idle_.size() < kPoolSize) {
        idle_.push_back(t.easy);
    } else {
        curl_easy_cleanup(t.easy);
    }
    t.easy = nullptr;
}

void HttpSession::Engine::freeIdle() {
    for (CURL* easy : idle_) curl_easy_cleanup(easy);
    idle_.clear();
}

std::unique_ptr<Transfer> HttpSession::Engine::newTransfer() {
    if (spare_.empty()) return std::make_unique<Transfer>();
    std::unique_ptr<Transfer> t = std::move(spare_.back());
    spare_.pop_back();
    return t;
}

// After its completion, which may have started or ended others.
void HttpSession::Engine::keepForReuse(std::unique_ptr<Transfer> t) {
    if (spare_.size() >= kSpareTransfers) return;
    t->clearForReuse();
    spare_.push_back(std::move(t));
}

size_t HttpSession::Engine::onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->maxBody && n > t->maxBody - std::min(t->maxBody, t->response.body.size())) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer: nothing past the limit is kept
    }
    t->response.body.append(data, n);
    return n;
}

size_t HttpSession::Engine::onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a redirect or an interim reply): only the
        // final reply's headers count.
        t->headersUsed = 0;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        const std::string_view name = trimmed(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        auto& headers = t->response.headers;
        if (t->headersUsed < headers.size()) {
            headers[t->headersUsed].first.assign(name);
            headers[t->headersUsed].second.assign(value);
        } else {
            headers.emplace_back(name, value);
        }
        ++t->headersUsed;
    }
    return size * count;
}

int HttpSession::Engine::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (ulnow > t->uploadReported) {
        // Handed out after curl returns: a callback may start or cancel
        // requests, which curl forbids from inside its own callbacks.
        t->progressSink->push_back(ProgressStep{t->id, ulnow - t->uploadReported, ulnow, ultotal});
        t->uploadReported = ulnow;
    }
    return 0;
}

bool HttpSession::Engine::configure(Transfer& t, HttpRequest& request) {
    CURL* easy = t.easy;
    t.url = std::move(request.url);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(t.id)));
    // Each option a request may set is set here every time, to the
    // request's value or the default: the handle may come from another request.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    t.maxBody = request.maxResponseBytes;
    // A declared length past the limit is refused before the body comes (0: none).
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
    long backstop = std::max(kBackstopMinimumSeconds, static_cast<long>(std::ceil(request.timeoutSeconds * 4)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, backstop);

    bool formHeaders = false;
    std::optional<std::string> contentType;
    if (request.method != HttpRequest::Method::Post || request.multipart) {
        // No body of an earlier request (setting these makes the method POST;
        // what follows sets the method meant).
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
    }
    if (request.method == HttpRequest::Method::Get) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (!request.form.empty()) {
            t.url += t.url.find('?') == std::string::npos ? '?' : '&';
            appendUrlEncodedForm(t.url, request.form);
        }
    } else if (request.multipart) {
        t.mime = curl_mime_init(easy);
        if (!t.mime) return false;
        for (const Field* f : sortedByName(request.form)) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            if (!part) return false;
            curl_mime_name(part, f->first.c_str());
            curl_mime_data(part, f->second.data(), f->second.size());
        }
        if (request.file) {
            const HttpFilePart& f = *request.file;
            curl_mimepart* part = curl_mime_addpart(t.mime);
            if (!part) return false;
            curl_mime_name(part, f.name.c_str());
            curl_mime_filename(part, f.fileName.c_str());
            curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
            curl_mime_data(part, f.bytes.data(), f.bytes.size());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
    } else {
        if (request.body) {
            t.requestBody = std::move(*request.body);
            if (!request.contentType.empty()) contentType = "Content-Type: " + request.contentType;
        } else {
            appendUrlEncodedForm(t.requestBody, request.form);
            formHeaders = true;
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    }

    if (request.headers.empty() && !contentType) {
        curl_slist* shared = formHeaders ? formHeaders_ : plainHeaders_;
        if (!shared) return false;
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, shared);
    } else {
        std::vector<std::string> lines;
        for (const auto& [name, value] : request.headers) lines.push_back(name + ": " + value);
        lines.emplace_back("Expect:");
        if (formHeaders) lines.emplace_back("Content-Type: application/x-www-form-urlencoded");
        if (contentType) lines.push_back(*contentType);
        for (const auto& line : lines) {
            curl_slist* next = curl_slist_append(t.ownHeaders, line.c_str());
            if (!next) return false;
            t.ownHeaders = next;
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.ownHeaders);
    }
    curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());

    t.progressSink = &progress_;
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, t.onUploadProgress ? 0L : 1L);
    return true;
}

std::uint64_t HttpSession::Engine::start(HttpRequest&& request, HttpCompletion&& completion) {
    std::unique_ptr<Transfer> t = newTransfer();
    t->id = nextId_++;
    t->easy = acquire();
    t->completion = std::move(completion);
    t->onUploadProgress = std::move(request.onUploadProgress);
    std::uint64_t id = t->id;
    if (!t->easy || !configure(*t, request) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        recycle(*t);
        // Reported like any other failure: later, on the loop.
        auto done = std::move(t->completion);
        loop_.post([done = std::move(done)] {
            HttpError e;
            e.kind = HttpError::Kind::Other;
            e.description = "The request could not be started.";
            if (done) done(nullptr, e);
        });
        return 0;
    }
    t->timer = loop_.schedule(std::max(0.0, request.timeoutSeconds), [this, id] { timedOut(id); });
    transfers_.push_back(std::move(t));
    // Started on the loop's thread, which is not waiting now: its next turn
    // performs the transfer, so no wake-up (a write and a read on curl's
    // wake-up socket) is needed.
    upToDate_ = false;
    return id;
}

void HttpSession::Engine::cancel(std::uint64_t id) {
    // Removed mid-exchange: curl closes that connection rather than keep it.
    if (auto t = take(id)) {
        recycle(*t);
        keepForReuse(std::move(t));
    }
}

// Out of the multi handle and the timers; the easy handle is still the transfer's.
std::unique_ptr<Transfer> HttpSession::Engine::take(std::uint64_t id) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), withId(id));
    if (it == transfers_.end()) return nullptr;
    std::unique_ptr<Transfer> t = std::move(*it);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, t->easy);
    if (t->timer) loop_.cancel(t->timer);
    return t;
}

void HttpSession::Engine::timedOut(std::uint64_t id) {
    auto t = take(id);
    if (!t) return;
    t->timer = 0;
    // Removed mid-exchange: curl closes that connection rather than keep it.
    recycle(*t);
    HttpError e;
    e.kind = HttpError::Kind::TimedOut;
    e.description = kTimedOut;
    if (t->completion) t->completion(nullptr, e);
    keepForReuse(std::move(t));
}

void HttpSession::Engine::finished(std::uint64_t id, CURLcode code) {
    auto t = take(id);
    if (!t) return;
    long status = 0;
    long connects = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t->easy, CURLINFO_NUM_CONNECTS, &connects);
    connectionsOpened_ += static_cast<std::size_t>(std::max(0L, connects));
    HttpError e;
    if (code != CURLE_OK) e = errorFor(code, t->errorText);
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        e.kind = HttpError::Kind::TooLarge;
        e.description = "The reply is larger than " + std::to_string(t->maxBody) + " bytes.";
    }
    // Back in the pool before the completion runs, which may well start the next request.
    recycle(*t);
    if (code != CURLE_OK) {
        if (t->completion) t->completion(nullptr, e);
        keepForReuse(std::move(t));
        return;
    }
    t->response.status = static_cast<int>(status);
    t->response.headers.resize(t->headersUsed);
    if (status < 200 || status > 299) {
        e.kind = HttpError::Kind::BadStatus;
        e.httpStatus = t->response.status;
        e.description = "The server answered with HTTP status " + std::to_string(status) + ".";
    }
    if (t->completion) t->completion(&t->response, e);
    keepForReuse(std::move(t));
}

void HttpSession::Engine::deliverProgress() {
    std::vector<ProgressStep> steps;
    steps.swap(progress_);
    for (const auto& s : steps) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(), withId(s.id));
        if (it == transfers_.end() || !(*it)->onUploadProgress) continue;
        auto report = (*it)->onUploadProgress;  // the callback may end its own transfer
        report(s.sent, s.totalSent, s.expected);
    }
}

void HttpSession::Engine::collectDone(std::vector<std::pair<std::uint64_t, CURLcode>>& done) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        done.emplace_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv)), msg->data.result);
    }
}

bool HttpSession::Engine::poll(double maxWaitSeconds) {
    int running = 0;
    // A completion may turn the loop again, which then takes a list of its own.
    std::vector<std::pair<std::uint64_t, CURLcode>> done;
    done.swap(doneRoom_);
    const bool wait = maxWaitSeconds > 0;
    if (!wait || !upToDate_) {
        curl_multi_perform(multi_, &running);
        collectDone(done);
    }
    // Wait only when nothing is ready: a transfer the first pass finished
    // would otherwise sit out the whole wait with no socket left to wake it.
    if (wait && progress_.empty() && done.empty()) {
        int ms = static_cast<int>(std::min(std::ceil(maxWaitSeconds * 1000), 60000.0));
        curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
        curl_multi_perform(multi_, &running);
        collectDone(done);
    }
    // Completions and progress reports may start or end transfers.
    upToDate_ = done.empty() && progress_.empty();
    const bool handled = !done.empty() || !progress_.empty();
    deliverProgress();
    // Completions run after the queue is read: they may start new requests.
    for (const auto& [id, code] : done) finished(id, code);
    done.clear();
    if (doneRoom_.capacity() == 0) doneRoom_.swap(done);
    return handled;
}

void HttpSession::Engine::cancelAll() {
    auto transfers = std::move(transfers_);
    transfers_.clear();
    progress_.clear();
    spare_.clear();
    for (auto& t : transfers) {
        curl_multi_remove_handle(multi_, t->easy);
        if (t->timer) loop_.cancel(t->timer);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    freeIdle();
    // With no handle left on it, the share can go, and its connections with it.
    if (share_) {
        curl_share_cleanup(share_);
        share_ = nullptr;
    }
    openShare();
}

HttpSession::HttpSession(RunLoop& loop) : engine_(std::make_unique<Engine>(loop)) {}

HttpSession::~HttpSession() = default;

std::uint64_t HttpSession::start(HttpRequest request, HttpCompletion completion) {
    return engine_->start(std::move(request), std::move(completion));
}

void HttpSession::cancel(std::uint64_t id) { engine_->cancel(id); }

std::size_t HttpSession::inFlight() const { return engine_->inFlight(); }

void HttpSession::cancelAll() { engine_->cancelAll(); }

std::size_t HttpSession::idleHandles() const { return engine_->idleHandles(); }

std::size_t HttpSession::connectionsOpened() const { return engine_->connectionsOpened(); }

}  // namespace kit
