/*
 * Turns the single catalogue document into the records that lists, pages, filters and comparisons
 * show. Lookups scan the document by id and hand back pointers into it; the builders then derive
 * names, price texts and parameter tables from what was found, so nothing derived is stored.
 * Lists, series pages and the filter view share the same series and model records, and the
 * parameter page and the comparison share one parameter table, which keeps their figures in step.
 * The object holds a reference to the document, so it must not outlive it.
 */
#include "backend/server/handlers/CarCatalogue.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace backend {

namespace {

// Serves both as the store key and as the name of the seed file, so changing it moves both.
constexpr const char* kDocument = "car_catalogue";

// For example, a series "A3" with year 2024 and trim "Sport" gives "A3 2024 Sport".
std::string modelName(const kit::Value& s, const kit::Value& m) {
    return s["name"].stringValue() + " " + m["year"].stringValue() + " " + m["trim"].stringValue();
}

std::string modelImage(const kit::Value& m) {
    if (m["image"].isString()) return m["image"].str();
    return "http://img.vantrel.test/model/" + std::to_string(m["id"].integerValue()) + ".jpg";
}

// Sets the value of every row called name; null leaves the row without one.
void setRow(kit::Value& groups, const std::string& name, const kit::Value& value) {
    // The search goes on after a match, because a name may stand in several groups. A name that no
    // row carries is ignored: the class template alone decides which rows exist.
    for (kit::Value& group : groups.arr()) {
        for (kit::Value& row : group["details"].arr()) {
            if (row["name"].stringValue() != name) continue;
            if (value.isNull()) {
                row.erase("value");
            } else {
                row["value"] = value;
            }
        }
    }
}

}  // namespace

// Without a seed file the fallback is an empty dict.
CarCatalogue::CarCatalogue(Store& store)
    : doc_(store.at(kDocument, [&store] {
          // A store kept from before the catalogue was a document of its own.
          return store.file(std::string("store/") + kDocument + ".json").value_or(kit::Value::dict());
      })) {}

// Groups stand in the order their value first appears, not sorted. Models of 2024, 2023 and 2024
// give a 2024 group with two models, then a 2023 group with one.
void CarCatalogue::addToGroup(kit::Value& groups, const char* key, const kit::Value& value, kit::Value model) {
    auto& list = groups.arr();
    auto group = std::find_if(list.begin(), list.end(), [&](const kit::Value& g) { return g[key] == value; });
    if (group == list.end()) {
        groups.push(kit::Value{{key, value}, {"models", kit::Value::array({std::move(model)})}});
    } else {
        (*group)["models"].push(std::move(model));
    }
}

std::string CarCatalogue::priceText(double wan) {
    char text[32];
    // Two decimals are always printed, so 13 becomes "13.00万" and 9.876 becomes "9.88万".
    std::snprintf(text, sizeof text, "%.2f万", wan);
    return text;
}

kit::Value CarCatalogue::brands() const {
    kit::Value out = kit::Value::array();
    for (const kit::Value& b : doc_["brands"].arr()) {
        out.push(kit::Value{{"id", b["id"]}, {"name", b["name"]}, {"icon", b["icon"]}, {"prefix", b["prefix"]}});
    }
    return out;
}

std::string CarCatalogue::brandName(std::int64_t brand) const {
    for (const kit::Value& b : doc_["brands"].arr()) {
        if (b["id"].integerValue() == brand) return b["name"].stringValue();
    }
    return "";
}

kit::Value CarCatalogue::groupsOfBrand(std::int64_t brand) const {
    kit::Value out = kit::Value::array();
    for (const kit::Value& b : doc_["brands"].arr()) {
        if (b["id"].integerValue() != brand) continue;
        for (const kit::Value& firm : b["firms"].arr()) {
            kit::Value listed = kit::Value::array();
            for (const kit::Value& id : firm["series"].arr()) {
                // A series id that the maker lists but the catalogue has no record for is left out
                // here, which can leave the maker with an empty list.
                if (auto record = find(id.integerValue())) listed.push(std::move(*record));
            }
            // A maker with nothing to show is no group of the brand's.
            if (listed.empty()) continue;
            out.push(kit::Value{{"firm", firm["firm"]}, {"serieses", std::move(listed)}});
        }
    }
    return out;
}

