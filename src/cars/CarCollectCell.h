#pragma once
// A row of a collected-cars list: picture, name, a second line and a price.
// Giving it a series model or a car model fills it (series rows show the
// guide price on the second line and no price line).

#include <memory>
#include <optional>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/cars/CarCollectModel.h"

namespace client {

class CarCollectCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "carCollectCell";
    static constexpr double kRowHeight = 84;

    explicit CarCollectCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                            std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "CarCollectCell"; }

    std::shared_ptr<kit::Label> nameLabel;
    std::shared_ptr<kit::Label> carSeriesLabel;
    std::shared_ptr<kit::Label> priceLabel;
    std::shared_ptr<kit::ImageView> carImageView;

    const std::optional<CarCollectModel>& seriesModel() const { return seriesModel_; }
    void setSeriesModel(CarCollectModel model);
    const std::optional<CarCollectModel>& carModel() const { return carModel_; }
    void setCarModel(CarCollectModel model);
    // The model of whichever kind the cell shows.
    const CarCollectModel* shownModel() const;

    // The labels of a search result: the name on up to two lines, the price right aligned.
    void layOutAsSearchResult();

    void prepareForReuse() override;

private:
    void placeLabels();
    void showPicture(const std::string& address);

    std::optional<CarCollectModel> seriesModel_;
    std::optional<CarCollectModel> carModel_;
};

}  // namespace client
