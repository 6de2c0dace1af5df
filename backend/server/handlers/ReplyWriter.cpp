#include "backend/server/handlers/ReplyWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <utility>

#include "backend/server/StandInSettings.h"

namespace backend {

namespace {

struct PersonKeys {
    std::string_view uid;
    std::string_view name;
    std::string_view icon;  // empty: the record names no picture of this person
};
constexpr PersonKeys kPersonKeys[] = {
    {"uid", "nickname", "icon"},
    {"p_uid", "p_nickname", {}},
    {"pf_uid", "pf_nickname", "pf_icon"},
    {"refUid", "refNickname", {}},
};
constexpr std::size_t kPersonKinds = std::size(kPersonKeys);

const kit::Value kNoRecord;
const kit::Value kEmptyRecord = kit::Value::dict();
// What a list of kept records reads as where a person's uid is looked for: the array it is sent as.
const kit::Value kAnyList = kit::Value::array();

}  // namespace

ReplyWriter::ReplyWriter(Store& store, AccountTable::ShownPeople& people, std::string storedHost,
                         std::string hostAndPort)
    : store_(store),
      people_(people),
      from_(std::move(storedHost)),
      to_(std::move(hostAndPort)),
      moving_(!from_.empty() && from_ != to_),
      hosts_(moving_ ? from_ + " " + to_ : std::string()) {}

std::optional<std::string> ReplyWriter::write(const kit::Value& reply, const KeptLists& lists) {
    // The same pages are asked again and again: the last reply's length is
    // room enough for most, within a bound, so one large reply does not make
    // every later one set aside as much.
    constexpr std::size_t kMostRoom = std::size_t(1) << 20;
    static std::atomic<std::size_t> lastLength{0};
    out_.reserve(std::min(lastLength.load(std::memory_order_relaxed), kMostRoom));
    members_.clear();
    people_.refresh(store_);
    const bool ok = lists.empty() ? value(reply) : record(reply.isDict() ? reply : kEmptyRecord, nullptr, &lists);
    std::string written = out_.take();
    if (!ok) return std::nullopt;
    lastLength.store(written.size(), std::memory_order_relaxed);
    return written;
}

kit::Value ReplyWriter::withLists(kit::Value reply, const KeptLists& lists) {
    for (const auto& [key, list] : lists) {
        kit::Value items = kit::Value::array();
        for (const KeptRecord& r : list) {
            kit::Value item = r.record ? *r.record : kNoRecord;
            for (const auto& [name, v] : r.changed.dict_()) item[name] = v;
            items.push(std::move(item));
        }
        reply[key] = std::move(items);
    }
    return reply;
}

bool ReplyWriter::value(const kit::Value& v) {
    switch (v.type()) {
        case kit::Value::Type::String: return text(v.str());
        case kit::Value::Type::Dict: return record(v, nullptr, nullptr);
        case kit::Value::Type::Array:
            out_.openArray();
            for (const kit::Value& e : v.arr()) {
                if (!value(e)) return false;
            }
            out_.close();
            return true;
        default: return out_.value(v);
    }
}

bool ReplyWriter::text(const std::string& s) {
    // Most texts name no host at all: they are written as they are.
    if (moving_ && mentionsStoredHost(s)) return out_.text(StandInSettings::movedText(s, from_, to_));
    return out_.text(s);
}

bool ReplyWriter::mentionsStoredHost(const std::string& s) const { return s.find(from_) != std::string::npos; }

bool ReplyWriter::kept(const KeptRecord& r) {
    if (!r.record || !r.quoted) return keptAfresh(r);
    // The same page is asked again and again: a record is written once for
    // the people it shows, and copied while they show the same.
    QuotedRecords::Written& before = r.quoted->written(*r.record);
    const std::uint64_t people = people_.generation();
    if (before.people == people && before.hosts == hosts_ && before.changed == r.changed) {
        out_.quotedText(before.text);
        return true;
    }
    const std::size_t start = out_.size();
    if (!keptAfresh(r)) return false;
    std::string_view text = out_.since(start);
    // What came before it in the list.
    if (!text.empty() && text.front() == ',') text.remove_prefix(1);
    before.text.assign(text);
    before.people = people;
    before.hosts = hosts_;
    before.changed = r.changed;
    return true;
}

bool ReplyWriter::keptAfresh(const KeptRecord& r) {
    const kit::Value& own = r.record ? *r.record : kNoRecord;
    QuotedRecords* const outer = std::exchange(quoted_, r.record ? r.quoted : nullptr);
    // Changing a member makes a record of anything else (as setting it on a value would).
    const bool ok = r.changed.dict_().empty() ? value(own)
                                              : record(own.isDict() ? own : kEmptyRecord, &r.changed, nullptr);
    quoted_ = outer;
    return ok;
}

bool ReplyWriter::record(const kit::Value& own, const kit::Value* changed, const KeptLists* lists) {
    const std::size_t first = members_.size();
    if (quoted_ && &own != &kEmptyRecord) {
        const std::vector<QuotedRecords::Member>& quoted = quoted_->of(own);
        std::size_t i = 0;
        for (const auto& [key, v] : own.dict_()) members_.push_back(Member{key, &v, nullptr, nullptr, &quoted[i++]});
    } else {
        for (const auto& [key, v] : own.dict_()) members_.push_back(Member{key, &v});
    }
    // A member set in place of the record's own, or beside them in key order.
    auto place = [&](std::string_view key) -> Member& {
        auto at = std::lower_bound(members_.begin() + std::ptrdiff_t(first), members_.end(), key,
                                   [](const Member& m, std::string_view k) { return m.key < k; });
        if (at == members_.end() || at->key != key) at = members_.insert(at, Member{});
        *at = Member{key};
        return *at;
    };
    if (changed) {
        for (const auto& [key, v] : changed->dict_()) place(key).value = &v;
    }
    if (lists) {
        for (const auto& [key, list] : *lists) place(key).list = &list;
    }
    showPeople(first);
    const std::size_t end = members_.size();
    out_.openObject();
    for (std::size_t i = first; i < end; ++i) {
        // Members of records inside are added past `end` and dropped again: a copy stays valid.
        const Member m = members_[i];
        if (m.quoted && !m.quoted->key.empty()) {
            out_.quotedKey(m.quoted->key);
        } else if (!out_.key(m.key)) {
            return false;
        }
        if (m.value && m.quoted && !m.shown) {
            if (!m.quoted->text.empty() && !(moving_ && mentionsStoredHost(m.value->str()))) {
                out_.quotedText(m.quoted->text);
            } else if (!value(*m.value)) {
                return false;
            }
            continue;
        }
        if (m.shown || m.value) {
            // The users table's, or set in place of the record's own (or a
            // plain reply's member): not the document's.
            QuotedRecords* const outer = std::exchange(quoted_, nullptr);
            const bool ok = value(m.shown ? *m.shown : *m.value);
            quoted_ = outer;
            if (!ok) return false;
            continue;
        }
        out_.openArray();
        for (const KeptRecord& r : *m.list) {
            if (!kept(r)) return false;
        }
        out_.close();
    }
    out_.close();
    members_.resize(first);
    return true;
}

void ReplyWriter::showPeople(std::size_t first) {
    constexpr std::size_t kNone = 0;
    // Positions past `first`, plus one: 0 is a member the record lacks.
    std::size_t anonymous = kNone, uid[kPersonKinds] = {}, name[kPersonKinds] = {}, icon[kPersonKinds] = {};
    for (std::size_t i = first; i < members_.size(); ++i) {
        const std::string_view key = members_[i].key;
        if (key.size() < 3 || key.size() > 11) continue;
        if (key == "anonymous") {
            anonymous = i - first + 1;
            continue;
        }
        for (std::size_t p = 0; p < kPersonKinds; ++p) {
            const PersonKeys& keys = kPersonKeys[p];
            if (key == keys.uid) uid[p] = i - first + 1;
            else if (key == keys.name) name[p] = i - first + 1;
            else if (!keys.icon.empty() && key == keys.icon) icon[p] = i - first + 1;
            else continue;
            break;
        }
    }
    auto read = [&](std::size_t at) -> const kit::Value& {
        const Member& m = members_[first + at - 1];
        return m.value ? *m.value : kAnyList;
    };
    if (anonymous != kNone && read(anonymous).intValue() == 1) return;
    for (std::size_t p = 0; p < kPersonKinds; ++p) {
        if (uid[p] == kNone || (name[p] == kNone && icon[p] == kNone)) continue;
        const AccountTable::ShownAs* shown = people_.find(store_, read(uid[p]).stringValue());
        if (!shown) continue;
        if (name[p] != kNone) members_[first + name[p] - 1].shown = &shown->nickname;
        if (icon[p] != kNone) members_[first + icon[p] - 1].shown = &shown->icon;
    }
}

}  // namespace backend
