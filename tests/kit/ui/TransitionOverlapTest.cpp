// A person starts a second transition while the first still runs (a push
// while going back, a pop while a push zooms in, a presentation, a
// dismissal, a tab switch): from then on the screen looks, moment by
// moment, as when the same second step came after a pause, so the screen
// drawn on top is always the top of the stack.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PercentDrivenInteractiveTransition.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// A screen of one colour showing its name.  Once it has appeared it shows
// a badge (as a carousel starts turning), gone as soon as it begins to go.
class Shade : public ViewController {
public:
    Shade(const std::string& name, Color color, bool zooms) : zooms(zooms), color_(color) { setTitle(name); }
    void viewDidLoad() override {
        view()->backgroundColor = color_;
        auto name = std::make_shared<Label>(Rect{20, 200, 335, 40});
        name->setText(title());
        view()->addSubview(name);
        badge_ = std::make_shared<Label>(Rect{20, 300, 335, 40});
        badge_->setText(title() + " 在看");
        badge_->backgroundColor = Color::rgb(250, 200, 40);
        badge_->hidden = true;
        view()->addSubview(badge_);
    }
    void viewDidAppear(bool) override { badge_->hidden = false; }
    void viewWillDisappear(bool) override { badge_->hidden = true; }

    // The navigation delegate animates between two screens that zoom.
    const bool zooms;

private:
    Color color_;
    std::shared_ptr<Label> badge_;
};

// A delegate's animation in two steps, as the news screens have: a push
// flies a picture over everything while the old screen fades, then fades
// the new screen in; a pop slides the old screen back in from the left,
// then waits.  The transition completes after the second step.
class TwoStepAnimation : public ViewControllerAnimatedTransitioning {
public:
    explicit TwoStepAnimation(bool push) : push_(push) {}
    double transitionDuration(const TransitionContextPtr&) const override { return 0.5; }
    void animateTransition(const TransitionContextPtr& context) override {
        auto from = context->viewForKey(TransitionKey::From);
        auto to = context->viewForKey(TransitionKey::To);
        auto container = context->containerView();
        const Rect bounds = container->bounds();
        auto picture = std::make_shared<View>(Rect{20, 100, 80, 60});
        picture->backgroundColor = Color::rgb(200, 40, 40);
        if (push_) {
            to->setFrame(bounds);
            to->alpha = 0;
            container->insertSubviewAbove(to, from);
            Window::keyWindow()->addSubview(picture);
        } else {
            to->setFrame(bounds.offsetBy(-bounds.width, 0));
            container->insertSubviewAbove(to, from);
        }
        const bool push = push_;
        View::animate(
            0.5, 0, AnimationOption::CurveEaseIn,
            [=] {
                if (push) {
                    picture->setFrame({0, 64, bounds.width, 200});
                    from->alpha = 0;
                } else {
                    to->setFrame(bounds);
                }
            },
            [=](bool) {
                View::animate(
                    0.2, 0, AnimationOption::None,
                    [=] {
                        if (push) to->alpha = 1;
                    },
                    [=](bool) {
                        picture->removeFromSuperview();
                        from->alpha = 1;
                        context->completeTransition(!context->transitionWasCancelled());
                    });
            });
    }

private:
    bool push_;
};

class Zooming : public NavigationControllerDelegate {
public:
    std::shared_ptr<ViewControllerAnimatedTransitioning> animationControllerForOperation(
        NavigationController&, NavigationOperation op, ViewController& from, ViewController& to) override {
        auto* a = dynamic_cast<Shade*>(&from);
        auto* b = dynamic_cast<Shade*>(&to);
        if (!a || !b || !a->zooms || !b->zooms) return nullptr;
        return std::make_shared<TwoStepAnimation>(op == NavigationOperation::Push);
    }
    std::shared_ptr<ViewControllerInteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController&, ViewControllerAnimatedTransitioning&) override {
        return fingerDown ? finger : nullptr;
    }
    std::shared_ptr<PercentDrivenInteractiveTransition> finger = std::make_shared<PercentDrivenInteractiveTransition>();
    bool fingerDown = false;
};

// Two tabs: the news stack, whose delegate zooms, and another screen.
class Phone {
public:
    Phone() {
        nav = std::make_shared<NavigationController>(screen("资讯"));
        nav->setTitle("资讯");
        nav->delegate = zooming;
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({nav, screen("发现")});
        driver = std::make_unique<testing::Driver>(tabs);
        driver->settle();
    }

    // The screens by name: those of the news stack zoom between each other.
    static std::shared_ptr<Shade> screen(const std::string& name) {
        struct Kind {
            const char* name;
            Color color;
            bool zooms;
        };
        const Kind kinds[] = {
            {"资讯", Color::rgb(40, 90, 200), true},      {"文章", Color::rgb(40, 160, 90), true},
            {"相关文章", Color::rgb(20, 140, 150), true},  {"图集", Color::rgb(20, 20, 20), false},
            {"作者主页", Color::rgb(230, 130, 40), false}, {"发现", Color::rgb(120, 60, 160), false},
            {"分享", Color::rgb(250, 250, 250), false},    {"评论", Color::rgb(240, 240, 200), false},
        };
        const Kind* kind = &kinds[0];
        for (const auto& k : kinds) {
            if (name == k.name) kind = &k;
        }
        auto shade = std::make_shared<Shade>(name, kind->color, kind->zooms);
        // The pop-ups cover the screen but let it show through.
        if (name == "分享" || name == "评论") {
            shade->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
            shade->view()->alpha = 0.6;
        }
        if (!kind->zooms) shade->hidesBottomBarWhenPushed = true;
        return shade;
    }

