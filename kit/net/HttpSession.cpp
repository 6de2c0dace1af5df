#include "kit/net/HttpSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "kit/foundation/Clock.h"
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
// The most room taken at once for a reply body's declared length when the
// request sets no limit of its own.
constexpr std::size_t kDeclaredRoomBytes = 16 * 1024 * 1024;

using Fields = std::vector<std::pair<std::string, std::string>>;
using Field = std::pair<std::string, std::string>;

// A form's header line, whole (put together at run time, GCC 12 takes the
// copies of its parts for out-of-bounds ones), and the type it names.
constexpr std::string_view kFormHeader = "Content-Type: application/x-www-form-urlencoded";
constexpr std::string_view kFormType = kFormHeader.substr(kFormHeader.find(' ') + 1);

// Calls fn with each field in ascending name order, without copying them
// (the transport's are usually sorted already, and then need no list either).
template <typename Fn>
void forEachByName(const Fields& fields, Fn&& fn) {
    auto byName = [](const Field& a, const Field& b) { return a.first < b.first; };
    if (std::is_sorted(fields.begin(), fields.end(), byName)) {
        for (const Field& f : fields) fn(f);
        return;
    }
    std::vector<const Field*> sorted;
    sorted.reserve(fields.size());
    for (const Field& f : fields) sorted.push_back(&f);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Field* a, const Field* b) { return a->first < b->first; });
    for (const Field* f : sorted) fn(*f);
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

char* writeEscapedByte(char* out, char c) {
    const EscapedByte& e = kEscapedBytes[static_cast<unsigned char>(c)];
    std::memcpy(out, e.bytes, sizeof e.bytes);
    return out + e.bytes[3];
}

// `out` has room for 3 bytes per byte of `s`, plus kEscapeSlack.  Eight
// bytes a round: the data field is a long text, and the loop's own count
// and test would otherwise cost a good part of what the bytes do.
char* writeEscaped(char* out, std::string_view s) {
    const char* p = s.data();
    const char* const end = p + s.size();
    for (; end - p >= 8; p += 8) {
        for (int i = 0; i < 8; ++i) out = writeEscapedByte(out, p[i]);
    }
    for (; p != end; ++p) out = writeEscapedByte(out, *p);
    return out;
}

// The form is written in one pass into room for the worst case (every byte
// escaped), then cut to size: the data field is a long JSON text, mostly
// escaped, and sizing it first would read it twice.
std::size_t escapedFormRoom(const Fields& fields) {
    // A '=' per field and a '&' between fields.
    std::size_t room = 2 * fields.size() + kEscapeSlack;
    for (const Field& f : fields) room += 3 * (f.first.size() + f.second.size());
    return room;
}

// Into escapedFormRoom(fields) bytes at `begin`; returns the end of what it wrote.
char* writeUrlEncodedForm(char* const begin, const Fields& fields) {
    char* out = begin;
    forEachByName(fields, [&](const Field& f) {
        if (out != begin) *out++ = '&';
        out = writeEscaped(out, f.first);
        *out++ = '=';
        out = writeEscaped(out, f.second);
    });
    return out;
}

void appendUrlEncodedForm(std::string& text, const Fields& fields) {
    const std::size_t start = text.size();
    text.resize(start + escapedFormRoom(fields));
    char* const begin = text.data() + start;
    text.resize(start + static_cast<std::size_t>(writeUrlEncodedForm(begin, fields) - begin));
}

