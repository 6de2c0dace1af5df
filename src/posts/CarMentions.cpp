/*
 * Keeps the list of car mentions, colours them in the body and builds the post's car entries. add
 * fills the lists, colour writes each found mention's position into carAsoArray, and carsForBody
 * reads those entries, so colour has to run on the current body first. Both walk sortCarArray from
 * its end, which brings a longer mention before its own prefix.
 */
#include "src/posts/CarMentions.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "kit/foundation/Text.h"

namespace client {

namespace {

const kit::Color kMentionColour = kit::Color::rgb(255, 130, 0);

// Case-insensitive, ties in plain order, so equal-looking names still sort one way.
bool mentionBefore(const std::string& a, const std::string& b) {
    auto fold = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string fa = fold(a), fb = fold(b);
    return fa != fb ? fa < fb : a < b;
}

}  // namespace

std::size_t CarMentions::indexOf(const std::string& mention) const {
    // Gives the list's size when the mention is absent, so callers compare the result with a size
    // before using it.
    return static_cast<std::size_t>(std::find(carStringArray.begin(), carStringArray.end(), mention) -
                                    carStringArray.begin());
}

bool CarMentions::isRepeat(const std::string& mention, const std::string& body) const {
    return indexOf(mention) < carStringArray.size() && body.find(mention) != std::string::npos;
}

void CarMentions::add(const std::string& mention, std::int64_t type, std::int64_t carID) {
    carOriginArray.push_back(std::to_string(type) + "#" + std::to_string(carID));
    // The empty entry keeps the indexes of the lists in step until colour finds the mention.
    carAsoArray.emplace_back();
    carStringArray.push_back(mention);
    sortCarArray = carStringArray;
    std::sort(sortCarArray.begin(), sortCarArray.end(), mentionBefore);
}

kit::AttributedString CarMentions::colour(const std::string& body) {
    kit::TextAttributes base;
    base.font = kit::Font::system(15);
    kit::AttributedString out(body, base);
    out.lineSpacing = 3;
    const std::u16string units = kit::text::toUtf16(body);
    std::set<std::size_t> claimed;
    kit::TextAttributes coloured;
    coloured.color = kMentionColour;
    // With "@A6 " and "@A6 L " the sorted order puts the shorter first, so the reverse walk meets
    // "@A6 L " first.
    for (auto it = sortCarArray.rbegin(); it != sortCarArray.rend(); ++it) {
        const std::u16string mention = kit::text::toUtf16(*it);
        if (mention.empty()) continue;
        const std::size_t index = indexOf(*it);
        for (std::size_t at = units.find(mention); at != std::u16string::npos; at = units.find(mention, at + 1)) {
            // A start already taken belongs to a longer mention; colouring it again would also
            // record the shorter one there.
            if (!claimed.insert(at).second) continue;
            out.addAttributes({at, mention.size()}, coloured);
            if (index < carAsoArray.size()) {
                carAsoArray[index] = carOriginArray[index] + "#" + std::to_string(at) + "#" +
                                     std::to_string(mention.size());
            }
        }
    }
    return out;
}

kit::Value CarMentions::carsForBody(const std::string& body) const {
    kit::Value cars = kit::Value::array();
    std::u16string work = kit::text::toUtf16(body);
    for (auto it = sortCarArray.rbegin(); it != sortCarArray.rend(); ++it) {
        const std::u16string mention = kit::text::toUtf16(*it);
        if (mention.empty() || work.find(mention) == std::u16string::npos) continue;
        const std::size_t index = indexOf(*it);
        if (index < carAsoArray.size()) cars.push(carAsoArray[index]);
        // Each find shrinks to one "_", so a shorter mention inside it is no longer found. Only
        // the working copy shifts; the pushed positions come from colour.
        for (std::size_t at = work.find(mention); at != std::u16string::npos; at = work.find(mention, at + 1)) {
            work.replace(at, mention.size(), u"_");
        }
    }
    return cars;
}

void CarMentions::clear() {
    carStringArray.clear();
    carOriginArray.clear();
    carAsoArray.clear();
    sortCarArray.clear();
}

}  // namespace client
