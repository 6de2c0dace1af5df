/*
 * Loads pictures by address from memory, then disk, then the network, and puts them into views.
 * load() answers at once from memory or from a remembered failure; otherwise it queues the
 * completion, and the first caller starts a fetch whose result goes through State::finish() to all
 * who wait. setImage() builds on load() with a ticket per request, so that a late picture cannot
 * land in a view that has moved on. Callbacks hold State weakly and do nothing once the loader is
 * gone. Maps and the memory cache carry no lock and belong to the run loop; only the disk folder
 * is guarded, by DiskGate.
 */
#include "kit/media/ImageLoader.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImageHeader.h"
#include "kit/media/ImageMemoryCache.h"
#include "kit/net/HttpClient.h"
#include "kit/net/WebAddress.h"

namespace kit {

namespace {

constexpr const char* kBadAddress = "bad address";
constexpr const char* kDownloadFailed = "download failed";
constexpr const char* kTooBig = "too big";
constexpr const char* kNotAnImage = "not an image";
constexpr const char* kFailedBefore = "failed before";

// What the background pool hands back from bytes: a picture or why not.
struct Decoded {
    ImagePtr image;
    std::string error;
};

Decoded decodeChecked(const std::string& bytes, long long maxPixels) {
    const auto size = ImageHeader::pixelSize(bytes);
    if (!size) return {nullptr, kNotAnImage};
    if (size->width <= 0 || size->height <= 0) return {nullptr, kNotAnImage};
    // Divides because the product of two claimed 32-bit sides can overflow; the check above rules
    // out a zero divisor. With a limit of 16777216, 5000 x 4000 gives 16777216 / 4000 = 4194, less
    // than 5000, so it is too big, while 4096 x 4096 just passes.
    if (size->width > maxPixels / size->height) return {nullptr, kTooBig};
    ImagePtr image = ImageCodec::decode(bytes);
    if (!image) return {nullptr, kNotAnImage};
    return {std::move(image), {}};
}

}  // namespace

struct ImageLoader::State {
    struct Binding {
        std::weak_ptr<ImageView> view;
        // Matches a completion to the request that made it; a newer setImage() on the same view
        // stores a higher one.
        std::uint64_t ticket = 0;
        std::string address;
    };

    ImageLoaderLimits limits;
    // Declared after limits, which its initializer reads.
    ImageMemoryCache memory{limits.memoryCostLimit};
    std::map<std::string, std::string> aliases;
    std::unordered_set<std::string> failed;
    // An entry means a fetch is under way for that address; later loads add themselves to it
    // instead of starting another.
    std::unordered_map<std::string, std::vector<ImageLoadCompletion>> waiting;
    std::unordered_map<std::string, double> startedAt;  // clock time each fetch began
    // The pointer serves only as a key and is not dereferenced; the view itself is reached through
    // the weak pointer in Binding.
    std::unordered_map<const ImageView*, Binding> bindings;
    std::uint64_t nextTicket = 0;
    std::uint64_t downloads = 0;
    // The disk cache's folder is changed by the background pool (a download
    // written, a damaged file dropped) and by clearDisk() on the loop: they
    // take turns, so a clearing never meets a file being written (removing
    // the folder would stop halfway and leave files behind) and no download
    // finishing later is written after it.
    struct DiskGate {
        std::mutex mu;
        std::uint64_t generation = 0;  // raised by clearDisk()
    };
    std::shared_ptr<DiskGate> disk = std::make_shared<DiskGate>();

    std::uint64_t diskGeneration() const {
        std::lock_guard<std::mutex> lock(disk->mu);
        return disk->generation;
    }
    std::string folder() const { return Sandbox::caches() + "/images"; }
    // Hashing gives a file name of fixed length, free of the slashes and other characters an
    // address may contain.
    std::string pathFor(const std::string& address) const { return folder() + "/" + digest::md5Hex(address); }


