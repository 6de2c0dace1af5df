/*
 * Runs a search from the typed words to the rows on screen, for three kinds whose lists share one
 * interface. didSearchType sets the kind and words and asks for page 1, loadMoreData asks for a
 * list's next page, and both meet in requestDataWithType. Each request takes a number from
 * requestSerial_; only the reply to the newest one reaches handleReply, while overtaken and failed
 * ones end in pageMissed. The push methods open the screen for a chosen result. Kinds count from 1
 * here but from 0 in SearchView.
 */
#include "src/news/SearchViewController.h"

#include <utility>

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/net/WebService.h"
#include "src/news/DetailsViewController.h"
#include "src/news/SearchResultLists.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

// The reply's key of each kind's rows.
const char* rowsKeyOf(std::int64_t kind) {
    // Any other kind would get the car key too, but handleReply turns unknown kinds away before it
    // asks.
    return kind == SearchViewController::kArticles ? "articles"
           : kind == SearchViewController::kPosts  ? "posts"
                                                   : "cartypes";
}

// The dictionaries of a reply's row list; anything else is not a row.
kit::Value dictionaryRows(const kit::Value& rows) {
    kit::Value out = kit::Value::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows.at(i).isDict()) out.push(rows.at(i));
    }
    return out;
}

}  // namespace

void SearchViewController::viewDidLoad() {
    NewsCommonController::viewDidLoad();
    auto self = weakSelf<SearchViewController>(this).lock();
    const auto root = view();
    search = SearchView::initWithFrame(root->bounds());
    search->delegate = std::static_pointer_cast<SearchViewDelegate>(self);
    // Kinds 1 to 3 become button indexes 0 to 2, so posts, kind 2, choose button 1. The buttons
    // exist as soon as initWithFrame returns.
    search->setSearchType(searchType - 1);
    root->addSubview(search);

    const kit::Screen& screen = kit::Screen::main();
    // The lists start under the 64-point bar and are added after the search view, so a shown list
    // covers the kinds and the stored words but not the search field.
    const kit::Rect listFrame{0, 64, screen.width, screen.height - 64};
    postList = makePostResultList(listFrame);
    articleList = makeArticleResultList(listFrame);
    carList = SearchResultList::makeCarList(listFrame);
    for (const auto& list : {postList, articleList, carList}) {
        if (!list) continue;
        list->setDelegate(std::static_pointer_cast<HotViewDelegate>(self));
        list->view()->hidden = true;
        list->removeRefreshHeader();
        root->addSubview(list->view());
    }
}

std::shared_ptr<SearchResultList> SearchViewController::listOfKind(std::int64_t kind) const {
    switch (kind) {
        case kArticles: return articleList;
        case kPosts: return postList;
        case kCars: return carList;
        default: return nullptr;
    }
}

void SearchViewController::cancelSearch() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void SearchViewController::noTextInSearch() {
    for (const auto& list : {articleList, postList, carList}) {
        if (list) list->view()->hidden = true;
    }
}

void SearchViewController::didSearchType(std::int64_t type, const std::string& content) {
    searchType = type + 1;
    searchContent = content;
    // The page goes back to 1 before the request, so a late reply for page 3 of this list's
    // previous search no longer matches in pageMissed and leaves the counter alone.
    if (auto list = listOfKind(searchType)) list->setPage(1);
    requestDataWithType(0);
}

void SearchViewController::loadMoreData(std::int64_t listCode) {
    // List codes are not request codes: articles send 1 and keep it, while posts send 0 and become
    // 2, because 0 means a new search in requestDataWithType. Other codes go to the cars.
    requestDataWithType(listCode == 1 ? 1 : listCode == 0 ? 2 : 3);
}

void SearchViewController::requestDataWithType(int code) {
    // A next page is asked for the kind of the list that wants it.
    const std::int64_t kind = code == 0 ? searchType : code == 1 ? kArticles : code == 2 ? kPosts : kCars;
    auto list = listOfKind(kind);
    if (!list) return;
    const std::int64_t page = code == 0 ? 1 : list->page();
    if (page == 1) kit::ProgressHUD::showWithStatus("搜索中...");
    // The number is shared by all kinds, so a new search also overtakes a next page still on its
    // way for another list.
    const std::uint64_t serial = ++requestSerial_;
    // The callbacks hold the screen weakly, so a pending request does not keep a closed screen
    // alive.
    auto weak = weakSelf<SearchViewController>(this);
    WebService::searchResultWithType(
        int(kind), page, searchContent,
        [weak, serial, kind, page](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            // A reply overtaken by a later search or page is not what the list shows now.
            if (serial != s->requestSerial_) return s->pageMissed(kind, page);
            kit::ProgressHUD::dismiss();
            s->handleReply(kind, page, reply);
        },
        [weak, serial, kind, page](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s) return;
            // An overtaken request leaves the progress message alone, since it may belong to the
            // newer one.
            if (serial == s->requestSerial_) kit::ProgressHUD::dismiss();
            s->pageMissed(kind, page);
        });
}

