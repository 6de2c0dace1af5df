#pragma once
// What pages keep in localStorage: each origin's items (strings by key),
// shared by the environment's pages of that origin, kept in the app's
// sandbox (Library/WebStorage, a file an origin named by its digest) and
// read from there on first use.  An origin holds at most kQuotaUnits code
// units of keys and values, as browsers allow five megabytes of text; a
// change past it is refused whole.  Changes are written at most once a
// second of the app's clock, off the loop's thread (one write at a time, an
// origin's newest items last), and what is left unwritten when the
// environment ends is written then.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

class PageStorage {
public:
    static constexpr std::size_t kQuotaUnits = 5u * 1024 * 1024 / 2;

    // The current environment's.
    static PageStorage& current();
    PageStorage() = default;
    ~PageStorage();
    PageStorage(const PageStorage&) = delete;
    PageStorage& operator=(const PageStorage&) = delete;

    std::optional<std::string> get(const std::string& origin, const std::string& key);
    // units: the key's and the value's code units together.  False when the
    // origin would hold more than its quota.
    bool set(const std::string& origin, const std::string& key, const std::string& value, std::size_t units);
    void remove(const std::string& origin, const std::string& key);
    void clear(const std::string& origin);
    std::vector<std::string> keys(const std::string& origin);
    // Where an origin's items are kept.
    static std::string fileOf(const std::string& origin);

private:
    struct Item {
        std::string value;
        std::size_t units = 0;
    };
    struct Origin {
        std::string file;
        std::map<std::string, Item> items;
        std::size_t units = 0;
        bool dirty = false;
    };
    Origin& origin(const std::string& name);
    static std::map<std::string, std::string> itemsOf(const Origin& origin);
    void changed(Origin& origin);
    void writeDirty();

    struct Writer;
    std::map<std::string, Origin> origins_;
    std::shared_ptr<Writer> writer_;
    bool writePending_ = false;
    double lastWrite_ = -1e9;
};

}  // namespace kit
