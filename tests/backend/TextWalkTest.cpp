// A walk over every handler the stand-in registers, with texts that cannot
// be kept (NUL, a terminal escape, a C1 control, bytes that are not UTF-8,
// a megabyte): each is refused by name or kept within its field's bound,
// and what earlier requests stored is still there afterwards.  The walk is
// built from the registry, so a handler added later joins it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "backend/server/Registry.h"
#include "backend/server/RequestTexts.h"
#include "backend/server/handlers/TextFields.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/WrittenText.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace text_walk_test {

// Found in every hostile text, so the store can be searched for what was kept.
const std::string kMark = "探针";

struct Hostile {
    const char* name;
    std::string text;
};

// Made once: the walks go over them at every field of every handler, and
// each takes only as much of the megabyte as it sends.
const std::vector<Hostile>& hostileTexts() {
    static const std::vector<Hostile> texts{{"NUL", kMark + std::string(1, '\0') + "尾"},
                                            {"ESC", kMark + "\x1b[2J尾"},
                                            {"C1", kMark + "\xC2\x9B" "31m尾"},
                                            {"not UTF-8", kMark + "\xFF\xFE尾"},
                                            {"1 MB", kMark + std::string(std::size_t(1) << 20, 'a')}};
    return texts;
}

// A request each handler that declares texts accepts, signed in as 10086.
struct Accepted {
    int service;
    kit::Value data;
};

std::map<std::string, Accepted> acceptedRequests() {
    return {
        {"QA_platform/21/*", {0, {{"ctype", 1}, {"comments", kit::Value{{"id", "5001"}, {"contents", "好问题"}}}}}},
        {"QA_platform/24/3",
         {0, {{"op_type", 3}, {"topic", "周末"}, {"content", "周末去千岛湖"}, {"urls", kit::Value::array()},
              {"tags", kit::Value::array()}, {"tag_id", 0}, {"anonymous", 0}, {"voice_data", ""}, {"flag", 0},
              {"cars", kit::Value::array()}}}},
        {"QA_platform/24/4", {0, {{"op_type", 4}, {"pid", 6005}, {"content", "同去"}, {"urls", kit::Value::array()},
                                  {"voice_data", ""}}}},
        {"QA_platform/24/12", {0, {{"op_type", 12}, {"role", 1}, {"tag_id", 102}, {"content", "我想为车友服务"}}}},
        {"QA_platform/27/2", {0, {{"op_type", 2}, {"status", 2}, {"topic", "提车现场"}, {"url", ""},
                                  {"bitrate", 250000}, {"orientation", 0}}}},
        {"QA_platform/27/8", {0, {{"op_type", 8}, {"id", "31"}, {"content", "路况很好"}, {"index", 0}}}},
        {"vantrel_account/1/*",
         {2, {{"type", 2}, {"userinfo", kit::Value{{"nickname", "新名字"}, {"comment", "一句签名"}}}}}},
        {"vantrel_news/4/*", {3, {{"ctype", 1}, {"comments", kit::Value{{"aid", 8000}, {"comment", "写得好"}}}}}},
        {"vantrel_report/2/*",
         {4, {{"rpt_post_info", kit::Value{{"uid", "10086"}, {"pid", 6005}, {"reason", 1}, {"screenshot", ""}}}}}},
        {"vantrel_report/4/2",
         {4, {{"op_type", 2}, {"feedback_info", kit::Value{{"type", 1}, {"email", "a@b.cn"}, {"content", "很好用"}}}}}},
        {"experiences_scores/10/*",
         {1, {{"goods_id", 620}, {"num", 1}, {"isSendInfoUpdate", 1},
              {"sendInfo", kit::Value{{"send_id", 0}, {"uid", "10086"}, {"consignee", "林晓"}, {"phone", "13800001234"},
                                      {"address", "北京市 北京市 东城区(示例路 1 号)"}}}}}},
    };
}

// Whether a handler took a request: the reply of neither a refusal of the
// text rule (in the handler's own shape; the mall's carries status 2) nor
// a status below 1.
bool taken(const Registry::Handler& h, const kit::Value& answer) {
    return answer["result"]["status"].intValue() == 1 && answer["status"].intValue() >= 1 &&
           !(answer == RequestTexts::refused(h.texts, answer["message"].stringValue()));
}

