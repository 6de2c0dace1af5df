/*
 * Declares the row view that tables display and reuse. Style and reuse identifier are fixed at
 * construction, while content, accessory and backgrounds can change later. The view setters
 * request a layout; the plain public fields do not, so a changed accessoryType or indentationLevel
 * takes effect at the next layout pass. Selection, highlight and editing are separate flags behind
 * virtual setters that subclasses can extend.
 */
#pragma once
// A table row: a content view with a text label, a detail label and an
// image view laid out by style, an accessory, and selection state.
// Subclasses add their own views to contentView().

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

namespace kit {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
// Layout tells only None from the rest: each other kind reserves the same 33 points.
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = "");
    std::string_view className() const override { return "TableViewCell"; }

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Made in the constructor and never replaced, so this is not null; the same holds for the two
    // labels and the image view.
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Shown by the Value1, Value2 and Subtitle styles.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    TableViewCellAccessory accessoryType = TableViewCellAccessory::None;
    // Null until set. The reference follows the member, so copy the pointer to keep the old view
    // across a call to the setter.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> v);
    TableViewCellSelectionStyle selectionStyle = TableViewCellSelectionStyle::Default;
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    EdgeInsets separatorInset{0, 15, 0, 0};
    // Each level shifts the image and text right by 10 points.
    int indentationLevel = 0;

    bool isSelected() const { return selected_; }
    // The base versions of these three setters ignore animated and apply the state at once.
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Called when the cell is taken from the reuse pool.
    virtual void prepareForReuse() {}

    // An override that skips this one leaves the content view, labels and backgrounds without
    // updated frames.
    void layoutSubviews() override;

private:
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    // Independent of highlighted_; the selected background shows while at least one of the two is
    // true.
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

}  // namespace kit