std::vector<std::int64_t> CarCatalogue::seriesIds() const {
    std::vector<std::int64_t> ids;
    for (const kit::Value& s : doc_["series"].arr()) ids.push_back(s["id"].integerValue());
    return ids;
}

// The pointer leads into the catalogue document and is good only while that stays unchanged; null
// means the id is unknown.
const kit::Value* CarCatalogue::series(std::int64_t id) const {
    for (const kit::Value& s : doc_["series"].arr()) {
        if (s["id"].integerValue() == id) return &s;
    }
    return nullptr;
}

// Searches the models of every series, since a model is stored inside its series and has no index
// of its own. owner may be null, and it is written only when the model is found.
const kit::Value* CarCatalogue::modelRecord(std::int64_t id, const kit::Value** owner) const {
    for (const kit::Value& s : doc_["series"].arr()) {
        for (const kit::Value& m : s["models"].arr()) {
            if (m["id"].integerValue() != id) continue;
            if (owner) *owner = &s;
            return &m;
        }
    }
    return nullptr;
}

kit::Value CarCatalogue::seriesRecord(const kit::Value& s) const {
    // low starts at the largest double so that the first price always replaces it, and high starts
    // at 0 to mark that no price was seen.
    double low = std::numeric_limits<double>::max(), high = 0;
    for (const kit::Value& m : s["models"].arr()) {
        low = std::min(low, m["price"].doubleValue());
        high = std::max(high, m["price"].doubleValue());
    }
    std::string range;
    // Without this test a series with no models would print the starting value of low; it gets an
    // empty range instead.
    if (high > 0) {
        range = priceText(low);
        // Cuts the unit off the lower price, counted in bytes because the character takes more
        // than one. Prices 9.98 and 12.98 give "9.98-12.98万"; a single price is shown on both
        // sides.
        range = range.substr(0, range.size() - std::string("万").size()) + "-" + priceText(high);
    }
    return kit::Value{{"id", s["id"]}, {"series", s["name"]}, {"image", s["image"]}, {"priceRange", range}};
}

std::optional<kit::Value> CarCatalogue::find(std::int64_t id) const {
    const kit::Value* s = series(id);
    if (!s) return std::nullopt;
    return seriesRecord(*s);
}

std::string CarCatalogue::brandOf(std::int64_t id) const {
    const kit::Value* s = series(id);
    return s ? brandName((*s)["brand"].integerValue()) : std::string();
}

// The maker is found from the brands' side: each maker's list is searched for the series id, and
// the first one naming it wins.
std::string CarCatalogue::firmOf(std::int64_t id) const {
    for (const kit::Value& b : doc_["brands"].arr()) {
        for (const kit::Value& firm : b["firms"].arr()) {
            for (const kit::Value& listed : firm["series"].arr()) {
                if (listed.integerValue() == id) return firm["firm"].stringValue();
            }
        }
    }
    return {};
}

std::optional<kit::Value> CarCatalogue::seriesPage(std::int64_t id, const std::string& city) const {
    const kit::Value* s = series(id);
    if (!s) return std::nullopt;
    const kit::Value record = seriesRecord(*s);
    const kit::Value& cityPrices = doc_["dealPricesByCity"][city];
    kit::Value years = kit::Value::array();
    for (const kit::Value& m : (*s)["models"].arr()) {
        kit::Value listed = modelListRecord(*s, m);
        const std::string key = std::to_string(m["id"].integerValue());
        // City prices are keyed by the model id as decimal text. The isDict() test covers a city
        // without a price table, where each model falls back to its own price.
        listed["dealPrice"] = cityPrices.isDict() && cityPrices.has(key) ? cityPrices[key] : m["dealPrice"];
        listed["volumn"] = m["volumn"];
        addToGroup(years, "yearOfModel", m["year"], std::move(listed));
    }
    // A series without a picture list shows its one list image instead.
    kit::Value pictures = (*s)["pictures"].isArray() ? (*s)["pictures"] : kit::Value::array({(*s)["image"]});
    return kit::Value{{"seriesName", (*s)["name"]},
                      {"guidePrice", record["priceRange"]},
                      {"images", std::move(pictures)},
                      {"yearOfModels", std::move(years)}};
}

