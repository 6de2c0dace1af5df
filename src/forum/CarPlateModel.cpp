/*
 * Reads a club entry into typed fields and keeps the entry itself beside them in dataDic.
 */
#include "src/forum/CarPlateModel.h"

#include <algorithm>

#include "src/net/CommonUtils.h"

namespace client {

CarPlateModel CarPlateModel::initWithData(const kit::Value& data) {
    CarPlateModel m;
    // Anything but a dictionary leaves the default empty one, so the reads below still have a
    // dictionary to work on.
    if (data.isDict()) m.dataDic = data;
    CommonUtils::convertNullData(m.dataDic);
    const kit::Value& d = m.dataDic;
    m.name = d["name"].stringValue();
    m.number = d["members"].integerValue();
    m.carID = d["id"].integerValue();
    m.brandID = d["bid"].integerValue();
    m.tagID = d["ptid"].integerValue();
    m.isFocus = d["focus"].integerValue() == 1;
    m.isCheerUp = d["assist"].integerValue() == 1;
    m.maxCheerNumber = d["max"].integerValue();
    m.status = d["status"].integerValue();
    m.cheerNumber = d["number"].integerValue();
    m.icon = d["image"].stringValue();
    return m;
}

std::int64_t CarPlateModel::cheersLeft() const { return std::max<std::int64_t>(0, maxCheerNumber - cheerNumber); }

// Updates the fields and dataDic together, so a model built again from dataDic has the same count
// and cheer flag.
void CarPlateModel::countCheer() {
    cheerNumber += 1;
    isCheerUp = true;
    dataDic["number"] = cheerNumber;
    dataDic["assist"] = 1;
}

}  // namespace client
