#pragma once
// The view a list or page shows in place of its content: a picture, a main
// text, an optional second text, and either the "点击刷新" label (failed) or
// the "去关注" button (follow).  It lays out only; the screen that owns it
// sets the texts, chooses the state and attaches the tap that reloads.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class NoDataView : public kit::View {
public:
    // Builds the view and adds it to superView; it comes back visible.
    static std::shared_ptr<NoDataView> initWithFrame(const kit::Rect& frame, const std::shared_ptr<kit::View>& superView,
                                                     const std::string& text,
                                                     std::optional<std::string> detail);
    static std::shared_ptr<NoDataView> initWithFrame(const kit::Rect& frame, const std::shared_ptr<kit::View>& superView,
                                                     const std::string& text);
    static std::shared_ptr<NoDataView> initWithFrame(const kit::Rect& frame,
                                                     const std::shared_ptr<kit::View>& superView);

    std::string_view className() const override { return "NoDataView"; }

    std::shared_ptr<kit::View> backView;
    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Label> textLabel;
    // Made by the first clickToRefresh.
    std::shared_ptr<kit::Label> freshLabel;
    // Made by the first showFocusBtn; the screen adds its action.
    std::shared_ptr<kit::Button> focusBtn;

    // The empty state.
    void showNodataView();
    // The failed state: the same look as the empty state.
    void showNoNetworkView();
    // The failed state with the "点击刷新" label (made once).
    void clickToRefresh();
    // The follow state with the "去关注" button (made once).
    void showFocusBtn();
    // The empty state with this text and no refresh label, made visible.
    void showEmpty(const std::string& text);
    // The failed state with this text and the refresh label, made visible;
    // a tap on the view runs the latest retry given (none: nothing).
    void showFailed(const std::string& text, std::function<void()> retry);
    // Moves the block to y, and the refresh label below it.
    void setOriginY(double y);
    void setTextString(const std::string& text);
    void setDetailString(const std::string& text);

    explicit NoDataView(const kit::Rect& frame);

private:
    void build(const std::string& text, const std::optional<std::string>& detail);
    // Picture of the given size centred at the top of the block, main label below.
    void layoutBlock(const std::string& image, kit::Size imageSize, bool moveDetail);
    double mainLabelHeight() const { return detailTextLabel_ ? 20 : 40; }

    std::shared_ptr<kit::Label> detailTextLabel_;
    std::function<void()> retry_;
    std::shared_ptr<kit::TapGestureRecognizer> retryTap_;
};

}  // namespace client