    // Records the outcome before telling anyone, so a completion that asks again already finds the
    // picture or the failure.
    void finish(const std::string& address, ImageLoadResult result) {
        startedAt.erase(address);
        if (result.image) {
            memory.insert(address, result.image);
        } else {
            failed.insert(address);
        }
        auto it = waiting.find(address);
        if (it == waiting.end()) return;
        // The list is taken out and its entry erased before the calls, because a completion may
        // call load() for the same address; that starts a new entry instead of growing the list
        // being walked. If a replaced fetch answers late, there may be no entry left, and only the
        // caches and failures are updated.
        std::vector<ImageLoadCompletion> waiters = std::move(it->second);
        waiting.erase(it);
        for (auto& w : waiters) {
            if (w) w(result);
        }
    }
};

ImageLoader::ImageLoader() : state_(std::make_shared<State>()) {
    // The background pool and the HTTP session outlive the loader in the
    // environment (made first, torn down last); completions reach a gone
    // loader only through a weak pointer.
    dispatch::drainBackground();
    // Read once, here: a later change of the setting does not reach this loader.
    state_->aliases = WebAddress::aliases(Settings::get("images.hosts"));
}

ImageLoader::~ImageLoader() = default;

ImageLoader& ImageLoader::shared() { return Environment::current().get<ImageLoader>(); }

// Bad addresses, memory hits and remembered failures run done before load() returns, so callers
// must be ready for that; a fetch runs it later.
void ImageLoader::load(const std::string& address, ImageLoadCompletion done, ImageLoadOptions options) {
    State& s = *state_;
    auto fail = [&](const char* why) {
        if (done) done(ImageLoadResult{nullptr, ImageSource::None, why});
    };
    const auto parsed = WebAddress::parse(address);
    if (!parsed) return fail(kBadAddress);
    if (ImagePtr image = s.memory.find(address)) {
        if (done) done(ImageLoadResult{std::move(image), ImageSource::Memory, {}});
        return;
    }
    if (s.failed.count(address)) {
        if (!options.retryFailed) return fail(kFailedBefore);
        s.failed.erase(address);
    }
    auto [slot, first] = s.waiting.try_emplace(address);
    // An empty completion, as from prefetch(), is queued too; finish() skips it when calling.
    slot->second.push_back(std::move(done));
    // A fetch that outlived its time-out was dropped without a completion
    // (requests cancelled as a whole): start another for all who wait.
    const double now = Clock::now();
    auto started = s.startedAt.find(address);
    // The extra second lets the request's own time-out report first. With a limit of 15, a fetch
    // begun at 100 is still joined at 115.9 and replaced at 116.1.
    const bool abandoned = started != s.startedAt.end() && now - started->second > s.limits.timeoutSeconds + 1;
    if (!first && !abandoned) return;
    s.startedAt[address] = now;

    std::weak_ptr<State> weak = state_;
    // Copied here because the work on the pool must not touch State, and setLimits() may change
    // the values meanwhile.
    const long long maxPixels = s.limits.maxPixels;
    const std::size_t maxBytes = s.limits.maxDownloadBytes;
    const std::string path = s.pathFor(address);
    const std::string url = parsed->fetched(s.aliases);
    const double timeout = s.limits.timeoutSeconds;
    auto disk = s.disk;

    auto download = [weak, address, url, path, maxPixels, maxBytes, timeout, disk] {
        auto state = weak.lock();
        if (!state) return;
        ++state->downloads;
        HttpRequest request;
        request.method = HttpRequest::Method::Get;
        request.url = url;
        request.timeoutSeconds = timeout;
        request.maxResponseBytes = maxBytes;
        HttpClient::send(std::move(request), [weak, address, path, maxPixels,
                                              disk](const HttpResponse* response, const HttpError& error) {
            auto state = weak.lock();
            if (!state) return;
            // Tested ahead of the general error so that waiters learn "too big" and not "download
            // failed".
            if (error.kind == HttpError::Kind::TooLarge) {
                state->finish(address, {nullptr, ImageSource::None, kTooBig});
                return;
            }
            if (error || !response) {
                state->finish(address, {nullptr, ImageSource::None, kDownloadFailed});
                return;
            }
            // Shared by the two steps: the work on the pool fills it, the completion afterwards
            // reads it.
            auto decoded = std::make_shared<Decoded>();
            const std::uint64_t startedIn = state->diskGeneration();
            dispatch::background(
                [decoded, bytes = response->body, path, maxPixels, disk, startedIn] {
                    *decoded = decodeChecked(bytes, maxPixels);
                    // Bytes that do not decode are not written to the disk cache.
                    if (!decoded->image) return;
                    std::lock_guard<std::mutex> lock(disk->mu);
                    // clearDisk() ran since the number was taken: noted as 3 and now 4, the bytes
                    // are not written, though the picture still reaches memory and the waiters.
                    if (disk->generation != startedIn) return;
                    // With an error code a folder that cannot be made does not throw; the picture
                    // is delivered all the same.
                    std::error_code ec;
                    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
                    file::writeAtomically(path, bytes);
                },
                [weak, address, decoded] {
                    auto state = weak.lock();
                    if (!state) return;
                    state->finish(address, {decoded->image, decoded->image ? ImageSource::Network : ImageSource::None,
                                            decoded->error});
                });
        });
    };

    if (!file::exists(path)) return download();

    auto decoded = std::make_shared<Decoded>();
    dispatch::background(
        [decoded, path, maxPixels, maxBytes, disk] {
            auto bytes = file::read(path);
            // Leaves decoded empty, which sends the completion below to the network.
            if (!bytes || bytes->size() > maxBytes) return;
            *decoded = decodeChecked(*bytes, maxPixels);
            // A damaged file is dropped and downloaded again.
            if (!decoded->image) {
                std::lock_guard<std::mutex> lock(disk->mu);
                file::remove(path);
            }
        },
        [weak, address, decoded, download] {
            auto state = weak.lock();
            if (!state) return;
            // The reason the file failed is dropped; what the waiters hear is the outcome of the
            // download.
            if (!decoded->image) return download();
            state->finish(address, {decoded->image, ImageSource::Disk, {}});
        });
}

void ImageLoader::setImage(const std::shared_ptr<ImageView>& view, const std::string& address, ImagePtr placeholder,
                           ImageLoadCompletion done, ImageLoadOptions options) {
    // Without a view nothing is loaded and done is not called.
    if (!view) return;
    State& s = *state_;
    const ImageView* key = view.get();
    const std::uint64_t ticket = ++s.nextTicket;
    // Stored before load(), which may complete at once and look for it. The placeholder also goes
    // in first, or it would cover a picture found in memory.
    s.bindings[key] = State::Binding{view, ticket, address};
    view->image = std::move(placeholder);
    std::weak_ptr<State> weak = state_;
    load(
        address,
        [weak, key, ticket, done = std::move(done)](const ImageLoadResult& result) {
            auto state = weak.lock();
            if (!state) return;
            auto it = state->bindings.find(key);
            // If the view was given ticket 5 after this request took 4, the older picture stops
            // here. The ticket also tells apart a new view made at the address of a destroyed one.
            if (it == state->bindings.end() || it->second.ticket != ticket) return;
            auto shown = it->second.view.lock();
            // Erased before done runs, so that done may call setImage() on the same view without
            // losing the new binding.
            state->bindings.erase(it);
            if (!shown) return;
            // On failure the placeholder stays.
            if (result.image) shown->image = result.image;
            if (done) done(result);
        },
        options);
}

// Only the tie to the view goes: the fetch carries on and its picture is still cached.
void ImageLoader::cancel(const ImageView& view) { state_->bindings.erase(&view); }

std::string ImageLoader::pendingAddress(const ImageView& view) const {
    auto it = state_->bindings.find(&view);
    // A binding can outlive its view, and another view may since have been made at the same
    // address; the expired check keeps it from reporting the old one's address.
    if (it == state_->bindings.end() || it->second.view.expired()) return {};
    return it->second.address;
}

// Takes the same path as load(), so a picture that has to be downloaded is written to disk as
// well.
void ImageLoader::prefetch(const std::string& address, ImageLoadOptions options) { load(address, {}, options); }

ImagePtr ImageLoader::memoryImage(const std::string& address) { return state_->memory.find(address); }

// Starts no download, and neither consults nor records failures; a file that does not decode is
// left in place.
ImagePtr ImageLoader::cachedImage(const std::string& address) {
    if (!WebAddress::parse(address)) return nullptr;
    if (ImagePtr image = state_->memory.find(address)) return image;
    const std::string path = state_->pathFor(address);
    auto bytes = file::read(path);
    if (!bytes || bytes->size() > state_->limits.maxDownloadBytes) return nullptr;
    Decoded decoded = decodeChecked(*bytes, state_->limits.maxPixels);
    if (decoded.image) state_->memory.insert(address, decoded.image);
    return decoded.image;
}

bool ImageLoader::isOnDisk(const std::string& address) const {
    return WebAddress::parse(address) && file::exists(state_->pathFor(address));
}

std::string ImageLoader::diskPath(const std::string& address) const { return state_->pathFor(address); }

bool ImageLoader::hasFailed(const std::string& address) const { return state_->failed.count(address) != 0; }

void ImageLoader::retry(const std::string& address) { state_->failed.erase(address); }

void ImageLoader::clearMemory() { state_->memory.clear(); }

void ImageLoader::clearDisk() {
    std::lock_guard<std::mutex> lock(state_->disk->mu);
    // Raised under the same lock as the removal, so a write waiting its turn sees the new number
    // and gives up.
    ++state_->disk->generation;
    std::error_code ec;
    std::filesystem::remove_all(state_->folder(), ec);
}

std::uintmax_t ImageLoader::diskCacheSize() const {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::uintmax_t bytes = 0;
    const fs::path root = state_->folder();
    // Looks at the folder itself without following a link: a missing folder or a link in its place
    // counts 0.
    if (!fs::is_directory(fs::symlink_status(root, ec))) return 0;
    // An error while stepping ends the loop and returns the sum so far.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileError;
        // is_regular_file() follows links, so links need the second test.
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        const auto size = it->file_size(fileError);
        if (!fileError) bytes += size;
    }
    return bytes;
}

// Waiting loads and view bindings are kept, so fetches under way still complete and fill memory
// again.
void ImageLoader::clear() {
    clearMemory();
    clearDisk();
    state_->failed.clear();
}

const ImageLoaderLimits& ImageLoader::limits() const { return state_->limits; }

void ImageLoader::setLimits(const ImageLoaderLimits& limits) {
    state_->limits = limits;
    // The cache keeps a cost limit of its own and has to be told. Fetches under way go on with the
    // pixel and byte limits they copied.
    state_->memory.setCostLimit(limits.memoryCostLimit);
}

std::size_t ImageLoader::memoryCost() const { return state_->memory.totalCost(); }
std::size_t ImageLoader::memoryCount() const { return state_->memory.count(); }
// Counted as each request is about to be sent, so failed and repeated downloads are included.
std::uint64_t ImageLoader::downloadsStarted() const { return state_->downloads; }

}  // namespace kit
