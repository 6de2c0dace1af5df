#pragma once
// A self-contained lane engine: given a batch of comment dictionaries
// ("icon", "contents") it flies them one after another in lanes of its own
// and tells its delegate once the whole batch has flown.  When every lane is
// busy it waits for the next lane to come free, so a batch always finishes.

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

namespace client {

class SingleDanmu;

class CompeleteDanmu {
public:
    virtual ~CompeleteDanmu() = default;
    virtual void completeDanmu() = 0;
};

class Danmu : public kit::View, public CompeleteDanmu {
public:
    explicit Danmu(const kit::Rect& frame);
    ~Danmu() override;
    std::string_view className() const override { return "Danmu"; }

    const std::vector<kit::Value>& danmuData() const { return danmuData_; }
    // Starts flying the batch.
    void setDanmuData(std::vector<kit::Value> data);
    std::weak_ptr<CompeleteDanmu> delegate;

    void presentDanMu();
    std::shared_ptr<SingleDanmu> createDanmu(const kit::Rect& frame);
    // Flight time in seconds of a bullet `width` points wide.
    static double returnDuration(float width);
    // Ends the batch: the bullets fade out and the engine leaves its superview.
    void closeDanmu();
    void completeDanmu() override {}

    const std::vector<double>& locations() const { return locations_; }
    const std::vector<double>& currentLocations() const { return currentLocations_; }
    int maxYCount() const { return maxYCount_; }
    bool isClosed() const { return isClosed_; }

private:
    void flightEnded(double lane, const std::shared_ptr<SingleDanmu>& bullet);

    std::vector<double> locations_;
    std::vector<double> currentLocations_;
    int maxYCount_ = 0;
    std::int64_t danmuCount_ = 0;
    std::int64_t completedCount_ = 0;
    bool isClosed_ = true;
    std::vector<kit::Value> danmuData_;
    kit::TimerId next_ = 0;
    // Flights and presentations of an earlier batch must not count in this one.
    std::uint64_t batch_ = 0;
};

}  // namespace client
