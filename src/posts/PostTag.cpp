/*
 * Reads three shapes of board dictionary into the same PostTag, each function with its own keys,
 * sharing tagNumber and tagText so that values may arrive as numbers or as texts.
 */
#include "src/posts/PostTag.h"

namespace client {

namespace {

// Numbers may come as numbers or as numeric texts; a 32-bit read.
std::int64_t tagNumber(const kit::Value& v) { return std::int64_t(v.intValue()); }

// Null becomes empty and other values become their text, so a board named by the number 5 reads as
// "5".
std::string tagText(const kit::Value& v) { return v.isString() ? v.str() : v.isNull() ? "" : v.stringValue(); }

}  // namespace

PostTag PostTag::initWithData(const kit::Value& data) {
    PostTag t;
    // Any non-zero number counts as set for the marks here, whereas focus in the other two
    // functions must be exactly 1.
    t.isDisplay = tagNumber(data["display"]) != 0;
    t.tagName = tagText(data["postTagName"]);
    t.tagID = tagNumber(data["postTagId"]);
    t.isTagTop = tagNumber(data["isTop"]) != 0;
    t.isTagFine = tagNumber(data["isFine"]) != 0;
    t.tagColor = tagText(data["postTagColor"]);
    return t;
}

PostTag PostTag::initWithSimpleData(const kit::Value& data) {
    PostTag t;
    t.tagName = tagText(data["tag"]);
    t.tagID = tagNumber(data["id"]);
    t.isFocused = data["focus"].integerValue() == 1;
    t.tagColor = tagText(data["tagColor"]);
    return t;
}

PostTag PostTag::initWithHotPlateData(const kit::Value& data) {
    PostTag t;
    t.dataDic = data.isDict() ? data : kit::Value::dict();
    t.tagName = tagText(data["tag"]);
    t.tagID = tagNumber(data["id"]);
    t.tagBgImage = tagText(data["tagIcon"]);
    t.isFocused = data["focus"].integerValue() == 1;
    return t;
}

}  // namespace client
