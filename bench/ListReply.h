/*
 * Builds the JSON by joining strings. replyText() adds whole posts until the wanted length is
 * near, post() nests the author from user(), and both pick their words from the fixed tables by
 * index. Nothing random goes in, so the same length gives the same text on every run.
 */
#pragma once
// Made-up list replies for the decoding benchmarks: pages of posts with their
// authors, as JSON text of about a given length.

#include <cstddef>
#include <string>

namespace benchsupport::reply {

inline const char* const kTitles[] = {
    "新款奥迪A4L提车作业，分享一下用车感受",
    "冬天冷车启动异响，是什么原因？求各位车友帮忙",
    "Weekend road trip: 1200 km in two days",
    "保养手册上写的机油标号和4S店推荐的不一样",
    "自驾川藏线归来，油耗、路况和住宿全记录",
};
inline const char* const kBodies[] = {
    "上周末终于提车了，外观是冰川白，内饰选的黑色。开了三百公里，整体感觉动力够用，变速箱平顺，"
    "高速噪音控制得不错。唯一不满意的是车机反应有点慢，导航偶尔卡顿。油耗目前在8.5左右。",
    "每天早上第一次启动的时候发动机舱有“嗒嗒”的声音，大概持续十几秒就没了。车龄三年，"
    "跑了四万五千公里，去店里检查说是正常现象，但心里还是不踏实。有没有遇到过类似情况的？",
    "Left on Friday night, stopped twice for charging and coffee. Average consumption 6.2 L/100km, "
    "tyres at 2.4 bar, no issues at all. Photos below, questions welcome!",
};
inline const char* const kNames[] = {"老司机王师傅", "小李飞刀", "路上的风景", "carlover_88", "蓝色星期五"};
// Read with the same index as kSeries, so the two must stay in the same order: entry 1 pairs 宝马
// with 3系.
inline const char* const kBrands[] = {"奥迪", "宝马", "大众", "丰田", "本田"};
inline const char* const kSeries[] = {"A4L", "3系", "迈腾", "凯美瑞", "雅阁"};

// Escapes nothing, so the text passed in must hold no straight quote, backslash or line break.
inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

inline std::string user(int i) {
    std::string u = "{\"uid\":" + std::to_string(100000 + i * 37) + ",\"nickname\":" + quoted(kNames[i % 5]) +
                    ",\"avatar\":\"http://img.example.invalid/avatar/" + std::to_string(i) + "_120x120.jpg\"" +
                    ",\"level\":" + std::to_string(i % 9 + 1) + ",\"sex\":" + std::to_string(i % 2) +
                    ",\"signature\":" + (i % 3 ? quoted("开车不喝酒，喝酒不开车") : "null") +
                    ",\"car\":{\"brand\":" + quoted(kBrands[i % 5]) + ",\"series\":" + quoted(kSeries[i % 5]) +
                    ",\"verified\":" + (i % 2 ? "true" : "false") + "},\"city\":null}";
    return u;
}

inline std::string post(int i) {
    std::string p = "{\"pid\":" + std::to_string(5000000 + i) + ",\"title\":" + quoted(kTitles[i % 5]) +
                    ",\"content\":" + quoted(kBodies[i % 3]) + ",\"user\":" + user(i) + ",\"images\":[";
    for (int k = 0; k < i % 4; ++k) {
        p += (k ? "," : "") + std::string("\"http://img.example.invalid/post/") + std::to_string(i) + "_" +
             std::to_string(k) + ".jpg\"";
    }
    // Days run from 10 to 27 and minutes from 10 to 59, so both keep two digits. The score is cut
    // to four characters: post 5 gives 3.500000, then 3.50.
    p += "],\"likes\":" + std::to_string(i * 13 % 997) + ",\"replies\":" + std::to_string(i * 7 % 211) +
         ",\"score\":" + std::to_string(3 + (i % 20) / 10.0).substr(0, 4) + ",\"lat\":31.23" +
         std::to_string(i % 100) + ",\"lng\":121.47" + std::to_string(i % 100) +
         ",\"created\":\"2016-08-" + std::to_string(10 + i % 18) + " 12:" + std::to_string(10 + i % 50) +
         ":00\",\"location\":null,\"is_top\":" + (i % 17 ? "false" : "true") + ",\"tag\":\"用车\\n心得\"}";
    return p;
}

// A list reply whose text is at least `bytes` long.
inline std::string replyText(std::size_t bytes) {
    std::string list;
    int n = 0;
    // The 120 allows for the wrapper around the list. Adding it here, not subtracting it from the
    // unsigned length, avoids a wrap below zero; 120 bytes or less gives an empty list.
    while (list.size() + 120 < bytes) {
        if (n > 0) list += ',';
        list += post(n);
        ++n;
    }
    return "{\"result\":{\"status\":1,\"msg\":\"成功\"},\"status\":1,\"data\":{\"total\":" + std::to_string(n * 3) +
           ",\"page\":1,\"list\":[" + list + "],\"notice\":null}}";
}

}  // namespace benchsupport::reply