bool isHeaderSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every header line of every reply comes through here: a plain loop, not a
// search for any of a set of characters.
std::string_view trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isHeaderSpace(s[b])) ++b;
    while (e > b && isHeaderSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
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

// Whether the environment names a proxy for the schemes spoken here, where
// curl looks for one ("http_proxy", not its upper case; an empty one names none).
bool environmentNamesProxy() {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

// The engine's parts are named rather than file-local: HttpSession::Engine
// holds them and has linkage, so their types need it too (GCC's
// -Wsubobject-linkage, once this file is compiled inside a unity batch).
namespace http_engine {

struct Transfer;

// A pooled easy handle.  The callbacks' data, the error buffer and the
// private pointer are the handle's own, set once; configure() remembers what
// else it gave the handle, so a kept handle is only told what the next
// request changes (a setopt is no free call when requests come one after
// another on a kept connection).
struct Handle {
    CURL* easy = nullptr;
    // The address, parsed here and handed to curl as parts: given a text,
    // curl parses it and writes it out again in a normal form for every
    // request, a sixth of all a kept-alive exchange costs.
    CURLU* address = nullptr;
    Transfer* transfer = nullptr;  // the one it serves, while in flight
    char errorText[CURL_ERROR_SIZE] = {};
    // What configure() last set; -1 (or empty) for "not since the handle was made or reset".
    long followLocation = -1;
    curl_off_t maxFileSize = -1;
    long backstopSeconds = -1;
    long noProgress = -1;
    const curl_slist* headers = nullptr;
    std::string url;
    bool parsed = false;  // `url` is held parsed in `address` (else as text)

    void forgetOptions() {
        followLocation = -1;
        maxFileSize = -1;
        backstopSeconds = -1;
        noProgress = -1;
        headers = nullptr;
        url.clear();
        parsed = false;
    }

    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // Out of the multi handle by now.
    ~Handle() {
        if (easy) curl_easy_cleanup(easy);
        if (address) curl_url_cleanup(address);
    }
};

}  // namespace http_engine

namespace {

using http_engine::Handle;
using http_engine::Transfer;

// Sets a number option only when the handle holds another value.
template <typename T>
void setIfChanged(CURL* easy, CURLoption option, T& held, T value) {
    if (held == value) return;
    curl_easy_setopt(easy, option, value);
    held = value;
}

// The query of `url` when it differs from the parsed address the handle
// holds in its query alone, and is made only of bytes a parse keeps as they
// are (no fragment, space, control or non-ASCII byte); otherwise empty.
// The service's requests differ in their query only ("?funid=3&rd=..."), and
// setting that part costs a fraction of parsing the whole address.
std::string_view queryChangedAlone(const Handle& handle, std::string_view url) {
    if (!handle.parsed) return {};
    const std::string_view held = handle.url;
    // Up to and with its first '?', where no fragment began.
    const std::size_t mark = held.find('?');
    if (mark == std::string_view::npos || held.find('#') != std::string_view::npos) return {};
    if (url.compare(0, mark + 1, held.substr(0, mark + 1)) != 0) return {};
    const std::string_view query = url.substr(mark + 1);
    for (const char c : query) {
        if (c <= ' ' || c == '#' || c == '\x7f') return {};  // bytes past ASCII are negative
    }
    return query;
}

// Parsed as curl parses an address given as text, so that the same ones
// are taken and each means the same request.  One it refuses is given as
// text, for curl to refuse with its own error when the transfer starts.
void setAddress(Handle& handle, const std::string& url) {
    const std::string_view query = queryChangedAlone(handle, url);
    // The query ends the text, so it ends where the text does.
    if (!query.empty() &&
        curl_url_set(handle.address, CURLUPART_QUERY, url.c_str() + (url.size() - query.size()), 0) == CURLUE_OK) {
        return;  // curl takes a copy of the parsed address at each transfer's start
    }
    constexpr unsigned int kAsCurlParses = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME;
    // Emptied first: into one that holds an address, a text that is not a
    // whole address would be taken relative to it.
    curl_url_set(handle.address, CURLUPART_URL, nullptr, 0);
    handle.parsed = curl_url_set(handle.address, CURLUPART_URL, url.c_str(), kAsCurlParses) == CURLUE_OK;
    if (handle.parsed) {
        // Without a text address, curl takes the parsed one.
        curl_easy_setopt(handle.easy, CURLOPT_URL, nullptr);
        curl_easy_setopt(handle.easy, CURLOPT_CURLU, handle.address);
    } else {
        curl_easy_setopt(handle.easy, CURLOPT_CURLU, nullptr);
        curl_easy_setopt(handle.easy, CURLOPT_URL, url.c_str());
    }
}

}  // namespace

namespace http_engine {

struct ProgressStep {
    std::uint64_t id;
    std::int64_t sent, totalSent, expected;
};

struct Transfer {
    std::uint64_t id = 0;
    std::unique_ptr<Handle> handle;  // the session's; handed back to its pool when done
    curl_mime* mime = nullptr;
    curl_slist* ownHeaders = nullptr;  // only for requests with headers of their own
    // The body (CURLOPT_POSTFIELDS, which must outlive the transfer): a raw
    // one, or the escaped form, written into room that is kept from one
    // request to the next and not cleared before (it is several times the
    // form's size).
    std::string requestBody;
    std::unique_ptr<char[]> formBytes;
    std::size_t formRoom = 0;
    std::string url;
    HttpCompletion completion;
    std::function<void(std::int64_t, std::int64_t, std::int64_t)> onUploadProgress;
    double deadline = 0;  // on kit::Clock
    HttpResponse response;
    // Headers of the final reply so far; response.headers may hold more,
    // left from an earlier request, whose strings are written over.
    std::size_t headersUsed = 0;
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
        deadline = 0;
        requestBody.clear();
        if (formRoom > kKeptBodyBytes) {
            formBytes.reset();
            formRoom = 0;
        }
        response.status = 0;
        if (response.body.capacity() > kKeptBodyBytes) {
            std::string().swap(response.body);
        } else {
            response.body.clear();
        }
        headersUsed = 0;
        uploadReported = 0;
        maxBody = 0;
        tooLarge = false;
    }
};

}  // namespace http_engine

namespace {

using http_engine::ProgressStep;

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

    void setCommonOptions(Handle& handle);
    std::unique_ptr<Handle> acquire();
    void recycle(Transfer& t);
    void freeIdle();
    std::unique_ptr<Transfer> newTransfer();
    void keepForReuse(std::unique_ptr<Transfer> t);
    bool openShare();
    bool configure(Transfer& t, HttpRequest& request);
    std::unique_ptr<Transfer> take(std::uint64_t id);
    void armTimer(double deadline);
    void deadlinePassed();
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
    std::vector<std::unique_ptr<Handle>> idle_;
    // In flight, in the order started (a few at a time).
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> spare_;
    std::vector<ProgressStep> progress_;
    // One timer for every transfer's time-out, due at the earliest deadline
    // (or earlier: it may outlive the transfer it was set for).  A request on
    // a kept connection ends long before it, and the next one's deadline is
    // later, so requests one after another set no timer of their own.
    TimerId timer_ = 0;
    double timerAt_ = 0;
    // The finished transfers' list, kept between turns for its room.
    std::vector<std::pair<std::uint64_t, CURLcode>> doneRoom_;
    // Whether the environment named a proxy when the session began or was
    // last cancelled; curl finds it there for each request.
    bool proxyFromEnvironment_ = false;
    // The last curl_multi_perform saw every change made to the transfers
    // since (none started or done after it), so a wait may go straight to
    // curl_multi_poll: performing again first would only poll the sockets
    // once more for nothing.
    bool upToDate_ = false;
    std::uint64_t nextId_ = 1;
    std::size_t connectionsOpened_ = 0;
};

HttpSession::Engine::Engine(RunLoop& loop) : loop_(loop), proxyFromEnvironment_(environmentNamesProxy()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    openShare();
    formHeaders_ = headerList({"Expect:", kFormHeader.data()});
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
void HttpSession::Engine::setCommonOptions(Handle& handle) {
    CURL* easy = handle.easy;
    handle.forgetOptions();
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &handle);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, handle.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &handle);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &handle);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &handle);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Engine::onBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Engine::onHeader);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Engine::onProgress);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (share_) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    // Told that there is none, curl does not look through the environment
    // for a proxy at every request.
    if (!proxyFromEnvironment_) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    }
}

