#include "kit/net/HttpClient.h"

#include "kit/foundation/Environment.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

constexpr const char* kTimedOut = "The request timed out.";
constexpr const char* kCannotConnect = "Could not connect to the server.";
// Real-time limit behind the clock's time-out, so a transfer can never hang
// forever when the clock is manual and nobody advances it.
constexpr long kBackstopMinimumSeconds = 120;

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields sortedByName(Fields fields) {
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return fields;
}

std::string escape(CURL* easy, const std::string& s) {
    char* out = curl_easy_escape(easy, s.data(), static_cast<int>(s.size()));
    std::string result = out ? out : "";
    curl_free(out);
    return result;
}

std::string urlEncodedForm(CURL* easy, const Fields& fields) {
    std::string body;
    for (const auto& [name, value] : sortedByName(fields)) {
        if (!body.empty()) body += '&';
        body += escape(easy, name);
        body += '=';
        body += escape(easy, value);
    }
    return body;
}

std::string trimmed(std::string_view s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return std::string(s.substr(b, e - b + 1));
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

struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headerList = nullptr;
    std::string requestBody;  // must outlive the transfer (CURLOPT_POSTFIELDS)
    HttpCompletion completion;
    std::function<void(std::int64_t, std::int64_t, std::int64_t)> onUploadProgress;
    TimerId timer = 0;
    HttpResponse response;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_off_t uploadReported = 0;

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);
        if (headerList) curl_slist_free_all(headerList);
    }
};

struct ProgressStep {
    std::uint64_t id;
    std::int64_t sent, totalSent, expected;
};

// The process's one curl multi handle, pumped by the main loop.  Every
// member is used on the loop's thread, except wakeup().
class Engine final : public Poller {
public:
    static Engine& shared() { return Environment::current().get<Engine>(); }

    void start(HttpRequest request, HttpCompletion completion);
    std::size_t inFlight() const { return transfers_.size(); }
    void cancelAll();

    bool active() const override { return !transfers_.empty(); }
    void poll(double maxWaitSeconds) override;
    void wakeup() override { curl_multi_wakeup(multi_); }

private:
    friend class ::kit::Environment;
    Engine() : loop_(RunLoop::main()) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        loop_.addPoller(this);
    }
    ~Engine() override {
        loop_.removePoller(this);
        cancelAll();
        curl_multi_cleanup(multi_);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user);
    static size_t onHeader(char* data, size_t size, size_t count, void* user);
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);

    bool configure(Transfer& t, const HttpRequest& request);
    std::unique_ptr<Transfer> take(std::uint64_t id);
    void timedOut(std::uint64_t id);
    void finished(std::uint64_t id, CURLcode code);
    void deliverProgress();

    RunLoop& loop_;
    CURLM* multi_ = nullptr;
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
    std::vector<ProgressStep> progress_;
    std::uint64_t nextId_ = 1;
};

size_t Engine::onBody(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

size_t Engine::onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a redirect or an interim reply): only the
        // final reply's headers count.
        t->response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        t->response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return size * count;
}

int Engine::onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
    auto* t = static_cast<Transfer*>(user);
    if (ulnow > t->uploadReported) {
        // Handed out after curl returns: a callback may start or cancel
        // requests, which curl forbids from inside its own callbacks.
        shared().progress_.push_back(ProgressStep{t->id, ulnow - t->uploadReported, ulnow, ultotal});
        t->uploadReported = ulnow;
    }
    return 0;
}

bool Engine::configure(Transfer& t, const HttpRequest& request) {
    CURL* easy = t.easy;
    std::string url = request.url;
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(t.id)));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    long backstop = std::max(kBackstopMinimumSeconds, static_cast<long>(std::ceil(request.timeoutSeconds * 4)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, backstop);

    std::vector<std::string> headers;
    for (const auto& [name, value] : request.headers) headers.push_back(name + ": " + value);
    // Send bodies at once instead of waiting for a "100 Continue".
    headers.push_back("Expect:");

    if (request.method == HttpRequest::Method::Get) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        if (!request.form.empty()) {
            url += url.find('?') == std::string::npos ? '?' : '&';
            url += urlEncodedForm(easy, request.form);
        }
    } else if (request.multipart) {
        t.mime = curl_mime_init(easy);
        for (const auto& [name, value] : sortedByName(request.form)) {
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        if (request.file) {
            const HttpFilePart& f = *request.file;
            curl_mimepart* part = curl_mime_addpart(t.mime);
            curl_mime_name(part, f.name.c_str());
            curl_mime_filename(part, f.fileName.c_str());
            curl_mime_type(part, f.contentType.empty() ? "application/octet-stream" : f.contentType.c_str());
            curl_mime_data(part, f.bytes.data(), f.bytes.size());
        }
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, t.mime);
    } else {
        if (request.body) {
            t.requestBody = *request.body;
            if (!request.contentType.empty()) headers.push_back("Content-Type: " + request.contentType);
        } else {
            t.requestBody = urlEncodedForm(easy, request.form);
            headers.push_back("Content-Type: application/x-www-form-urlencoded");
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.requestBody.size()));
    }

    for (const auto& h : headers) {
        curl_slist* next = curl_slist_append(t.headerList, h.c_str());
        if (!next) return false;
        t.headerList = next;
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());

    if (t.onUploadProgress) {
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    }
    return true;
}

