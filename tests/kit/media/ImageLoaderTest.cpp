// The image loader against the stand-in back end over real HTTP: its own
// picture host, and routes a test adds (failing, slow or oversized pictures).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageLoader.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/ImageView.h"
#include "tests/support/FoundationFixture.h"

namespace imageloader_test {

using kit::ImageLoader;
using kit::ImageLoadResult;
using kit::ImageSource;

// The same arguments must give the same bytes on each call: the disk test encodes the picture a
// second time and compares it with the file the loader stored.
std::string pngOf(int width, int height, kit::Color colour) {
    auto image = kit::Image::filled(colour, {double(width), double(height)});
    return kit::ImageCodec::encodePng(*image).value_or("");
}

// A PNG of width x height pixels that do not compress: its decoding and
// writing take a while.
std::string noisyPng(int width, int height) {
    // Four bytes a pixel, multiplied as size_t so that large sides do not overflow int.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    // Any fixed non-zero start will do: the same picture comes out on each run, while a zero would
    // stay zero through all the shifts below.
    std::uint32_t seed = 2463534242u;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // One xorshift step for each byte, alpha bytes included, so neighbouring bytes look
        // unrelated and the PNG filter finds nothing to shrink.
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        // Every fourth byte is alpha and stays 255, which keeps the picture opaque; the others
        // take the low 8 bits of the seed.
        rgba[i] = (i % 4 == 3) ? 255 : std::uint8_t(seed);
    }
    return kit::ImageCodec::encodePng(*kit::Image::fromPixels(width, height, std::move(rgba))).value_or("");
}

// A PNG whose header claims width x height (its pixels would never decode).
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    // Starts from a real 1 x 1 PNG, so the signature and the chunk layout are right and only the
    // claimed size is changed.
    std::string bytes = pngOf(1, 1, kit::Color::rgb(0, 0, 0));
    for (int i = 0; i < 4; ++i) {
        // In a PNG the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte
        // first. 20000 is 0x4E20, so its four bytes become 00 00 4E 20.
        bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    return bytes;
}

class ImageLoaderTest : public kit::testsupport::FoundationTest {
protected:
    // The order matters: the server is built from the loaded settings, its route is added before
    // it starts, and the settings can be pointed at it only once it runs and its port is known.
    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
        server = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                          backend::BackendServer::defaultFixturesDir());
        // Answers by file name, so a test picks the behaviour through the address it loads. The
        // handler captures the fixture, which therefore has to outlive the running server.
        server->addRoute("GET", "/t/*", [this](backend::RouteCall& call) {
            // Drops the three characters of "/t/".
            const std::string name = call.http.path.substr(3);
            // fetch_sub gives the value before the subtraction: the first request sees 1 and gets
            // a 500, the second sees 0 and falls through to the ordinary picture. Other names stop
            // at the first test and leave the counter alone.
            if (name == "flaky.png" && failuresLeft.fetch_sub(1) > 0) return backend::HttpReply::text("busy", 500);
            if (name == "huge.png") return pictureReply(pngClaiming(20000, 20000));
            if (name == "long.png") return pictureReply(std::string(64 * 1024, 'x'));
            if (name == "text.png") return pictureReply("just text");
            if (name.rfind("noisy-", 0) == 0) return pictureReply(noisy);
            // An ordinary picture is 8 x 8 and costs 256 bytes decoded; wide.png is 24 x 8 and
            // costs 768, which the memory test relies on.
            return pictureReply(pngOf(name == "wide.png" ? 24 : 8, 8, kit::Color::rgb(10, 200, 30)));
        });
        ASSERT_TRUE(server->start());
        kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server->hostAndPort()));
    }
    void TearDown() override {
        // Requests are dropped before the server stops, so none is left waiting on it; the base
        // class is taken down last, mirroring SetUp.
        kit::HttpClient::cancelAll();
        server->stop();
        FoundationTest::TearDown();
    }

    // The type says PNG whatever the bytes are, so the loader has to judge "just text" by its
    // content and not by the header.
    static backend::HttpReply pictureReply(std::string bytes) {
        auto reply = backend::HttpReply::text(std::move(bytes));
        reply.contentType = "image/png";
        return reply;
    }

    std::string url(const std::string& name) const { return "http://" + server->hostAndPort() + "/t/" + name; }
    // Counts what reached the server, not what the loader was asked for, so answers from a cache
    // do not show up here. A name may be one under /t/ or a whole path.
    std::size_t requestsFor(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& call : server->routeCalls()) n += call.path == "/t/" + name || call.path == name;
        return n;
    }

    // Turns the asynchronous load into a plain call by running the main loop until the callback
    // fills got. If the wait runs out, the test is marked failed and an empty result is returned,
    // so the caller can go on; a fatal ASSERT cannot be used in a function that returns a value.
    ImageLoadResult loadNow(const std::string& address, kit::ImageLoadOptions options = {}) {
        std::optional<ImageLoadResult> got;
        ImageLoader::shared().load(address, [&](const ImageLoadResult& r) { got = r; }, options);
        kit::RunLoop::main().runUntil([&] { return got.has_value(); }, kit::testing::kRealWait);
        EXPECT_TRUE(got.has_value()) << address;
        return got.value_or(ImageLoadResult{});
    }

    std::unique_ptr<backend::BackendServer> server;
    // Flaky failures still to be served. GoogleTest builds a new fixture for each test, so each
    // starts with one; atomic, so the route may count it down on whatever thread it is called.
    std::atomic<int> failuresLeft{1};
    // Encoded once for the fixture, so the many noisy requests cost the server only a copy.
    const std::string noisy = noisyPng(160, 160);
};