std::string keyOf(const Registry::Handler& h) {
    return h.prefix + "/" + std::to_string(h.funid) + "/" + (h.opType ? std::to_string(*h.opType) : "*");
}

// A JSON string of any bytes: quotes, backslashes and controls escaped, the rest as it is.
std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Sets the string at a path of dictionary keys.
void setAt(kit::Value& data, const std::string& path, const std::string& value) {
    kit::Value* v = &data;
    for (const std::string& key : kit::text::split(path, ".")) v = &(*v)[key];
    *v = value;
}

// Leaves out the member at a path of dictionary keys.
void removeAt(kit::Value& data, const std::string& path) {
    std::vector<std::string> keys = kit::text::split(path, ".");
    const std::string last = keys.back();
    keys.pop_back();
    kit::Value* v = &data;
    for (const std::string& key : keys) v = &(*v)[key];
    v->erase(last);
}

// Every string of a value, with what it is under.
void strings(const kit::Value& v, const std::string& where, std::vector<std::pair<std::string, std::string>>& out) {
    if (v.isString()) out.emplace_back(where, v.str());
    if (v.isArray()) {
        for (const kit::Value& e : v.arr()) strings(e, where, out);
    } else if (v.isDict()) {
        for (const auto& [k, e] : v.dict_()) strings(e, where + "." + k, out);
    }
}

// Everything `before` held is still in `after`: its keys, and no list shorter.
void expectRetained(const kit::Value& before, const kit::Value& after, const std::string& where) {
    if (before.isDict()) {
        ASSERT_TRUE(after.isDict()) << where;
        for (const auto& [k, e] : before.dict_()) {
            ASSERT_TRUE(after.has(k)) << where << "." << k;
            expectRetained(e, after[k], where + "." + k);
        }
    } else if (before.isArray()) {
        ASSERT_TRUE(after.isArray()) << where;
        EXPECT_GE(after.size(), before.size()) << where;
    }
}

class TextWalkTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }

    int serviceOf(const std::string& prefix) const {
        const kit::Value& services = settings_["backend"]["services"];
        for (std::size_t i = 0; i < services.size(); ++i) {
            if (services.get(i)["prefix"].stringValue() == prefix) return int(i);
        }
        return -1;
    }

    // Sends data with the string at path replaced by `bytes` as they are.
    kit::Value sendWith(int service, std::int64_t funid, kit::Value data, const std::string& path,
                        const std::string& bytes) {
        return sendJson(service, funid, std::move(data), path, quoted(bytes));
    }
    // Sends data with the value at path replaced by the JSON text `json`.
    kit::Value sendJson(int service, std::int64_t funid, kit::Value data, const std::string& path,
                        const std::string& json) {
        const std::string hole = "@@walk@@";
        setAt(data, path, hole);
        data["phead"] = header();
        data["phead"]["uid"] = "10086";
        const std::string text = kit::text::replaceAll(kit::json::write(data).value_or(""), quoted(hole), json);
        const auto answer = exchange(signedText(service, funid, text));
        return answer && answer->status == 200 ? reply(*answer) : kit::Value();
    }

    std::map<std::string, kit::Value> documents() {
        std::map<std::string, kit::Value> out;
        server_->withStore([&](Store& store) {
            for (const auto& row : store.db().rows("SELECT name FROM documents")) {
                const std::string name = row[0].stringValue();
                out[name] = store.read(name);
            }
        });
        return out;
    }

    // Every text of the store (its documents and the users' own columns), by where it is.
    std::vector<std::pair<std::string, std::string>> storedTexts() {
        std::vector<std::pair<std::string, std::string>> all;
        for (const auto& [name, doc] : documents()) strings(doc, name, all);
        server_->withStore([&](Store& store) {
            for (const auto& row : store.db().rows("SELECT uid, nickname, comment FROM users")) {
                all.emplace_back("users." + row[0].stringValue() + ".nickname", row[1].stringValue());
                all.emplace_back("users." + row[0].stringValue() + ".comment", row[2].stringValue());
            }
        });
        return all;
    }

    // Every text the store holds that a hostile text put there.
    void expectNothingHostileKept() {
        for (const auto& [where, text] : storedTexts()) {
            if (text.find(kMark) == std::string::npos) continue;
            EXPECT_FALSE(kit::WrittenText::refused(text, kit::WrittenText::Lines::Many)) << where;
            EXPECT_LE(kit::text::utf16Length(text), 600u) << where;
        }
    }
    // After a walk: nothing hostile kept, and every document stored before
    // it still holds what it held.
    void expectStoreKeptAfterTheWalk(const std::map<std::string, kit::Value>& before) {
        expectNothingHostileKept();
        const auto after = documents();
        for (const auto& [name, doc] : before) {
            ASSERT_TRUE(after.count(name)) << name;
            expectRetained(doc, after.at(name), name);
        }
    }
};

