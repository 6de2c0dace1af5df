#pragma once
// The composer of a car-club board: the club's car series is mentioned at
// the start, and again each time the kept composer is shown after a post.

#include "kit/foundation/Value.h"
#include "src/posts/DiscussDistributeController.h"

namespace client {

class CarPlateDistributeController : public DiscussDistributeController {
public:
    std::string_view className() const override { return "CarPlateDistributeController"; }
    void viewDidLoad() override;
    void clear() override;

    kit::Value originDic;
};

}  // namespace client
