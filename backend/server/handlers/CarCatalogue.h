#pragma once
// The cars the stand-in knows, from one document of the store
// ("car_catalogue", seeded from "store/car_catalogue.json"): brands with
// their maker groups, series with their class and models, a parameter
// template per class of car and per powertrain, and the dealers' prices by
// city.  Each fact is written there once; every list, card, page and
// comparison record of a series or a model is derived here from it:
//   a model's name    series name + year + trim
//   its guide price   its "price" in 万 ("12.98万"), its list "price" alike
//   a series' range   its lowest and highest model price
//   its parameters    the class template, with the powertrain's figures and
//                     the model's own ("params") over it, and its price and class
// Used inside one store transaction (it reads the document in place).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/Store.h"

namespace backend {

class CarCatalogue {
public:
    explicit CarCatalogue(Store& store);

    // The brand list: id, name, icon, prefix.
    kit::Value brands() const;
    // A brand's maker groups: [{"firm", "serieses": [series list records]}].
    kit::Value groupsOfBrand(std::int64_t brand) const;
    // Every series id, in catalogue order.
    std::vector<std::int64_t> seriesIds() const;
    // The list record of a series: id, series, image, priceRange.
    std::optional<kit::Value> find(std::int64_t id) const;
    // A brand's name ("" when unknown).
    std::string brandName(std::int64_t brand) const;
    // The brand name and maker of a series ("" when unknown).
    std::string brandOf(std::int64_t series) const;
    std::string firmOf(std::int64_t series) const;
    // The series screen's record: seriesName, guidePrice, images and
    // yearOfModels, each model with its dealer price in the city (its own
    // "dealPrice" where the city lists none).
    std::optional<kit::Value> seriesPage(std::int64_t id, const std::string& city) const;
    // Condition search's view of every series: the list record beside its
    // class, country and origin codes and its models (id, name, brief,
    // price, priceValue, engine).
    kit::Value filterView() const;
    // Series on one page of condition search's results.
    std::int64_t filterPageSize() const;

    // The list record of a model: id, name, brief, price, image.
    std::optional<kit::Value> model(std::int64_t id) const;
    // The model's parameter page: name, price, image, params.
    std::optional<kit::Value> modelPage(std::int64_t id) const;
    // The comparison record: id, name, series_id, params.
    std::optional<kit::Value> compared(std::int64_t id) const;
    std::vector<std::int64_t> modelIdsOfSeries(std::int64_t series) const;

    // "12.98万"
    static std::string priceText(double wan);
    // Appends a model to the group whose `key` is value ({key, "models"}),
    // a new group at the end when none is.
    static void addToGroup(kit::Value& groups, const char* key, const kit::Value& value, kit::Value model);

private:
    const kit::Value* series(std::int64_t id) const;
    // The model and the series it belongs to.
    const kit::Value* modelRecord(std::int64_t id, const kit::Value** owner) const;
    kit::Value seriesRecord(const kit::Value& s) const;
    kit::Value modelListRecord(const kit::Value& s, const kit::Value& m) const;
    kit::Value params(const kit::Value& s, const kit::Value& m) const;

    const kit::Value& doc_;
};

}  // namespace backend
