#pragma once
// The one loading overlay of the process: a dimmed full-screen layer with a
// dark rounded box holding a rocking picture and a short text ("加载中...").
// A screen starts it when it sends a request and stops it from the reply.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace client {

class RovoLoadingView : public kit::View {
public:
    // The one overlay, made hidden on first use and kept for the process.
    static const std::shared_ptr<RovoLoadingView>& sharedSingleton();

    std::string_view className() const override { return "RovoLoadingView"; }

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Label> textLabel;

    // Shows it over the key window with "加载中...".
    void startAnimating();
    // Shows it in the view with "加载中...".
    void startAnimatingSuperview(const std::shared_ptr<kit::View>& superview);
    // Sets the text, then shows it in the view unless it is already showing.
    void startAnimatingSuperview(const std::shared_ptr<kit::View>& superview, const std::string& text);
    // Does nothing.
    void startAnimatingSuperview(const std::shared_ptr<kit::View>& superview, const std::string& text,
                                 kit::Point center);
    // Shrinks the box and fades out over 0.3 s, then hides and detaches.
    void stopAnimating();

    bool isAnimating() const { return isAnimating_; }
    const std::shared_ptr<kit::View>& backView() const { return backView_; }

    // Fresh state between tests: hidden, detached, rocking forward.
    static void reset();

    RovoLoadingView(const RovoLoadingView&) = delete;
    RovoLoadingView& operator=(const RovoLoadingView&) = delete;

private:
    struct Token {};

public:
    explicit RovoLoadingView(Token);

private:
    void rock();

    std::shared_ptr<kit::View> backView_;
    bool positive_ = true;
    bool isAnimating_ = false;
    bool rocking_ = false;
};

}  // namespace client