std::unique_ptr<Handle> HttpSession::Engine::acquire() {
    if (idle_.empty()) {
        auto handle = std::make_unique<Handle>();
        handle->easy = curl_easy_init();
        handle->address = curl_url();
        if (!handle->easy || !handle->address) return nullptr;
        setCommonOptions(*handle);
        return handle;
    }
    std::unique_ptr<Handle> handle = std::move(idle_.back());
    idle_.pop_back();
    return handle;
}

// Hands the transfer's easy handle back to the pool.  Every option a request
// may set is given again by the next one (configure) unless the handle holds
// its value already, so a plain request's handle is kept as it is; an
// upload's is reset, so that its parts, which curl binds to the handle, go
// with it.
void HttpSession::Engine::recycle(Transfer& t) {
    if (!t.handle) return;
    std::unique_ptr<Handle> handle = std::move(t.handle);
    handle->transfer = nullptr;
    if (t.mime) {
        curl_easy_reset(handle->easy);
        setCommonOptions(*handle);
    }
    // More than the pool holds are freed.
    if (idle_.size() < kPoolSize) idle_.push_back(std::move(handle));
}

void HttpSession::Engine::freeIdle() {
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
    Transfer* t = static_cast<Handle*>(user)->transfer;
    const size_t n = size * count;
    if (t->maxBody && n > t->maxBody - std::min(t->maxBody, t->response.body.size())) {
        t->tooLarge = true;
        return 0;  // curl stops the transfer: nothing past the limit is kept
    }
    if (t->response.body.empty()) {
        // Room for the length the reply declares, taken once: a large body is
        // not copied again each time it outgrows its room (memory not yet
        // written costs nothing, should the reply end short).
        curl_off_t declared = -1;
        curl_easy_getinfo(t->handle->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
        const std::size_t room = t->maxBody ? t->maxBody : kDeclaredRoomBytes;
        if (declared > 0) t->response.body.reserve(std::min(static_cast<std::size_t>(declared), room));
    }
    t->response.body.append(data, n);
    return n;
}

size_t HttpSession::Engine::onHeader(char* data, size_t size, size_t count, void* user) {
    Transfer* t = static_cast<Handle*>(user)->transfer;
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
    Transfer* t = static_cast<Handle*>(user)->transfer;
    if (ulnow > t->uploadReported) {
        // Handed out after curl returns: a callback may start or cancel
        // requests, which curl forbids from inside its own callbacks.
        t->progressSink->push_back(ProgressStep{t->id, ulnow - t->uploadReported, ulnow, ultotal});
        t->uploadReported = ulnow;
    }
    return 0;
}

bool HttpSession::Engine::configure(Transfer& t, HttpRequest& request) {
    Handle& handle = *t.handle;
    CURL* easy = handle.easy;
    handle.transfer = &t;
    handle.errorText[0] = '\0';
    t.url = std::move(request.url);
    // Each option a request may set is given here, to the request's value or
    // the default, unless the handle holds that value already: the handle
    // may come from another request.
    setIfChanged(easy, CURLOPT_FOLLOWLOCATION, handle.followLocation, request.followRedirects ? 1L : 0L);
    t.maxBody = request.maxResponseBytes;
    // A declared length past the limit is refused before the body comes (0: none).
    setIfChanged(easy, CURLOPT_MAXFILESIZE_LARGE, handle.maxFileSize, static_cast<curl_off_t>(t.maxBody));
    const long backstop = std::max(kBackstopMinimumSeconds, static_cast<long>(std::ceil(request.timeoutSeconds * 4)));
    setIfChanged(easy, CURLOPT_TIMEOUT, handle.backstopSeconds, backstop);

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
        bool partsMade = true;
        forEachByName(request.form, [&](const Field& f) {
            curl_mimepart* part = partsMade ? curl_mime_addpart(t.mime) : nullptr;
            if (!part) {
                partsMade = false;
                return;
            }
            curl_mime_name(part, f.first.c_str());
            curl_mime_data(part, f.second.data(), f.second.size());
        });
        if (!partsMade) return false;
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
        const char* body = nullptr;
        std::size_t size = 0;
        if (request.body) {
            t.requestBody = std::move(*request.body);
            body = t.requestBody.data();
            size = t.requestBody.size();
            if (request.contentType == kFormType) {
                formHeaders = true;  // the shared list says it
            } else if (!request.contentType.empty()) {
                contentType = "Content-Type: " + request.contentType;
            }
        } else {
            const std::size_t room = escapedFormRoom(request.form);
            if (t.formRoom < room) {
                t.formBytes = std::make_unique_for_overwrite<char[]>(room);
                t.formRoom = room;
            }
            body = t.formBytes.get();
            size = static_cast<std::size_t>(writeUrlEncodedForm(t.formBytes.get(), request.form) - body);
            formHeaders = true;
        }
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
    }

    curl_slist* headers = nullptr;
    if (request.headers.empty() && !contentType) {
        headers = formHeaders ? formHeaders_ : plainHeaders_;
        if (!headers) return false;
    } else {
        std::vector<std::string> lines;
        for (const auto& [name, value] : request.headers) lines.push_back(name + ": " + value);
        lines.emplace_back("Expect:");
        if (formHeaders) lines.emplace_back(kFormHeader);
        if (contentType) lines.push_back(*contentType);
        for (const auto& line : lines) {
            curl_slist* next = curl_slist_append(t.ownHeaders, line.c_str());
            if (!next) return false;
            t.ownHeaders = next;
        }
        headers = t.ownHeaders;
    }
    // curl reads the list when the request goes out, so a list at the
    // address of the one the handle holds needs no setopt either.
    if (handle.headers != headers) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        handle.headers = headers;
    }
    // The handle holds the address (parsed, or curl's copy of the text).
    if (handle.url != t.url) {
        setAddress(handle, t.url);
        handle.url = t.url;
    }

    t.progressSink = &progress_;
    setIfChanged(easy, CURLOPT_NOPROGRESS, handle.noProgress, t.onUploadProgress ? 0L : 1L);
    return true;
}