void Engine::start(HttpRequest request, HttpCompletion completion) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->easy = curl_easy_init();
    t->completion = std::move(completion);
    t->onUploadProgress = std::move(request.onUploadProgress);
    std::uint64_t id = t->id;
    if (!t->easy || !configure(*t, request) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        // Reported like any other failure: later, on the loop.
        auto done = std::move(t->completion);
        loop_.post([done = std::move(done)] {
            HttpError e;
            e.kind = HttpError::Kind::Other;
            e.description = "The request could not be started.";
            if (done) done(nullptr, e);
        });
        return;
    }
    t->timer = loop_.schedule(std::max(0.0, request.timeoutSeconds), [this, id] { timedOut(id); });
    transfers_[id] = std::move(t);
    wakeup();
}

std::unique_ptr<Transfer> Engine::take(std::uint64_t id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return nullptr;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, t->easy);
    if (t->timer) loop_.cancel(t->timer);
    return t;
}

void Engine::timedOut(std::uint64_t id) {
    auto t = take(id);
    if (!t) return;
    t->timer = 0;
    HttpError e;
    e.kind = HttpError::Kind::TimedOut;
    e.description = kTimedOut;
    if (t->completion) t->completion(nullptr, e);
}

void Engine::finished(std::uint64_t id, CURLcode code) {
    auto t = take(id);
    if (!t) return;
    if (code != CURLE_OK) {
        HttpError e = errorFor(code, t->errorText);
        if (t->completion) t->completion(nullptr, e);
        return;
    }
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    t->response.status = static_cast<int>(status);
    HttpError e;
    if (status < 200 || status > 299) {
        e.kind = HttpError::Kind::BadStatus;
        e.httpStatus = t->response.status;
        e.description = "The server answered with HTTP status " + std::to_string(status) + ".";
    }
    if (t->completion) t->completion(&t->response, e);
}

void Engine::deliverProgress() {
    std::vector<ProgressStep> steps;
    steps.swap(progress_);
    for (const auto& s : steps) {
        auto it = transfers_.find(s.id);
        if (it == transfers_.end() || !it->second->onUploadProgress) continue;
        auto report = it->second->onUploadProgress;  // the callback may end its own transfer
        report(s.sent, s.totalSent, s.expected);
    }
}

void Engine::poll(double maxWaitSeconds) {
    int running = 0;
    curl_multi_perform(multi_, &running);
    if (maxWaitSeconds > 0 && progress_.empty()) {
        int ms = static_cast<int>(std::min(std::ceil(maxWaitSeconds * 1000), 60000.0));
        curl_multi_poll(multi_, nullptr, 0, ms, nullptr);
        curl_multi_perform(multi_, &running);
    }
    deliverProgress();

    std::vector<std::pair<std::uint64_t, CURLcode>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        done.emplace_back(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv)), msg->data.result);
    }
    // Completions run after the queue is read: they may start new requests.
    for (const auto& [id, code] : done) finished(id, code);
}

void Engine::cancelAll() {
    auto transfers = std::move(transfers_);
    transfers_.clear();
    progress_.clear();
    for (auto& [id, t] : transfers) {
        curl_multi_remove_handle(multi_, t->easy);
        if (t->timer) loop_.cancel(t->timer);
    }
}

}  // namespace

void HttpClient::send(HttpRequest request, HttpCompletion completion) {
    RunLoop& loop = RunLoop::main();
    if (std::this_thread::get_id() != loop.threadId()) {
        // Timers and transfers belong to the loop's thread.
        loop.post([request = std::move(request), completion = std::move(completion)]() mutable {
            Engine::shared().start(std::move(request), std::move(completion));
        });
        return;
    }
    Engine::shared().start(std::move(request), std::move(completion));
}

std::size_t HttpClient::inFlight() { return Engine::shared().inFlight(); }

bool HttpClient::networkActivityIndicatorVisible() { return inFlight() > 0; }

void HttpClient::cancelAll() { Engine::shared().cancelAll(); }

}  // namespace kit
