#pragma once
// The back end's memory for one run: named values that handlers read and
// change (posts, likes, follows), seeded from the fixture folder, plus the
// fixture replies themselves.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace backend {

class Store {
public:
    explicit Store(std::string fixturesDir);

    // A named value, made on first use by `seed`, or else read from
    // "<fixtures>/store/<name>.json" (an empty dictionary when that is
    // missing).  Names are plain words: letters, digits, "_" and "-".
    kit::Value& at(const std::string& name, const std::function<kit::Value()>& seed = {});
    bool has(const std::string& name) const { return values_.count(name) != 0; }

    // The whole reply of an operation: "<prefix>/<funid>-op<op_type>.json",
    // else "<prefix>/<funid>.json".  Nothing when there is no such file or it
    // does not hold a JSON object.
    std::optional<kit::Value> fixture(const std::string& prefix, std::int64_t funid,
                                      std::optional<std::int64_t> opType) const;
    // Any JSON file below the fixture folder, by a relative path of plain words.
    std::optional<kit::Value> file(const std::string& relativePath) const;
    const std::string& fixturesDir() const { return dir_; }

private:
    std::string dir_;
    std::map<std::string, kit::Value> values_;
};

}  // namespace backend
