/*
 * Runs the property-list read, write and update functions on real files and checks when a cached
 * parse may stand in for the file. Most tests go through kit::plist, whose cache is shared by the
 * calls in a process, so clearCache is what forces a new parse from disk. Two tests build their
 * own kit::PlistCache and hand it a path, a stamp taken from an open descriptor and that
 * descriptor. The last two fork, because a write that dies and a dead writer's leftovers need
 * another process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/PlistCache.h"
#include "kit/foundation/Sandbox.h"
#include "kit/testing/RealWait.h"
#include "tests/support/FoundationFixture.h"

using kit::Value;

namespace {

class PlistCacheTest : public kit::testsupport::FoundationTest {
protected:
    std::string path(const char* name = "store.plist") const { return kit::Sandbox::documentPath(name); }

    // Rewrites the file in place (same inode), as another program might.
    static void overwriteInPlace(const std::string& p, const std::string& bytes) {
        FILE* f = std::fopen(p.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        // The buffered bytes must reach the file before its length is set; ftruncate then drops
        // any old tail, as when the new bytes are fewer.
        ASSERT_EQ(std::fflush(f), 0);
        ASSERT_EQ(::ftruncate(::fileno(f), off_t(bytes.size())), 0);
        std::fclose(f);
    }
    // Sets access and modification time alike. The change time cannot be set this way: the call
    // itself moves it to now, so a modification time that was put back still leaves a trace.
    static void setTimes(const std::string& p, timespec mtime) {
        timespec times[2] = {mtime, mtime};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }
    static timespec mtimeOf(const std::string& p) {
        struct stat st{};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        return st.st_mtim;
    }
    // Until the clock that stamps files, which ticks coarsely, is past the
    // file's change time: a change made then moves it.
    static bool fileClockPasses(const std::string& p) {
        struct stat st{};
        EXPECT_EQ(::stat(p.c_str(), &st), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
        while (std::chrono::steady_clock::now() < deadline) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            // Strictly later is required, with nanoseconds deciding when the seconds are equal:
            // for a change time of 100 s and 4000000 ns, a clock at 4000000 ns keeps waiting and
            // one at 8000000 ns returns true.
            if (now.tv_sec > st.st_ctim.tv_sec || (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The value must be one a property list can hold: for a null, toXml gives no result and
    // dereferencing it would be undefined.
    static std::string xmlOf(const Value& v) { return *kit::plist::toXml(v); }
};

TEST_F(PlistCacheTest, AnUnchangedFileIsServedFromMemory) {
    ASSERT_TRUE(kit::plist::writeFile(path(), Value{{"uid", "1"}}));
    auto first = kit::plist::readShared(path());
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["uid"], Value("1"));
    // The same parsed object, not a new parse.
    EXPECT_EQ(kit::plist::readShared(path()), first);

    // The old object is still owned by "first" here, so the new parse cannot land at the same
    // address and the pointer comparison below proves that it is a different object.
    kit::plist::clearCache();
    auto fresh = kit::plist::readShared(path());
    EXPECT_NE(fresh, first);
    EXPECT_EQ(*fresh, *first);
    EXPECT_EQ(kit::plist::readShared(path()), fresh);
}

// Each way a file can change behind the cache's back, with the value it must
// then read.
TEST_F(PlistCacheTest, AChangeBehindItsBackIsNoticed) {
    const std::string a = xmlOf(Value{{"uid", "1"}});
    const std::string b = xmlOf(Value{{"uid", "2"}});  // same size as a
    const std::string longer = xmlOf(Value{{"uid", "12345"}});
    ASSERT_EQ(a.size(), b.size());

    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        Value expected;
    };
    // The first case is the hardest: inode and size stay the same and the coarse file clock may
    // give the same times, so a stamp alone might not show that the content is different.
    const Case cases[] = {
        {"same size, rewritten at once", [&](const std::string& p) { overwriteInPlace(p, b); }, Value{{"uid", "2"}}},
        {"same size, different modification time",
         [&](const std::string& p) {
             overwriteInPlace(p, b);
             setTimes(p, timespec{1000000000, 123});
         },
         Value{{"uid", "2"}}},
        {"same size, modification time put back",
         [&](const std::string& p) {
             const timespec before = mtimeOf(p);
             overwriteInPlace(p, b);
             setTimes(p, before);
         },
         Value{{"uid", "2"}}},
        {"different size", [&](const std::string& p) { overwriteInPlace(p, longer); }, Value{{"uid", "12345"}}},
        {"replaced by rename",
         [&](const std::string& p) {
             const std::string other = p + ".new";
             ASSERT_TRUE(kit::file::writeAtomically(other, b));
             ASSERT_EQ(std::rename(other.c_str(), p.c_str()), 0);
         },
         Value{{"uid", "2"}}},
        {"removed", [&](const std::string& p) { ASSERT_TRUE(kit::file::remove(p)); }, Value()},
        {"turned to garbage", [&](const std::string& p) { overwriteInPlace(p, std::string(a.size(), 'x')); },
         Value()},
    };
    for (const auto& c : cases) {
        for (bool written : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (written ? ", after a write" : ", after a read"));
            const std::string p = path();
            if (written) {
                ASSERT_TRUE(kit::plist::writeFile(p, Value{{"uid", "1"}}));
            } else {
                // The result is ignored because the "removed" case leaves no file behind. Reading
                // the missing path lets the cache meet its absence before the file appears by
                // another route than writeFile.
                kit::file::remove(p);
                kit::plist::readShared(p);
                ASSERT_TRUE(kit::file::writeAtomically(p, a));
            }
            // This read must succeed first, so that there is an old value the cache could wrongly
            // serve after the change. A failed read becomes null through value_or, which is why
            // the removed and garbage cases expect Value().
            ASSERT_EQ(kit::plist::readFile(p).value_or(Value()), (Value{{"uid", "1"}}));
            c.change(p);
            EXPECT_EQ(kit::plist::readFile(p).value_or(Value()), c.expected);
        }
    }
}

// Once a file's times are old enough they alone vouch for it; a change
// still shows in them even when the modification time is put back.
TEST_F(PlistCacheTest, ASettledFileIsTrustedByItsTimes) {
    // A settle time of -1 makes a file written a moment ago count as settled, so the test reaches
    // the path that goes by times without waiting.
    kit::PlistCache cache(1 << 20, /*settleNanos=*/-1);
    const std::string p = path();
    const std::string bytes = xmlOf(Value{{"n", 1}});
    ASSERT_TRUE(kit::file::writeAtomically(p, bytes));
    // Takes a new stamp on each call, so it asks about the file as it is now. A miss and a failed
    // stamp both come back as null.
    auto lookup = [&]() -> std::shared_ptr<const Value> {
        const int fd = ::open(p.c_str(), O_RDONLY);
        auto stamp = kit::FileStamp::of(fd);
        auto hit = stamp ? cache.lookup(p, *stamp, fd) : std::nullopt;
        ::close(fd);
        return hit ? hit->value : nullptr;
    };
    {
        const int fd = ::open(p.c_str(), O_RDONLY);
        cache.store(p, *kit::FileStamp::of(fd), std::make_shared<Value>(Value{{"n", 1}}), bytes);
        ::close(fd);
    }
    ASSERT_TRUE(lookup());
    EXPECT_EQ(*lookup(), (Value{{"n", 1}}));

    const timespec before = mtimeOf(p);
    // The new XML has the same length, the inode stays and the modification time goes back, so the
    // change time is all that is left to differ. Without this wait the coarse clock could stamp
    // the rewrite with the same change time, and the lookup would still hit.
    ASSERT_TRUE(fileClockPasses(p));
    overwriteInPlace(p, xmlOf(Value{{"n", 2}}));
    setTimes(p, before);
    EXPECT_FALSE(lookup());
}

