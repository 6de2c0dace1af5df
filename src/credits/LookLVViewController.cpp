/*
 * Lays out the user's level page and fills it once. viewDidLoad has loadOutlets make the four
 * views, and then initView styles them and reads the values the caller set. Nothing here copies
 * those values again, so a change after loading does not reach the views.
 */
#include "src/credits/LookLVViewController.h"

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "src/ui/ColorExtensions.h"

namespace client {

namespace {

constexpr double kAvatarSide = 80;

}  // namespace

void LookLVViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // initView uses the views without a null check, so this has to run first.
    loadOutlets();
    initView();
}

// Where the four views stand: avatar on top, level text, bar, hint.
void LookLVViewController::loadOutlets() {
    const double w = kit::Screen::main().width;
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    // Centred: on a width of 320 the left edge is (320 - 80) / 2 = 120.
    userImg = std::make_shared<kit::ImageView>(kit::Rect{(w - kAvatarSide) / 2, 104, kAvatarSide, kAvatarSide});
    lvLab = std::make_shared<kit::Label>(kit::Rect{20, 200, w - 40, 24});
    lvLab->font = kit::Font::system(17);
    lvLab->textAlignment = kit::TextAlignment::Center;
    lvLab->textColor = colorWithHexString("#333333", 1);
    progressView = std::make_shared<kit::LinearProgressBar>(kit::Rect{30, 240, w - 60, 16});
    hintLab = std::make_shared<kit::Label>(kit::Rect{20, 268, w - 40, 40});
    hintLab->font = kit::Font::system(13);
    hintLab->numberOfLines = 2;
    hintLab->textAlignment = kit::TextAlignment::Center;
    hintLab->textColor = kit::Color::rgb(102, 102, 102);
    // The typed list lets views of different classes share one loop, as each pointer converts to a
    // View pointer.
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{userImg, lvLab, progressView, hintLab}) {
        view()->addSubview(v);
    }
}

void LookLVViewController::initView() {
    setTitle("我的等级");

    // Half of the height of 80 gives a radius of 40, which makes the square a circle; the clipping
    // below cuts the picture to it.
    userImg->layer().cornerRadius = userImg->bounds().height / 2;
    userImg->setClipsToBounds(true);
    userImg->contentMode = kit::ContentMode::ScaleAspectFill;
    // With a clear colour the shadow values below draw nothing visible.
    userImg->layer().shadowColor = kit::Color::clear();
    userImg->layer().shadowOffset = {4, 4};
    userImg->layer().shadowOpacity = 0.5;
    userImg->layer().shadowRadius = 2;
    userImg->layer().borderColor = kit::Color::clear();
    userImg->layer().borderWidth = 0;
    userImg->userInteractionEnabled = true;
    userImg->backgroundColor = kit::Color::clear();
    kit::ImageLoader::shared().setImage(userImg, imgUrl, kit::Image::named("us_headimage_default"));

    lvLab->setText(userLv);
    hintLab->setText(userNextLv);

    progressView->progressTintColor = colorWithHexString("#ffc800", 1);
    progressView->setProgress(percentage);
    progressView->setStriped(true);
    progressView->flat = true;
    progressView->setStripesAnimated(true);
    progressView->showsOutline = false;
    progressView->showsInnerShadow = false;
    progressView->showsText = true;
    progressView->progressTextColor = colorWithHexString("#333333", 1);
    progressView->trackTintColor = kit::Color::rgb(229, 229, 229);
}

}  // namespace client
