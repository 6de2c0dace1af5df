#pragma once
// The condition search's state without any view: the three code groups, the
// two price texts, the code tables the option positions map to, the price
// label rule, the default test and the count bar's texts from a reply.  The
// condition panel drives it and only shows what it says.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace client {

class CarConditionState {
public:
    // Positions of the groups in codesArr.
    enum Group { Rank = 0, Country = 1, Origin = 2 };

    // Code tables: the id sent for the option at each position.
    static const std::vector<std::string>& suvidsArr();      // all SUVs, then five sizes
    static const std::vector<std::string>& sedanidsArr();    // five car sizes
    static const std::string& mpvcarID();
    static const std::string& sportscarID();
    static const std::vector<std::string>& otheridsArr();    // 皮卡, 微面, 轻客
    static const std::vector<std::string>& countryidsArr();  // in display order
    static const std::vector<std::string>& madeidsArr();     // 国产, 进口
    static const std::vector<std::string>& countryNames();
    static const std::vector<std::string>& sedanNames();
    static const std::vector<std::string>& otherNames();

    CarConditionState() { initCondsData(); }

    // Three groups {"type", "ids"} with empty ids.
    void initCondsData();
    const kit::Value& codesArr() const { return codesArr_; }
    std::vector<std::string> ids(Group g) const;
    void setIds(Group g, const std::vector<std::string>& ids);

    // A slider report.  Returns the price label; sets the prices on the final
    // report, and on every report of the top end (no upper bound).
    std::string priceReport(const std::string& min, const std::string& max, bool final);
    std::string minPrice = "10";
    std::string maxPrice = "15";

    // No code chosen and the slider's default range.
    bool isUntouched() const;

    // What the results bar shows.
    struct Bar {
        std::string text;
        bool enabled = false;
        bool arrow = false;
    };
    static Bar bar(const kit::Value& reply, bool wasEnabled);
    static Bar barForTransportFailure(bool wasEnabled);
    static Bar barWhileCounting(bool wasEnabled);

private:
    kit::Value codesArr_;
};

}  // namespace client
