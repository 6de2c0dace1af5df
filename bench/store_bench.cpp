// Local stores and reply decoding: reading and writing the user record, a
// 1,000-entry dictionary store, and inflating, parsing and cleaning a 100 KB reply.
//
// The store operations at 1,000 and 10,000 entries also run along the
// libplist path the stores used before (whole file read and parsed on every
// read, parsed and rewritten on every one-key update) and the run ends with
// a table of each operation beside that baseline.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/foundation/Gzip.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistLibplist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "src/session/PlistStore.h"
#include "src/net/CommonUtils.h"
#include "src/net/LFCGzipUtillity.h"
#include "src/session/Users.h"

namespace {

// One sandbox home for the whole run, removed when the program ends.
struct TemporaryHome {
    // The process id in the name keeps two runs at the same time out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("store_bench." + std::to_string(::getpid()));
    TemporaryHome() { kit::Sandbox::setHome(dir.string()); }
    ~TemporaryHome() {
        // With an error code, remove_all reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The static is built on the first call and later calls do nothing, so files left by one benchmark
// are still there for the next. That is why the benchmarks that read or update a store write its
// starting contents themselves.
void useTemporaryHome() { static TemporaryHome home; }

// Mixes the kinds of value a reply can carry: numbers as numbers and as strings, nested lists, and
// nulls both at the top of the user's record and inside user_extra_info.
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
    // The ids run from 40 to 44, so the lookup of board 42 in BM_UserRecordRead has a match in the
    // third entry.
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

// Declared ahead of its definition further down because thousandEntries calls it here.
kit::Value entries(int n);
kit::Value thousandEntries() { return entries(1000); }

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
    // The size tested is that of the last trial text, which is renewed at every fiftieth row,
    // since writing out the growing list for each row would cost far more. The loop can therefore
    // end only just after such a row: if the text passes 100 KB at i = 400, the reply has 401
    // rows.
    for (int i = 0; json.size() < 100 * 1024; ++i) {
        rows.push(kit::Value{{"pid", 50000 + i},
                             {"nickname", "车友" + std::to_string(i)},
                             {"content", "今天去试驾了新款车型，动力和油耗都还不错，内饰做工一般。"},
                             {"icon", nullptr},
                             {"time_gap", 3600000 + i},
                             {"postImages", kit::Value::array({kit::Value{{"image", "https://img.vantrel.test/p.jpg"}}})}});
        if (i % 50 == 0) json = *kit::json::write(kit::Value{{"posts", rows}}, false);
    }
    // The trial texts hold the posts alone, so the final one is written again with the result part
    // beside them.
    json = *kit::json::write(kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"posts", rows}}, false);
    return *kit::gzip::compress(json);
}

void BM_ReplyInflateParseClean(benchmark::State& state) {
    std::string body = compressedReply();
    std::size_t plain = 0;
    for (auto _ : state) {
        auto bytes = client::LFCGzipUtillity::uncompressZippedData(body);
        // Keeps the inflated size, so the reported throughput counts bytes of JSON and not the
        // smaller compressed body.
        plain = bytes->size();
        auto reply = kit::json::parse(*bytes);
        client::CommonUtils::convertNullData(*reply);
        // The rows are cleaned one by one after the reply itself, and each has a null icon to deal
        // with.
        for (auto& row : (*reply)["posts"].arr()) client::CommonUtils::convertNullData(row);
        benchmark::DoNotOptimize(reply);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(plain));
}
BENCHMARK(BM_ReplyInflateParseClean);

// The stores as they were: every read parses the whole file with libplist,
// every one-key update parses, changes and rewrites it.
namespace before {

// Gives nothing when the file cannot be read, does not parse, or has something other than a
// dictionary at its root. Nothing is kept between calls, so each one pays for the whole file.
std::optional<kit::Value> read(const std::string& path) {
    auto bytes = kit::file::read(path);
    if (!bytes) return std::nullopt;
    auto v = kit::plist::libplist::fromXml(*bytes);
    if (!v || !v->isDict()) return std::nullopt;
    return v;
}

// The dictionary comes by value because cleaning changes it, and the caller's own must stay as it
// was. Nulls have to go first, as a property list has no type for them. The result is false if the
// conversion or the file write fails.
bool write(const std::string& path, kit::Value dict) {
    client::PlistStore::cleanNulls(dict);
    auto xml = kit::plist::libplist::toXml(dict);
    return xml && kit::file::writeAtomically(path, *xml);
}

// Fails when there is no readable dictionary at the path and never starts a new one, so the store
// must be written before this is timed. The dictionary is moved into write, which spares a copy.
bool setValue(const std::string& path, const std::string& key, const kit::Value& value) {
    auto dict = read(path);
    if (!dict) return false;
    (*dict)[key] = value;
    return write(path, std::move(*dict));
}

}  // namespace before

