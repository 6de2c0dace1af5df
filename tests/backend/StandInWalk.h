#pragma once
// What a walk through the stand-in's shipped data is made of: service calls
// as a signed-in person (every reply kept, for the address walk), every page
// of a paged list, and the record of what each list says about a thing, to
// set beside what the reply that opens the thing says.
//
//   StandInWalk      the fixture: ask(), car(), pages(), replies_
//   Sayings          sayings.heard("board 202", "tag", value, "hot boards");
//                    then sayings.differences("board 202", "tag", opened)
//                    names every list that said otherwise

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {

namespace walk {

constexpr int kQa = 0;
constexpr int kGrowth = 1;
constexpr int kAccount = 2;
constexpr int kNews = 3;
constexpr int kCarData = 5;
// The demo's account.
constexpr const char* kMe = "10086";

}  // namespace walk

// What lists say about things, by thing, field and value, with where each
// value was said.
class Sayings {
public:
    void heard(const std::string& thing, const std::string& field, const kit::Value& value, const std::string& where) {
        said_[thing][field][value.stringValue()].insert(where);
    }
    std::vector<std::string> things() const {
        std::vector<std::string> out;
        for (const auto& [thing, fields] : said_) out.push_back(thing);
        return out;
    }
    bool knows(const std::string& thing, const std::string& field) const {
        auto t = said_.find(thing);
        return t != said_.end() && t->second.count(field);
    }
    // "<field>: <where> says <value>, opened says <opened>" for each list that
    // disagrees with what opening the thing says; empty when all agree.
    std::vector<std::string> differences(const std::string& thing, const std::string& field,
                                         const kit::Value& opened) const {
        std::vector<std::string> out;
        auto t = said_.find(thing);
        if (t == said_.end()) return out;
        auto f = t->second.find(field);
        if (f == t->second.end()) return out;
        for (const auto& [value, wheres] : f->second) {
            if (value == opened.stringValue()) continue;
            for (const std::string& where : wheres) {
                out.push_back(field + ": " + where + " says \"" + value + "\", opened says \"" + opened.stringValue() +
                              "\"");
            }
        }
        return out;
    }

private:
    std::map<std::string, std::map<std::string, std::map<std::string, std::set<std::string>>>> said_;
};

class StandInWalk : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    // A service call as the given account (the demo's by default), kept for
    // the address walk.
    kit::Value ask(int service, std::int64_t funid, kit::Value data, const std::string& uid = walk::kMe) {
        kit::Value reply = callAs(uid, service, funid, std::move(data));
        replies_.push_back(reply);
        return reply;
    }
    kit::Value car(std::int64_t funid, std::int64_t op, kit::Value data) {
        data["op_type"] = op;
        return ask(walk::kCarData, funid, std::move(data));
    }

    // Every page of a paged list, until a page comes back empty; key names
    // the list in the reply ("datas" when null).
    std::vector<kit::Value> pages(const std::function<kit::Value(std::int64_t)>& page, const char* key) {
        std::vector<kit::Value> all;
        for (std::int64_t n = 1; n < 50; ++n) {
            const kit::Value reply = page(n);
            const kit::Value& list = key ? reply[key] : reply["datas"];
            if (!list.isArray() || list.empty()) break;
            for (const kit::Value& e : list.arr()) all.push_back(e);
        }
        return all;
    }

    std::vector<kit::Value> replies_;
};

}  // namespace backend::testing
