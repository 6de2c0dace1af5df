#include "backend/server/RequestTexts.h"

#include <functional>
#include <set>
#include <string_view>

#include "backend/server/LimitedJson.h"
#include "backend/server/handlers/TextFields.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Utf8.h"
#include "kit/foundation/WrittenText.h"

namespace backend {

namespace {

using Lines = kit::WrittenText::Lines;

// The value at a path of dictionary keys; none when one on the way is
// missing.  `wrongKind` tells one on the way that is there but holds no
// dictionary, so no text can sit at the path.
kit::Value* valueAt(kit::Value& data, const std::string& path, bool& wrongKind) {
    kit::Value* v = &data;
    wrongKind = false;
    for (const std::string& key : kit::text::split(path, ".")) {
        if (!v->isDict()) {
            wrongKind = v != &data;
            return nullptr;
        }
        if (!v->has(key)) return nullptr;
        v = &(*v)[key];
    }
    return v;
}

std::string unescaped(std::string_view raw, TextField::Written written) {
    if (written == TextField::Written::AsIs) return std::string(raw);
    std::string decoded = kit::text::urlDecode(raw);
    if (written == TextField::Written::Escaped) return decoded;
    std::string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == '\\' && i + 1 < decoded.size()) ++i;
        out.push_back(decoded[i]);
    }
    return out;
}

// Whether a member of the request, as sent, holds something in a text's
// place (a text that is not blank, an address list that is not empty).
using Holds = std::function<bool(const std::string& name)>;

// The refusal of a declared text with nothing in it (or left out where it
// must be there); nothing when it is taken empty.
std::optional<std::string> blankRefusal(const TextField& field, const Holds& holds) {
    if (field.blank == TextField::Blank::Emptied) return std::nullopt;
    for (const std::string& other : field.orElse) {
        if (holds(other)) return std::nullopt;
    }
    return field.empty.empty() ? field.name + "不能为空" : field.empty;
}

// Puts a declared text in its kept form; the refusal when it may not be
// kept.  A blank one is judged before the characters it holds (line breaks
// typed into a one-line field are an empty text, not a wrong character).
std::optional<std::string> keepDeclared(kit::Value& value, const TextField& field, const Holds& holds) {
    std::string text = unescaped(value.str(), field.written);
    if (!field.unreadable.empty() && !RequestTexts::wellFormed(text)) return field.unreadable;
    if (field.blank != TextField::Blank::AsIs && TextFields::blank(text)) {
        if (auto refused = blankRefusal(field, holds)) return refused;
        value = std::string();
        return std::nullopt;
    }
    if (auto refused = TextFields::keep(text, field.lines, field.name)) return refused;
    if (kit::text::utf16Length(text) > field.longest) {
        return field.tooLong.empty() ? field.name + "太长了" : field.tooLong;
    }
    value = std::move(text);
    return std::nullopt;
}

// A declared text left out: refused where it must be there (its dictionary
// was sent), else taken.
std::optional<std::string> leftOut(const TextField& field, bool dictionarySent, const Holds& holds) {
    if (field.blank != TextField::Blank::Refused || !dictionarySent) return std::nullopt;
    return blankRefusal(field, holds);
}

// A text no registration declares: kept by the handler as it came, so it
// must be harmless both as written and with its percent escapes decoded.
std::optional<std::string> checkUndeclared(const std::string& text, const std::string& name) {
    if (text.size() > RequestTexts::kLongestUndeclared) return name + "太长了";
    if (auto bad = kit::WrittenText::refused(kit::WrittenText::normalized(text, Lines::Many), Lines::Many)) {
        return TextFields::refusal(name, *bad);
    }
    if (text.find('%') == std::string::npos) return std::nullopt;
    const std::string decoded = kit::WrittenText::normalized(kit::text::urlDecode(text), Lines::Many);
    if (auto bad = kit::WrittenText::refused(decoded, Lines::Many)) return TextFields::refusal(name, *bad);
    return std::nullopt;
}

std::optional<std::string> checkOthers(const kit::Value& v, const std::string& path,
                                       const std::set<std::string>& declared) {
    if (declared.count(path) != 0) return std::nullopt;
    if (v.isString()) return checkUndeclared(v.str(), path);
    if (v.isArray()) {
        for (const kit::Value& e : v.arr()) {
            if (auto refused = checkOthers(e, path, declared)) return refused;
        }
    } else if (v.isDict()) {
        for (const auto& [key, e] : v.dict_()) {
            const std::string inner = path.empty() ? key : path + "." + key;
            if (auto refused = checkUndeclared(key, inner)) return refused;
            if (auto refused = checkOthers(e, inner, declared)) return refused;
        }
    }
    return std::nullopt;
}