    // A person's steps.
    void push(const std::string& name) { nav->pushViewController(screen(name), true); }
    void back() { EXPECT_TRUE(driver->back()) << driver->lastError(); }
    void present(const std::string& name) { tabs->presentViewController(screen(name), true); }
    void dismiss() { tabs->dismissViewController(true); }
    // A screen presented over the one shown on top.
    void presentOnTop(const std::string& name) { driver->visibleController()->presentViewController(screen(name), true); }
    void tab(int index) { EXPECT_TRUE(tabs->userSelectTab(index)); }
    // An edge pan that lets go at 30 %: the pop runs on from there.
    void panBack() {
        zooming->fingerDown = true;
        nav->popViewController(true);
        zooming->fingerDown = false;
        zooming->finger->updateInteractiveTransition(0.3);
        zooming->finger->finishInteractiveTransition();
    }

    struct Look {
        std::string screen;
        std::string tree;
        ImagePtr picture;
    };
    Look look() const {
        driver->settle();
        auto top = driver->visibleController();
        return {top ? top->title() : "", driver->tree(), render::renderWindow(*driver->window(), 1)};
    }

    std::shared_ptr<Zooming> zooming = std::make_shared<Zooming>();
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<TabBarController> tabs;
    std::unique_ptr<testing::Driver> driver;
};

struct Overlap {
    const char* name;
    std::vector<std::string> stack;  // above the news root, shown at the start
    std::function<void(Phone&)> first;
    double after;  // seconds into the first
    std::function<void(Phone&)> second;
};

// Moments after the second step where the two ways are compared: from its
// start to past the end of the longest transition.
const std::vector<double> kOverlapMoments = {0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.8};

class TransitionOverlapTest : public testsupport::UITest {
protected:
    // The second step `after` seconds into the first (or after a pause), then
    // what is seen at each moment.
    std::vector<Phone::Look> run(const Overlap& c, double after) {
        auto phone = std::make_unique<Phone>();
        for (const auto& name : c.stack) phone->nav->pushViewController(Phone::screen(name), false);
        phone->driver->advance(1);
        c.first(*phone);
        phone->driver->advance(after);
        c.second(*phone);
        std::vector<Phone::Look> looks;
        double at = 0;
        for (double moment : kOverlapMoments) {
            phone->driver->advance(moment - at);
            at = moment;
            looks.push_back(phone->look());
        }
        return looks;
    }
};

TEST_F(TransitionOverlapTest, ASecondStepLooksAsAfterAPause) {
    const std::vector<Overlap> cases = {
        {"push during a delegate's pop", {"文章"}, [](Phone& p) { p.back(); }, 0.55,
         [](Phone& p) { p.push("图集"); }},
        {"a delegate's push during its pop", {"文章"}, [](Phone& p) { p.back(); }, 0.3,
         [](Phone& p) { p.push("相关文章"); }},
        {"push during an edge pan's pop", {"文章"}, [](Phone& p) { p.panBack(); }, 0.2,
         [](Phone& p) { p.push("作者主页"); }},
        {"pop during a delegate's push", {}, [](Phone& p) { p.push("文章"); }, 0.3, [](Phone& p) { p.back(); }},
        {"pop during a push", {}, [](Phone& p) { p.push("图集"); }, 0.2, [](Phone& p) { p.back(); }},
        {"present during a delegate's pop", {"文章"}, [](Phone& p) { p.back(); }, 0.3,
         [](Phone& p) { p.present("分享"); }},
        {"present during a delegate's push", {}, [](Phone& p) { p.push("文章"); }, 0.3,
         [](Phone& p) { p.present("分享"); }},
        {"present during a dismissal", {}, [](Phone& p) {
             p.present("分享");
             p.driver->advance(1);
             p.dismiss();
         },
         0.2, [](Phone& p) { p.present("评论"); }},
        {"back during a dismissal", {}, [](Phone& p) {
             p.present("分享");
             p.driver->advance(1);
             p.presentOnTop("评论");
             p.driver->advance(1);
             p.back();
         },
         0.3, [](Phone& p) { p.back(); }},
        {"dismiss during a delegate's push", {}, [](Phone& p) {
             p.present("分享");
             p.driver->advance(1);
             p.push("文章");
         },
         0.3, [](Phone& p) { p.dismiss(); }},
        {"tab switch during a delegate's push", {}, [](Phone& p) { p.push("文章"); }, 0.3,
         [](Phone& p) { p.tab(1); }},
    };
    const char* pictures = std::getenv("VANTREL_PICTURES");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto overlapped = run(c, c.after);
        const auto paused = run(c, 2);
        for (std::size_t i = 0; i < kOverlapMoments.size(); ++i) {
            SCOPED_TRACE(std::to_string(kOverlapMoments[i]) + " s after the second step");
            EXPECT_EQ(overlapped[i].screen, paused[i].screen);
            EXPECT_EQ(overlapped[i].tree, paused[i].tree);
            const bool same = overlapped[i].picture->pixels() == paused[i].picture->pixels();
            EXPECT_TRUE(same);
            if (pictures && !same) {
                const std::string stem = std::string(pictures) + "/" + c.name + "-" + std::to_string(i);
                render::writePng(*overlapped[i].picture, stem + "-overlapped.png");
                render::writePng(*paused[i].picture, stem + "-paused.png");
            }
        }
    }
}

}  // namespace
}  // namespace kit
