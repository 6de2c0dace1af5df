/*
 * Tests the simulated location service and geocoder through the shared kit::LocationServices
 * object. A test first scripts the outside world through places(): the prompt's answer, a
 * position, a city or a failure. It then either delivers answers by hand with answerLocation,
 * failLocation and answerGeocodes, or turns on auto answer and lets turns of the main run loop
 * deliver them. Results are read from a recording delegate or a geocoder callback. The prompt's
 * answer has to be set before startManager, which already makes the authorization request.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/services/LocationServices.h"
#include "tests/kit/services/ServicesTest.h"

namespace {

class LocationListener : public kit::LocationManagerDelegate {
public:
    void locationManagerDidUpdate(kit::LocationManager&, const kit::Coordinate& at) override { fixes.push_back(at); }
    void locationManagerDidFail(kit::LocationManager&, int code) override { errors.push_back(code); }
    std::vector<kit::Coordinate> fixes;
    std::vector<int> errors;
};

class LocationServicesTest : public kit::testsupport::ServicesTest {
protected:
    // The delegate is attached before the two requests, so whatever they lead to is recorded.
    // Managers made here all report to the same listener, so their answers share its lists.
    std::shared_ptr<kit::LocationManager> startManager() {
        auto manager = std::make_shared<kit::LocationManager>();
        manager->delegate = listener;
        manager->requestWhenInUseAuthorization();
        manager->startUpdatingLocation();
        return manager;
    }
    void turn() {
        for (int i = 0; i < 3; ++i) kit::RunLoop::main().runOnce(0);
    }
    kit::LocationServices& places() { return kit::LocationServices::shared(); }
    std::shared_ptr<LocationListener> listener = std::make_shared<LocationListener>();
};

TEST_F(LocationServicesTest, TheFirstRequestPromptsAndTheAnswerSticks) {
    places().setPromptAnswer(kit::LocationAuthorization::Denied);
    auto manager = startManager();
    EXPECT_EQ(places().promptsShown(), 1);
    turn();
    EXPECT_EQ(listener->errors, std::vector<int>{kit::kLocationDenied});
    // This is a new manager, yet the count stays at 1, so the answer outlives the manager that
    // asked.
    startManager();
    EXPECT_EQ(places().promptsShown(), 1) << "an answered prompt does not show again";
}

TEST_F(LocationServicesTest, APositionReachesUpdatingManagersOnly) {
    places().setPosition(kit::Coordinate{23.1, 113.3});
    auto updating = startManager();
    auto stopped = std::make_shared<kit::LocationManager>();
    auto other = std::make_shared<LocationListener>();
    stopped->delegate = other;
    stopped->startUpdatingLocation();
    // Started and then stopped, so the count of 1 below shows that stopping takes a manager out.
    stopped->stopUpdatingLocation();
    EXPECT_EQ(places().updatingManagers(), 1);
    ASSERT_TRUE(places().answerLocation());
    ASSERT_EQ(listener->fixes.size(), 1u);
    EXPECT_DOUBLE_EQ(listener->fixes[0].latitude, 23.1);
    EXPECT_TRUE(other->fixes.empty());
    updating->stopUpdatingLocation();
    // The position is still set; false comes from having no updating manager left to answer.
    EXPECT_FALSE(places().answerLocation());
}

TEST_F(LocationServicesTest, NoPositionIsCodeZeroAndFailuresCarryTheirCode) {
    auto manager = startManager();
    // No position was set, yet this returns true: it tells that a manager was answered, not that a
    // fix was found.
    ASSERT_TRUE(places().answerLocation());
    ASSERT_TRUE(places().failLocation(kit::kLocationNetwork));
    EXPECT_EQ(listener->errors, (std::vector<int>{kit::kLocationUnknown, kit::kLocationNetwork}));
}

TEST_F(LocationServicesTest, TheGeocoderAnswersNearbyCitiesOrNothing) {
    places().placeCity(kit::Coordinate{23.13, 113.26}, "广州市");
    std::vector<std::optional<std::vector<kit::Placemark>>> answers;
    auto keep = [&](std::optional<std::vector<kit::Placemark>> marks) { answers.push_back(std::move(marks)); };
    // This point is 0.07 and 0.04 degrees from the placed city and gets it; the next lies almost
    // 17 degrees further north and gets nullopt.
    kit::Geocoder::reverseGeocodeLocation({23.2, 113.3}, keep);
    kit::Geocoder::reverseGeocodeLocation({39.9, 116.4}, keep);
    EXPECT_TRUE(answers.empty()) << "answers wait for the device side";
    EXPECT_EQ(places().answerGeocodes(), 2);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->front().addressDictionary.at("City"), "广州市");
    EXPECT_FALSE(answers[1]);

    places().setGeocoderFails(true);
    // These coordinates succeeded above, so the empty answer can come only from the failure
    // switch.
    kit::Geocoder::reverseGeocodeLocation({23.2, 113.3}, keep);
    places().answerGeocodes();
    EXPECT_FALSE(answers.back());
}

TEST_F(LocationServicesTest, AutoAnswerLocatesAndGeocodesOnTheLoop) {
    places().setAutoAnswer(true);
    places().setPosition(kit::Coordinate{23.13, 113.26});
    places().placeCity(kit::Coordinate{23.13, 113.26}, "广州市");
    auto manager = startManager();
    std::string city;
    turn();
    // Exactly one fix after three turns: auto answer must not repeat it on each turn.
    ASSERT_EQ(listener->fixes.size(), 1u);
    kit::Geocoder::reverseGeocodeLocation(listener->fixes[0], [&](std::optional<std::vector<kit::Placemark>> marks) {
        if (marks) city = marks->front().addressDictionary["City"];
    });
    turn();
    EXPECT_EQ(city, "广州市");
}

}  // namespace