TEST_F(ImageLoaderTest, DownloadsOnceThenAnswersFromMemory) {
    auto first = loadNow(url("a.png"));
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(first.source, ImageSource::Network);
    EXPECT_EQ(first.image->pixelWidth(), 8);
    EXPECT_EQ(first.image->pixel(4, 4), kit::Color::rgb(10, 200, 30));

    auto second = loadNow(url("a.png"));
    EXPECT_EQ(second.source, ImageSource::Memory);
    // Compares pointers: memory hands out the very same image, not an equal one decoded again.
    EXPECT_EQ(second.image, first.image);
    EXPECT_EQ(requestsFor("a.png"), 1u);
}

TEST_F(ImageLoaderTest, LoadsInFlightTogetherShareOneDownload) {
    int done = 0;
    // All three loads are asked for before the main loop runs, so the later two find the first
    // still under way.
    for (int i = 0; i < 3; ++i) {
        // Only successes count, so a failed load would keep done below 3 and let the wait run out.
        ImageLoader::shared().load(url("b.png"), [&](const ImageLoadResult& r) { done += r.ok(); });
    }
    kit::RunLoop::main().runUntil([&] { return done == 3; }, kit::testing::kRealWait);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(requestsFor("b.png"), 1u);
    // The loader's own count must agree with the server's: two callers joined a download and did
    // not start one.
    EXPECT_EQ(ImageLoader::shared().downloadsStarted(), 1u);
}

TEST_F(ImageLoaderTest, AFetchDroppedWithItsRequestIsStartedAgain) {
    int firstDone = 0;
    ImageLoader::shared().load(url("dropped.png"), [&](const ImageLoadResult& r) { firstDone += r.ok(); });
    kit::HttpClient::cancelAll();  // no completion will come
    // Goes two seconds past the loader's timeout. The fetch whose request was dropped has then
    // outlived its limit, and the next load has to start a new one instead of joining it.
    kit::RunLoop::main().advance(ImageLoader::shared().limits().timeoutSeconds + 2);
    auto again = loadNow(url("dropped.png"));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(firstDone, 1);  // the first caller is served by the new fetch too
}

