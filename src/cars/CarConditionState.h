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
    // Captions of the SUV pictures (all SUVs first) and of the type buttons.
    static const std::vector<std::string>& suvNames();
    static const std::vector<std::string>& typeNames();
    // The count badge's picture for 1 to 5 chosen options.
    static const std::vector<std::string>& imgBadgeArr();

    // The type buttons, tag 300 + position.
    enum BodyType { Car = 0, Mpv = 1, SportsCar = 2, Others = 3 };

    // The SUV strip's report as the panel settles it.  `reported` are the
    // positions the strip counts as selected, `tapped` the one just tapped
    // (0 is all SUVs).  Returns the positions that end selected, in the
    // order their codes are sent.
    static std::vector<int> suvSelection(std::vector<int> reported, int tapped);
    static std::vector<std::string> suvCodes(const std::vector<int>& positions);
    // The codes of a body type with the pop-over options chosen for it (MPV
    // and sports car have no options and one code each).
    static std::vector<std::string> bodyTypeCodes(BodyType type, const std::vector<int>& positions);
    // "" for no options.
    static std::string badgeFor(std::size_t chosen);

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
