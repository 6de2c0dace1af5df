/*
 * Copies one list entry into text fields at construction; the number and yes/no getters parse
 * those texts again on each call.
 */
#include "src/cars/CarItem.h"

namespace client {

namespace {

std::string textOf(const kit::Value& entry, const char* key) {
    const kit::Value& value = entry[key];
    // A null field becomes empty text, so the fields hold a string either way.
    return value.isNull() ? std::string() : value.stringValue();
}

}  // namespace

CarItem::CarItem(const kit::Value& entry)
    : carID(textOf(entry, "id")),
      carName(textOf(entry, "name")),
      carImg(textOf(entry, "url")),
      cert_status(textOf(entry, "cert_status")),
      is_default(textOf(entry, "is_default")) {}

int CarItem::certStatus() const { return kit::Value(cert_status).intValue(); }

bool CarItem::isDefault() const { return kit::leadingInteger(is_default) == 1; }

std::int64_t CarItem::carIDValue() const { return kit::leadingInteger(carID); }

}  // namespace client
