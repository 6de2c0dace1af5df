#pragma once
// "我的收藏" inside the car choosing flow: the user's collected series and
// models to pick from.  A pick goes back to the screen that opened the flow,
// like a pick in the brand, series and model lists.  For the compare list
// (chooseStyle 2) only the collected models are shown, without the segment.

#include "src/user/MyCollectController.h"

namespace client {

class CarChooseCollectController : public MyCollectController {
public:
    // The router's maker: data {"chooseStyle": n}.
    static std::shared_ptr<kit::ViewController> make(const kit::Value& data);
    std::string_view className() const override { return "CarChooseCollectController"; }

    // As the flow was opened with (see CarChooseStyle).
    int chooseStyle = 0;
    void setChooseStyle(int style) { chooseStyle = style; }

    void initView() override;
    void initExtraView() override;
    void pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo, const kit::Value& dataInfo) override;
};

}  // namespace client