TEST_F(PlistCacheTest, AWriteThroughTheStoreUpdatesTheCache) {
    const std::string p = path();
    ASSERT_TRUE(kit::plist::writeFile(p, Value{{"n", 1}}));
    auto before = kit::plist::readShared(p);
    ASSERT_TRUE(kit::plist::writeFile(p, Value{{"n", 2}}));
    EXPECT_EQ(*kit::plist::readShared(p), (Value{{"n", 2}}));
    // What is on disk is the new value, for any reader.
    EXPECT_EQ(kit::plist::fromBytes(*kit::file::read(p)), (Value{{"n", 2}}));
    // A pointer handed out earlier keeps its content: the second write must give the cache another
    // object, not alter the one that readers share.
    EXPECT_EQ(*before, (Value{{"n", 1}}));
    // A refused write leaves file and cache alone.
    EXPECT_FALSE(kit::plist::writeFile(p, Value{{"n", nullptr}}));
    EXPECT_EQ(kit::plist::readFile(p), (Value{{"n", 2}}));
}

TEST_F(PlistCacheTest, AnUpdateChangesTheFileWithoutDisturbingReaders) {
    const std::string p = path();
    EXPECT_FALSE(kit::plist::updateFile(p, [](Value&) { return true; }));  // no file yet
    ASSERT_TRUE(kit::plist::writeFile(p, Value{{"n", 1}, {"keep", "k"}}));
    const auto reader = kit::plist::readShared(p);

    // The callback edits a value apart from the one readers hold, and its result decides whether
    // anything is written. The "keep" entry shows that keys it leaves alone survive.
    EXPECT_TRUE(kit::plist::updateFile(p, [](Value& v) {
        v["n"] = 2;
        return true;
    }));
    EXPECT_EQ(*reader, (Value{{"n", 1}, {"keep", "k"}}));
    EXPECT_EQ(kit::plist::readFile(p), (Value{{"n", 2}, {"keep", "k"}}));
    EXPECT_EQ(kit::plist::fromBytes(*kit::file::read(p)), (Value{{"n", 2}, {"keep", "k"}}));

    // A refused change writes nothing and the file still reads as it was.
    EXPECT_FALSE(kit::plist::updateFile(p, [](Value& v) {
        v["n"] = 3;
        return false;
    }));
    EXPECT_EQ(kit::plist::readFile(p), (Value{{"n", 2}, {"keep", "k"}}));
    // So does a change the file cannot hold.
    EXPECT_FALSE(kit::plist::updateFile(p, [](Value& v) {
        v["n"] = nullptr;
        return true;
    }));
    EXPECT_EQ(kit::plist::readFile(p), (Value{{"n", 2}, {"keep", "k"}}));

    ASSERT_TRUE(kit::file::writeAtomically(p, "garbage"));
    EXPECT_FALSE(kit::plist::updateFile(p, [](Value&) { return true; }));
    EXPECT_EQ(*kit::file::read(p), "garbage");
}

