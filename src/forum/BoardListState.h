#pragma once
// The empty and failed states of the board lists: a NoDataView made on first
// need over the list, showing either the list's own empty text or
// "当前网络不可用，请检查" with "点击刷新".  The tap that reloads is attached once,
// so one tap sends one request however often the list failed.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "src/ui/NoDataView.h"

namespace client {

class BoardListState {
public:
    static constexpr int kEmpty = 0;

    // firstText: the view's text when made; emptyText: what the empty state says.
    BoardListState(std::string firstText, std::string emptyText);

    // kEmpty shows the empty state; any other type the failed one, whose tap
    // calls reload (which should hold its screen weakly).
    void show(const std::shared_ptr<kit::View>& host, int type, std::function<void()> reload);
    void hide();

    const std::shared_ptr<NoDataView>& view() const { return view_; }

private:
    std::string firstText_;
    std::string emptyText_;
    std::shared_ptr<NoDataView> view_;
    // Shared with the view's tap, which may outlive this state.
    struct Retry {
        bool failed = false;
        std::function<void()> reload;
    };
    std::shared_ptr<Retry> retry_ = std::make_shared<Retry>();
};

}  // namespace client
