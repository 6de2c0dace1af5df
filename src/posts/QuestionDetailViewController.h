#pragma once
// "问答精选详情": one featured question as a conversation between asker and
// answerer, its comments below with paging, and a bottom bar for bullet
// comments, the like and a comment.  Commenting opens an input bar that
// follows the keyboard; the more menu blocks, reports or shares the question.
// The bullet comments fly the loaded comments across the screen, one lane
// each, a launch every 1 to 3 seconds.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextView.h"
#include "src/posts/ConversationView.h"
#include "src/posts/UserInfoDelegate.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/NoDataView.h"
#include "src/ui/SingleDanmu.h"
#include "src/ui/TugloadBackFooter.h"
#include "src/ui/ZanButton.h"

namespace client {

class QuestionDetailViewController : public BaseViewController,
                                     public UserInfoDelegate,
                                     public kit::TextViewDelegate,
                                     public kit::AlertViewDelegate {
public:
    static constexpr const char* kPageName = "Hot_Qusestion_Detail_Page";
    static constexpr std::size_t kCommentLimit = 150;
    static constexpr int kDanmuTag = 100;
    static constexpr int kZanTag = 101;
    static constexpr int kCommentTag = 102;

    ~QuestionDetailViewController() override;
    std::string_view className() const override { return "QuestionDetailViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The conversation's own tap closes the input bar instead.
    void keyboardHide(kit::GestureRecognizer&) override {}

    // Set by the opener.
    std::string questionID;
    bool isZan = false;
    kit::Value favourites;
    std::string comments;

    kit::Value dataSource = kit::Value::array();
    std::shared_ptr<ConversationView> conversation;
    kit::Value commentArray = kit::Value::array();
    std::shared_ptr<NoDataView> noNetoworkVew;
    std::shared_ptr<kit::View> bottomView;
    std::shared_ptr<kit::View> editView;
    std::shared_ptr<kit::TextView> textView;
    std::shared_ptr<kit::Button> send;
    std::shared_ptr<kit::Button> moreBtn;
    bool isKeyboard = false;
    std::int32_t page = 1;
    std::shared_ptr<kit::View> blockView;
    bool isBlocked = false;

    // Bullet comments.
    std::vector<float> locations;
    std::vector<float> currentLocations;
    std::int32_t maxYCount = 0;
    std::int64_t danmuCount = 0;
    std::int64_t completedCount = 0;
    bool isClosed = true;
    std::optional<double> danmuDate;

    std::shared_ptr<ZanButton> bottomButton(int tag) const;

    void clickUserHead(const kit::Value& uid) override;
    void textViewDidChange(kit::TextView& view) override;
    bool shouldChangeTextInRange(kit::TextView& view, kit::TextRange range, const std::string& replacement) override;
    void alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) override;

    void moreClicked();
    void blockPost();
    void report();
    void share();
    void bottomBtn(int tag);
    void commentQustion();
    void tapView();
    void loadMoreData();
    void clickFresh();

    // Bullet comments.
    void initDanmuData();
    void startDanmu();
    void presentDanMu();
    std::shared_ptr<SingleDanmu> createDanmu(const kit::Rect& frame);
    static double returnDuration(float width);
    void closeDanmu();
    void completeDanmu();
    void changeDanmuStatus(ZanButton& button);
    // Bullets in flight now.
    std::size_t liveDanmuCount() const { return flights_.size(); }

private:
    void noNetwork();
    void httpRequest();
    void commentRequestWithType(int type, bool fresh);
    void updateInfo(QuestionDetailPost post);
    void bottomLayout();
    void userHonourIncrease();
    void keyboardWillChangeFrame(const kit::Notification& note);
    void resetInputBar();
    void like();
    void showBlockCover();
    void layoutInputHeight();
    // A bullet leaves: its lane frees and it counts once, whether it landed or was taken off.
    void finishFlight(const SingleDanmu* bullet);
    void cancelNextLaunch();

    struct Flight {
        std::weak_ptr<SingleDanmu> view;
        float lane = 0;
    };
    std::map<const SingleDanmu*, Flight> flights_;
    std::optional<kit::TimerId> nextLaunch_;
    kit::ObserverToken keyboardToken_;
    std::shared_ptr<TugloadBackFooter> footer_;
};

}  // namespace client
