#include "kit/render/PictureBuffers.h"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace kit::render {

namespace {

struct Kept {
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> buffers;
};

// Pictures may be let go on any thread, and after statics are destroyed.
Kept& store() {
    static Kept* k = new Kept;
    return *k;
}

void giveBack(std::vector<std::uint8_t>&& rgba) {
    if (rgba.capacity() < PictureBuffers::kMinBytes) return;
    Kept& k = store();
    std::lock_guard guard(k.lock);
    if (k.buffers.size() < PictureBuffers::kMaxKept) k.buffers.push_back(std::move(rgba));
}

}  // namespace

std::vector<std::uint8_t> PictureBuffers::take(std::size_t bytes) {
    if (bytes >= kMinBytes) {
        Kept& k = store();
        std::unique_lock guard(k.lock);
        // The smallest that holds it, so that a small picture leaves a large
        // buffer alone; of equal ones the last given back, whose memory is warm.
        std::size_t best = k.buffers.size();
        for (std::size_t i = k.buffers.size(); i-- > 0;) {
            const std::size_t room = k.buffers[i].capacity();
            if (room >= bytes && (best == k.buffers.size() || room < k.buffers[best].capacity())) best = i;
        }
        if (best != k.buffers.size()) {
            std::vector<std::uint8_t> out = std::move(k.buffers[best]);
            k.buffers.erase(k.buffers.begin() + std::ptrdiff_t(best));
            guard.unlock();
            out.resize(bytes);
            std::memset(out.data(), 0, bytes);
            return out;
        }
    }
    return std::vector<std::uint8_t>(bytes);
}

ImagePtr PictureBuffers::picture(int width, int height, std::vector<std::uint8_t> rgba, double scale) {
    return Image::fromPixels(width, height, std::move(rgba), scale, &giveBack);
}

std::size_t PictureBuffers::kept() {
    Kept& k = store();
    std::lock_guard guard(k.lock);
    return k.buffers.size();
}

}  // namespace kit::render
