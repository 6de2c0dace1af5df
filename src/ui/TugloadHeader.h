#pragma once
// The pull-down refresh header: 44 points above the content; pulled past its
// height and let go it refreshes, holding itself open with the top inset,
// and keeps the time of the last finished refresh in the user defaults.
//
// Each list keeps its own time: the key is "TugloadHeaderLastUpdatedTimeKey"
// followed by the list's name, so one list's refresh never shows as another's.

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "src/ui/TugloadComponent.h"

namespace client {

class TugloadHeader : public TugloadComponent {
public:
    static constexpr const char* kLastUpdatedTimeKey = "TugloadHeaderLastUpdatedTimeKey";

    // A header of the given class for the list named listKey, e.g.
    // headerWithRefreshingTarget<TugloadFrameHeader>(screen, &Screen::dropView, "news").
    template <class Header, class T, class Action>
    static std::shared_ptr<Header> headerWithRefreshingTarget(const std::shared_ptr<T>& target, Action action,
                                                              const std::string& listKey) {
        auto header = create<Header>();
        header->setRefreshingTarget(target, action);
        header->setLastUpdatedTimeKey(lastUpdatedTimeKeyFor(listKey));
        return header;
    }
    template <class Header>
    static std::shared_ptr<Header> headerWithRefreshingBlock(std::function<void()> block, const std::string& listKey) {
        auto header = create<Header>();
        header->refreshingBlock = std::move(block);
        header->setLastUpdatedTimeKey(lastUpdatedTimeKeyFor(listKey));
        return header;
    }
    // The shared key followed by the list's name.
    static std::string lastUpdatedTimeKeyFor(const std::string& listKey);

    std::string_view className() const override { return "TugloadHeader"; }

    const std::string& lastUpdatedTimeKey() const { return lastUpdatedTimeKey_; }
    virtual void setLastUpdatedTimeKey(const std::string& key) { lastUpdatedTimeKey_ = key; }
    // The date stored under the key, if any.
    std::optional<kit::Date> lastUpdatedTime() const;
    double ignoredScrollViewContentInsetTop = 0;

    void setState(int state) override;
    // Idle again (0.1 s later under a collection view).
    void endRefreshing() override;

protected:
    void prepare() override;
    void placeSubviews() override;
    void scrollViewContentOffsetDidChange() override;

private:
    std::string lastUpdatedTimeKey_;
};

}  // namespace client
