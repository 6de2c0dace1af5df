// A store file in the documents folder with arbitrary contents, read and
// changed the way the client's stores are: a damaged file must read as
// missing and be replaced by the next whole write.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzEnvironment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Value.h"
#include "src/session/PlistStore.h"

namespace {

constexpr const char* kStore = "me.plist";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUp();
    if (!kit::file::writeAtomically(client::PlistStore::path(kStore), std::string(fuzzsupport::bytesOf(data, size)))) {
        fuzzsupport::fail("cannot write the store file");
    }

    auto stored = client::PlistStore::read(kStore);
    kit::Value dict = client::PlistStore::readDict(kStore);
    fuzzsupport::check(dict.isDict(), "readDict gives a dictionary");
    // Sizes, not values: a real read as NaN is unequal to itself.
    fuzzsupport::check(stored ? stored->size() == dict.size() : dict.empty(), "read and readDict agree");

    const bool changed = client::PlistStore::setValue(kStore, "uid", kit::Value("10201"));
    fuzzsupport::check(changed == stored.has_value(), "only a readable store takes a key");
    if (changed) {
        auto after = client::PlistStore::read(kStore);
        fuzzsupport::check(after && (*after)["uid"].stringValue() == "10201", "a key set reads back");
    }

    // A whole write replaces whatever was there.
    kit::Value fresh = kit::Value::dict();
    fresh["nickname"] = kit::Value("小鹿跑跑");
    fuzzsupport::check(client::PlistStore::write(kStore, fresh), "a whole write succeeds");
    auto rewritten = client::PlistStore::read(kStore);
    fuzzsupport::check(rewritten && *rewritten == fresh, "a whole write reads back");
    return 0;
}