TEST_F(TextWalkTest, EveryDeclaredTextIsRefusedByNameOrKeptWithinItsBound) {
    const auto accepted = acceptedRequests();
    const Registry& registry = Registry::builtIn();
    // What the handlers keep of requests they accept, before the walk.
    for (const Registry::Handler& h : registry.handlers()) {
        if (h.texts.fields.empty()) continue;
        auto it = accepted.find(keyOf(h));
        ASSERT_NE(it, accepted.end()) << keyOf(h) << " takes texts: give the walk a request it accepts";
        const kit::Value answer = callAs("10086", it->second.service, h.funid, it->second.data);
        EXPECT_EQ(answer["result"]["status"].intValue(), 1) << keyOf(h);
        EXPECT_GE(answer["status"].intValue(), 1) << keyOf(h) << " " << answer["message"].stringValue();
    }
    const auto before = documents();

    const bool print = std::getenv("VANTREL_PRINT_TEXT_WALK") != nullptr;
    if (print) std::printf("| handler | field | NUL | ESC | C1 | not UTF-8 | too long |\n|---|---|---|---|---|---|---|\n");
    bool firstField = true;
    for (const Registry::Handler& h : registry.handlers()) {
        for (const TextField& field : h.texts.fields) {
            const Accepted& base = accepted.at(keyOf(h));
            std::string row = "| " + keyOf(h) + " | " + field.path + " |";
            for (const Hostile& hostile : hostileTexts()) {
                SCOPED_TRACE(keyOf(h) + " " + field.path + " " + hostile.name);
                // Past the field's bound and that of undeclared texts is as far
                // as a megabyte: the first field takes the whole megabyte, the
                // rest twice the longer bound (a megabyte each costs a minute).
                const std::size_t past = 2 * std::max(field.longest, RequestTexts::kLongestUndeclared);
                const std::string text = firstField ? hostile.text : hostile.text.substr(0, past);
                const std::string sent = field.written == TextField::Written::AsIs ? text : kit::text::urlEncode(text);
                const kit::Value answer = sendWith(base.service, h.funid, base.data, field.path, sent);
                const bool kept = taken(h, answer);
                const std::string message =
                    answer["message"].isString() ? answer["message"].str() : answer["result"]["reason"].stringValue();
                if (!kept) {
                    const bool named = message.find(field.name) != std::string::npos || message == field.tooLong ||
                                       message == field.unreadable || message == "data error";
                    EXPECT_TRUE(named) << message;
                }
                row += " " + (kept ? std::string("kept") : message) + " |";
            }
            firstField = false;
            if (print) std::printf("%s\n", row.c_str());
        }
    }
    expectStoreKeptAfterTheWalk(before);
}