TEST_F(ImageLoaderTest, MemoryKeepsTheRecentlyUsedWithinItsCost) {
    auto& loader = ImageLoader::shared();
    auto limits = loader.limits();
    // Cost is counted in decoded bytes, four a pixel: 8 x 8 x 4 = 256 for each picture, so the
    // limit is 512.
    limits.memoryCostLimit = 2 * 8 * 8 * 4;  // two 8 x 8 pictures
    loader.setLimits(limits);

    ASSERT_TRUE(loadNow(url("1.png")).ok());
    ASSERT_TRUE(loadNow(url("2.png")).ok());
    ASSERT_TRUE(loader.memoryImage(url("1.png")));  // used again: now the most recent
    // The third picture would bring the cost to 768, so one must go: 2.png, since the lookup above
    // made 1.png the more recent.
    ASSERT_TRUE(loadNow(url("3.png")).ok());

    EXPECT_TRUE(loader.memoryImage(url("1.png")));
    EXPECT_FALSE(loader.memoryImage(url("2.png")));
    EXPECT_TRUE(loader.memoryImage(url("3.png")));
    EXPECT_EQ(loader.memoryCost(), 2u * 8 * 8 * 4);

    // One picture costing more than the whole limit is shown but not kept.
    auto wide = loadNow(url("wide.png"));
    EXPECT_TRUE(wide.ok());
    EXPECT_FALSE(loader.memoryImage(url("wide.png")));
    // The wide picture costs 768 against a limit of 512. The count is still 2, so nothing was
    // pushed out to make room for it.
    EXPECT_EQ(loader.memoryCount(), 2u);
}

