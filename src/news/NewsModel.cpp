/*
 * Turns one feed record into plain fields. Nulls are replaced before any field is read, so the
 * later reads and has() checks all see the cleaned dictionary. The date text then takes one of
 * three routes picked by the caller's type, and the picture lists come last because they may
 * override the thumbnail read earlier.
 */
#include "src/news/NewsModel.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "src/net/CommonUtils.h"

namespace client {

namespace {

// Dates far outside any calendar the formatter knows are pinned to its edges.
constexpr double kEarliestDate = -6.0e10;
constexpr double kLatestDate = 2.5e11;

std::string monthDay(double unixSeconds) {
    return kit::DateFormat::format(std::clamp(unixSeconds, kEarliestDate, kLatestDate), "MM-dd");
}

}  // namespace

// Integer division drops the partial second: an age of 90500 ms counts as 90 s before now.
std::string NewsModel::dateBefore(std::int64_t ageMs) {
    return monthDay(kit::Clock::now() - double(ageMs / 1000));
}

NewsModel::NewsModel(kit::Value data, int type) : dataDic(std::move(data)) {
    CommonUtils::convertNullData(dataDic);
    const kit::Value& c = dataDic;
    articleUrl = c.get("url").stringValue();
    articleID = c.get("id").intValue();
    title = c.get("title").stringValue();
    imageMinUrl = c.get("imageMin").stringValue();
    imageMidUrl = c.get("image").stringValue();
    // A null "imageOriginal" is already an empty text here: only a missing one falls back.
    imageMaxUrl = c.has("imageOriginal") ? c.get("imageOriginal").stringValue() : c.get("bannerOriginal").stringValue();
    source = c.get("source").stringValue();
    readCount = c.has("readCountFront") ? c.get("readCountFront").intValue() : c.get("readCount").intValue();
    layoutType = c.get("layout").intValue();
    articleType = c.get("type").intValue();
    favourites = c.get("favorites").intValue();
    commentsCount = c.get("commentsCount").intValue();
    // Replaces whatever "layout" the record carried, so it has to follow that read.
    if (articleType == kImageNews) layoutType = 1;

    if (type == kDateText) {
        // "2024-03-15 10:20" is cut at the space to "2024-03-15", then past the year to "03-15"; a
        // day of five characters or fewer is kept whole.
        std::string day = c.get("createtime").stringValue();
        day = day.substr(0, day.find(' '));
        timeGap = day.size() > 5 ? day.substr(5) : day;
    } else if (type == kMilliseconds && !c.has("timeGap")) {
        // Reached only without a "timeGap"; a record that has one is dated by its age instead.
        timeGap = monthDay(double(c.get("createtime").integerValue() / 1000));
    } else {
        timeGap = dateBefore(c.get("timeGap").integerValue());
    }

    const kit::Value& sections = c.get("sections");
    if (sections.isArray() && !sections.empty()) {
        for (const kit::Value& s : sections.arr()) imagesData.emplace_back(s);
        imageMinUrl = imagesData.front().url;
    }
    const kit::Value& sectionImages = c.get("sectionImages");
    // This list replaces the images from "sections", even when it is empty, but only a non-empty
    // one changes the thumbnail.
    if (sectionImages.isArray()) {
        imagesData.clear();
        for (const kit::Value& s : sectionImages.arr()) imagesData.push_back(NewsImageModel::address(s));
        if (!sectionImages.empty()) imageMinUrl = sectionImages.at(0).stringValue();
    }
    const kit::Value& tags = c.get("refIconTags");
    if (tags.isArray()) newsTagsData = tags.arr();
}

}  // namespace client
