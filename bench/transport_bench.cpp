// The client's per-request costs: building, signing and form-encoding one
// request, decoding one reply of 50 posts, and whole round trips against a
// fixed-reply server on loopback, next to bare libcurl doing the same; and
// the transport alone (kit::HttpClient::send on the run loop) on a kept-alive
// and on a fresh connection, next to bare libcurl.  Ratios are given in real
// and in this thread's processor time (the server's thread is not counted),
// each side measured in blocks taken in turn with its peer's.

#include <httplib.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "bench/TempFolder.h"
#include "bench/ThreadClock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Text.h"
#include "src/net/CommonUtils.h"
#include "src/net/LFCGzipUtillity.h"
#include "src/net/MD5.h"

namespace {

using kit::Value;

void setUpOnce() {
    // Removed at exit, with what the sandbox wrote into it.
    static benchsupport::TempFolder home("transport_bench_");
    static bool done = [] {
        kit::Sandbox::setHome(home.path());
        kit::log::setQuiet(true);
        kit::Settings::load(backend::BackendServer::defaultSettingsFile());
        return true;
    }();
    (void)done;
}

// One request as the transport prepares it, up to the bytes of the form body.
void BM_BuildSignEncodeRequest(benchmark::State& state) {
    setUpOnce();
    const Value params{{"op_type", 2}, {"page_id", 3}, {"plate_id", 1024}, {"keyword", "自动挡 SUV"}};
    const Value& service = kit::Settings::get("backend.services").at(0);
    const std::string salt = service["salt"].stringValue();
    const std::string pkey = service["pkey"].stringValue();
    for (auto _ : state) {
        Value data = params;
        data["phead"] = client::CommonUtils::createPostDefaultHeaderParams();
        std::string json = client::CommonUtils::DataTOjsonString(data).value_or("");
        std::string sign = client::MD5::md5(salt + json + salt);
        std::string body = "data=" + kit::text::urlEncode(json) + "&handle=0&pkey=" + kit::text::urlEncode(pkey) +
                           "&shandle=1&sign=" + sign;
        benchmark::DoNotOptimize(body);
    }
}
BENCHMARK(BM_BuildSignEncodeRequest);

// A list reply of `count` posts, gzip-compressed JSON as the services send it.
std::string postsReply(int count) {
    Value posts = Value::array();
    for (int i = 0; i < count; ++i) {
        posts.push(Value{{"post_id", 100000 + i},
                         {"uid", std::to_string(20000 + i)},
                         {"nickname", "车友" + std::to_string(i)},
                         {"head", "http://img.vantrel.test/head/" + std::to_string(i) + ".jpg"},
                         {"title", "周末自驾去山里，油耗和底盘表现记录"},
                         {"content", std::string(300, 'x')},
                         {"pics", Value::array({"http://img.vantrel.test/p/1.jpg", "http://img.vantrel.test/p/2.jpg"})},
                         {"zan_count", i * 3},
                         {"comment_count", i},
                         {"timeGap", 60000 * i},
                         {"plate_name", nullptr},
                         {"voice", nullptr},
                         {"is_zan", 0}});
    }
    Value reply{{"result", Value{{"status", 1}, {"reason", ""}}}, {"datas", posts}, {"total", count}, {"tip", nullptr}};
    return kit::gzip::compress(kit::json::write(reply, false).value_or("")).value_or("");
}

// Inflate, parse and clean one reply of 50 posts, as a list screen gets it.
void BM_DecodeFiftyPostReply(benchmark::State& state) {
    setUpOnce();
    const std::string body = postsReply(50);
    for (auto _ : state) {
        auto text = client::LFCGzipUtillity::uncompressZippedData(body);
        auto reply = kit::json::parse(*text);
        client::CommonUtils::convertNullData(*reply);
        for (auto& post : (*reply)["datas"].arr()) client::CommonUtils::convertNullData(post);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_DecodeFiftyPostReply);

// ---- Round trips on loopback -------------------------------------------

constexpr int kRoundTripPosts = 10;
constexpr std::int64_t kFunid = 3;

// Answers every POST with the same gzip-JSON bytes, keeping connections open.
class FixedReplyServer {
public:
    static FixedReplyServer& shared() {
        static FixedReplyServer server;
        return server;
    }
    std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }
    ~FixedReplyServer() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    FixedReplyServer() : reply_(postsReply(kRoundTripPosts)) {
        // Without it the header and body writes of a reply meet the client's
        // delayed ACK and every round trip waits ~40 ms.
        server_.set_tcp_nodelay(true);
        server_.set_keep_alive_max_count(1 << 30);
        server_.set_keep_alive_timeout(1);
        server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string reply_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

const Value& roundTripParams() {
    static const Value params{{"op_type", 2}, {"page_id", 3}, {"plate_id", 1024}, {"keyword", "自动挡 SUV"}};
    return params;
}

// The settings moved to the fixed-reply server, once.
void setUpRoundTrip() {
    setUpOnce();
    static bool done = [] {
        auto& server = FixedReplyServer::shared();
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server.hostAndPort()));
        kit::RunLoop::main().adoptCurrentThread();
        return true;
    }();
    (void)done;
}

// The address and form body the transport sends for roundTripParams().
std::pair<std::string, std::string> bareRequest() {
    const Value& service = kit::Settings::get("backend.services").at(0);
    const std::string salt = service["salt"].stringValue();
    Value data = roundTripParams();
    data["phead"] = client::CommonUtils::createPostDefaultHeaderParams();
    std::string json = client::CommonUtils::DataTOjsonString(data).value_or("");
    std::string body = "data=" + kit::text::urlEncode(json) + "&handle=0&pkey=" +
                       kit::text::urlEncode(service["pkey"].stringValue()) + "&shandle=1&sign=" +
                       client::MD5::md5(salt + json + salt);
    std::string url = "http://" + kit::Settings::string("backend.host") + "/" + service["prefix"].stringValue() +
                      "/common?funid=" + std::to_string(kFunid) + "&rd=" + client::CommonUtils::getTimestamp();
    return {url, body};
}

// One easy handle reused for every POST, as a tuned libcurl program would.
class BareCurl {
public:
    BareCurl() {
        auto [url, body] = bareRequest();
        url_ = url;
        body_ = body;
        open();
    }
    ~BareCurl() { close(); }
    // A new handle, so that the next POST opens a new connection.
    void reopen() {
        close();
        open();
    }
    // The reply's bytes, or nothing when the exchange failed; to `url` when
    // given, else to the address the handle has.  Out of line, so that
    // callgrind can count it (--toggle-collect='*BareCurl::post*').
    [[gnu::noinline]] const std::string* post(const char* url = nullptr) {
        if (url) curl_easy_setopt(easy_, CURLOPT_URL, url);
        reply_.clear();
        long status = 0;
        if (curl_easy_perform(easy_) != CURLE_OK) return nullptr;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        return status == 200 ? &reply_ : nullptr;
    }

private:
    void open() {
        easy_ = curl_easy_init();
        headers_ = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
        headers_ = curl_slist_append(headers_, "Expect:");
        curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &BareCurl::onBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &reply_);
    }
    void close() {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        static_cast<std::string*>(user)->append(data, size * count);
        return size * count;
    }
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    std::string url_, body_, reply_;
};