TEST_F(ImageLoaderTest, DiskAnswersAfterMemoryIsCleared) {
    auto& loader = ImageLoader::shared();
    EXPECT_FALSE(loader.isOnDisk(url("d.png")));
    ASSERT_TRUE(loadNow(url("d.png")).ok());
    EXPECT_TRUE(loader.isOnDisk(url("d.png")));
    // The file name is the MD5 of the whole address, with no extension, so addresses that differ
    // only in host or folder get different files.
    EXPECT_EQ(loader.diskPath(url("d.png")), kit::Sandbox::caches() + "/images/" + kit::digest::md5Hex(url("d.png")));
    // The disk holds the bytes as they were downloaded, not a new encoding of the decoded picture.
    EXPECT_EQ(kit::file::read(loader.diskPath(url("d.png"))), pngOf(8, 8, kit::Color::rgb(10, 200, 30)));

    // Without this, memory would answer first and the disk would not be asked.
    loader.clearMemory();
    auto again = loadNow(url("d.png"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.source, ImageSource::Disk);
    EXPECT_EQ(requestsFor("d.png"), 1u);
    // The answer from disk also put the picture back into memory.
    EXPECT_EQ(loadNow(url("d.png")).source, ImageSource::Memory);
}

TEST_F(ImageLoaderTest, CachedImageReadsTheDiskAtOnce) {
    auto& loader = ImageLoader::shared();
    EXPECT_FALSE(loader.cachedImage(url("s.png")));
    ASSERT_TRUE(loadNow(url("s.png")).ok());
    loader.clearMemory();
    // No run loop turns between the call and the checks: the picture has to be read and decoded
    // within the call itself.
    auto image = loader.cachedImage(url("s.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 8);
    // What was read from disk is now kept in memory, as the same object.
    EXPECT_EQ(loader.memoryImage(url("s.png")), image);
    EXPECT_FALSE(loader.cachedImage("not an address"));
}

TEST_F(ImageLoaderTest, DamagedDiskFileIsDownloadedAgain) {
    auto& loader = ImageLoader::shared();
    ASSERT_TRUE(loadNow(url("e.png")).ok());
    // The file is still there but no longer decodes, so its mere presence must not count as a hit.
    // Memory is cleared next so that the loader gets as far as the file.
    ASSERT_TRUE(kit::file::writeAtomically(loader.diskPath(url("e.png")), "garbage"));
    loader.clearMemory();
    auto again = loadNow(url("e.png"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.source, ImageSource::Network);
    EXPECT_EQ(requestsFor("e.png"), 2u);
}

TEST_F(ImageLoaderTest, PrefetchFillsMemoryWithoutAView) {
    auto& loader = ImageLoader::shared();
    loader.prefetch(url("p.png"));
    // A prefetch takes no callback here, so its arrival is seen by polling memory.
    kit::RunLoop::main().runUntil([&] { return loader.memoryImage(url("p.png")) != nullptr; }, kit::testing::kRealWait);
    EXPECT_TRUE(loader.memoryImage(url("p.png")));
    EXPECT_EQ(loadNow(url("p.png")).source, ImageSource::Memory);
}

TEST_F(ImageLoaderTest, FailedAddressWaitsForARetry) {
    auto& loader = ImageLoader::shared();
    auto failed = loadNow(url("flaky.png"));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error, "download failed");
    EXPECT_TRUE(loader.hasFailed(url("flaky.png")));

    // Other views asking for it fail at once, without a request.
    EXPECT_EQ(loadNow(url("flaky.png")).error, "failed before");
    // Still one request: the second load was refused from the remembered failure.
    EXPECT_EQ(requestsFor("flaky.png"), 1u);

    // The option overrides the remembered failure for this load. The route has used up its one
    // failure, so the second request gets a picture, and that success also wipes the failure.
    auto retried = loadNow(url("flaky.png"), {.retryFailed = true});
    ASSERT_TRUE(retried.ok()) << retried.error;
    EXPECT_EQ(retried.source, ImageSource::Network);
    EXPECT_FALSE(loader.hasFailed(url("flaky.png")));
    EXPECT_EQ(requestsFor("flaky.png"), 2u);
}

TEST_F(ImageLoaderTest, ForgettingAFailureLetsAPlainLoadDownload) {
    auto& loader = ImageLoader::shared();
    ASSERT_FALSE(loadNow(url("flaky.png")).ok());
    // Only the mark is lifted here; the load after it uses default options, which would otherwise
    // end in "failed before".
    loader.retry(url("flaky.png"));
    EXPECT_TRUE(loadNow(url("flaky.png")).ok());
}

TEST_F(ImageLoaderTest, RefusesWhatIsNotAPictureItCanHold) {
    auto& loader = ImageLoader::shared();
    auto limits = loader.limits();
    // Low enough for the 64 KB body to pass it, yet far above the small file of huge.png, whose
    // refusal must come from the size its header claims.
    limits.maxDownloadBytes = 32 * 1024;
    loader.setLimits(limits);
    struct Case {
        std::string address;
        std::string error;
    };
    const std::vector<Case> cases = {
        {url("huge.png"), "too big"},        // 20000 x 20000 claimed in its header
        {url("long.png"), "too big"},        // 64 KB over a 32 KB limit
        {url("text.png"), "not an image"},
        {"file:///etc/passwd", "bad address"},
        {"", "bad address"},
        {"http://", "bad address"},
        {"http://127.0.0.1/a b.png", "bad address"},
    };
    for (const auto& c : cases) {
        auto result = loadNow(c.address);
        EXPECT_FALSE(result.ok()) << c.address;
        EXPECT_EQ(result.error, c.error) << c.address;
        // A refused answer must leave no file behind, or a later load would find it on disk.
        EXPECT_FALSE(loader.isOnDisk(c.address)) << c.address;
    }
}

TEST_F(ImageLoaderTest, ClearingEmptiesBothCachesAndForgetsFailures) {
    auto& loader = ImageLoader::shared();
    ASSERT_TRUE(loadNow(url("c.png")).ok());
    ASSERT_FALSE(loadNow(url("flaky.png")).ok());
    loader.clear();
    EXPECT_FALSE(loader.memoryImage(url("c.png")));
    EXPECT_FALSE(loader.isOnDisk(url("c.png")));
    EXPECT_FALSE(loader.hasFailed(url("flaky.png")));
    // With both caches empty the picture must come over the network again, which makes the second
    // request counted below.
    EXPECT_EQ(loadNow(url("c.png")).source, ImageSource::Network);
    EXPECT_EQ(requestsFor("c.png"), 2u);
}

// Clearing the disk while the pool writes the pictures just downloaded
// leaves it empty: no file written before the clearing stays, and none is
// written after it.
TEST_F(ImageLoaderTest, ClearingTheDiskWhileDownloadsAreWrittenLeavesNothing) {
    auto& loader = ImageLoader::shared();
    constexpr int kPictures = 40;
    // The race depends on timing, so it is tried 16 times. The round is part of each name, so no
    // picture is answered from an earlier round's memory.
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        int done = 0;
        for (int i = 0; i < kPictures; ++i) {
            loader.load(url("noisy-" + std::to_string(round) + "-" + std::to_string(i) + ".png"),
                        [&](const ImageLoadResult&) { ++done; });
        }
        // Every download is in: the pool is decoding and writing them.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([] { return kit::HttpClient::inFlight() == 0; },
                                                  kit::testing::kRealWait));
        // Placed right after the last download, when writes may be finished, running or still
        // queued; all three must end with no file.
        loader.clearDisk();
        // Waits for the pool to finish, so that a late write would show in the size read next.
        kit::dispatch::drainBackground();
        EXPECT_EQ(loader.diskCacheSize(), 0u);
        // The callbacks write to done, a local of this round, so all of them must have come before
        // it goes out of scope. They count failures too, as only the end of each load matters.
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return done == kPictures; }, kit::testing::kRealWait));
    }
}

