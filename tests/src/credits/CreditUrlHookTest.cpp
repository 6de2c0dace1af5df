// The mall's address rule as a table: the words by precedence, the login
// link, the auto-login visit, and addresses far too long or not UTF-8.

#include <gtest/gtest.h>

#include <string>

#include "src/credits/CreditShareDescription.h"
#include "src/credits/CreditUrlHook.h"

namespace client {
namespace {

// Runs the address inspector, the web-address check and the share-text parser on plain strings,
// with no screen, server or state passed between tests. Each row of the table goes through
// inspect, and the result is compared field by field; load() has no column of its own and is
// worked out from two others. The later tests give the same inspector extreme input, then check
// which addresses count as web addresses and which texts split into a share description.
struct HookCase {
    const char* url;
    // Does not stop a load by itself: the row with AUTOLOGIN and no word still expects load() to
    // be true.
    bool autoLogin;
    bool login;
    const char* word;
    // The address with its winning word replaced by "none"; empty, not a copy of the address, when
    // no word is found.
    const char* changed;
};

TEST(CreditUrlHookTest, WordsByPrecedenceTheLoginLinkAndTheAutoLoginVisit) {
    const HookCase cases[] = {
        {"http://m.test/goods/1.html", false, false, "", ""},
        {"http://m.test/goods/1.html?dbnewopen", false, false, "dbnewopen", "http://m.test/goods/1.html?none"},
        {"http://m.test/g?dbnewopen&from=dbnewopen", false, false, "dbnewopen", "http://m.test/g?none&from=dbnewopen"},
        {"http://m.test/i?dbbackrefresh", false, false, "dbbackrefresh", "http://m.test/i?none"},
        {"http://m.test/i?dbbackrootrefresh", false, false, "dbbackrootrefresh", "http://m.test/i?none"},
        {"http://m.test/i?dbbackroot", false, false, "dbbackroot", "http://m.test/i?none"},
        {"http://m.test/i?dbback", false, false, "dbback", "http://m.test/i?none"},
        // Found anywhere, the first word of the order winning over one earlier in the address.
        {"http://m.test/dbback/x?dbnewopen", false, false, "dbnewopen", "http://m.test/dbback/x?none"},
        {"http://m.test/dbbackroot?dbbackrefresh", false, false, "dbbackrefresh", "http://m.test/dbbackroot?none"},
        {"http://dbbackrootrefreshx.test/", false, false, "dbbackrootrefresh", "http://nonex.test/"},
        // Words are case-sensitive; the auto-login is not.
        {"http://m.test/i?DBBACK", false, false, "", ""},
        {"http://m.test/mall/AUTOLOGIN/AUTOLOGIN?uid=1", true, false, "", ""},
        {"http://m.test/mall/autoLogin/autologin?next=dbback", true, false, "dbback",
         "http://m.test/mall/autoLogin/autologin?next=none"},
        // The login link: exactly "objc" :// "duiba/" "login".
        {"objc://duiba/login", false, true, "", ""},
        {"objc://duiba/login?dbback", false, false, "dbback", "objc://duiba/login?none"},
        {"objc://duiba/login/more", false, false, "", ""},
        {"objc://duiba/login/dbback", false, false, "dbback", "objc://duiba/login/none"},
        {"objc://duiba/login://dbback", false, true, "", ""},
        {"OBJC://duiba/login", false, false, "", ""},
        {"objc://duiba//login", false, false, "", ""},
        {"objc://duiba/", false, false, "", ""},
        {"", false, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto d = CreditUrlHook::inspect(c.url);
        EXPECT_EQ(d.autoLogin, c.autoLogin);
        EXPECT_EQ(d.loginLink, c.login);
        EXPECT_EQ(d.word, c.word);
        EXPECT_EQ(d.changedUrl, c.changed);
        // A page loads when the address is neither a login link nor carries a word; by this rule
        // even the empty address in the last row loads.
        EXPECT_EQ(d.load(), !c.login && std::string(c.word).empty());
    }
}

TEST(CreditUrlHookTest, AMegabyteAddressAndBytesThatAreNotUtf8) {
    // The word sits behind 1,048,576 letters, so the search has to reach the very end of the
    // address.
    std::string huge = "http://m.test/?" + std::string(1 << 20, 'a') + "dbback";
    auto d = CreditUrlHook::inspect(huge);
    EXPECT_EQ(d.word, "dbback");
    // "dbback" has six letters and "none" four, hence two bytes fewer.
    EXPECT_EQ(d.changedUrl.size(), huge.size() - 2);
    // With case ignored, every position matches the first letter of "autologin" and none the
    // second.
    EXPECT_FALSE(CreditUrlHook::inspect(std::string(1 << 20, 'A')).autoLogin);

    // The literal is split because a hex escape takes in every hex digit after it: "\xc3" directly
    // followed by "db" would be read as one oversized escape.
    const std::string broken = std::string("http://m.test/\xff\xfe\xc3") + "dbnewopen\x80";
    d = CreditUrlHook::inspect(broken);
    EXPECT_EQ(d.word, "dbnewopen");
    // The stray bytes on both sides of the word come through unchanged.
    EXPECT_EQ(d.changedUrl, std::string("http://m.test/\xff\xfe\xc3") + "none\x80");
}

TEST(CreditUrlHookTest, OnlyWebAddressesOpenAsNewPages) {
    EXPECT_TRUE(CreditUrlHook::isWebAddress("http://m.test/g?none"));
    EXPECT_TRUE(CreditUrlHook::isWebAddress("HTTPS://m.test/g?none"));
    // "http:none" shows that the scheme and its colon are not enough, and the path from the root
    // shows that a relative address is refused too.
    for (const char* url : {"file:///etc/passwd?none", "javascript:alert(1)//none", "data:text/html,none",
                            "objc://duiba/none", "ftp://m.test/none", "/mall/goods/1.html?none", "", "http:none"}) {
        EXPECT_FALSE(CreditUrlHook::isWebAddress(url)) << url;
    }
}

TEST(CreditShareDescriptionTest, FourPiecesOrNothing) {
    auto four = CreditShareDescription::parse("http://s.test/1|http://img.test/1.jpg|托凡币商城|好礼兑不停");
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(four->url, "http://s.test/1");
    EXPECT_EQ(four->thumbnail, "http://img.test/1.jpg");
    EXPECT_EQ(four->title, "托凡币商城");
    EXPECT_EQ(four->subtitle, "好礼兑不停");
    // Three bars make four empty pieces. Empty pieces count, so this parses, while an empty text
    // does not.
    auto blanks = CreditShareDescription::parse("|||");
    ASSERT_TRUE(blanks.has_value());
    EXPECT_EQ(blanks->subtitle, "");

    std::string thousands;
    // Each round adds a bar, which gives 5001 pieces, the last one empty. Surplus pieces make the
    // parse fail instead of being joined to the subtitle.
    for (int i = 0; i < 5000; ++i) thousands += "piece|";
    for (const std::string& text : {std::string(), std::string("a|b|c"), std::string("a|b|c|d|e"), std::string("abc"),
                                    thousands}) {
        // The long text has 30,000 characters, so a failure message shows only its start.
        EXPECT_FALSE(CreditShareDescription::parse(text).has_value()) << text.substr(0, 40);
    }
}

}  // namespace
}  // namespace client
