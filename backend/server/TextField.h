#pragma once
// The texts a handler takes from its requests, as its registration declares
// them: where each sits in "data", how refusals name it, whether it has
// lines, its bound, how the client wrote it and what a blank one is.  The
// server puts every declared text in the form that is kept before the
// handler sees it (RequestTexts.h), so the handler reads the text itself,
// never its escapes, and never one with nothing in it that a person could
// not have meant to send.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/foundation/WrittenText.h"

namespace backend {

struct TextField {
    enum class Written {
        AsIs,         // the JSON string is the text
        Escaped,      // percent escapes of UTF-8
        Backslashed,  // percent escapes of a text whose characters may stand behind a backslash
    };
    // Keys of nested dictionaries joined by ".": "comments.contents".
    std::string path;
    // How refusals name it: "评论".
    std::string name;
    kit::WrittenText::Lines lines = kit::WrittenText::Lines::Many;
    // The most UTF-16 code units kept, as the client counts a text's length.
    std::size_t longest = 0;
    Written written = Written::AsIs;
    // The refusal of a longer text; "<name>太长了" when empty.
    std::string tooLong = {};
    // The refusal of escapes that are not UTF-8; the first byte named when empty.
    std::string unreadable = {};
    // What a blank text is: one of which nothing is drawn (empty, or only
    // white space and characters that draw nothing; TextFields::blank).
    enum class Blank {
        Refused,        // refused, and so is the text left out where the dictionary it sits in is sent
        RefusedIfSent,  // refused when sent; it may be left out (a profile change that keeps the nickname)
        Emptied,        // kept as "" (a post's title, a signature cleared)
        AsIs,           // no words of a person (a clip, an id, addresses): kept as sent
    };
    Blank blank = Blank::Refused;
    // The refusal of a blank text; "<name>不能为空" when empty.
    std::string empty = {};
    // Members of "data" that, when they hold something, were sent in the
    // text's place (a reply's pictures and clip): a blank text is taken beside
    // them.  Each is a declared text that is not blank, or a declared address
    // list that is not empty (AddressList); nothing else stands for a text.
    std::vector<std::string> orElse = {};
};

// A list of addresses a request carries beside its texts (a post's
// pictures): when sent, it is a list of texts, each held to the rule of
// undeclared texts; anything else in its place is refused by its name
// ("图片格式错误").  Which addresses name something is the handler's to judge.
struct AddressList {
    // Keys of nested dictionaries joined by ".", as TextField::path.
    std::string path;
    // How refusals name it: "图片".
    std::string name;
};

struct TextRules {
    std::vector<TextField> fields;
    // The reply a refusal is answered with; {"result" status 1, "status" 0,
    // "message"} when there is none.
    std::function<kit::Value(const std::string& message)> refuse = {};
    std::vector<AddressList> lists = {};
};

}  // namespace backend