// Keys run from post_0 to post_(n-1), so any store of eight entries or more already holds post_7,
// the key storeOneKeyUpdate changes.
kit::Value entries(int n) {
    kit::Value dict = kit::Value::dict();
    for (int i = 0; i < n; ++i) {
        dict[kit::text::format("post_%d", i)] = kit::Value{{"id", i}, {"title", "帖子标题"}, {"liked", i % 2 == 0}};
    }
    return dict;
}

// A user record grown to n entries (a sign-in record plus n padding keys).
kit::Value bigRecord(int n) {
    kit::Value record = signInReply()["user_info"];
    client::CommonUtils::convertNullData(record);
    // The size is taken after the cleaning, so the total comes to n whether or not cleaning
    // removed keys. With 16 keys left and n = 1000, 984 are added, post_0 to post_983, and none of
    // them shares a name with a field of the record. If n is smaller than the record, the count is
    // negative, the padding is empty and the record keeps its size.
    const kit::Value padding = entries(n - int(record.size()));
    for (const auto& [key, value] : padding.dict_()) record[key] = value;
    return record;
}

// The sized store benchmarks share this one file, and each rewrites it at its own size before its
// loop.
const char* const kStore = "sized.plist";

void storeOneKeyUpdate(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    const int n = int(state.range(0));
    client::PlistStore::write(kStore, entries(n));
    const std::string path = client::PlistStore::path(kStore);
    int i = 0;
    for (auto _ : state) {
        // The text changes on each pass, v0, v1 and so on, so an update never writes the value the
        // last one left.
        const kit::Value value(kit::text::format("v%d", i++));
        benchmark::DoNotOptimize(baseline ? before::setValue(path, "post_7", value)
                                          : client::PlistStore::setValue(kStore, "post_7", value));
    }
}

void recordSetNickName(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    // Writes the grown record straight to the file, since a sign-in record alone has far fewer
    // keys than the sizes asked for.
    client::PlistStore::write("me.plist", bigRecord(int(state.range(0))));
    const std::string path = client::PlistStore::path("me.plist");
    for (auto _ : state) {
        if (baseline) before::setValue(path, "nickname", kit::Value("新昵称"));
        else client::Users::setNickName(std::string("新昵称"));
    }
}

void storeColdRead(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    client::PlistStore::write(kStore, entries(int(state.range(0))));
    const std::string path = client::PlistStore::path(kStore);
    for (auto _ : state) {
        // The baseline has no cache to empty, so its read is cold in this sense on every pass and
        // skips the clock handling below.
        if (baseline) {
            benchmark::DoNotOptimize(before::read(path));
            continue;
        }
        state.PauseTiming();
        // Cleared before every read, or only the first pass would find the cache empty. The clock
        // is stopped meanwhile, so the clearing is not counted as reading.
        kit::plist::clearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(client::PlistStore::readShared(kStore));
    }
}

// A warm read that hands out a copy, as PlistStore::read does.
void storeWarmRead(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    client::PlistStore::write(kStore, entries(int(state.range(0))));
    const std::string path = client::PlistStore::path(kStore);
    for (auto _ : state) {
        benchmark::DoNotOptimize(baseline ? before::read(path) : client::PlistStore::read(kStore));
    }
}

// A warm read that shares the cached value, as the user record's getters do.
void storeWarmSharedRead(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    client::PlistStore::write(kStore, entries(int(state.range(0))));
    const std::string path = client::PlistStore::path(kStore);
    for (auto _ : state) {
        if (baseline) benchmark::DoNotOptimize(before::read(path));
        else benchmark::DoNotOptimize(client::PlistStore::readShared(kStore));
    }
}

// What the default request header reads: the uid and the position.
void requestHeaderReads(benchmark::State& state, bool baseline) {
    useTemporaryHome();
    client::Users::updateSignInRecord(signInReply());
    const std::string path = client::PlistStore::path("me.plist");
    for (auto _ : state) {
        if (baseline) {
            // Each field costs the baseline a full read and parse of its own, two per pass. An
            // unreadable file yields an empty value instead of a failed access.
            benchmark::DoNotOptimize(before::read(path).value_or(kit::Value())["uid"].stringValue());
            benchmark::DoNotOptimize(before::read(path).value_or(kit::Value())["latitude"].doubleValue());
        } else {
            benchmark::DoNotOptimize(client::Users::getUID());
            benchmark::DoNotOptimize(client::Users::coordinate());
        }
    }
}

