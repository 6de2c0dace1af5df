#pragma once
// A view a collection view reuses: its cells and its section headers and footers.

#include <string>

#include "kit/ui/View.h"

namespace kit {

class CollectionReusableView : public View {
public:
    CollectionReusableView() = default;
    explicit CollectionReusableView(const Rect& frame) : View(frame) {}
    std::string_view className() const override { return "CollectionReusableView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the view is taken from the reuse pool.
    virtual void prepareForReuse() {}

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

}  // namespace kit