// A declared text is one the rule can judge only as a string: sent as any
// other kind, or below a key that holds no dictionary, it is refused by its
// name at every handler and nothing is kept.  Empty and blank strings are
// kept or refused by name; a post with nothing in it is refused as the
// client refuses it, and a topic post's empty title is taken.
TEST_F(TextWalkTest, EveryDeclaredTextOfAnotherKindIsRefusedByNameAndBlankOnesWhereTheyMatter) {
    const auto accepted = acceptedRequests();
    const Registry& registry = Registry::builtIn();
    const auto before = documents();
    const char* kinds[] = {"[\"探针\"]", "{\"探针\":\"尾\"}", "null", "7", "0.5", "true"};
    for (const Registry::Handler& h : registry.handlers()) {
        for (const TextField& field : h.texts.fields) {
            const Accepted& base = accepted.at(keyOf(h));
            const std::vector<std::string> keys = kit::text::split(field.path, ".");
            for (const char* kind : kinds) {
                // The text itself, and the dictionary it sits in.
                std::vector<std::string> paths{field.path};
                if (keys.size() > 1) paths.push_back(keys.front());
                for (const std::string& path : paths) {
                    if (path != field.path && kind[0] == '{') continue;
                    SCOPED_TRACE(keyOf(h) + " " + path + " " + kind);
                    const kit::Value answer = sendJson(base.service, h.funid, base.data, path, kind);
                    const bool kept = taken(h, answer);
                    const std::string message = answer["message"].isString() ? answer["message"].str()
                                                                             : answer["result"]["reason"].stringValue();
                    EXPECT_FALSE(kept);
                    // A dictionary that holds no text is named by the first text declared in it.
                    std::string named = field.name;
                    for (const TextField& other : h.texts.fields) {
                        if (path != field.path && other.path.rfind(path + ".", 0) == 0) {
                            named = other.name;
                            break;
                        }
                    }
                    EXPECT_EQ(message, named + "格式错误");
                }
            }
        }
    }
    EXPECT_TRUE(documents() == before);

    // Where a blank text matters: what each is answered.
    struct Blank {
        std::string handler;
        std::string path;
        std::string text;
        std::string message;  // empty: taken
    };
    const Blank blanks[] = {
        {"QA_platform/24/3", "content", "", "内容不能为空"},
        {"QA_platform/24/3", "content", "   ", "内容不能为空"},
        {"QA_platform/24/3", "content", "%20%0A%E3%80%80%09", "内容不能为空"},
        {"QA_platform/24/3", "topic", "", ""},
        {"QA_platform/24/3", "topic", "%20%20", ""},
    };
    for (const Blank& b : blanks) {
        SCOPED_TRACE(b.handler + " " + b.path + " \"" + b.text + "\"");
        const Accepted& base = accepted.at(b.handler);
        const auto parts = kit::text::split(b.handler, "/");
        const kit::Value answer = sendWith(base.service, std::stoll(parts[1]), base.data, b.path, b.text);
        EXPECT_EQ(answer["status"].intValue(), b.message.empty() ? 1 : 0);
        EXPECT_EQ(answer["message"].stringValue(), b.message.empty() ? "发帖成功" : b.message);
    }
    // Every other declared text, empty or blank, is taken or refused by its name.
    for (const Registry::Handler& h : registry.handlers()) {
        for (const TextField& field : h.texts.fields) {
            const Accepted& base = accepted.at(keyOf(h));
            for (const std::string& blank : {std::string(), std::string("  ")}) {
                SCOPED_TRACE(keyOf(h) + " " + field.path + " \"" + blank + "\"");
                const kit::Value answer = sendWith(base.service, h.funid, base.data, field.path, blank);
                const bool kept = taken(h, answer);
                if (!kept) {
                    EXPECT_NE(answer["message"].stringValue().find(field.name), std::string::npos);
                }
            }
        }
    }
    expectStoreKeptAfterTheWalk(before);
}

// Texts of which nothing is drawn, each of the characters that draw
// nothing alone (twice, and beside a space).
std::vector<std::pair<std::string, std::string>> drawingNothing() {
    const std::pair<const char*, const char*> characters[] = {
        {"zero-width space", "\u200B"},   {"ZWNJ", "\u200C"},
        {"ZWJ", "\u200D"},                {"word joiner", "\u2060"},
        {"BOM", "\uFEFF"},                {"Hangul filler", "\u3164"},
        {"Hangul choseong filler", "\u115F"}, {"halfwidth Hangul filler", "\uFFA0"},
        {"braille blank", "\u2800"},      {"Mongolian vowel separator", "\u180E"},
        {"soft hyphen", "\u00AD"},        {"combining grapheme joiner", "\u034F"},
        {"LRM", "\u200E"},                {"RLM", "\u200F"},
        {"bidi isolates", "\u2066\u2069"}, {"tag space", "\U000E0020"},
        {"variation selector", "\uFE0F"},
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, c] : characters) out.emplace_back(name, std::string(c) + c + " " + c);
    return out;
}

// The declared texts that may be blank, each with why: every other one is
// what a person writes, and is never kept blank.
const std::map<std::string, std::string>& mayBeBlank() {
    static const std::map<std::string, std::string> reviewed{
        {"QA_platform/24/3 topic", "a topic post sends no title: kept empty"},
        {"vantrel_account/1/* userinfo.comment", "a blank signature clears it: kept empty"},
        {"QA_platform/24/3 voice_data", "a clip's base64, no words"},
        {"QA_platform/24/4 voice_data", "a clip's base64, no words"},
        {"vantrel_report/2/* rpt_post_info.uid", "the writer's uid, empty when the post had not loaded"},
        {"POST /edit_back/edit/upload urls", "a list of addresses, no words"},
    };
    return reviewed;
}

