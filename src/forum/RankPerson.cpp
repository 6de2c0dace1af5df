#include "src/forum/RankPerson.h"

#include <algorithm>

namespace client {

RankPerson RankPerson::initWithData(const kit::Value& data) {
    RankPerson p;
    p.keep(data);
    const kit::Value& d = p.dataSource;
    p.uid = d["uid"].stringValue();
    p.headUrl = d["icon"].stringValue();
    // A negative place means nothing; it shows as no place.
    p.rank = std::max<std::int64_t>(0, d["num"].integerValue());
    p.nickname = d["nickname"].stringValue();
    p.rankValue = d["rankingValue"].stringValue();
    p.identityString = d["identity"].stringValue();
    return p;
}

}  // namespace client
