#pragma once
// Another user's achievement as a card: its picture standing half above a
// white body, its title, and a two-column table of its levels ("等级",
// "称号"), the rows the data marks in orange; "知道了" tells the delegate,
// which closes the pop-up that shows the card.

#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

namespace client {

class achievementDelegate {
public:
    virtual ~achievementDelegate() = default;
    virtual void dismiss() = 0;
};

class AchievementInfoView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr double kRowHeight = 35;

    explicit AchievementInfoView(const kit::Rect& frame);
    std::string_view className() const override { return "AchievementInfoView"; }

    std::weak_ptr<achievementDelegate> delegate;
    std::shared_ptr<kit::View> rootView;
    std::shared_ptr<kit::ImageView> imgView;
    std::shared_ptr<kit::Label> achTitleLab;
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<kit::Button> closeBtn;
    // The level rows: {"rank", "title", "status"}, in order.
    kit::Value dataSource = kit::Value::array();

    void setImgWithUrl(const std::string& url, const std::string& title);
    void setDataSource(kit::Value rows);
    void reloadData();
    void closeClicked();

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override { return kRowHeight; }

private:
    void initView();
};

}  // namespace client