TEST_F(PlistCacheTest, StaysWithinItsBudget) {
    // The test relies on twenty entries together outweighing 4096 bytes, which is more than 204
    // bytes each on average; the 100-character padding goes toward that.
    kit::PlistCache cache(4096);
    for (int i = 0; i < 20; ++i) {
        const std::string p = path(("f" + std::to_string(i) + ".plist").c_str());
        const std::string bytes = xmlOf(Value{{"i", i}, {"pad", std::string(100, 'x')}});
        ASSERT_TRUE(kit::file::writeAtomically(p, bytes));
        const int fd = ::open(p.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        auto stamp = kit::FileStamp::of(fd);
        ASSERT_TRUE(stamp);
        cache.store(p, *stamp, std::make_shared<Value>(Value{{"i", i}}), bytes);
        EXPECT_TRUE(cache.lookup(p, *stamp, fd));
        ::close(fd);
    }
    EXPECT_GT(cache.entryCount(), 0u);
    EXPECT_LT(cache.entryCount(), 20u);
    // Too large for the budget: not kept at all.
    kit::PlistCache tiny(16);
    const std::string p = path("f0.plist");
    const int fd = ::open(p.c_str(), O_RDONLY);
    auto stamp = kit::FileStamp::of(fd);
    tiny.store(p, *stamp, std::make_shared<Value>(1), *kit::file::read(p));
    EXPECT_FALSE(tiny.lookup(p, *stamp, fd));
    ::close(fd);
}

TEST_F(PlistCacheTest, AFolderOrMissingFileReadsAsNothing) {
    EXPECT_FALSE(kit::plist::readFile(path("missing.plist")));
    EXPECT_FALSE(kit::plist::readFile(kit::Sandbox::documents()));
    EXPECT_EQ(kit::plist::readDict(kit::Sandbox::documents()), Value::dict());
}

}  // namespace

