#pragma once
// A long table grouped by first letter, with a strip of letters along its
// right edge and a round overlay showing the letter under the finger.
// Touching the strip jumps the table to that letter's section at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "src/ui/LetterrailIndex.h"

namespace client {

class Letterrail;

// The owner of a Letterrail: it supplies the letters and section titles and
// serves as the table's data source and delegate.
class LetterrailDelegate : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // The letters of the strip.
    virtual std::vector<std::string> sectionIndexTitlesForABELTableView(Letterrail& rail) = 0;
    // The letter of a section.
    virtual std::string titleString(int section) = 0;
    // Touching the strip ended, and began.
    virtual void scrollerEnabled() {}
    virtual void scrollerDisable() {}
};

class Letterrail : public kit::View, public LetterrailIndexDelegate {
public:
    static constexpr const char* kIndexScrollNotification = "indexScroll";
    // Seconds the overlay stays after the finger lifts, and its fade.
    static constexpr double kOverlayDelay = 0.4;
    static constexpr double kOverlayFade = 0.4;

    explicit Letterrail(const kit::Rect& frame);
    ~Letterrail() override;
    std::string_view className() const override { return "Letterrail"; }

    std::shared_ptr<kit::TableView> tableView;
    std::shared_ptr<LetterrailIndex> tableViewIndex;
    std::shared_ptr<kit::Label> flotageLabel;

    std::shared_ptr<LetterrailDelegate> delegate() const { return delegate_.lock(); }
    // Also the table's data source and delegate; the strip is drawn anew.
    void setDelegate(std::weak_ptr<LetterrailDelegate> delegate);
    // Reloads the table, then the strip.
    void reloadData();
    // Where an owner that moves the strip puts it: applied now and after the
    // strip's own layout each time the letters are laid out again.
    void placeIndex(std::function<void(LetterrailIndex&)> place);

    // Fades the overlay out.
    void hideFlotage();

    // The strip's side.
    void tableViewIndexDidSelectSection(LetterrailIndex& index, int section, const std::string& title) override;
    void tableViewIndexTouchesBegan(LetterrailIndex& index) override;
    void tableViewIndexTouchesEnd(LetterrailIndex& index) override;
    std::vector<std::string> tableViewIndexTitle(LetterrailIndex& index) override;

private:
    void refreshIndex();
    void scrollToSection(int section);

    std::weak_ptr<LetterrailDelegate> delegate_;
    std::function<void(LetterrailIndex&)> placeIndex_;
    kit::TimerId pendingHide_ = 0;
};

}  // namespace client