// Nothing is kept that a person could not have meant to send: at every
// handler, each text a person writes sent empty, as spaces, as line breaks,
// as ideographic spaces or as any of the characters that draw nothing
// (drawingNothing; or left out, where it must be there) is refused
// with its handler's words, and the store holds what it held; the same
// holds at every route.  Texts that may be blank are kept empty, never
// blank.  The walk is built from the registry, so a handler or route added
// later joins it.
TEST_F(TextWalkTest, EveryBlankTextAPersonWritesIsRefusedAndNothingIsStored) {
    const auto accepted = acceptedRequests();
    const Registry& registry = Registry::builtIn();
    const auto before = documents();
    const auto textsBefore = storedTexts();
    struct Spelling {
        std::string name;
        std::string text;
    };
    std::vector<Spelling> spellings{{"empty", ""}, {"spaces", "   "}, {"line breaks", "\n\r\n"}, {"U+3000", "\u3000\u3000"}};
    for (const auto& [name, text] : drawingNothing()) spellings.push_back({name, text});
    // A profile change sends only what changes.
    const std::set<std::string> mayBeLeftOut{"vantrel_account/1/* userinfo.nickname"};
    auto written = [](const TextField& field, const std::string& text) {
        return field.written == TextField::Written::AsIs ? text : kit::text::urlEncode(text);
    };
    const bool print = std::getenv("VANTREL_PRINT_TEXT_WALK") != nullptr;
    std::size_t walked = 0;
    for (const Registry::Handler& h : registry.handlers()) {
        for (const TextField& field : h.texts.fields) {
            const std::string key = keyOf(h) + " " + field.path;
            if (mayBeBlank().count(key) != 0) continue;
            const Accepted& base = accepted.at(keyOf(h));
            const std::string expected = field.empty.empty() ? field.name + "不能为空" : field.empty;
            auto check = [&](const char* how, const kit::Value& answer) {
                SCOPED_TRACE(key + " " + how);
                const std::string message = answer["message"].stringValue();
                EXPECT_EQ(message, expected);
                EXPECT_FALSE(taken(h, answer));
                if (print) std::printf("| %s | %s | %s | %s |\n", keyOf(h).c_str(), field.path.c_str(), how, message.c_str());
            };
            for (const Spelling& blank : spellings) {
                check(blank.name.c_str(), sendWith(base.service, h.funid, base.data, field.path, written(field, blank.text)));
                ++walked;
            }
            if (mayBeLeftOut.count(key) == 0) {
                kit::Value data = base.data;
                removeAt(data, field.path);
                check("left out", callAs("10086", base.service, h.funid, data));
            }
        }
    }
    for (const Registry::Route& route : registry.routes()) {
        for (const TextField& field : route.texts.fields) {
            const std::string key = route.method + " " + route.path + " " + field.path;
            if (mayBeBlank().count(key) != 0) continue;
            for (const Spelling& blank : spellings) {
                SCOPED_TRACE(key + " " + blank.name);
                kit::HttpRequest req;
                req.url = "http://" + server_->hostAndPort() + route.path;
                if (route.method == "GET") {
                    req.method = kit::HttpRequest::Method::Get;
                    req.url += "?" + field.path + "=" + kit::text::urlEncode(written(field, blank.text));
                } else {
                    req.form = {{field.path, written(field, blank.text)}};
                }
                const auto answer = exchange(std::move(req));
                EXPECT_NE(answer->body.find(field.empty.empty() ? field.name + "不能为空" : field.empty), std::string::npos)
                    << answer->body.substr(0, 200);
                ++walked;
            }
        }
    }
    EXPECT_GE(walked, spellings.size() * 12);
    EXPECT_TRUE(documents() == before);
    EXPECT_TRUE(storedTexts() == textsBefore);

    // Texts that may be blank are taken, and never kept blank.
    for (const Registry::Handler& h : registry.handlers()) {
        for (const TextField& field : h.texts.fields) {
            const std::string key = keyOf(h) + " " + field.path;
            if (mayBeBlank().count(key) == 0 || mayBeBlank().at(key).find("kept empty") == std::string::npos) continue;
            const Accepted& base = accepted.at(keyOf(h));
            for (const Spelling& blank : spellings) {
                SCOPED_TRACE(key + " " + blank.name);
                const kit::Value answer = sendWith(base.service, h.funid, base.data, field.path, written(field, blank.text));
                EXPECT_TRUE(taken(h, answer)) << answer["message"].stringValue();
            }
        }
    }
    for (const auto& [where, text] : storedTexts()) {
        EXPECT_TRUE(text.empty() || !TextFields::blank(text) ||
                    std::find(textsBefore.begin(), textsBefore.end(), std::make_pair(where, text)) != textsBefore.end())
            << where << " holds \"" << text << "\"";
    }
}

