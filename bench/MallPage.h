#pragma once
// A made-up mall page of about 300 KB: a title, a share description and a
// paragraph per goods item, each with a link to the item's page that carries
// the session on as the mall's links do.

#include <string>

namespace benchsupport {

// A session token of the form the stand-in hands out.
inline const std::string kMallSession = "3f9c0a7e51b24d68c1e07a95b3d2f480";

inline std::string mallPage() {
    std::string page =
        "<html><head><meta charset=\"utf-8\"><title>托凡币商城</title>"
        "<meta id=\"duiba-share-url\" content=\"http://mall.test/i|http://img.test/s.jpg|托凡币商城|好礼兑不停\">"
        "</head><body><h1>托凡币商城</h1>";
    for (int i = 0; page.size() < 300 * 1024; ++i) {
        page += "<p class=\"goods\"><a href=\"goods/" + std::to_string(i) +
                ".html?sid=" + kMallSession + "&amp;dbnewopen\">车载香薰 第" + std::to_string(i) +
                "款</a> <span>1200 托凡币</span> 天然精油，清新不刺鼻，出风口一夹即用。</p>";
    }
    return page + "</body></html>";
}

}  // namespace benchsupport
