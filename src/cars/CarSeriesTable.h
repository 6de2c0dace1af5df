#pragma once
// A brand's series grouped by maker, as the source of one table: a header
// per maker, a picture row per series, the "暂无车系" hint while there is no
// maker.  The screen that shows it derives from it and says what a tapped
// series does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"
#include "src/ui/NoCarView.h"

namespace client {

class CarSeriesTable : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr double kHeaderHeight = 30;

    // Maker names and their series, one entry per section each.
    std::vector<std::string> carManufacturerArr;
    kit::Value carInfoArr = kit::Value::array();
    std::shared_ptr<kit::TableView> rightTableView;
    std::shared_ptr<NoCarView> notCarView;

    // Where a maker's name starts in its header.
    double makerHeaderX = 15;
    // A maker that came without a series list: a header alone, or left out.
    bool keepsMakersWithoutSeries = true;

    // One series request for the brand; only the reply of the latest one is shown.
    void loadBrandAllCarWithBiz_id(const std::string& brandId);

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForRow(kit::TableView& table, const kit::IndexPath& ip) override;
    std::optional<double> heightForHeader(kit::TableView& table, int section) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, const kit::IndexPath& ip) override;

protected:
    // Makes the table with its hint; `self` is this source, owned as long as
    // its screen is.
    void buildSeriesTable(const kit::Rect& frame, const kit::Rect& hintFrame, const std::shared_ptr<CarSeriesTable>& self);
    // Empties both lists, fills them from the reply's maker groups and reloads.
    void showSeries(const kit::Value& groups);
    // A series row was tapped (its row is deselected already).
    virtual void didSelectSeries(const kit::Value& series) = 0;
    // The series request answered or failed; the table reloads next.
    virtual void seriesLoadEnded() {}

private:
    const kit::Value* seriesAt(const kit::IndexPath& ip) const;

    std::weak_ptr<CarSeriesTable> self_;
    std::uint64_t seriesRequest_ = 0;
};

}  // namespace client