namespace {

// A process writing a store dies part-way through the write (here: when the
// file grows past the size it may write, as on a full disk): the store on
// disk is still the old version, whole, and a write that completes leaves
// the new one, whole.
TEST_F(PlistCacheTest, AWriteCutShortLeavesTheOldFileOrTheNewOneWhole) {
    // "old" and "new" are equally long, so both versions give XML of the same size and the length
    // alone could not tell them apart. The 4000 items make a file long enough to be cut in the
    // middle.
    auto version = [](const char* mark) {
        Value list = Value::array();
        for (int i = 0; i < 4000; ++i) list.push(std::string(mark) + std::to_string(i));
        return Value{{"mark", mark}, {"list", list}};
    };
    const Value a = version("old"), b = version("new");
    const std::string xmlA = kit::plist::toXml(a).value(), xmlB = kit::plist::toXml(b).value();
    const std::string p = path();
    ASSERT_TRUE(kit::plist::writeFile(p, a));
    // Writes b in a forked child, so that the size limit and the death it causes stay out of the
    // test process. Going past RLIMIT_FSIZE raises SIGXFSZ, which kills by default. The child
    // leaves through _exit to skip the test runner's own exit work. What writeFile returned is
    // dropped, so a status of 0 says just that the child lived to the end.
    auto writeInChild = [&](std::size_t allowedBytes) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            const rlimit limit{rlim_t(allowedBytes), rlim_t(allowedBytes)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            kit::plist::writeFile(p, b);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        return status;
    };
    for (std::size_t allowed : {std::size_t(0), std::size_t(1), xmlB.size() / 3, xmlB.size() - 1}) {
        const int status = writeInChild(allowed);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << allowed;
        EXPECT_EQ(kit::file::read(p), xmlA) << "cut after " << allowed << " bytes";
        // The cache in this process may still hold the value from the first write, so without
        // clearing it the read would not prove that the copy on disk parses.
        kit::plist::clearCache();
        EXPECT_EQ(kit::plist::readFile(p), a) << allowed;
    }
    EXPECT_EQ(writeInChild(xmlB.size() * 2), 0);
    EXPECT_EQ(kit::file::read(p), xmlB);
}

// A write stopped before its rename leaves "<store>.tmp.<pid>.<n>": the next
// write to that store removes those of processes that are gone, and leaves a
// live writer's alone.
TEST_F(PlistCacheTest, LeftoversOfInterruptedWritesGoAtTheNextWriteToThatStore) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    // Reaping the child matters: until waitpid collects it, the ended child lingers as a zombie
    // and its id still names a process.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string gone = path("kept.plist") + ".tmp." + std::to_string(child) + ".3";
    const std::string live = path("kept.plist") + ".tmp." + std::to_string(::getppid()) + ".0";
    const std::string other = path("other.plist") + ".tmp." + std::to_string(child) + ".1";
    for (const auto& p : {gone, live, other}) ASSERT_TRUE(kit::file::writeAtomically(p, "<half"));

    ASSERT_TRUE(kit::plist::writeFile(path("kept.plist"), Value{{"uid", "1"}}));
    EXPECT_FALSE(kit::file::exists(gone));
    EXPECT_TRUE(kit::file::exists(live));
    EXPECT_TRUE(kit::file::exists(other));
    // A plain writeAtomically removes leftovers too, so the sweep is not tied to writing a
    // property list.
    ASSERT_TRUE(kit::file::writeAtomically(path("other.plist"), "x"));
    EXPECT_FALSE(kit::file::exists(other));
}

}  // namespace