// A picture list is a list of addresses: anything else in its place is
// refused by its name at every handler that declares one, with words beside
// it or none, and nothing is stored.  Words beside characters that draw
// nothing, and a picture without words, are still taken as sent.
TEST_F(TextWalkTest, AnAddressListOfAnotherKindIsRefusedByNameAndWordsAreStillTaken) {
    const auto accepted = acceptedRequests();
    const auto before = documents();
    std::size_t walked = 0;
    for (const Registry::Handler& h : Registry::builtIn().handlers()) {
        for (const AddressList& list : h.texts.lists) {
            const Accepted& base = accepted.at(keyOf(h));
            for (const TextField& field : h.texts.fields) {
                if (std::find(field.orElse.begin(), field.orElse.end(), list.path) == field.orElse.end()) continue;
                for (const std::string& words : {std::string(), std::string("同去"), std::string("\u200B")}) {
                    for (const char* kind : {"{\"a\": 1}", "\"x\"", "7", "true", "null", "[7]", "[{\"a\": 1}]"}) {
                        SCOPED_TRACE(keyOf(h) + " " + list.path + " " + kind + " beside \"" + words + "\"");
                        kit::Value data = base.data;
                        setAt(data, field.path,
                              field.written == TextField::Written::AsIs ? words : kit::text::urlEncode(words));
                        const kit::Value answer = sendJson(base.service, h.funid, data, list.path, kind);
                        EXPECT_FALSE(taken(h, answer));
                        EXPECT_EQ(answer["message"].stringValue(), list.name + "格式错误");
                        ++walked;
                    }
                }
            }
        }
    }
    EXPECT_GE(walked, 2u * 3 * 7);
    EXPECT_TRUE(documents() == before);

    // A reply with words is taken and kept as sent, whatever stands beside them.
    const std::string picture = "http://" + server_->hostAndPort() + "/storage/files/post/walk";
    server_->withStore([](Store& store) {
        store.at("storage_objects", [] { return kit::Value::dict(); })["post/walk"] = kit::Value{{"hash", "walk"}};
    });
    kit::Value pictures = kit::Value::array();
    pictures.push(picture);
    struct Kept {
        std::string text;
        kit::Value urls;
    };
    const Kept kept[] = {{"好\u200B", kit::Value::array()},
                         {"\u200B同去\u200D", kit::Value::array()},
                         {"\u2764\uFE0F", kit::Value::array()},
                         {"", pictures},
                         {"\u200B", pictures}};
    const Accepted& base = accepted.at("QA_platform/24/4");
    for (const Kept& k : kept) {
        SCOPED_TRACE("\"" + k.text + "\"");
        kit::Value data = base.data;
        data["content"] = kit::text::urlEncode(k.text);
        data["urls"] = k.urls;
        const kit::Value answer = callAs("10086", base.service, 24, data);
        EXPECT_EQ(answer["message"].stringValue(), "评论成功");
        kit::Value last;
        server_->withStore([&](Store& store) {
            last = store.read("post_floors")["posts"]["6005"]["floors"].arr().back();
        });
        EXPECT_EQ(last["content"].stringValue(), TextFields::blank(k.text) ? std::string() : k.text);
        EXPECT_EQ(last["postFollowImages"].size(), k.urls.size());
    }
}

