#include "src/posts/PostModel.h"

#include <cstdio>

#include "src/net/CommonUtils.h"

namespace client {

PostModel::PostModel(kit::Value data) {
    if (!data.isDict()) data = kit::Value::dict();
    dataSource = std::move(CommonUtils::convertNullData(data));
    time = relativeAge(dataSource["time_gap"].integerValue());
}

std::string PostModel::relativeAge(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;
    const char* format = nullptr;
    std::int64_t n = 0;
    if (ms <= 59'999) {
        format = "%lld秒前", n = seconds;
    } else if (ms <= 3'599'999) {
        format = "%lld分钟前", n = seconds / 60;
    } else if (ms <= 86'399'999) {
        format = "%lld小时前", n = seconds / 3'600;
    } else if (ms <= 2'591'999'999) {
        format = "%lld天前", n = seconds / 86'400;
    } else if (ms <= 31'103'999'999) {
        format = "%lld个月前", n = seconds / 2'592'000;
    } else {
        return "";
    }
    char out[48];
    std::snprintf(out, sizeof out, format, static_cast<long long>(n));
    return out;
}

}  // namespace client
