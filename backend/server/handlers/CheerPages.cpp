// The car-club cheer pages: "/QA_platform/help_app.html", the page the app
// shows with its cheer and share buttons calling the app's "vantrel" object,
// and "/QA_platform/help.html", the page a share opens in a browser.  Both
// show the club of "carId" with its cheers so far out of "max".
#include <string>

#include "backend/server/handlers/PageText.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/CarClubs.h"
#include "kit/foundation/Value.h"

namespace backend {
namespace {

// Builds the page as one string: the club found for "carId" gives the name, the cheers and the
// goal, the bar's width and the missing count follow from these, and inApp picks the ending. Both
// routes come here through cheerReply. It works on a copy of the club, so showing the page counts
// no cheer.
std::string cheerPage(RouteCall& call, bool inApp) {
    const std::int64_t carId = kit::Value(call.http.queryValue("carId")).integerValue();
    const auto club = clubOfSeries(call.store, carId);
    const std::string name = club ? pageText((*club)["name"].stringValue()) : "车友会";
    const std::int64_t number = club ? (*club)["number"].integerValue() : 0;
    // Without a club the goal comes from the address's "max"; going through integerValue, it
    // reaches the page as a number and not as the text sent.
    const std::int64_t max = club ? (*club)["max"].integerValue() : kit::Value(call.http.queryValue("max")).integerValue();
    // Cheers beyond the goal leave 0 to go, not a negative count.
    const std::int64_t left = max > number ? max - number : 0;
    // Whole percent, rounded down: 37 of 200 gives 3700 / 200 = 18. Reaching the goal caps the bar
    // at 100, and a goal of 0 or less shows it full without dividing by zero.
    const std::string percent = std::to_string(max > 0 ? (number >= max ? 100 : number * 100 / max) : 100);
    std::string page = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>助力开通车友会</title>
<style>
body { margin: 0; padding: 16px; font-size: 15px; line-height: 1.6; color: #333333; background: #fff8f0; }
h3 { font-size: 19px; margin: 6px 0 12px; color: #ff8200; }
.bar { background: #eeeeee; height: 12px; border-radius: 6px; }
.fill { background: #ff8200; height: 12px; border-radius: 6px; }
.count { font-size: 14px; color: #666666; margin: 8px 0 16px; }
button { background: #ff8200; color: #ffffff; padding: 8px 26px; border: 0; margin-right: 12px; }
.share { background: #ffffff; color: #ff8200; border: 1px solid #ff8200; }
</style></head>
<body>
<h3>)HTML" + name + R"HTML(</h3>
<p>车友会凑满人数即可开通，开通后可在车友会里和同款车主交流用车心得。</p>
<div class="bar"><div class="fill" style="width: )HTML" + percent + R"HTML(%"></div></div>
<p id="count" class="count">已有 )HTML" + std::to_string(number) + " 人助力，目标 " + std::to_string(max) + " 人，还差 " +
                       std::to_string(left) + " 人</p>\n";
    // The buttons need the app's "vantrel" object, which a browser lacks, so the shared page gets
    // a line of text instead.
    if (inApp) {
        page += R"HTML(<button id="cheer" onclick="vantrel.plateCheerUp()">为它助力</button>
<button id="share" class="share" onclick="vantrel.plateCheerUpShare()">邀请好友</button>
)HTML";
    } else {
        page += "<p>下载 App，为你的爱车车友会助力吧！</p>\n";
    }
    page += "</body></html>\n";
    return page;
}

HttpReply cheerReply(RouteCall& call, bool inApp) {
    HttpReply reply = HttpReply::text(cheerPage(call, inApp));
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// The path alone fixes inApp; nothing in the query can switch the buttons on.
const RouteRegistration cheerInApp("GET", "/QA_platform/help_app.html",
                                   [](RouteCall& call) { return cheerReply(call, true); });
const RouteRegistration cheerShared("GET", "/QA_platform/help.html",
                                    [](RouteCall& call) { return cheerReply(call, false); });

}  // namespace
}  // namespace backend