// Texts no registration declares are held to the same rule, at every
// handler: a field the walk adds is refused by its name wherever it goes.
TEST_F(TextWalkTest, EveryHandlerRefusesAnUndeclaredTextThatCannotBeKept) {
    const auto accepted = acceptedRequests();
    const auto before = documents();
    for (const Registry::Handler& h : Registry::builtIn().handlers()) {
        const int service = serviceOf(h.prefix);
        ASSERT_GE(service, 0) << keyOf(h);
        auto it = accepted.find(keyOf(h));
        kit::Value data = it != accepted.end() ? it->second.data : kit::Value::dict();
        if (h.opType) data["op_type"] = *h.opType;
        for (const Hostile& hostile : hostileTexts()) {
            SCOPED_TRACE(keyOf(h) + " " + hostile.name);
            // Past the bound of undeclared texts is as far as a megabyte
            // here, and a megabyte at each of the handlers would cost minutes.
            const std::string text = hostile.text.size() > RequestTexts::kLongestUndeclared
                                         ? hostile.text.substr(0, 2 * RequestTexts::kLongestUndeclared)
                                         : hostile.text;
            for (const std::string& sent : {text, kit::text::urlEncode(text)}) {
                const kit::Value answer = sendWith(service, h.funid, data, "walk_probe", sent);
                const std::string message =
                    answer["message"].isString() ? answer["message"].str() : answer["result"]["reason"].stringValue();
                EXPECT_TRUE(message.find("walk_probe") != std::string::npos || message == "data error") << message;
            }
        }
    }
    expectStoreKeptAfterTheWalk(before);
}

// Routes are held to the same rule: a query parameter (GET) or form field
// (POST) the walk adds, what follows a wildcard route's path, and every text
// a route declares, is refused by its name wherever it goes, written as it
// is, behind percent escapes or inside a JSON document.  The walk is built
// from the registry, so a route added later joins it.
TEST_F(TextWalkTest, EveryRouteRefusesATextThatCannotBeKept) {
    const auto before = documents();
    const Registry& registry = Registry::builtIn();
    ASSERT_FALSE(registry.routes().empty());
    for (const Registry::Route& route : registry.routes()) {
        std::string path = route.path;
        if (!path.empty() && path.back() == '*') path.back() = 'x';
        std::vector<TextField> probed = route.texts.fields;
        probed.push_back({"walk_probe", "walk_probe"});
        // What follows a wildcard is a text of the request too.
        if (route.path.back() == '*') probed.push_back({"", "地址"});
        for (const TextField& field : probed) {
            for (const Hostile& hostile : hostileTexts()) {
                SCOPED_TRACE(route.method + " " + route.path + " " + field.path + " " + hostile.name);
                const bool declared = !field.path.empty() && field.path != "walk_probe";
                const std::string text = !declared && hostile.text.size() > RequestTexts::kLongestUndeclared
                                             ? hostile.text.substr(0, 2 * RequestTexts::kLongestUndeclared)
                                             : hostile.text;
                for (const std::string& sent : {text, kit::text::urlEncode(text), "[" + text_walk_test::quoted(text) + "]"}) {
                    // A path is no JSON document.
                    if (field.path.empty() && sent.front() == '[') continue;
                    kit::HttpRequest req;
                    req.url = "http://" + server_->hostAndPort() + path;
                    req.followRedirects = false;
                    if (field.path.empty()) {
                        req.url = "http://" + server_->hostAndPort() + route.path.substr(0, route.path.size() - 1) +
                                  kit::text::urlEncode(sent);
                        if (route.method == "GET") req.method = kit::HttpRequest::Method::Get;
                    } else if (route.method == "GET") {
                        req.method = kit::HttpRequest::Method::Get;
                        req.url += "?" + field.path + "=" + kit::text::urlEncode(sent);
                    } else {
                        req.form = {{field.path, sent}};
                    }
                    const auto answer = exchange(std::move(req));
                    const bool named = answer->body.find(field.name) != std::string::npos ||
                                       (!field.tooLong.empty() && answer->body.find(field.tooLong) != std::string::npos);
                    // A declared text may instead be kept in its kept form: the
                    // route answers it as its own, and the store is read at the end.
                    const bool refusedUnnamed = answer->body.find("字符") != std::string::npos ||
                                                answer->body.find("太长") != std::string::npos;
                    EXPECT_TRUE(named || (declared && !refusedUnnamed))
                        << answer->status << " " << answer->body.substr(0, 200);
                }
            }
        }
    }
    expectStoreKeptAfterTheWalk(before);
}

}  // namespace text_walk_test
}  // namespace backend::testing
