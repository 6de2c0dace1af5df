#pragma once
// The latest-post card of a user's page: 1 a post with a picture, 2 a post
// without one, 3 a message only (no posts, or posts hidden from this
// viewer).  Variants 1 and 2 tell the delegate when tapped.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class DynamicDelegate {
public:
    virtual ~DynamicDelegate() = default;
    virtual void toDiscussHistoryList() = 0;
};

class DynamicView : public kit::View {
public:
    DynamicView(const kit::Rect& frame, int type);
    std::string_view className() const override { return "DynamicView"; }

    std::shared_ptr<kit::Label> discussNumber;
    std::shared_ptr<kit::ImageView> discussImg;
    std::shared_ptr<kit::Label> discussContent;
    std::shared_ptr<kit::Label> discussTime;
    std::shared_ptr<kit::Label> discussCommentNum;
    std::shared_ptr<kit::Button> toDiscussBtn;
    std::weak_ptr<DynamicDelegate> delegate;

    void setNoAccessText(const std::string& text);
    void setNoDiscussDataText(const std::string& text, const std::string& numText);
    void setDynamicImg(const kit::Value& image, const std::string& number, const std::string& content,
                       const std::string& time, const std::string& commentNum);
    void setDynamicDiscussNumber(const std::string& number, const std::string& content, const std::string& time,
                                 const std::string& commentNum);
    // The age text (milliseconds) as "%d秒前" up to "%d年前".
    static std::string returnTimeWithTime_gap(const std::string& timeGap);
    void toDiscussBtnClicked();

private:
    void initHeader();
    void initPost(bool withImage);
    void initNoAccess();
};

}  // namespace client
