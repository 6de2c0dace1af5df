/*
 * Fills two caches keyed by a value's address, so an entry holds only while that value stays in
 * place and unchanged. try_emplace looks up and inserts in one step, and its flag tells the first
 * ask, which does the work, from later ones.
 */
#include "backend/server/QuotedRecords.h"

#include <algorithm>

#include "kit/foundation/JsonWriter.h"

namespace backend {

const std::vector<QuotedRecords::Member>& QuotedRecords::of(const kit::Value& record) {
    auto [at, made] = records_.try_emplace(&record);
    if (!made || !record.isDict()) return at->second;
    std::vector<Member>& members = at->second;
    members.reserve(record.dict_().size());
    for (const auto& [key, value] : record.dict_()) {
        Member m;
        m.key = kit::json::JsonWriter::quoted(key).value_or("");
        if (value.isString()) m.text = kit::json::JsonWriter::quoted(value.str()).value_or("");
        members.push_back(std::move(m));
    }
    return members;
}

const std::vector<QuotedRecords::Place>& QuotedRecords::byId(const kit::Value& list) {
    auto [at, made] = places_.try_emplace(&list);
    if (!made) return at->second;
    std::vector<Place>& places = at->second;
    places.reserve(list.size());
    std::size_t index = 0;
    for (const kit::Value& record : list.arr()) places.push_back(Place{record["id"].integerValue(), index++});
    // Place compares id, then index, so equal ids keep list order though std::sort is not stable.
    std::sort(places.begin(), places.end());
    return places;
}

}  // namespace backend