kit::Value CarCatalogue::filterView() const {
    kit::Value out = kit::Value::array();
    for (const kit::Value& s : doc_["series"].arr()) {
        kit::Value record = seriesRecord(s);
        record["classCode"] = s["classCode"];
        record["countryCode"] = s["countryCode"];
        record["originCode"] = s["originCode"];
        kit::Value models = kit::Value::array();
        for (const kit::Value& m : s["models"].arr()) {
            kit::Value listed = modelListRecord(s, m);
            listed.erase("image");
            // The plain number goes beside the formatted "price" text, so prices can be compared
            // without parsing that text.
            listed["priceValue"] = m["price"];
            listed["engine"] = m["engine"];
            models.push(std::move(listed));
        }
        record["models"] = std::move(models);
        out.push(std::move(record));
    }
    return out;
}

std::int64_t CarCatalogue::filterPageSize() const { return doc_["pageSize"].integerValue(); }

kit::Value CarCatalogue::modelListRecord(const kit::Value& s, const kit::Value& m) const {
    return kit::Value{{"id", m["id"]},
                      {"name", modelName(s, m)},
                      {"brief", m["brief"]},
                      {"price", priceText(m["price"].doubleValue())},
                      {"image", modelImage(m)}};
}

std::optional<kit::Value> CarCatalogue::model(std::int64_t id) const {
    const kit::Value* s = nullptr;
    const kit::Value* m = modelRecord(id, &s);
    // modelRecord() sets s whenever it returns a model, so this one test covers both pointers.
    if (!m) return std::nullopt;
    return modelListRecord(*s, *m);
}

kit::Value CarCatalogue::params(const kit::Value& s, const kit::Value& m) const {
    // Starts from the template of the series' class; an unknown class gives an empty table, and
    // the steps below then have no rows to fill.
    kit::Value groups = doc_["classes"][s["class"].stringValue()];
    if (!groups.isArray()) groups = kit::Value::array();
    // The order matters, since each step overwrites the one before. If the powertrain gives a row
    // 110 and the model's own "params" give 118, the row ends as 118; a null there removes the
    // value. Price and class are set last, so neither source can override them.
    for (const auto& [name, value] : doc_["powertrains"][m["power"].stringValue()].dict_()) setRow(groups, name, value);
    for (const auto& [name, value] : m["params"].dict_()) setRow(groups, name, value);
    setRow(groups, "厂商指导价", kit::Value(priceText(m["price"].doubleValue())));
    setRow(groups, "级别", s["class"]);
    return groups;
}

std::optional<kit::Value> CarCatalogue::modelPage(std::int64_t id) const {
    const kit::Value* s = nullptr;
    const kit::Value* m = modelRecord(id, &s);
    if (!m) return std::nullopt;
    return kit::Value{{"name", modelName(*s, *m)},
                      {"price", priceText((*m)["price"].doubleValue())},
                      {"image", modelImage(*m)},
                      {"params", params(*s, *m)}};
}

// Carries the series id as well, which the parameter page does not.
std::optional<kit::Value> CarCatalogue::compared(std::int64_t id) const {
    const kit::Value* s = nullptr;
    const kit::Value* m = modelRecord(id, &s);
    if (!m) return std::nullopt;
    return kit::Value{{"id", (*m)["id"]}, {"name", modelName(*s, *m)}, {"series_id", (*s)["id"]}, {"params", params(*s, *m)}};
}

// An unknown series gives an empty list, the same as a series without models.
std::vector<std::int64_t> CarCatalogue::modelIdsOfSeries(std::int64_t id) const {
    std::vector<std::int64_t> ids;
    if (const kit::Value* s = series(id)) {
        for (const kit::Value& m : (*s)["models"].arr()) ids.push_back(m["id"].integerValue());
    }
    return ids;
}

}  // namespace backend
