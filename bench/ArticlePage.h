#pragma once
// A made-up article of about 100 KB: a title and a style sheet, headings,
// paragraphs of Chinese text with a link each, and a small table a day.

#include <string>

namespace benchsupport {

inline std::string articlePage() {
    std::string page = "<html><head><title>千岛湖自驾游记</title><style>"
                       "body{font-size:16px;line-height:1.6;margin:12px} h2{border-left:4px solid #f25c2a}"
                       "td{border:1px solid #ddd;padding:4px}</style></head><body><h1>千岛湖自驾游记</h1>";
    int section = 0;
    while (page.size() < 100 * 1024) {
        page += "<h2>第" + std::to_string(++section) + "天</h2>";
        for (int i = 0; i < 4; ++i) {
            page += "<p>早上七点从上海出发，走沪昆高速转杭千高速，一路上车不多，开着定速巡航听着歌，"
                    "三个多小时就到了淳安。<a href=\"/post/" +
                    std::to_string(section * 10 + i) +
                    ".html\">查看路线</a> 中午在湖边吃了鱼头，下午沿着环湖公路慢慢开，"
                    "每个观景台都停下来拍照。Average fuel 6.8 L/100km, 312 km in total.</p>";
        }
        page += "<table><tr><td>里程</td><td>312 公里</td></tr><tr><td>油耗</td><td>6.8 升</td></tr></table>";
    }
    return page + "</body></html>";
}

}  // namespace benchsupport
