// The service's own web pages, plain HTML and CSS from backend/pages: the
// user agreement, the splash advert, an offer whose script works with
// promises, and the level, coin and certification
// pages ("userId" from the query, digits only, shown on the page, with that
// user's coins, level and experience from the store: the same figures the
// user tab and the mall read; the coin page lists the user's latest coin
// grants, the rows the growth service lists).  The shared style sheet is put
// inline, so a page is one request.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/PageText.h"
#include "backend/server/handlers/Wallet.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Text.h"

namespace backend {
namespace {

constexpr std::int64_t kRecordsShown = 10;

std::string pagesDir() { return BackendServer::sourceRoot() + "/backend/pages/"; }

// "2026-12-16 08:31:02" as "12月16日".
std::string dayText(const std::string& time) {
    int year = 0, month = 0, day = 0;
    if (std::sscanf(time.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return "";
    return std::to_string(month) + "月" + std::to_string(day) + "日";
}

std::string recordRows(Store& store, const std::string& user) {
    std::string rows;
    const kit::Value records = Wallet::records(store, user, 0, kRecordsShown);
    for (const kit::Value& r : records.arr()) {
        rows += "<tr><td>" + dayText(r["get_time"].stringValue()) + "</td><td>" +
                pageText(r["action_desc"].stringValue()) + "</td><td>+" +
                std::to_string(r["awards"].integerValue()) + "</td></tr>\n";
    }
    return rows;
}

HttpReply servePage(const std::string& file, RouteCall& call) {
    auto html = kit::file::read(pagesDir() + file);
    auto style = kit::file::read(pagesDir() + "site.css");
    if (!html) return HttpReply::text("not found", 404);
    std::string user = call.http.queryValue("userId");
    if (!std::all_of(user.begin(), user.end(), [](unsigned char c) { return std::isdigit(c); })) user.clear();
    std::string page = kit::text::replaceAll(std::move(*html), "{{style}}", style.value_or(""));
    page = kit::text::replaceAll(std::move(page), "{{userId}}", user);
    if (page.find("{{coins}}") != std::string::npos || page.find("{{level}}") != std::string::npos) {
        const Figures figures = Wallet::figures(call.store, user);
        const bool known = !user.empty();
        page = kit::text::replaceAll(std::move(page), "{{coins}}", known ? std::to_string(figures.coins) : "--");
        page = kit::text::replaceAll(std::move(page), "{{level}}", known ? std::to_string(figures.level) : "--");
        page = kit::text::replaceAll(std::move(page), "{{experience}}",
                                     known ? std::to_string(figures.experience) : "--");
    }
    if (page.find("{{records}}") != std::string::npos) {
        page = kit::text::replaceAll(std::move(page), "{{records}}", user.empty() ? "" : recordRows(call.store, user));
    }
    HttpReply reply = HttpReply::text(std::move(page));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

struct Page {
    const char* path;
    const char* file;
};

const Page kPages[] = {
    {"/QA_platform/pages/user's_agreement.html", "agreement.html"},
    {"/QA_platform/pages/user%27s_agreement.html", "agreement.html"},
    {"/QA_platform/pages/privacy.html", "privacy.html"},
    {"/ad/1.html", "advert.html"},
    {"/ad/offer.html", "offer.html"},
    {"/ad/signup.html", "signup.html"},
    {"/QA_platform/experience.html", "experience.html"},
    {"/QA_platform/car_icon.html", "car_icon.html"},
    {"/QA_platform/approve.html", "approve.html"},
    {"/QA_platform/duty.html", "duty.html"},
};

struct Registrations {
    Registrations() {
        for (const Page& p : kPages) {
            std::string file = p.file;
            Registry::builtIn().addRoute("GET", p.path, [file](RouteCall& call) { return servePage(file, call); });
        }
    }
};
const Registrations registrations;

}  // namespace
}  // namespace backend
