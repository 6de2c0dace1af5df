// Reading a signed service post of many form fields, as the back end does
// with every body it receives: 10,000 to 200,000 fields (67 KB to 2.9 MB).
// The time per field stays flat as the form grows; 200,000 fields take a
// small fraction of a second.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/ServiceRequest.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace {

const kit::Value& standInSettings() {
    static const kit::Value settings = [] {
        auto bytes = kit::file::read(backend::BackendServer::defaultSettingsFile());
        return bytes ? kit::json::parse(*bytes).value_or(kit::Value()) : kit::Value();
    }();
    return settings;
}

// The fields a client signs, then `fields` more.
std::string paddedForm(std::size_t fields) {
    const backend::ServiceKey key = backend::serviceKeys(standInSettings()).at(0);
    const std::string data =
        R"({"op_type":1,"phead":{"uid":"visit","app":"1","pversion":"5","cversion":"31","requesttime":"1773540000"}})";
    std::string form = "data=" + kit::text::urlEncode(data) + "&sign=" + kit::digest::md5Hex(key.salt + data + key.salt) +
                       "&pkey=" + kit::text::urlEncode(key.pkey) + "&handle=0&shandle=1";
    for (std::size_t i = 0; i < fields; ++i) form += "&f" + std::to_string(i) + "=v";
    return form;
}

void BM_ServicePostFields(benchmark::State& state) {
    const std::string form = paddedForm(std::size_t(state.range(0)));
    for (auto _ : state) {
        backend::ReceivedRequest r = backend::parseServiceRequest(form, standInSettings());
        if (!r.signValid) state.SkipWithError("the padded post was refused its signature");
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * std::int64_t(form.size()));
}
BENCHMARK(BM_ServicePostFields)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