std::uint64_t HttpSession::Engine::start(HttpRequest&& request, HttpCompletion&& completion) {
    std::unique_ptr<Transfer> t = newTransfer();
    t->id = nextId_++;
    t->handle = acquire();
    t->completion = std::move(completion);
    t->onUploadProgress = std::move(request.onUploadProgress);
    std::uint64_t id = t->id;
    if (!t->handle || !configure(*t, request) || curl_multi_add_handle(multi_, t->handle->easy) != CURLM_OK) {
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
    t->deadline = Clock::now() + std::max(0.0, request.timeoutSeconds);
    armTimer(t->deadline);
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

// Out of the multi handle; the easy handle is still the transfer's.
std::unique_ptr<Transfer> HttpSession::Engine::take(std::uint64_t id) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), withId(id));
    if (it == transfers_.end()) return nullptr;
    std::unique_ptr<Transfer> t = std::move(*it);
    transfers_.erase(it);
    curl_multi_remove_handle(multi_, t->handle->easy);
    return t;
}

// Due at `deadline` at the latest.
void HttpSession::Engine::armTimer(double deadline) {
    // A reset loop drops its timers, this one included.
    if (timer_ && timerAt_ <= deadline && loop_.isScheduled(timer_)) return;
    if (timer_) loop_.cancel(timer_);
    timerAt_ = deadline;
    timer_ = loop_.schedule(deadline - Clock::now(), [this] { deadlinePassed(); });
}

