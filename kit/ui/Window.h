#pragma once
// A window: the top of a view tree, sized to the screen.  It shows its root
// controller's view at the bottom, presented screens above it, and overlays
// (alerts, the HUD, toasts) on top of everything.  Layout requested anywhere
// in the tree runs on the next turn of the run loop.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;
    std::string_view className() const override { return "Window"; }

    const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> vc);
    // Replaces the root with a cross-dissolve: the new root shows at once and
    // the completion runs when the clock passes the duration.
    void transitionToRootViewController(std::shared_ptr<ViewController> vc, double duration,
                                        std::function<void()> completion = {});

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    bool isShown() const { return shown_; }
    double windowLevel = 0;

    // The key window, if any.
    static std::shared_ptr<Window> keyWindow();
    // Windows made visible that are still alive, in order.
    static std::vector<std::shared_ptr<Window>> windows();
    static void resetAll();

    // A presented screen: above the root and earlier presentations, below overlays.
    void addContentView(std::shared_ptr<View> view);
    // Alerts, the HUD and toasts: always on top.
    void addOverlay(std::shared_ptr<View> view);
    bool isOverlay(const View* view) const;

    // The top-most controller a person sees: the last presented one, and
    // within containers the selected tab and the top of the navigation stack.
    std::shared_ptr<ViewController> visibleViewController() const;

private:
    void requestLayoutPass() override;
    std::shared_ptr<ViewController> root_;
    std::vector<std::weak_ptr<View>> overlays_;
    TimerId layoutTimer_ = 0;
    bool shown_ = false;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace kit
