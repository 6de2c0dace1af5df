#pragma once
// The shared web page screen under the article side's own name; it adds
// nothing of its own.

#include "src/ui/AdvertViewController.h"

namespace client {

class ArticleSkipController : public AdvertViewController {
public:
    std::string_view className() const override { return "ArticleSkipController"; }
};

}  // namespace client
