#pragma once
// Decoded pictures kept in memory by key, bounded by their cost (bytes of
// pixels).  Adding past the limit drops the least recently used first; a
// picture that alone costs more than the limit is not kept.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "kit/ui/Image.h"

namespace kit {

class ImageMemoryCache {
public:
    explicit ImageMemoryCache(std::size_t costLimit) : costLimit_(costLimit) {}

    // The picture, now the most recently used; nullptr when absent.
    ImagePtr find(const std::string& key);
    bool contains(const std::string& key) const { return entries_.count(key) != 0; }
    void insert(const std::string& key, ImagePtr image);
    void remove(const std::string& key);
    void clear();

    // Bytes of pixels of an image (4 per pixel).
    static std::size_t costOf(const Image& image);
    std::size_t totalCost() const { return totalCost_; }
    std::size_t count() const { return entries_.size(); }
    std::size_t costLimit() const { return costLimit_; }
    // Lowering the limit drops pictures until the rest fits.
    void setCostLimit(std::size_t limit);

private:
    struct Entry {
        ImagePtr image;
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };
    void trim();

    std::size_t costLimit_;
    std::size_t totalCost_ = 0;
    std::list<std::string> uses_;  // most recent first
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace kit
