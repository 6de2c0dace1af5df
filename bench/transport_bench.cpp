// The client's per-request costs without the network: building, signing and
// form-encoding one request, and decoding one reply of 50 posts.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "backend/server/BackendServer.h"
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
    static bool done = [] {
        char dir[] = "/tmp/transport_bench_XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        kit::Sandbox::setHome(dir);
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

std::string fiftyPostReply() {
    Value posts = Value::array();
    for (int i = 0; i < 50; ++i) {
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
    Value reply{{"result", Value{{"status", 1}, {"reason", ""}}}, {"datas", posts}, {"total", 50}, {"tip", nullptr}};
    return kit::gzip::compress(kit::json::write(reply, false).value_or("")).value_or("");
}

// Inflate, parse and clean one reply of 50 posts, as a list screen gets it.
void BM_DecodeFiftyPostReply(benchmark::State& state) {
    setUpOnce();
    const std::string body = fiftyPostReply();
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

}  // namespace
