#pragma once
// The search screen's article and post lists behind the base's list
// interface, so the screen drives its three lists alike.

#include <memory>

#include "kit/ui/Geometry.h"
#include "src/ui/SearchResultList.h"

namespace client {

std::shared_ptr<SearchResultList> makeArticleResultList(const kit::Rect& frame);
std::shared_ptr<SearchResultList> makePostResultList(const kit::Rect& frame);

}  // namespace client