void SearchViewController::pageMissed(std::int64_t kind, std::int64_t page) {
    auto list = listOfKind(kind);
    if (!list) return;
    // Steps back so that the page can be asked for again: a failed page 3 leaves the counter at 2.
    // Page 1 has nothing before it, and a counter that has changed since the request is not
    // touched.
    if (page >= 2 && list->page() == page) list->setPage(page - 1);
    if (TugloadFooter* footer = list->footer(); footer && footer->isRefreshing()) footer->endRefreshing();
}

void SearchViewController::handleReply(std::int64_t kind, std::int64_t page, const kit::Value& reply) {
    auto list = listOfKind(kind);
    if (!list) return;
    // A reply whose status is absent or not a number counts as failed, and the rows already shown
    // stay.
    if (!reply.get("result").get("status").isNumber() || reply.get("result").get("status").intValue() != 1) {
        return pageMissed(kind, page);
    }
    if (kind != kCars && reply.has("keyword")) list->setSearchKey(reply.get("keyword"));
    for (const auto& other : {articleList, postList, carList}) {
        if (other) other->view()->hidden = other != list;
    }
    const kit::Value& rows = reply.get(rowsKeyOf(kind));
    // Counted before dictionaryRows drops entries, so the footer hears how many the server sent:
    // 20 entries with 2 unusable ones count as 20, though 18 are added.
    const std::size_t count = rows.isArray() ? rows.size() : 0;
    list->hideEmptyState();
    if (TugloadFooter* footer = list->footer()) {
        footer->endRefreshingForPage(count);
    }
    list->setRows(rows.isArray() ? dictionaryRows(rows) : kit::Value::array(), page != 1);
    // Tests the whole list, not this page: an empty page 2 after 20 rows keeps them and shows no
    // empty state.
    if (list->rowCount() == 0) showEmptyResult(*list);
    list->table().reloadData();
    // Only a new search goes back to the top; an added page leaves the person at the place they
    // had reached.
    if (page == 1) list->table().setContentOffset({0, 0});
}

void SearchViewController::showEmptyResult(SearchResultList& list) {
    auto empty = list.showEmptyState();
    if (!empty) return;
    // Set after showEmptyState, so that the search's own picture and words are the ones that
    // remain.
    empty->imageView->image = kit::Image::named("search_no_result");
    empty->textLabel->setText("无相关搜索");
    const kit::Rect picture = empty->imageView->frame();
    empty->textLabel->setFrame({0, picture.y + picture.height, empty->textLabel->frame().width, 20});
}

void SearchViewController::pushToNextControllerWithType(std::int64_t type, const kit::Value& uiInfo,
                                                         const kit::Value& dataInfo) {
    auto nav = navigationController();
    if (!nav) return;
    switch (type) {
        case 1: {
            // The picture is made ready, but the page comes with the platform's
            // push: the zoom is the news lists' own.
            prepareZoomPicture(uiInfo);
            auto page = std::make_shared<DetailsViewController>();
            page->newsInfo = dataInfo;
            page->newsType = 1;
            page->fatherType = 2;
            nav->pushViewController(page, true);
            break;
        }
        case 2: {
            const std::string id = dataInfo.get("id").stringValue();
            const std::string series = dataInfo.get("series").stringValue();
            // The same id and series fields serve both pages: the type in uiInfo decides whether
            // id is passed on as a series or as a model.
            if (uiInfo.get("type").intValue() == 4) {
                ScreenRouter::push(*nav, "carSeries", series, kit::Value{{"seriesId", id}, {"seriesName", series}});
            } else {
                ScreenRouter::push(*nav, "carModelParams", series,
                                   kit::Value{{"modelId", id},
                                              {"modelName", series},
                                              {"guidePrice", dataInfo.get("price_range").stringValue()}});
            }
            break;
        }
        case 4: ScreenRouter::push(*nav, "imageNews", "", kit::Value{{"id", dataInfo.get("id").intValue()}}); break;
        case 6: {
            const kit::Value& group = CommonUtils::bizIdOrId(dataInfo);
            ScreenRouter::push(*nav, "newsGroup", dataInfo.get("title").stringValue(),
                               kit::Value{{"groupTitle", dataInfo.get("title")}, {"groupID", group.intValue()}});
            break;
        }
        default: break;
    }
}

void SearchViewController::pushToDiscussDetail(std::int32_t postID, const std::string& userName, std::int32_t index,
                                               const std::string& postUID, const std::string& title,
                                               const std::string& content, bool) {
    auto nav = navigationController();
    if (!nav) return;
    // For a user named Ann the heading reads "Ann的主题".
    const std::string heading = kit::text::format("%s的主题", userName.c_str());
    // Search results never open as fine posts, whatever the row said.
    auto shown = ScreenRouter::push(*nav, "post", heading,
                                    kit::Value{{"postID", postID},
                                               {"index", index},
                                               {"postUID", postUID},
                                               {"title", title},
                                               {"content", content},
                                               {"isFinePost", false}});
    if (shown) shown->setTitle(heading);
}

}  // namespace client