// Prints the usual console output, then each "after" beside its "before".
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    // Receives finished runs from the library, prints them as usual, and files the paired ones
    // under their common name for the table that Finalize prints.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Leaves out failed runs and aggregates such as means, which would otherwise overwrite
            // the measured times in the row.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // "operation/before/1000" pairs with "operation/after/1000".
            std::string name = run.benchmark_name();
            std::string side;
            for (const char* s : {"/before", "/after"}) {
                const auto at = name.find(s);
                if (at == std::string::npos) continue;
                // Skips the slash, so side becomes "before" or "after". Cutting the whole marker
                // from "store_cold_read/before/1000" leaves "store_cold_read/1000", the same key
                // its partner gets.
                side = s + 1;
                name.erase(at, std::char_traits<char>::length(s));
            }
            // Benchmarks without a marker, such as BM_UserRecordSignIn, have no partner and stay
            // out of the table.
            if (side.empty()) continue;
            // The multipliers are units per second, so a run in microseconds gets 1,000 /
            // 1,000,000 = 0.001, and 250 microseconds become 0.25 ms. Without this the request
            // header rows would be out of scale with the rest.
            const double toMs = benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                                benchmark::GetTimeUnitMultiplier(run.time_unit);
            // The side that arrives first creates the row, and the other fills in its half later.
            Row& row = rows_[name];
            (side == "before" ? row.before : row.after) = Times{run.GetAdjustedRealTime() * toMs,
                                                                run.GetAdjustedCPUTime() * toMs};
        }
    }
    // Called once the runs are over, when both halves of a pair can be known. No table is printed
    // if a filter left no paired benchmark.
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (rows_.empty()) return;
        // Wall time includes waiting for the disk and for a busy machine's
        // processors; CPU time is the work done.
        std::printf("\n%-32s %27s %27s\n", "", "wall time (ms)", "CPU time (ms)");
        // Each group is 9 + 1 + 9 + 1 + 7 = 27 characters wide, which matches the headings above.
        // The figures below keep to it, as the ratio takes six places and an x.
        std::printf("%-32s %9s %9s %7s %9s %9s %7s\n", "store operation", "before", "after", "ratio", "before", "after",
                    "ratio");
        // Says how many times faster the newer path is: 8 ms before and 2 ms after give 4.0x. A
        // missing or zero "after" gives 0.0 instead of a division by zero.
        auto ratio = [](double b, double a) { return a > 0 ? b / a : 0.0; };
        for (const auto& [name, row] : rows_) {
            std::printf("%-32s %9.4f %9.4f %6.1fx %9.4f %9.4f %6.1fx\n", name.c_str(), row.before.wall, row.after.wall,
                        ratio(row.before.wall, row.after.wall), row.before.cpu, row.after.cpu,
                        ratio(row.before.cpu, row.after.cpu));
        }
    }

private:
    // Both figures are in milliseconds, whatever unit the run was reported in.
    struct Times {
        double wall = 0, cpu = 0;
    };
    // A side that did not run, for instance because of a filter, stays at zero.
    struct Row {
        Times before, after;
    };
    // Sorted by name as text, which puts an operation's 1000 row directly before its 10000 row.
    std::map<std::string, Row> rows_;
};

void registerComparisons() {
    using Fn = void (*)(benchmark::State&, bool);
    // One signature for all five lets the loops below register each at two sizes and on both
    // paths, twenty benchmarks in all.
    const std::pair<const char*, Fn> ops[] = {
        {"store_one_key_update", storeOneKeyUpdate}, {"record_set_nickname", recordSetNickName},
        {"store_cold_read", storeColdRead},          {"store_warm_read_copy", storeWarmRead},
        {"store_warm_read_shared", storeWarmSharedRead},
    };
    for (const auto& [name, fn] : ops) {
        for (int n : {1000, 10000}) {
            for (bool baseline : {true, false}) {
                const std::string full = std::string(name) + (baseline ? "/before" : "/after");
                // The library passes the baseline flag on to the function after the state, and
                // adds the size to the name, as in "store_cold_read/before/1000". ReportRuns
                // relies on the marker in that name to find pairs.
                benchmark::RegisterBenchmark(full.c_str(), fn, baseline)->Arg(n)->Unit(benchmark::kMillisecond);
            }
        }
    }
    // Registered without a size, because the function reads a plain sign-in record and never asks
    // for a range.
    for (bool baseline : {true, false}) {
        benchmark::RegisterBenchmark(baseline ? "request_header_reads/before" : "request_header_reads/after",
                                     requestHeaderReads, baseline)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

// Written out in place of the library's ready-made main, because the comparisons are registered at
// run time and the results go to a reporter of its own. Registration has to come before the run,
// or the comparisons would not take part in it.
int main(int argc, char** argv) {
    registerComparisons();
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows, so whatever is left is a mistyped or unknown
    // argument, and the program stops with 1 before measuring anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ComparingReporter reporter;
    // This call drives the reporter: ReportRuns as results come in, then Finalize with the table.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