void HttpSession::Engine::deadlinePassed() {
    timer_ = 0;
    // The deadline the timer was set for, which the clock's reading may miss
    // by a rounding.
    const double due = std::max(timerAt_, Clock::now());
    // A completion may start or end transfers: look again after each.
    while (true) {
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [due](const std::unique_ptr<Transfer>& t) { return t->deadline <= due; });
        if (it == transfers_.end()) break;
        timedOut((*it)->id);
    }
    if (transfers_.empty()) return;
    double next = transfers_.front()->deadline;
    for (const auto& t : transfers_) next = std::min(next, t->deadline);
    armTimer(next);
}

void HttpSession::Engine::timedOut(std::uint64_t id) {
    auto t = take(id);
    if (!t) return;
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
    curl_easy_getinfo(t->handle->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t->handle->easy, CURLINFO_NUM_CONNECTS, &connects);
    connectionsOpened_ += static_cast<std::size_t>(std::max(0L, connects));
    HttpError e;
    if (code != CURLE_OK) e = errorFor(code, t->handle->errorText);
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
        const Transfer* t = priv ? static_cast<const Handle*>(priv)->transfer : nullptr;
        if (t) done.emplace_back(t->id, msg->data.result);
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
        curl_multi_remove_handle(multi_, t->handle->easy);
        t->handle.reset();
    }
    freeIdle();
    if (timer_) loop_.cancel(timer_);
    timer_ = 0;
    // With no handle left on it, the share can go, and its connections with it.
    if (share_) {
        curl_share_cleanup(share_);
        share_ = nullptr;
    }
    openShare();
    // The handles made from now on.
    proxyFromEnvironment_ = environmentNamesProxy();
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
