/*
 * Checks how a service request is taken in, from the form text to the parsed data. The JSON depth
 * limit and the form splitter have plain tests of their own, while the fixture builds bodies
 * signed with the first service key of the shipped settings and passes them through
 * parseServiceRequest. Together the expected rejections fix the order of its checks: service, key,
 * signature, depth, JSON shape, then header.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/LimitedJson.h"
#include "backend/server/ServiceRequest.h"
#include "backend/server/UrlEncoded.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"

namespace {

using backend::parseServiceRequest;

std::string nested(std::size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// "data" an object nesting `depth` deep in all.
std::string deepData(std::size_t depth) {
    // The outer object is a level itself, so 512 means one object and 511 arrays. depth must be at
    // least 1, as the subtraction is unsigned. The header holds nothing but a uid, so data shallow
    // enough to parse still fails the header check.
    return R"({"phead":{"uid":"visit"},"list":)" + nested(depth - 1) + "}";
}

class ServiceRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto bytes = kit::file::read(backend::BackendServer::defaultSettingsFile());
        ASSERT_TRUE(bytes);
        settings_ = kit::json::parse(*bytes).value_or(kit::Value());
        key_ = backend::serviceKeys(settings_).at(0);
    }

    // The signature is the MD5 hex of salt, data and salt again, taken over the raw data before
    // percent-encoding, so it matches only if the parser decodes first. The wrong signature has
    // the length of a real digest and so fails on its value. The large-form test counts on the
    // five fields here.
    std::string body(const std::string& data, bool signedWell = true) const {
        std::string sign = signedWell ? kit::digest::md5Hex(key_.salt + data + key_.salt) : std::string(32, '0');
        return "data=" + kit::text::urlEncode(data) + "&handle=0&pkey=" + kit::text::urlEncode(key_.pkey) +
               "&shandle=1&sign=" + sign;
    }

    static kit::Value header() {
        return kit::Value{{"uid", "visit"}, {"app", "1"}, {"pversion", "5"}, {"cversion", "31"},
                          {"requesttime", "1773540000"}, {"lang", "zh"}};
    }

    kit::Value settings_;
    backend::ServiceKey key_;
};

TEST(LimitedJsonTest, DepthCountsArraysAndObjectsOutsideStrings) {
    struct Case {
        std::string text;
        std::size_t limit;
        bool within;
    };
    // Depth is the most brackets open at once: {"a":[{"b":[]}]} opens object, array, object,
    // array, so limit 4 passes and 3 fails. In the last row four closers come before two openers,
    // and the count must not wrap below zero into a huge value.
    const Case cases[] = {
        {"1", 0, true},
        {"[]", 1, true},
        {"[]", 0, false},
        {R"({"a":[{"b":[]}]})", 4, true},
        {R"({"a":[{"b":[]}]})", 3, false},
        {R"(["[[[[", "{{{{"])", 1, true},       // brackets inside strings
        {R"(["\"[[[", "\\", [1]])", 2, true},   // escaped quote, escaped backslash
        {R"(["\\"], [[[]]])", 3, true},         // siblings do not add up
        {nested(512), 512, true},
        {nested(513), 512, false},
        {"]]]][[", 2, true},                    // invalid; the parser refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(backend::jsonDepthWithin(c.text, c.limit), c.within);
    }
    EXPECT_TRUE(backend::parseLimitedJson(nested(512)));
    EXPECT_FALSE(backend::parseLimitedJson(nested(513)));
    EXPECT_FALSE(backend::parseLimitedJson(nested(100000)));
    EXPECT_FALSE(backend::parseLimitedJson("[1,"));
}

TEST_F(ServiceRequestTest, DeepDataIsRefusedAfterTheSignatureAndNeverParsed) {
    struct Case {
        std::size_t depth;
        bool signedWell;
        const char* rejection;
    };
    // The unsigned row at depth 10000 expects the signature error, which shows that the signature
    // is judged before the depth. 513 and 512 stand on either side of the limit.
    const Case cases[] = {
        {10000, true, "data too deep"},
        {10000, false, "sign error"},
        {513, true, "data too deep"},
        {512, true, "phead error"},  // deep enough to parse; the header is not the client's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + (c.signedWell ? " signed" : " unsigned"));
        auto r = parseServiceRequest(body(deepData(c.depth), c.signedWell), settings_);
        EXPECT_EQ(r.rejection, c.rejection);
        EXPECT_EQ(r.signValid, c.signedWell);
        // dataParsed tells that parsing was reached and worked, not that the request was accepted:
        // it is true for the signed 512 row, which is still rejected for its header.
        EXPECT_EQ(r.dataParsed, c.depth <= 512 && c.signedWell);
        EXPECT_EQ(r.dataText, deepData(c.depth));
    }
}

TEST_F(ServiceRequestTest, KeyIsCheckedBeforeSignatureAndData) {
    std::string data = kit::json::write(kit::Value{{"phead", header()}}).value();
    auto good = parseServiceRequest(body(data), settings_);
    EXPECT_EQ(good.rejection, "");
    EXPECT_EQ(good.data["phead"]["uid"].stringValue(), "visit");
    EXPECT_EQ(good.prefix, key_.prefix);

    // The x lands in front of the key's value and nowhere else, because an equals sign inside data
    // is percent-encoded. The signature still fits the data, yet signValid is false: a wrong key
    // ends the checks before the signature is looked at.
    auto wrongKey = parseServiceRequest(kit::text::replaceAll(body(data), "pkey=", "pkey=x"), settings_);
    EXPECT_EQ(wrongKey.rejection, "pkey error");
    EXPECT_FALSE(wrongKey.signValid);
    EXPECT_FALSE(wrongKey.dataParsed);

    // Another service's salt signs nothing here.
    EXPECT_EQ(parseServiceRequest(body(data), settings_, 1).rejection, "pkey error");
    EXPECT_EQ(parseServiceRequest(body(data), settings_, 99).rejection, "no service");
    EXPECT_EQ(parseServiceRequest("", settings_).rejection, "pkey error");
    EXPECT_EQ(parseServiceRequest(body("[1,2]"), settings_).rejection, "data error");
}

TEST_F(ServiceRequestTest, DefaultHeaderMustBeTheClientsFlatDictionary) {
    struct Case {
        const char* name;
        kit::Value data;
        const char* rejection;
    };
    // Changes one member of a fresh, whole header: a null value removes it, anything else replaces
    // it. The other members stay good, so a rejection can only come from the one changed.
    auto with = [](const char* key, kit::Value v) {
        kit::Value h = header();
        if (v.isNull()) h.erase(key);
        else h[key] = std::move(v);
        return kit::Value{{"phead", h}, {"op_type", 1}};
    };
    const Case cases[] = {
        {"whole", kit::Value{{"phead", header()}, {"op_type", 1}}, ""},
        {"missing", kit::Value{{"op_type", 1}}, "phead error"},
        {"a text", kit::Value{{"phead", "mine"}}, "phead error"},
        {"a list", kit::Value{{"phead", kit::Value::array({"visit"})}}, "phead error"},
        {"no uid", with("uid", kit::Value()), "phead error"},
        {"empty uid", with("uid", ""), "phead error"},
        {"numeric uid", with("uid", 1001), "phead error"},
        {"no cversion", with("cversion", kit::Value()), "phead error"},
        {"no requesttime", with("requesttime", kit::Value()), "phead error"},
        {"nested member", with("lang", kit::Value{{"a", 1}}), "phead error"},
        {"numeric member", with("lang", 2), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string data = kit::json::write(c.data).value();
        auto r = parseServiceRequest(body(data), settings_);
        EXPECT_EQ(r.rejection, c.rejection);
        EXPECT_TRUE(r.dataParsed);
        // The check reads the data without changing it.
        EXPECT_EQ(r.data, c.data);
    }
}

// A hostile form of a great many fields, repeated service names among them:
// read in one pass (this took minutes when each name was looked for among
// all those before it), the first of each service name counting.
TEST_F(ServiceRequestTest, AFormOfAGreatManyFieldsIsReadWhole) {
    const std::string data = kit::json::write(kit::Value{{"phead", header()}, {"op_type", 1}}).value();
    std::string form = body(data);
    const std::size_t pads = 200000;
    form.reserve(form.size() + pads * 12);
    for (std::size_t i = 0; i < pads; ++i) {
        form += i % 1000 == 0 ? "&sign=forged&data=x" : "&f" + std::to_string(i) + "=v";
    }
    auto r = parseServiceRequest(form, settings_);
    EXPECT_EQ(r.rejection, "");
    EXPECT_TRUE(r.signValid);
    EXPECT_EQ(r.dataText, data);
    // Rounds at multiples of 1000 add two fields and the others one: 199800 + 2 * 200 = 200200,
    // and the five of body() make 200205. Repeated names are thus listed too, though their values
    // do not count.
    EXPECT_EQ(r.fieldOrder.size(), 5 + pads + pads / 1000);
    EXPECT_EQ(r.fieldOrder.back(), "f199999");
    EXPECT_EQ(backend::urlEncodedFieldCount(form), r.fieldOrder.size());
}

TEST(UrlEncodedTest, PairsAndTheirCount) {
    struct Case {
        const char* text;
        backend::FormPairs pairs;
    };
    // Empty pieces give no pair, so &&a&=v& has two: a with an empty value, and an empty name with
    // v. A piece is split at its first equals sign before decoding, so k%3D=2 has the name k= and
    // the value 2. Broken escapes such as %zz and %4 stay as written, and repeats are kept in
    // order.
    const Case cases[] = {
        {"", {}},
        {"a=1&b=x+y", {{"a", "1"}, {"b", "x y"}}},
        {"&&a&=v&", {{"a", ""}, {"", "v"}}},
        {"k%3D=%E4%B8%AD%2B&k%3D=2", {{"k=", "中+"}, {"k=", "2"}}},
        {"a=b=c&%zz=%4", {{"a", "b=c"}, {"%zz", "%4"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(backend::parseUrlEncoded(c.text), c.pairs);
        EXPECT_EQ(backend::urlEncodedFieldCount(c.text), c.pairs.size());
    }
}

}  // namespace
