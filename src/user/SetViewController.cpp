/*
 * Builds the settings page from a table of titles and member functions, so that a tap on a row
 * runs the function beside its title. Clearing the cache and signing out first ask through an
 * alert, whose tag tells the shared delegate method which of the two was confirmed. The cache
 * figure is measured in the background, and cacheGeneration_ decides whether an answer is still
 * current when it comes back.
 */
#include "src/user/SetViewController.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageLoader.h"
#include "kit/services/Analytics.h"
#include "kit/services/MessagingClient.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "src/net/CommonUtils.h"
#include "src/session/ICSandboxHelper.h"
#include "src/session/Users.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"
#include "src/user/SettingRow.h"

namespace client {

namespace {

constexpr const char* kSetPageName = "Setting_Page";
constexpr const char* kMeasuring = "计算中...";

// One row of the page. The member pointer lets a single loop wire the rows, and also marks the
// clearing row, which is recognised by its action.
struct Row {
    const char* title;
    void (SetViewController::*action)();
};

}  // namespace

// 1.5 gives "1.50M" and 0.5 gives "512.00K"; 0 gives "0.00K", the same text clearCache() writes by
// hand, so the two must change together.
std::string SetViewController::cacheSizeText(float megabytes) {
    char text[64];
    if (megabytes >= 1) {
        std::snprintf(text, sizeof text, "%.2fM", double(megabytes));
    } else {
        std::snprintf(text, sizeof text, "%.2fK", double(megabytes * 1024));
    }
    return text;
}

// Static and free of controller state, so the background task can run it even after the page has
// gone.
float SetViewController::measureCacheSize(std::uintmax_t imageCacheBytes, const std::string& cachesFolder) {
    namespace fs = std::filesystem;
    const float images = float(double(imageCacheBytes) / 1024 / 1024);
    // One pass, one look at each file; links are neither followed nor
    // counted (a Caches folder that is a link counts nothing), and files that
    // vanish or cannot be read while counted count 0.
    std::uintmax_t bytes = 0;
    std::error_code ec;
    // symlink_status looks at the path itself, not at what it links to. A missing folder fails the
    // test as well, leaving just the image figure.
    if (fs::is_directory(fs::symlink_status(cachesFolder, ec))) {
        // Opening the folder and stepping through it share ec: the first error ends the walk, and
        // the bytes added up to then still count.
        for (fs::recursive_directory_iterator it(cachesFolder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code fileError;
            // The link test has to come first, since is_regular_file follows a link and would
            // accept one that points to a file.
            if (it->is_symlink(fileError) || !it->is_regular_file(fileError)) continue;
            const auto size = it->file_size(fileError);
            // On failure file_size returns the largest uintmax_t, which would wrap the sum if it
            // were added.
            if (!fileError) bytes += size;
        }
    }
    // 1048576 is 1024 * 1024, so 3 MB of images and 1572864 bytes of files give 3 + 1.5 = 4.5.
    return images + float(double(bytes) / 1048576.0);
}

std::string SetViewController::appStoreURL() {
    const std::string base = kit::Settings::string("app_store.base_url");
    const std::string id = kit::Settings::string("app_store.app_id");
    // Half an address is of no use: with either setting empty the result is "", which
    // gradeClicked() takes as nothing to open.
    if (base.empty() || id.empty()) return "";
    return base + "/app/id" + id;
}

void SetViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("设置");
    const kit::Screen& screen = kit::Screen::main();
    view()->backgroundColor = kit::Color::rgb(245, 245, 245);
    scroll_ = std::make_shared<BaseScrollView>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    scroll_->delaysContentTouches = false;
    scroll_->alwaysBounceVertical = true;
    view()->addSubview(scroll_);
    // The public handles are weak; the private members with the trailing underscore own the views.
    scrollView = scroll_;

    // The handlers hold the page weakly. The page owns the scroll view that holds the rows, so a
    // strong pointer in a row's handler would keep the page alive through its own views.
    auto weak = weakSelf<SetViewController>(this);
    const std::vector<std::vector<Row>> groups{
        {{"新消息通知", &SetViewController::notificationClicked}, {"隐私设置", &SetViewController::privacySet}},
        {{"关于我们", &SetViewController::aboutClicked},
         {"意见反馈", &SetViewController::feedbackClicked},
         {"给我们评分", &SetViewController::gradeClicked}},
        {{"清除缓存", &SetViewController::clearCacheClicked}},
    };
    double top = 10;
    for (const auto& group : groups) {
        for (std::size_t i = 0; i < group.size(); ++i) {
            // The clearing row leads to no other page, so it has no arrow and its right side is
            // free for the cache figure.
            const bool clears = group[i].action == &SetViewController::clearCacheClicked;
            auto row = makeSettingRow({0, top, screen.width, kSettingRowHeight}, group[i].title, !clears);
            auto action = group[i].action;
            row->addTarget(this, kit::ControlEvent::TouchUpInside, [weak, action] {
                if (auto self = weak.lock()) ((*self).*action)();
            });
            if (clears) {
                cacheLabel_ = std::make_shared<kit::Label>(kit::Rect{screen.width - 165, 0, 150, kSettingRowHeight});
                cacheLabel_->font = kit::Font::system(14);
                cacheLabel_->textColor = kit::Color::rgb(153, 153, 153);
                cacheLabel_->textAlignment = kit::TextAlignment::Right;
                row->addSubview(cacheLabel_);
                cacheSizeLab = cacheLabel_;
            }
            scroll_->addSubview(row);
            // The line lies on the top edge of a row and is added after it, so it is drawn over
            // the row's white; the first row of a group has none.
            if (i > 0) scroll_->addSubview(makeSettingLine({15, top, screen.width - 15, 0.5}));
            top += kSettingRowHeight;
        }
        top += 10;
    }
    // With 45-point rows the three groups end at 100, 245 and 300, which leaves top at 310 after
    // the last gap. The button then starts at 330 and the content is 310 + 20 + 45 + 20 = 395
    // high.
    auto exitButton = std::make_shared<kit::Button>(kit::Rect{0, top + 20, screen.width, kSettingRowHeight});
    exit_ = exitButton;
    exitButton->backgroundColor = kit::Color::white();
    exitButton->setTitle("退出登录");
    exitButton->setTitleColor(kit::Color::rgb(255, 59, 48));
    exitButton->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->userExitLogin();
    });
    scroll_->addSubview(exit_);
    exitView = exit_;
    scroll_->setContentSize({screen.width, top + 20 + kSettingRowHeight + 20});

    // cacheLabel_ exists only because the table has a clearing row; without that row this line
    // would use a null pointer.
    cacheLabel_->setText(kMeasuring);
    measureCache();
    if (CommonUtils::checkLogin()) exit_->hidden = true;
}

void SetViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    kit::Analytics::pageBegin(kSetPageName);
}

void SetViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kSetPageName);
}

// Takes a new generation number and sends the slow walk to the background. The answer carries the
// number along and is dropped if the counter has moved on or the page is gone.
void SetViewController::measureCache() {
    const std::uint64_t generation = ++cacheGeneration_;
    auto weak = weakSelf<SetViewController>(this);
    kit::ImageLoader* loader = &kit::ImageLoader::shared();
    const std::string caches = ICSandboxHelper::libCachePath();
    // Both closures own this float: the first writes the result, the second reads it, and it
    // outlives this call.
    auto figure = std::make_shared<float>(0);
    kit::dispatch::background([loader, caches, figure] { *figure = measureCacheSize(loader->diskCacheSize(), caches); },
                              [weak, generation, figure] {
                                  auto self = weak.lock();
                                  // A clearing since this measurement began has the last word.
                                  if (!self || self->cacheGeneration_ != generation) return;
                                  if (auto label = self->cacheSizeLab.lock()) label->setText(cacheSizeText(*figure));
                              });
}

// Does nothing when the page is not in a navigation controller.
void SetViewController::push(const std::string& target) {
    if (auto nav = navigationController()) ScreenRouter::push(*nav, target, "", kit::Value());
}

void SetViewController::notificationClicked() { push("noticeSettings"); }
void SetViewController::privacySet() { push("privacySettings"); }
void SetViewController::aboutClicked() { push("about"); }
void SetViewController::feedbackClicked() { push("feedback"); }

void SetViewController::gradeClicked() {
    // The tap is counted even when no store page is configured and nothing opens.
    kit::Analytics::event("Click_App_Score");
    const std::string url = appStoreURL();
    if (!url.empty()) kit::Application::shared().openURL(url);
}

void SetViewController::clearCacheClicked() {
    auto alert = std::make_shared<kit::AlertView>("温馨提示", "清除图片缓存？",
                                                  std::dynamic_pointer_cast<SetViewController>(shared_from_this()),
                                                  "取消", std::vector<std::string>{"清除"});
    // The tag is set before the alert is shown, because the delegate method has nothing else to
    // tell the two alerts apart.
    alert->tag = kClearTag;
    alert->show();
}

void SetViewController::userExitLogin() {
    auto alert = std::make_shared<kit::AlertView>("温馨提示", "您要退出登录吗？",
                                                  std::dynamic_pointer_cast<SetViewController>(shared_from_this()),
                                                  "取消", std::vector<std::string>{"确认退出"});
    alert->tag = kExitTag;
    alert->show();
}

void SetViewController::alertViewClickedButtonAtIndex(kit::AlertView& alert, int index) {
    // Each alert has one button besides cancel, and index 1 is that button; any other index leaves
    // everything as it was.
    if (index != 1) return;
    if (alert.tag == kClearTag) clearCache();
    if (alert.tag == kExitTag) signOut();
}

void SetViewController::clearCache() {
    // Raised before anything is deleted, so a measurement still running cannot put the old size
    // back. If it started as number 1, the counter is now 2 and its answer is dropped.
    ++cacheGeneration_;
    kit::ImageLoader::shared().clearDisk();
    // Only a real folder is emptied: a Caches folder that is a link would
    // lead the deletion out of the sandbox.
    const std::string caches = ICSandboxHelper::libCachePath();
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(caches, ec))) {
        ICSandboxHelper::clearMyCachesFromDirectoryPath(caches);
    }
    // Written directly, without measuring again; files left behind by the clearing do not show in
    // the figure.
    if (auto label = cacheSizeLab.lock()) label->setText("0.00K");
}

// Drops the stored user values, ends the account and messaging sessions, and returns to the root
// page. The notification goes out last, so its observers run after the logout calls have been
// made.
void SetViewController::signOut() {
    kit::Analytics::event("Quit_Login");
    auto& defaults = kit::UserDefaults::standard();
    for (const char* key : {"userCarInfo", "exper_rank", "assets"}) defaults.remove(key);
    defaults.synchronize();
    Users::logout();
    kit::MessagingClient::shared().logout();
    if (auto nav = navigationController()) nav->popToRootViewController(true);
    kit::NotificationCenter::defaultCenter().post("NSNOTIFICATION_USER_LOGOUT_SUCCESS");
}

}  // namespace client
