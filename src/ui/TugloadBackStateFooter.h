#pragma once
// The back footer with a label telling its state: "上拉加载", "松开加载",
// "加载中...", "暂时没有更多数据啦...".

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Label.h"
#include "src/ui/TugloadBackFooter.h"

namespace client {

class TugloadBackStateFooter : public TugloadBackFooter {
public:
    std::string_view className() const override { return "TugloadBackStateFooter"; }

    // Made on first use and owned by the footer as a subview.
    std::shared_ptr<kit::Label> stateLabel();
    // No text is ignored; the label shows the current state's text at once.
    void setTitle(const std::optional<std::string>& title, int state);
    std::string titleForState(int state) const;

    void setState(int state) override;

protected:
    void prepare() override;
    void placeSubviews() override;

private:
    std::map<int, std::string> stateTitles_;
    std::weak_ptr<kit::Label> stateLabel_;
};

}  // namespace client
