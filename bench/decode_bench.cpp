// Reply decoding: gzip bytes to a cleaned kit::Value, for a small, a medium
// and a large list reply.
//
//   baseline  zlib's inflate (a stream per reply) + nlohmann::json::parse,
//             nothing else
//   before    the earlier path: inflate into a doubling buffer, nlohmann
//             parse, conversion of its tree into a Value, null cleaning
//   after     kit::gzip::inflate + kit::json::parse + null cleaning
//
// The summary at the end prints after/baseline and after/before per size
// (CPU ns per decode; with --benchmark_repetitions, the medians).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bench/ListReply.h"
#include "bench/SummaryReporter.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "src/net/CommonUtils.h"

namespace {

// ---- the earlier decoding, kept here as it was ----

// zlib as the documentation shows it: a stream set up and ended for each
// reply, its output grown by doubling from `room`.
std::optional<std::string> zlibInflate(std::string_view bytes, std::size_t room) {
    if (bytes.empty()) return std::string();
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    std::string out(room, '\0');
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out >= out.size()) out.resize(out.size() * 2);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + zs.total_out);
        zs.avail_out = uInt(out.size() - zs.total_out);
        rc = ::inflate(&zs, Z_SYNC_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    std::size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return out;
}

kit::Value oldFromJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return kit::Value();
        case nlohmann::json::value_t::boolean: return kit::Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return kit::Value(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            if (u > std::uint64_t(INT64_MAX)) return kit::Value(double(u));
            return kit::Value(std::int64_t(u));
        }
        case nlohmann::json::value_t::number_float: return kit::Value(j.get<double>());
        case nlohmann::json::value_t::string: return kit::Value(j.get_ref<const std::string&>());
        case nlohmann::json::value_t::array: {
            kit::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(oldFromJson(e));
            return kit::Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            kit::Dict d;
            for (auto it = j.begin(); it != j.end(); ++it) d.emplace_hint(d.end(), it.key(), oldFromJson(it.value()));
            return kit::Value(std::move(d));
        }
        default: return kit::Value();
    }
}

std::optional<kit::Value> oldDecode(std::string_view body) {
    auto inflated = zlibInflate(body, body.size() * 2 + 64);
    if (!inflated) return std::nullopt;
    auto j = nlohmann::json::parse(inflated->begin(), inflated->end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    kit::Value v = oldFromJson(j);
    client::CommonUtils::convertNullData(v);
    return v;
}

std::optional<kit::Value> newDecode(std::string_view body) {
    auto inflated = kit::gzip::inflate(body);
    if (!inflated) return std::nullopt;
    auto v = kit::json::parse(*inflated);
    if (v) client::CommonUtils::convertNullData(*v);
    return v;
}

// ---- the runs ----

struct Size {
    const char* label;
    std::size_t bytes;
};
const Size kSizes[] = {{"2KB", 2 << 10}, {"32KB", 32 << 10}, {"200KB", 200 << 10}};

std::map<std::string, std::string> gZipped;  // label -> gzip body

void setCounters(benchmark::State& state, const std::string& label) {
    const std::string& body = gZipped[label];
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kit::gzip::inflate(body)->size()));
}

// The baseline's room is the gzip trailer's length, one byte over so that
// zlib reaches the stream's end without a second buffer: one buffer of the
// reply's size, as the platform's own inflate makes.
std::size_t trailerRoom(const std::string& body) {
    const auto* t = reinterpret_cast<const unsigned char*>(body.data() + body.size() - 4);
    return (std::size_t(t[0]) | std::size_t(t[1]) << 8 | std::size_t(t[2]) << 16 | std::size_t(t[3]) << 24) + 1;
}

void baseline(benchmark::State& state, std::string label) {
    const std::string& body = gZipped[label];
    const std::size_t room = trailerRoom(body);
    for (auto _ : state) {
        auto inflated = zlibInflate(body, room);
        auto j = nlohmann::json::parse(inflated->begin(), inflated->end(), nullptr, false);
        benchmark::DoNotOptimize(j);
    }
    setCounters(state, label);
}

void before(benchmark::State& state, std::string label) {
    const std::string& body = gZipped[label];
    for (auto _ : state) {
        auto v = oldDecode(body);
        benchmark::DoNotOptimize(v);
    }
    setCounters(state, label);
}

void after(benchmark::State& state, std::string label) {
    const std::string& body = gZipped[label];
    for (auto _ : state) {
        auto v = newDecode(body);
        benchmark::DoNotOptimize(v);
    }
    setCounters(state, label);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Size& size : kSizes) {
        const std::string text = benchsupport::reply::replyText(size.bytes);
        // Both paths must read the same value before their speed means anything.
        const std::string zipped = *kit::gzip::compress(text);
        auto a = oldDecode(zipped);
        auto b = newDecode(zipped);
        const auto plain = zlibInflate(zipped, trailerRoom(zipped));
        if (!a || !b || *a != *b || plain != kit::gzip::inflate(zipped) || plain != text) {
            std::fprintf(stderr, "decoders disagree on the %s reply\n", size.label);
            return 1;
        }
        gZipped[size.label] = zipped;
        std::printf("reply %s: %zu bytes of JSON, %zu gzipped\n", size.label, text.size(), zipped.size());
        const std::string label = size.label;
        benchmark::RegisterBenchmark(("baseline/" + label).c_str(), baseline, label);
        benchmark::RegisterBenchmark(("before/" + label).c_str(), before, label);
        benchmark::RegisterBenchmark(("after/" + label).c_str(), after, label);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchsupport::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-6s %12s %12s %12s %15s %13s\n", "size", "baseline ns", "before ns", "after ns", "after/baseline",
                "after/before");
    for (const Size& size : kSizes) {
        const std::string label = size.label;
        auto base = reporter.time("baseline/" + label);
        auto old = reporter.time("before/" + label);
        auto now = reporter.time("after/" + label);
        if (!base || !old || !now) continue;
        std::printf("%-6s %12.0f %12.0f %12.0f %15.2f %13.2f\n", size.label, *base, *old, *now, *now / *base,
                    *now / *old);
    }
    return 0;
}
