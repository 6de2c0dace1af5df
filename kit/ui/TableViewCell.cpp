/*
 * Builds a table row from labels, an image and optional extra views, and places them again on each
 * layout pass. The constructor creates the permanent views once; the setters swap the optional
 * ones and request a layout. Layout then works from the outside in: the accessory claims width on
 * the right, the content view takes the rest, and the labels share what the indentation and image
 * leave. Selection and highlighting bypass layout and only show or hide the selected background.
 */
#include "kit/ui/TableViewCell.h"

#include <algorithm>

namespace kit {

// The detail label is created for every style and merely hidden for Default, so layout can measure
// it without a null check.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    backgroundColor = Color::white();
    contentView_ = std::make_shared<View>();
    imageView_ = std::make_shared<ImageView>();
    textLabel_ = std::make_shared<Label>();
    detailTextLabel_ = std::make_shared<Label>();
    if (style == TableViewCellStyle::Subtitle) {
        detailTextLabel_->font = Font::system(12);
    } else if (style == TableViewCellStyle::Value1) {
        detailTextLabel_->textColor = Color::gray(0.56);
        detailTextLabel_->textAlignment = TextAlignment::Right;
    }
    detailTextLabel_->hidden = style == TableViewCellStyle::Default;
    addSubview(contentView_);
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    contentView_->addSubview(detailTextLabel_);
}

// Null removes the accessory. The old view is detached first, otherwise it would stay on screen
// beside its replacement.
void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    if (selectedBackgroundView_) {
        // The cell may already be selected or highlighted when the view arrives, so its visibility
        // is set here too.
        selectedBackgroundView_->hidden = !(selected_ || highlighted_);
        // Index 1 keeps it above the plain background, which holds index 0, and still below the
        // content view.
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    }
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_) selectedBackgroundView_->hidden = !(selected_ || highlighted_);
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    // Either flag keeps the background visible, so ending a highlight on a selected row does not
    // hide it.
    if (selectedBackgroundView_) selectedBackgroundView_->hidden = !(selected_ || highlighted_);
}

void TableViewCell::setEditing(bool editing, bool) { editing_ = editing; }

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    double accessoryWidth = 0;
    if (accessoryView_) {
        Rect f = accessoryView_->frame();
        // A custom view wins over accessoryType and keeps its own size. In a 320 wide cell a 20
        // wide view sits at x 285, and the content is 285 wide.
        accessoryWidth = f.width + 15;
        accessoryView_->setFrame({b.width - f.width - 15, (b.height - f.height) / 2, f.width, f.height});
    } else if (accessoryType != TableViewCellAccessory::None) {
        accessoryWidth = 33;
    }
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    // Clamped so that an accessory wider than the cell leaves an empty content view, not a
    // negative width.
    contentView_->setFrame({0, 0, std::max(0.0, b.width - accessoryWidth), b.height});

    Rect c = contentView_->bounds();
    // At level 2 the content starts at 35; a 40 wide image then moves the text to 90.
    double x = 15 + indentationLevel * 10;
    if (imageView_->image) {
        Size s = imageView_->image->size();
        imageView_->setFrame({x, (c.height - s.height) / 2, s.width, s.height});
        x += s.width + 15;
    } else {
        imageView_->setFrame({x, c.height / 2, 0, 0});
    }
    double right = c.width - 15;
    Size t = textLabel_->sizeThatFits({right - x, c.height});
    Size d = detailTextLabel_->sizeThatFits({right - x, c.height});
    switch (style_) {
        case TableViewCellStyle::Default:
            textLabel_->setFrame({x, 0, std::max(0.0, right - x), c.height});
            break;
        case TableViewCellStyle::Subtitle: {
            // Centres both lines as one block: heights 20 and 15 in a 44 high cell give top 4.5,
            // with the detail at 24.5.
            double top = (c.height - t.height - d.height) / 2;
            textLabel_->setFrame({x, top, std::max(0.0, right - x), t.height});
            detailTextLabel_->setFrame({x, top + t.height, std::max(0.0, right - x), d.height});
            break;
        }
        case TableViewCellStyle::Value1:
            textLabel_->setFrame({x, (c.height - t.height) / 2, t.width, t.height});
            detailTextLabel_->setFrame({right - d.width, (c.height - d.height) / 2, d.width, d.height});
            break;
        case TableViewCellStyle::Value2:
            // The text column is fixed at 67 with a gap of 6, so details line up across rows that
            // share the same x.
            textLabel_->setFrame({x, (c.height - t.height) / 2, 67, t.height});
            detailTextLabel_->setFrame({x + 73, (c.height - d.height) / 2, std::max(0.0, right - x - 73), d.height});
            break;
    }
}

}  // namespace kit
