/*
 * Checks a store that keeps a dictionary in a property list file, both when written whole and when
 * one key is changed. Most checks are made twice, once on the decoded file and once on what the
 * store returns, so the two cannot drift apart unnoticed. Values the format cannot hold become
 * empty text. A file that is unreadable or holds no dictionary counts as missing for reading, yet
 * a change of one key must leave its bytes alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "src/session/PlistStore.h"
#include "tests/kit/foundation/PlistTestBytes.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class PlistStoreTest : public kit::testsupport::FoundationTest {
protected:
    static constexpr const char* kName = "userSetting.plist";
    // Decodes the file itself without going through the store's readers. Both steps are unwrapped
    // unchecked, so call it only once a readable list has been written.
    static kit::Value onDisk() { return kit::plist::fromBytes(*kit::file::read(PlistStore::path(kName))).value(); }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(PlistStoreTest, WhatAPropertyListCannotHoldIsStoredAsEmptyText) {
    // Seconds from 1970: one date lies before it and so is negative, the other is 100 years after.
    // Both must survive, while 1e300 below is too far off to be written as a date.
    const kit::Date y1900{-2208988800.0}, y2070{3155760000.0};
    ASSERT_TRUE(PlistStore::write(kName, kit::Value{{"null", nullptr},
                                                    {"nan", kit::Date{kNaN}},
                                                    {"far", kit::Value::array({kit::Date{1e300}, y1900})},
                                                    {"y2070", y2070}}));
    const kit::Value expected{{"null", ""}, {"nan", ""}, {"far", kit::Value::array({"", y1900})}, {"y2070", y2070}};
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(PlistStore::readDict(kName), expected);

    // The one-key path has to clean its value as write() does, at the top level and inside a
    // nested dictionary.
    EXPECT_TRUE(PlistStore::setValue(kName, "inf", kit::Date{std::numeric_limits<double>::infinity()}));
    EXPECT_TRUE(PlistStore::setValue(kName, "nested", kit::Value{{"a", nullptr}, {"d", kit::Date{kNaN}}}));
    EXPECT_EQ(onDisk()["inf"], kit::Value(""));
    EXPECT_EQ(onDisk()["nested"], (kit::Value{{"a", ""}, {"d", ""}}));
    EXPECT_EQ(PlistStore::readDict(kName), onDisk());
}

TEST_F(PlistStoreTest, HostileFilesReadAsMissingAndAreNotChangedByOneKey) {
    kit::testsupport::BinaryPlistBuilder zero;
    const auto k = zero.ascii("k"), v = zero.utf16({'a', 0x0000});
    std::string deep;
    for (int i = 0; i < 600; ++i) deep += "<array>";
    const std::string whole = *kit::plist::toXml(kit::Value{{"k", "v"}});
    // In order: a text with a zero character in it, 600 arrays opened and never closed, a list cut
    // off halfway, bytes that are no list at all, and a sound list with an array at its root.
    const std::string cases[] = {
        zero.build(zero.dict({k}, {v})),
        "<plist>" + deep,
        whole.substr(0, whole.size() / 2),
        std::string(5000, '\xff'),
        *kit::plist::toXml(kit::Value::array({1})),  // readable, but no dictionary
    };
    for (const std::string& bytes : cases) {
        // Written past the store, since its own write() would not produce such files.
        ASSERT_TRUE(kit::file::writeAtomically(PlistStore::path(kName), bytes));
        EXPECT_FALSE(PlistStore::exists(kName));
        EXPECT_FALSE(PlistStore::read(kName));
        EXPECT_EQ(PlistStore::readDict(kName), kit::Value::dict());
        // A refusal is the point here: going on from the empty dictionary that readDict() gives
        // would replace the whole file with a single key.
        EXPECT_FALSE(PlistStore::setValue(kName, "k", "x"));
        EXPECT_EQ(*kit::file::read(PlistStore::path(kName)), bytes);
    }
}

TEST_F(PlistStoreTest, NullMarkersOfABinaryStoreBecomeEmptyTextOnTheNextKey) {
    // A null marker and an archiver reference both read as null.
    kit::testsupport::BinaryPlistBuilder b;
    const auto kNull = b.ascii("n"), kRef = b.ascii("r"), kKeep = b.ascii("k");
    // Built with a count because a literal holding just a zero byte would end at once and give an
    // empty string.
    const auto vNull = b.add(std::string(1, char(0x00))), vRef = b.add(std::string{char(0x80), char(0x03)});
    const auto vKeep = b.integer(5);
    ASSERT_TRUE(kit::file::writeAtomically(PlistStore::path(kName),
                                           b.build(b.dict({kNull, kRef, kKeep}, {vNull, vRef, vKeep}))));
    ASSERT_TRUE(PlistStore::read(kName));

    EXPECT_TRUE(PlistStore::setValue(kName, "uid", "10201"));
    // Only uid was set, yet n and r changed too: the whole dictionary is written back, and their
    // nulls have to become something a list can hold.
    const kit::Value expected{{"n", ""}, {"r", ""}, {"k", 5}, {"uid", "10201"}};
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(PlistStore::readDict(kName), expected);
}

TEST_F(PlistStoreTest, OneKeyChangesOnlyThatKey) {
    kit::Value store = kit::Value::dict();
    for (int i = 0; i < 50; ++i) store["k" + std::to_string(i)] = i;
    ASSERT_TRUE(PlistStore::write(kName, store));
    // Taken before the change and held across it, to show that setValue() does not alter a
    // dictionary somebody is still reading.
    const auto before = PlistStore::readShared(kName);

    EXPECT_TRUE(PlistStore::setValue(kName, "k7", "seven"));
    // An empty key and a null value are both refused. The comparison below shows the refusals left
    // no trace: k8 still holds 8.
    EXPECT_FALSE(PlistStore::setValue(kName, "", "x"));
    EXPECT_FALSE(PlistStore::setValue(kName, "k8", kit::Value()));
    // The test's own copy gets the same single change, so comparing all 50 keys proves the others
    // were left alone.
    store["k7"] = "seven";
    EXPECT_EQ(onDisk(), store);
    EXPECT_EQ(PlistStore::readDict(kName), store);
    // A reader that held the old dictionary still sees it whole.
    EXPECT_EQ((*before)["k7"], kit::Value(7));
}

}  // namespace
}  // namespace client
