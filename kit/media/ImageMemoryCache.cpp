/*
 * A hash map finds pictures and a list of keys keeps their order of use. Each entry holds its
 * key's list iterator, so a hit or a removal needs no search of the list.
 */
#include "kit/media/ImageMemoryCache.h"

namespace kit {

std::size_t ImageMemoryCache::costOf(const Image& image) {
    return std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
}

ImagePtr ImageMemoryCache::find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    // Relinks the node without copying it, so the stored iterator stays valid.
    uses_.splice(uses_.begin(), uses_, it->second.use);
    return it->second.image;
}

void ImageMemoryCache::insert(const std::string& key, ImagePtr image) {
    if (!image) return;
    remove(key);
    const std::size_t cost = costOf(*image);
    if (cost > costLimit_) return;
    uses_.push_front(key);
    entries_[key] = Entry{std::move(image), cost, uses_.begin()};
    totalCost_ += cost;
    trim();
}

void ImageMemoryCache::remove(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    totalCost_ -= it->second.cost;
    // From trim, key refers to the string in this very node, so it must not be read after this
    // line.
    uses_.erase(it->second.use);
    entries_.erase(it);
}

void ImageMemoryCache::clear() {
    entries_.clear();
    uses_.clear();
    totalCost_ = 0;
}

void ImageMemoryCache::setCostLimit(std::size_t limit) {
    costLimit_ = limit;
    trim();
}

void ImageMemoryCache::trim() {
    while (totalCost_ > costLimit_ && !uses_.empty()) remove(uses_.back());
}

}  // namespace kit