TEST_F(ImageLoaderTest, ReusedViewNeverShowsTheEarlierAddress) {
    auto& loader = ImageLoader::shared();
    // Loaded beforehand so that the second setImage below can be answered at once, while late.png
    // still has to be fetched.
    ASSERT_TRUE(loadNow(url("now.png")).ok());  // in memory
    auto placeholder = kit::Image::named("placeholder");
    auto view = std::make_shared<kit::ImageView>();
    std::vector<std::string> told;

    loader.setImage(view, url("late.png"), placeholder, [&](const ImageLoadResult&) { told.push_back("late"); });
    EXPECT_EQ(view->image, placeholder);
    EXPECT_EQ(loader.pendingAddress(*view), url("late.png"));
    // The cell is reused for another address before the first arrives.
    loader.setImage(view, url("now.png"), placeholder, [&](const ImageLoadResult& r) {
        told.push_back(r.source == ImageSource::Memory ? "now from memory" : "now");
    });
    // Taken before the run loop turns: a picture in memory is set within setImage, with no
    // placeholder in between.
    const auto shown = view->image;
    EXPECT_EQ(shown, loader.memoryImage(url("now.png")));

    // The first download is not given up when the view moves on. Waiting until it is in memory
    // proves that it had its chance to overwrite the view.
    kit::RunLoop::main().runUntil([&] { return loader.memoryImage(url("late.png")) != nullptr; },
                                  kit::testing::kRealWait);
    ASSERT_TRUE(loader.memoryImage(url("late.png")));
    EXPECT_EQ(view->image, shown);
    // The superseded request's callback must not be called at all, not even with its own result.
    EXPECT_EQ(told, std::vector<std::string>{"now from memory"});
    EXPECT_EQ(loader.pendingAddress(*view), "");
}

TEST_F(ImageLoaderTest, ViewGoneBeforeThePictureIsLeftAlone) {
    auto& loader = ImageLoader::shared();
    int told = 0;
    {
        // The only owner in the test; the view dies at the closing brace, before the run loop has
        // delivered anything.
        auto view = std::make_shared<kit::ImageView>();
        loader.setImage(view, url("gone.png"), nullptr, [&](const ImageLoadResult&) { ++told; });
    }
    kit::RunLoop::main().runUntil([&] { return loader.memoryImage(url("gone.png")) != nullptr; },
                                  kit::testing::kRealWait);
    EXPECT_TRUE(loader.memoryImage(url("gone.png")));
    // The picture is fetched and kept, but with the view gone its callback is skipped too.
    EXPECT_EQ(told, 0);
}

// The stand-in's picture host, reached through the settings' alias of the
// fixtures' host.
TEST_F(ImageLoaderTest, FixturePicturesComeFromTheStandInHost) {
    struct Case {
        std::string address;
        int width, height;
    };
    for (const Case& c : {Case{"http://img.vantrel.test/banner/0.jpg", 375, 211},
                          Case{"http://img.vantrel.test/avatar/10086.jpg", 96, 96},
                          Case{"http://img.vantrel.test/ach/1-on.png", 64, 64}}) {
        auto result = loadNow(c.address);
        ASSERT_TRUE(result.ok()) << c.address << ": " << result.error;
        EXPECT_EQ(result.image->pixelWidth(), c.width) << c.address;
        EXPECT_EQ(result.image->pixelHeight(), c.height) << c.address;
        EXPECT_TRUE(ImageLoader::shared().isOnDisk(c.address));
    }
    EXPECT_EQ(loadNow("http://img.vantrel.test/nothing/1.jpg").error, "download failed");
    // A path that climbs out of the picture folder must end like a missing picture.
    EXPECT_EQ(loadNow("http://img.vantrel.test/../settings/x.jpg").error, "download failed");
}

}  // namespace imageloader_test