bool inflateGzip(const std::string& in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - zs.avail_out);
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// Real and processor time (this thread's: the server's is not counted) per trip.
struct PerTrip {
    double real = 0, cpu = 0;
};

// One side of a comparison: what a block of trips needs made first (not
// timed), one trip, and letting go of its connection.
struct Side {
    std::function<void(int trips)> prepare;
    std::function<bool()> trip;
    std::function<void()> disconnect;
};

// Times `trips` trips of one side.
bool timeBlock(Side& side, int trips, PerTrip& out) {
    if (side.prepare) side.prepare(trips);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = benchsupport::threadSeconds();
    for (int i = 0; i < trips; ++i) {
        if (!side.trip()) return false;
    }
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - start;
    out = PerTrip{real.count() / trips, (benchsupport::threadSeconds() - cpuStart) / trips};
    return true;
}

// The one side's trips on their own, with this thread's processor time per trip.
void timeSide(benchmark::State& state, Side side) {
    constexpr int kTrips = 16;
    double cpu = 0;
    for (auto _ : state) {
        PerTrip block;
        if (!timeBlock(side, kTrips, block)) {
            state.SkipWithError("the round trip failed");
            return;
        }
        cpu += block.cpu;
    }
    state.SetItemsProcessed(state.iterations() * kTrips);
    if (state.iterations() > 0) state.counters["cpu_us"] = cpu / static_cast<double>(state.iterations()) * 1e6;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// A side over its peer, measured the same way: blocks of trips of each in
// turn (who goes first alternating), so that both meet the same load on a
// shared machine.  Each block starts on a new connection, whose first trip
// is not timed: a connection stays with one of the server's threads, and
// where the system runs that thread moves this thread's processor time by
// as much as 2x for as long as the connection lasts.  Counters: the median of the blocks' ratios, real and this
// thread's processor time, with the 10th and 90th percentiles as the
// spread; and each side's median processor time per trip.
void comparePaired(benchmark::State& state, Side subject, Side peer) {
    constexpr int kTrips = 16;
    auto block = [](Side& side, PerTrip& out) {
        side.disconnect();
        if (side.prepare) side.prepare(1);
        return side.trip() && timeBlock(side, kTrips, out);
    };
    std::vector<double> real, cpu, subjectCpu, peerCpu;
    for (auto _ : state) {
        PerTrip a, b;
        const bool subjectFirst = real.size() % 2 == 0;
        const bool ok = subjectFirst ? block(subject, a) && block(peer, b) : block(peer, b) && block(subject, a);
        if (!ok) {
            state.SkipWithError("a round trip failed");
            return;
        }
        real.push_back(a.real / b.real);
        cpu.push_back(a.cpu / b.cpu);
        subjectCpu.push_back(a.cpu);
        peerCpu.push_back(b.cpu);
    }
    state.counters["over"] = quantile(real, 0.5);
    state.counters["cpu over"] = quantile(cpu, 0.5);
    state.counters["cpu over p10"] = quantile(cpu, 0.1);
    state.counters["cpu over p90"] = quantile(cpu, 0.9);
    state.counters["cpu_us"] = quantile(subjectCpu, 0.5) * 1e6;
    state.counters["peer cpu_us"] = quantile(peerCpu, 0.5) * 1e6;
}

// (a) Bare libcurl: POST the same form and read the reply.
Side bareCurlSide(BareCurl& curl) {
    return Side{nullptr, [&curl] { return curl.post() != nullptr; }, [&curl] { curl.reopen(); }};
}

// (b) Bare libcurl, then inflate and parse the reply.
Side bareCurlInflateParseSide(BareCurl& curl, std::string& text) {
    return Side{nullptr, [&curl, &text] {
                    const std::string* body = curl.post();
                    if (!body || !inflateGzip(*body, text)) return false;
                    auto json = nlohmann::json::parse(text, nullptr, false);
                    benchmark::DoNotOptimize(json);
                    return !json.is_discarded();
                },
                [&curl] { curl.reopen(); }};
}

// (c) The client's signed round trip, waiting for the success block on the run loop.
Side clientSide() {
    return Side{nullptr, [] {
                    bool done = false, ok = false;
                    client::CommonUtils::postWithUrlFunid(
                        client::Effect::Reads, kFunid, 0, 1, roundTripParams(), 0,
                        [&](Value reply, Value) {
                            benchmark::DoNotOptimize(reply);
                            ok = done = true;
                        },
                        [&](const kit::HttpError&) { done = true; });
                    kit::RunLoop::main().runUntil([&] { return done; }, 5.0);
                    return ok;
                },
                kit::HttpClient::cancelAll};
}

void BM_RoundTripBareCurl(benchmark::State& state) {
    setUpRoundTrip();
    BareCurl curl;
    timeSide(state, bareCurlSide(curl));
}
BENCHMARK(BM_RoundTripBareCurl)->UseRealTime();

void BM_RoundTripBareCurlInflateParse(benchmark::State& state) {
    setUpRoundTrip();
    BareCurl curl;
    std::string text;
    timeSide(state, bareCurlInflateParseSide(curl, text));
}
BENCHMARK(BM_RoundTripBareCurlInflateParse)->UseRealTime();

void BM_RoundTripClient(benchmark::State& state) {
    setUpRoundTrip();
    timeSide(state, clientSide());
    kit::HttpClient::cancelAll();
}
BENCHMARK(BM_RoundTripClient)->UseRealTime();

// (c) over (a), and over (b).
void BM_RoundTripClientOverBareCurl(benchmark::State& state) {
    setUpRoundTrip();
    BareCurl curl;
    comparePaired(state, clientSide(), bareCurlSide(curl));
    kit::HttpClient::cancelAll();
}
BENCHMARK(BM_RoundTripClientOverBareCurl)->UseRealTime();

void BM_RoundTripClientOverBareCurlInflateParse(benchmark::State& state) {
    setUpRoundTrip();
    BareCurl curl;
    std::string text;
    comparePaired(state, clientSide(), bareCurlInflateParseSide(curl, text));
    kit::HttpClient::cancelAll();
}
BENCHMARK(BM_RoundTripClientOverBareCurlInflateParse)->UseRealTime();

// ---- The transport alone: the same POST, no signing or decoding --------

// The request the transport sends for roundTripParams(): the form as fields
// (escaped by the transport), or as the bare peer's ready body bytes.
const kit::HttpRequest& transportRequest(bool readyBody) {
    static const kit::HttpRequest withFields = [] {
        auto [url, body] = bareRequest();
        kit::HttpRequest request;
        request.url = url;
        for (std::string_view rest = body; !rest.empty();) {
            std::string_view pair = rest.substr(0, rest.find('&'));
            rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
            auto eq = pair.find('=');
            request.form.emplace_back(kit::text::urlDecode(pair.substr(0, eq)),
                                      kit::text::urlDecode(pair.substr(eq + 1)));
        }
        return request;
    }();
    static const kit::HttpRequest withBody = [] {
        auto [url, body] = bareRequest();
        kit::HttpRequest request;
        request.url = url;
        request.body = body;
        request.contentType = "application/x-www-form-urlencoded";
        return request;
    }();
    return readyBody ? withBody : withFields;
}

// Addresses for `count` requests, each with a time stamp ("rd") of its own,
// as the service's requests have it: only the query changes.
std::vector<std::string> stampedAddresses(int count) {
    static const std::string prefix = [] {
        const std::string url = bareRequest().first;
        return url.substr(0, url.rfind("rd=") + 3);
    }();
    static std::uint64_t stamp = 1773540000000;
    std::vector<std::string> urls;
    for (int i = 0; i < count; ++i) urls.push_back(prefix + std::to_string(stamp++));
    return urls;
}

// One request through kit::HttpClient::send, waited for on the run loop.
// Out of line, for callgrind (--toggle-collect='*sendOnLoop*'); the request
// is the caller's, made before (a caller builds its request anyway, and
// the bare peer's is made once).
[[gnu::noinline]] bool sendOnLoop(kit::HttpRequest&& request) {
    bool done = false, ok = false;
    kit::HttpClient::send(std::move(request), [&](const kit::HttpResponse* response, const kit::HttpError& error) {
        ok = !error && response && !response->body.empty();
        done = true;
    });
    kit::RunLoop::main().runUntil([&] { return done; }, 5.0);
    return ok;
}

// kit::HttpClient::send on the run loop, the block's requests copied before
// it is timed; `fresh`: its connections and handles let go before each;
// `stamped`: each request's address with a time stamp of its own.
Side transportSide(std::vector<kit::HttpRequest>& requests, bool readyBody, bool fresh, bool stamped = false) {
    return Side{[&requests, readyBody, stamped](int trips) {
                    requests.assign(static_cast<std::size_t>(trips), transportRequest(readyBody));
                    if (!stamped) return;
                    std::vector<std::string> urls = stampedAddresses(trips);
                    for (std::size_t i = 0; i < requests.size(); ++i) requests[i].url = std::move(urls[i]);
                },
                [&requests, fresh] {
                    if (fresh) kit::HttpClient::cancelAll();
                    kit::HttpRequest request = std::move(requests.back());
                    requests.pop_back();
                    return sendOnLoop(std::move(request));
                },
                kit::HttpClient::cancelAll};
}

// Bare libcurl on its kept handle, given each POST's address, time-stamped
// as the transport's are.
Side bareCurlStampedSide(BareCurl& curl, std::vector<std::string>& urls) {
    return Side{[&urls](int trips) { urls = stampedAddresses(trips); },
                [&curl, &urls] {
                    const std::string url = std::move(urls.back());
                    urls.pop_back();
                    return curl.post(url.c_str()) != nullptr;
                },
                [&curl] { curl.reopen(); }};
}

// Bare libcurl, a new handle and connection for each POST.
Side bareCurlFreshSide(BareCurl& curl) {
    return Side{nullptr,
                [&curl] {
                    curl.reopen();
                    return curl.post() != nullptr;
                },
                [&curl] { curl.reopen(); }};
}

// (d) The transport on a kept-alive connection, the form given as fields:
// it escapes them for each request, which the bare peer's ready body skips.
void BM_TransportClientKeepAlive(benchmark::State& state) {
    setUpRoundTrip();
    std::vector<kit::HttpRequest> requests;
    timeSide(state, transportSide(requests, false, false));
    kit::HttpClient::cancelAll();
}
BENCHMARK(BM_TransportClientKeepAlive)->UseRealTime();

// (e) Bare libcurl, a new handle and connection for each POST.
void BM_TransportBareCurlFresh(benchmark::State& state) {
    setUpRoundTrip();
    BareCurl curl;
    timeSide(state, bareCurlFreshSide(curl));
}
BENCHMARK(BM_TransportBareCurlFresh)->UseRealTime();

// The transport over bare libcurl on a kept-alive connection: like for like
// (kind 0: the bare peer's body bytes and headers), and with the form as
// fields (1), which the transport escapes for each request while the peer's
// body is ready made; on a fresh connection (2: the form as fields, both
// letting go of their connections and handles before each POST); and like
// for like with each request's address time-stamped (3), as the service's
// requests are, the peer given each address on its kept handle.
void BM_TransportOverBareCurl(benchmark::State& state) {
    setUpRoundTrip();
    const auto kind = state.range(0);
    BareCurl curl;
    std::vector<kit::HttpRequest> requests;
    std::vector<std::string> urls;
    Side peer = kind == 2 ? bareCurlFreshSide(curl) : kind == 3 ? bareCurlStampedSide(curl, urls) : bareCurlSide(curl);
    comparePaired(state, transportSide(requests, kind == 0 || kind == 3, kind == 2, kind == 3), std::move(peer));
    kit::HttpClient::cancelAll();
}
BENCHMARK(BM_TransportOverBareCurl)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->UseRealTime();

}  // namespace
