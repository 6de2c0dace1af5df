#pragma once
// The pull-down header with two lines: the state ("下拉刷新", "松开立即刷新",
// "正在刷新中...") and the time of the list's last refresh.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Label.h"
#include "src/ui/TugloadHeader.h"

namespace client {

class TugloadStateHeader : public TugloadHeader {
public:
    std::string_view className() const override { return "TugloadStateHeader"; }

    // Made on first use and owned by the header as subviews.
    std::shared_ptr<kit::Label> stateLabel();
    std::shared_ptr<kit::Label> lastUpdatedTimeLabel();
    // Turns the stored date (none when never refreshed) into the time line's text.
    std::function<std::optional<std::string>(std::optional<kit::Date>)> lastUpdatedTimeText;
    void setLastUpdatedTimeText(std::function<std::optional<std::string>(std::optional<kit::Date>)> fn);

    // No text is ignored.
    void setTitle(const std::optional<std::string>& title, int state);
    std::string titleForState(int state) const;
    void setLastUpdatedTimeKey(const std::string& key) override;
    void setState(int state) override;

    // "最后更新:无记录", or "最后更新: 今天 HH:mm" / " MM-dd HH:mm" / " yyyy-MM-dd HH:mm".
    static std::string defaultTimeText(std::optional<kit::Date> date, double now);

protected:
    void prepare() override;
    void placeSubviews() override;

private:
    void refreshTimeLabel();
    std::map<int, std::string> stateTitles_;
    std::weak_ptr<kit::Label> stateLabel_;
    std::weak_ptr<kit::Label> timeLabel_;
};

}  // namespace client
