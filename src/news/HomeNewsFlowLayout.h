#pragma once
// The feed page's layout: vertical, 6 points round the items (none above),
// 6 between items and 10 between lines.  The page's own inset answer for a
// section replaces the section inset.

#include "kit/ui/CollectionViewFlowLayout.h"

namespace client {

class HomeNewsFlowLayout : public kit::CollectionViewFlowLayout {
public:
    HomeNewsFlowLayout() {
        sectionInset = {0, 6, 6, 6};
        minimumInteritemSpacing = 6;
        minimumLineSpacing = 10;
    }
};

}  // namespace client
