#pragma once
// A featured question's page body: the turns of the conversation, one
// SingleConversasionView each, and below them the comment table with its
// count header.  The table never scrolls itself; it is sized to all its
// rows and scrolls with the page.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/posts/QuestionDetailPost.h"
#include "src/posts/SingleConversasionView.h"
#include "src/posts/UserInfoDelegate.h"

namespace client {

class ConversationView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr double kHeaderHeight = 30;

    // The scroll view and the table are added by setUp (after the view is owned).
    static std::shared_ptr<ConversationView> initWithFrame(const kit::Rect& frame);
    explicit ConversationView(const kit::Rect& frame);
    std::string_view className() const override { return "ConversationView"; }

    const QuestionDetailPost& post() const { return post_; }
    // Lays the turns out anew (earlier turns go).
    void setPost(QuestionDetailPost post);

    std::shared_ptr<kit::ScrollView> scroll;
    std::shared_ptr<kit::TableView> table;
    kit::Value dataArray = kit::Value::array();
    std::weak_ptr<UserInfoDelegate> delegate;
    std::string comments;

    // The turn views in order, and those showing a picture.
    const std::vector<std::shared_ptr<SingleConversasionView>>& turns() const { return turns_; }
    const std::vector<std::shared_ptr<SingleConversasionView>>& imagesSingles() const { return imagesSingles_; }

    // Sizes the table to its content and lets the page scroll to its end.
    void overallUIWithComments(bool fresh);
    // A comment row's height for its text.
    static double rowHeight(const std::string& contents);

    void tap(int index);
    void tapView(const kit::Value& uid);
    void tapImage(const SingleConversasionView& turn);

    int numberOfRows(kit::TableView&, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForRow(kit::TableView&, const kit::IndexPath&) override;
    std::optional<double> heightForHeader(kit::TableView&, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView&, int section) override;

private:
    void setUp();
    void placeTable(double top);
    QuestionDetailPost post_;
    std::vector<std::shared_ptr<SingleConversasionView>> turns_;
    std::vector<std::shared_ptr<SingleConversasionView>> imagesSingles_;
    std::weak_ptr<SingleConversasionView> currentTap_;
};

}  // namespace client