// A field's value, and when it is a JSON document, every string in it.
std::optional<std::string> checkField(const std::string& value, const std::string& name, bool declared) {
    if (!declared) {
        if (auto refused = checkUndeclared(value, name)) return refused;
    }
    if (value.empty() || (value.front() != '{' && value.front() != '[')) return std::nullopt;
    const auto document = parseLimitedJson(value);
    return document ? checkOthers(*document, name, {}) : std::nullopt;
}

// The refusal of a declared address list sent as anything but a list of strings.
std::optional<std::string> checkList(kit::Value& data, const AddressList& list) {
    bool wrongKind = false;
    const kit::Value* value = valueAt(data, list.path, wrongKind);
    bool wellFormed = !wrongKind && (!value || value->isArray());
    for (std::size_t i = 0; wellFormed && value && i < value->size(); ++i) wellFormed = value->get(i).isString();
    return wellFormed ? std::nullopt : std::optional(list.name + "格式错误");
}

}  // namespace

std::optional<std::string> RequestTexts::keep(std::vector<std::pair<std::string, std::string>>& named,
                                              const std::vector<TextField>& fields) {
    const Holds holds = [&](const std::string& name) {
        for (const auto& [n, value] : named) {
            if (n == name && !TextFields::blank(value)) return true;
        }
        return false;
    };
    for (const TextField& field : fields) {
        bool sent = false;
        for (const auto& [name, value] : named) sent = sent || name == field.path;
        if (!sent) {
            if (auto refused = leftOut(field, true, holds)) return refused;
        }
    }
    for (auto& [name, value] : named) {
        if (auto refused = checkUndeclared(name, "字段名")) return refused;
        const TextField* declared = nullptr;
        for (const TextField& field : fields) {
            if (field.path == name) declared = &field;
        }
        if (declared) {
            kit::Value kept = value;
            if (auto refused = keepDeclared(kept, *declared, holds)) return refused;
            value = kept.str();
        }
        if (auto refused = checkField(value, declared ? declared->name : name, declared != nullptr)) return refused;
    }
    return std::nullopt;
}

std::optional<std::string> RequestTexts::keep(kit::Value& data, const TextRules& rules) {
    for (const AddressList& list : rules.lists) {
        if (auto refused = checkList(data, list)) return refused;
    }
    // Only a text or a declared list stands in a text's place: a number, a
    // truth value or a dictionary sent there is not something to show.
    const Holds holds = [&](const std::string& path) {
        bool wrongKind = false;
        const kit::Value* v = valueAt(data, path, wrongKind);
        if (!v) return false;
        if (v->isString()) return !TextFields::blank(v->str());
        return v->isArray() && !v->empty();
    };
    std::set<std::string> declared;
    for (const TextField& field : rules.fields) {
        declared.insert(field.path);
        bool wrongKind = false;
        kit::Value* value = valueAt(data, field.path, wrongKind);
        // The rule judges only a string: a declared text sent as another kind
        // (a list, a dictionary, null, a number) would reach the handler as "".
        if (wrongKind || (value && !value->isString())) return field.name + "格式错误";
        if (!value) {
            const std::size_t dot = field.path.rfind('.');
            const kit::Value* dictionary =
                dot == std::string::npos ? &data : valueAt(data, field.path.substr(0, dot), wrongKind);
            if (auto refused = leftOut(field, dictionary && dictionary->isDict(), holds)) return refused;
            continue;
        }
        if (auto refused = keepDeclared(*value, field, holds)) return refused;
    }
    return checkOthers(data, "", declared);
}

std::optional<std::string> RequestTexts::undeclared(const std::string& text, const std::string& name) {
    return checkUndeclared(text, name);
}

bool RequestTexts::wellFormed(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const std::size_t n = kit::utf8::sequenceLength(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

kit::Value RequestTexts::refused(const TextRules& rules, const std::string& message) {
    if (rules.refuse) return rules.refuse(message);
    return kit::Value{{"result", kit::Value{{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", message}};
}

}  // namespace backend
