#pragma once
// A table that folds a content view open under one of its rows: the rows
// below move down by the content's height, a tap anywhere else on the table
// closes it, and a block runs once it has closed.  The delegate adds
// folderHeight(section) to that section's footer so the rows make room.

#include <functional>
#include <memory>
#include <optional>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TableView.h"

namespace client {

class CarFolderTable : public kit::TableView {
public:
    using kit::TableView::TableView;
    std::string_view className() const override { return "CarFolderTable"; }

    // Opens `content` under the row (an open folder closes first, without
    // its block running twice).
    void openFolder(const kit::IndexPath& row, std::shared_ptr<kit::View> content, std::function<void()> closed);
    void closeFolder();
    bool isFolderOpen() const { return content_ != nullptr; }
    std::optional<kit::IndexPath> openRow() const { return openRow_; }
    // The room the open folder takes under the section's rows; 0 elsewhere.
    double folderHeight(int section) const;

    void layoutSubviews() override;

private:
    void placeFolder();

    std::shared_ptr<kit::View> content_;
    std::shared_ptr<kit::View> catcher_;
    std::shared_ptr<kit::View> retiredCatcher_;
    std::optional<kit::IndexPath> openRow_;
    std::function<void()> closed_;
};

}  // namespace client
