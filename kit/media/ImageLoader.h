#pragma once
// Pictures by web address: a memory cache bounded by the bytes of decoded
// pixels (least recently used dropped first), a disk cache of the downloaded
// bytes under the sandbox's caches folder (one file per address, named by
// the MD5 of the address), and downloads through kit's HTTP client.
// Completions run on the run loop; disk reads and decoding run on the
// background pool and post back.
//
// A failed address (no answer, a bad status, bytes that are not a picture,
// a picture too big) is remembered: later loads of it fail at once, without
// a request, until a load asks to retry failures or the failure is
// forgotten (retry(), or clearing the caches).  A list of thirty views
// showing one broken avatar thus costs one request, not thirty.
//
// Addresses of a host the settings alias ("images"."hosts": {"img.example":
// "http://127.0.0.1:8080/img"}) are fetched from the aliased base; the
// caches keep the address as given.  Only http and https addresses load.
//
// The shared loader lives in an Environment slot (shared()).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

namespace kit {

enum class ImageSource { None, Memory, Disk, Network };

struct ImageLoadResult {
    ImagePtr image;  // nullptr on failure
    ImageSource source = ImageSource::None;
    // Why it failed: "bad address", "download failed", "too big",
    // "not an image", "failed before", "cancelled"; empty on success.
    std::string error;
    bool ok() const { return image != nullptr; }
};

using ImageLoadCompletion = std::function<void(const ImageLoadResult&)>;

struct ImageLoadOptions {
    // Download an address that failed before instead of failing at once.
    bool retryFailed = false;
};

struct ImageLoaderLimits {
    // Bytes of decoded pixels kept in memory.
    std::size_t memoryCostLimit = 96u * 1024 * 1024;
    // Larger downloads are refused.
    std::size_t maxDownloadBytes = 8u * 1024 * 1024;
    // Pictures with more pixels (as their header claims) are not decoded.
    long long maxPixels = 4096LL * 4096;
    double timeoutSeconds = 15;
};

class ImageLoader {
public:
    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    static ImageLoader& shared();

    // The picture at the address: from memory, else disk, else the network.
    // Loads of one address in flight together share one download.
    void load(const std::string& address, ImageLoadCompletion done, ImageLoadOptions options = {});

    // Shows placeholder in the view at once, then the picture when it comes;
    // done (optional) learns how it went.  A view given another address (or
    // cancelled) before the picture arrives never shows it, nor is done called.
    void setImage(const std::shared_ptr<ImageView>& view, const std::string& address, ImagePtr placeholder = nullptr,
                  ImageLoadCompletion done = {}, ImageLoadOptions options = {});
    // Forgets the view's pending address; what it shows stays.
    void cancel(const ImageView& view);
    // The address the view is waiting for ("" when none).
    std::string pendingAddress(const ImageView& view) const;

    // Into memory only, without completion (a picture needed soon).
    void prefetch(const std::string& address, ImageLoadOptions options = {});

    // Synchronous look-ups.
    ImagePtr memoryImage(const std::string& address);
    // From memory, else read and decoded from disk on the calling thread
    // (and then kept in memory); nullptr when neither holds it.
    ImagePtr cachedImage(const std::string& address);
    bool isOnDisk(const std::string& address) const;
    // The file that holds the address's bytes on disk.
    std::string diskPath(const std::string& address) const;
    bool hasFailed(const std::string& address) const;

    // Forgets the address's failure so that the next load downloads it.
    void retry(const std::string& address);
    void clearMemory();
    // Removes every file of the disk cache; downloads finishing later are not written.
    void clearDisk();
    // Bytes held by the disk cache's files (links not followed; files that
    // vanish while counted count 0).  Safe to call off the run loop.
    std::uintmax_t diskCacheSize() const;
    // Both caches and the remembered failures.
    void clear();

    const ImageLoaderLimits& limits() const;
    void setLimits(const ImageLoaderLimits& limits);
    std::size_t memoryCost() const;
    std::size_t memoryCount() const;
    // Downloads started since the loader was made.
    std::uint64_t downloadsStarted() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kit
