// Local stores and reply decoding: reading and writing the user record, a
// 1,000-entry dictionary store, and inflating, parsing and cleaning a 100 KB reply.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"
#include "src/net/CommonUtils.h"
#include "src/net/LFCGzipUtillity.h"
#include "src/session/Users.h"

namespace {

// One sandbox home for the whole run, removed when the program ends.
struct TemporaryHome {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("store_bench." + std::to_string(::getpid()));
    TemporaryHome() { kit::Sandbox::setHome(dir.string()); }
    ~TemporaryHome() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void useTemporaryHome() { static TemporaryHome home; }

kit::Value signInReply() {
    kit::Value info{{"uid", "100234"},
                    {"phone", "13912345678"},
                    {"icon", "https://img.vantrel.test/avatar/100234.jpg"},
                    {"nickname", "老司机小王"},
                    {"comment", "周末自驾，川藏线走起"},
                    {"sex", 1},
                    {"age", 31},
                    {"e_verify_status", 0},
                    {"f_verify_status", 1},
                    {"latitude", 23.13},
                    {"longitude", 113.26},
                    {"isonline", 1},
                    {"birthday", nullptr},
                    {"user_extra_info", kit::Value{{"fansCount", 128}, {"followCount", "56"}, {"level", nullptr}}}};
    kit::Value cars = kit::Value::array();
    for (int i = 0; i < 3; ++i) cars.push(kit::Value{{"id", 3000 + i}, {"name", "某品牌 SUV 2016款"}});
    info["ref_car_types"] = cars;
    kit::Value roles = kit::Value::array();
    for (int i = 0; i < 5; ++i) roles.push(kit::Value{{"postTagId", 40 + i}, {"role", 1}, {"postTagName", "车友会"}});
    info["post_tag_roles"] = roles;
    return kit::Value{{"user_info", info}, {"result", kit::Value{{"status", 1}}}};
}

void BM_UserRecordSignIn(benchmark::State& state) {
    useTemporaryHome();
    kit::Value reply = signInReply();
    for (auto _ : state) client::Users::updateSignInRecord(reply);
}
BENCHMARK(BM_UserRecordSignIn);

void BM_UserRecordRead(benchmark::State& state) {
    useTemporaryHome();
    client::Users::updateSignInRecord(signInReply());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client::Users::getUID());
        benchmark::DoNotOptimize(client::Users::getCommunityIdentityAtPlateID(42));
    }
}
BENCHMARK(BM_UserRecordRead);

void BM_UserRecordSetOneKey(benchmark::State& state) {
    useTemporaryHome();
    client::Users::updateSignInRecord(signInReply());
    for (auto _ : state) client::Users::setNickName(std::string("新昵称"));
}
BENCHMARK(BM_UserRecordSetOneKey);

kit::Value thousandEntries() {
    kit::Value dict = kit::Value::dict();
    for (int i = 0; i < 1000; ++i) {
        dict[kit::text::format("post_%d", i)] = kit::Value{{"id", i}, {"title", "帖子标题"}, {"liked", i % 2 == 0}};
    }
    return dict;
}

void BM_DictionaryStoreWrite(benchmark::State& state) {
    useTemporaryHome();
    kit::Value dict = thousandEntries();
    for (auto _ : state) benchmark::DoNotOptimize(client::PlistStore::write("bench.plist", dict));
}
BENCHMARK(BM_DictionaryStoreWrite);

void BM_DictionaryStoreRead(benchmark::State& state) {
    useTemporaryHome();
    client::PlistStore::write("bench.plist", thousandEntries());
    for (auto _ : state) benchmark::DoNotOptimize(client::PlistStore::read("bench.plist"));
}
BENCHMARK(BM_DictionaryStoreRead);

// A list reply of about 100 KB of JSON, gzip-compressed as the back end sends it.
std::string compressedReply() {
    kit::Value rows = kit::Value::array();
    std::string json;
    for (int i = 0; json.size() < 100 * 1024; ++i) {
        rows.push(kit::Value{{"pid", 50000 + i},
                             {"nickname", "车友" + std::to_string(i)},
                             {"content", "今天去试驾了新款车型，动力和油耗都还不错，内饰做工一般。"},
                             {"icon", nullptr},
                             {"time_gap", 3600000 + i},
                             {"postImages", kit::Value::array({kit::Value{{"image", "https://img.vantrel.test/p.jpg"}}})}});
        if (i % 50 == 0) json = *kit::json::write(kit::Value{{"posts", rows}}, false);
    }
    json = *kit::json::write(kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"posts", rows}}, false);
    return *kit::gzip::compress(json);
}

void BM_ReplyInflateParseClean(benchmark::State& state) {
    std::string body = compressedReply();
    std::size_t plain = 0;
    for (auto _ : state) {
        auto bytes = client::LFCGzipUtillity::uncompressZippedData(body);
        plain = bytes->size();
        auto reply = kit::json::parse(*bytes);
        client::CommonUtils::convertNullData(*reply);
        for (auto& row : (*reply)["posts"].arr()) client::CommonUtils::convertNullData(row);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plain));
}
BENCHMARK(BM_ReplyInflateParseClean);

}  // namespace
