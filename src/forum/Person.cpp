/*
 * Stores the entry first and cleans its nulls in dataSource afterwards, so the const input needs
 * no change.
 */
#include "src/forum/Person.h"

#include "src/net/CommonUtils.h"

namespace client {

Person Person::initWithData(const kit::Value& data) {
    Person p;
    p.keep(data);
    return p;
}

void Person::keep(const kit::Value& data) {
    dataSource = data.isDict() ? data : kit::Value::dict();
    CommonUtils::convertNullData(dataSource);
}

}  // namespace client
