#pragma once
// The upper layer of the search screen: the dark bar with the search field
// and "取消", the three kinds ("资讯", "社区", "车型") and the last words
// searched for of the chosen kind with a button that clears them.  It keeps
// the words in the search history file and tells its delegate when the
// person cancels, empties the field or starts a search.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/ActionSheet.h"
#include "kit/ui/Button.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/ZanButton.h"

namespace client {

class SearchViewDelegate {
public:
    virtual ~SearchViewDelegate() = default;
    virtual void cancelSearch() {}
    // The field became empty.
    virtual void noTextInSearch() {}
    // A search started: the kind's index (0 articles, 1 posts, 2 cars) and
    // the text as typed.
    virtual void didSearchType(std::int64_t /*type*/, const std::string& /*content*/) {}
};

class SearchView : public kit::View,
                   public kit::SearchBarDelegate,
                   public kit::TableViewDataSource,
                   public kit::TableViewDelegate,
                   public kit::ActionSheetDelegate {
public:
    static constexpr int kTypeTag = 200;
    static constexpr std::size_t kMaxLength = 20;  // UTF-16 units
    static constexpr double kRowHeight = 45;

    // Built with 资讯 chosen and the article words shown.
    static std::shared_ptr<SearchView> initWithFrame(const kit::Rect& frame);
    explicit SearchView(const kit::Rect& frame);
    std::string_view className() const override { return "SearchView"; }

    std::weak_ptr<SearchViewDelegate> delegate;
    // The index last given to setSearchType; the chosen kind is currentSelectBtn's.
    std::int64_t searchType = 0;
    std::shared_ptr<kit::SearchBar> search;
    std::shared_ptr<ZanButton> currentSelectBtn;
    std::vector<std::string> historyDataSource;
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<kit::Button> clearBtn;
    const std::vector<std::string> placeHolderArr{"搜索汽车资讯", "搜索社区帖子", "搜索车型"};

    // Chooses the kind as a tap on its button would.
    void setSearchType(std::int64_t type);
    // The chosen kind's index.
    int selectedIndex() const;
    std::shared_ptr<ZanButton> typeButton(int index) const;

    void typeAction(ZanButton& button);
    void clearAction();
    void clearHistory();

    void actionSheetClickedButtonAtIndex(kit::ActionSheet& sheet, int index) override;
    void searchBarTextDidChange(kit::SearchBar& bar, const std::string& text) override;
    void searchBarSearchButtonClicked(kit::SearchBar& bar) override;
    int numberOfRows(kit::TableView& t, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void didSelectRow(kit::TableView& t, const kit::IndexPath& ip) override;
    void scrollViewDidScroll(kit::ScrollView& scroll) override;

private:
    void build();
    std::shared_ptr<ZanButton> getButtonWithFrame(const kit::Rect& frame, const std::string& title, int index);
    void loadHistory();
    // The list and the clear button show only with words to show.
    void applyHiddenRule();
    std::vector<std::shared_ptr<ZanButton>> typeButtons_;
};

}  // namespace client
