/*
 * Draws the content of one view at a time, choosing what to draw by casting the view to the types
 * it knows. drawBeneath() handles texts, pictures, bars, progress views, spinners and cell
 * highlights, and drawOver() adds cell accessories, separators and the bars' hairlines. Text goes
 * to TextPainter, pictures to ImagePainter, other controls to ControlPainter and plain boxes to
 * the cairo helpers. Helpers here that change the clip, the transform or the line caps do so
 * between cairo_save and cairo_restore, since the context is shared with whatever is drawn next.
 */
#include "kit/render/ContentPainter.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "kit/foundation/Text.h"
#include "kit/render/ControlPainter.h"
#include "kit/render/TextPainter.h"
#include "kit/render/ViewCast.h"
#include "kit/render/WebPainter.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/Caret.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/ProgressHUDView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"

namespace kit::render {

namespace {

constexpr double kStatusBarHeight = 20;
const Color kHairline = Color::gray(0.7);

template <class T>
const T* as(const View& v) {
    return viewAs<T>(v);
}

// How much a press without a look of its own darkens a button's pictures
// and dims its title.
constexpr double kPressShade = 0.3;
constexpr double kPressedTitleAlpha = 0.5;

// The button `part` (its title or picture) belongs to, when it is held
// and shows the press by darkening.
const Button* darkenedButtonOf(const View& part) {
    auto parent = part.superview();
    auto button = parent ? as<Button>(*parent) : nullptr;
    if (!button || !button->drawsPressDarkened()) return nullptr;
    // Only the button's own title and picture count; another view placed in the button gives
    // nullptr and keeps its look. The callers here just test the result for null.
    const bool ownPart = button->titleLabel().get() == &part || button->imageView().get() == &part;
    return ownPart ? button : nullptr;
}

// Draws what `paint` draws, then a shade over exactly its pixels.
template <class Paint>
void drawShaded(cairo_t* cr, bool shaded, const Paint& paint) {
    if (!shaded) {
        paint();
        return;
    }
    // The group gathers the drawing in a layer of its own, whose alpha then masks the black shade.
    // Clear pixels stay untouched, and an opaque one keeps 70 percent of its colour with
    // kPressShade at 0.3.
    cairo_push_group(cr);
    paint();
    cairo_pattern_t* drawn = cairo_pop_group(cr);
    cairo_set_source(cr, drawn);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, kPressShade);
    cairo_mask(cr, drawn);
    // cairo_pop_group gave this function a reference to the pattern, which must be released here.
    cairo_pattern_destroy(drawn);
}

void drawLabel(cairo_t* cr, const Label& label) {
    TextBlock block;
    block.text = label.text();
    // The block only points at the label's text, so it must not outlive the label.
    if (label.hasAttributedText()) block.attributed = &label.attributedText();
    block.font = label.fittedFont();
    // The colour is settled in steps that build on each other: highlighted or normal, then grey
    // with the same alpha if disabled, then half the alpha inside a held button. An alpha of 0.8
    // ends up as 0.4 there.
    block.color = label.highlighted && label.highlightedTextColor ? *label.highlightedTextColor : label.textColor;
    // A disabled label draws its text dimmed.
    if (!label.enabled) block.color = Color::gray(0.56, block.color.a);
    if (darkenedButtonOf(label)) block.color.a *= kPressedTitleAlpha;
    block.alignment = label.textAlignment;
    block.numberOfLines = label.numberOfLines;
    block.lineBreakMode = label.lineBreakMode;
    TextPainter::draw(cr, block, label.textRectForBounds(label.bounds(), label.numberOfLines));
}

// Draws the border, then the text or placeholder, then the caret. text() decides whether the field
// is empty, but visibleText() is what gets drawn, and the caret block uses it too so that the
// caret matches the glyphs on screen.
void drawTextField(cairo_t* cr, const TextField& field) {
    const Rect b = field.bounds();
    switch (field.borderStyle) {
        case TextBorderStyle::RoundedRect:
            // Only this border style fills its box; the others leave the background as it is.
            fillRect(cr, b, Color::white(), 5);
            strokeRect(cr, b, Color::gray(0.8), 0.5, 5);
            break;
        case TextBorderStyle::Line: strokeRect(cr, b, Color::black(), 1); break;
        case TextBorderStyle::Bezel: strokeRect(cr, b, Color::gray(0.6), 1); break;
        case TextBorderStyle::None: break;
    }
    TextBlock block;
    block.font = field.font;
    block.alignment = field.textAlignment;
    block.edited = field.isEditing();
    if (!field.text().empty()) {
        block.text = field.visibleText();
        block.color = field.textColor;
    } else if (field.attributedPlaceholder) {
        block.attributed = &*field.attributedPlaceholder;
        block.color = field.placeholderColor;
    } else {
        block.text = field.placeholder;
        block.color = field.placeholderColor;
    }
    const Rect area = field.textRect();
    // While edited, a text wider than its area is one line scrolled within it.
    const Rect box = field.textBox();
    // A box 200 wide in an area 120 wide counts as scrolled: the text is laid out in the box, and
    // the clip below cuts off what falls outside the area.
    const bool scrolled = box.width > area.width;
    if (scrolled) block.alignment = TextAlignment::Left;
    // Only a text that fits is drawn without the clip; placeholders and scrolled texts get it.
    if (!field.text().empty() && !scrolled) {
        TextPainter::draw(cr, block, area);
    } else {
        cairo_save(cr);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_clip(cr);
        TextPainter::draw(cr, block, field.text().empty() ? field.placeholderRect(area) : box);
        cairo_restore(cr);
    }
    if (!field.isEditing() || !Caret::shown()) return;
    TextBlock caret;
    caret.font = field.font;
    // Takes the alignment from the drawn block, which scrolling may have changed to Left, so that
    // the caret is placed by the same layout as the text.
    caret.alignment = block.alignment;
    // An empty field passes an empty string rather than its placeholder, so the caret does not
    // depend on the placeholder's width.
    caret.text = field.text().empty() ? std::string() : field.visibleText();
    TextPainter::drawCaret(cr, caret, box, field.visibleCaretIndex(), field.tintColor);
}

void drawTextView(cairo_t* cr, const TextView& view) {
    // Laid out in content space, so the text scrolls with the offset.
    const Rect box = view.textBox();
    TextBlock block;
    block.font = view.font;
    block.alignment = view.textAlignment;
    block.numberOfLines = 0;
    block.lineBreakMode = LineBreakMode::ByWordWrapping;
    block.centerVertically = false;
    block.edited = view.isEditing();
    if (!view.text().empty()) {
        block.text = view.text();
        // An empty attributed text is passed over, which leaves the plain text in the view's font
        // and colour.
        if (!view.attributedText().empty()) block.attributed = &view.attributedText();
        block.color = view.textColor;
    } else {
        block.text = view.placeholder;
        block.color = view.placeholderColor;
    }
    TextPainter::draw(cr, block, box);
    if (!view.isEditing() || !Caret::shown()) return;
    // In the text as drawn (an attributed one's fonts and spacing).
    TextBlock caret = block;
    // The copied block may hold the placeholder, so the real text is put back before the caret is
    // placed.
    caret.text = view.text();
    // The selection counts UTF-16 units while the caret wants a byte index, so the prefix is
    // measured in bytes: just after a leading "é" the selection's end is 1 and the index 2.
    const std::size_t index = text::utf16Prefix(view.text(), view.selectedRange().end()).size();
    TextPainter::drawCaret(cr, caret, box, index, view.tintColor);
}

// Bars are drawn up to the top of the screen when they sit just under the status bar.
Rect barRect(const View& bar) {
    Rect r = bar.bounds();
    double above = bar.frameInWindow().y;
    // A bar 44 high at window y 20 becomes 64 high and starts at -20 in its own coordinates. One
    // at y 0, or further down than 20.5, keeps its bounds.
    if (above > 0 && above <= kStatusBarHeight + 0.5) r = {r.x, r.y - above, r.width, r.height + above};
    return r;
}

void drawBarBackground(cairo_t* cr, ImagePainter& images, const View& bar, const ImagePtr& image, const Rect& r) {
    // The picture replaces the background colour rather than lying over it, so its clear parts
    // show whatever was drawn before.
    if (image) {
        images.draw(cr, image, r, ContentMode::ScaleToFill);
    } else {
        fillRect(cr, r, bar.backgroundColor);
    }
}

void drawProgressView(cairo_t* cr, ImagePainter& images, const ProgressView& view) {
    Rect b = view.bounds();
    // Clamped so that the filled part never leaves the track: progress 0.25 on a view 200 wide
    // fills 50.
    Rect done{b.x, b.y, b.width * std::clamp(view.progress(), 0.0, 1.0), b.height};
    if (view.trackImage) {
        images.draw(cr, view.trackImage, b, ContentMode::ScaleToFill);
    } else {
        fillRect(cr, b, view.trackTintColor, b.height / 2);
    }
    if (view.progressImage) {
        // The picture is squeezed into the filled part, not cut off at its end.
        images.draw(cr, view.progressImage, done, ContentMode::ScaleToFill);
    } else {
        // While the filled part is narrower than it is high, the clamp in roundedRectPath() lowers
        // the radius to half its width.
        fillRect(cr, done, view.progressTintColor, b.height / 2);
    }
}

void drawSpinner(cairo_t* cr, const ActivityIndicator& spinner) {
    // A stopped spinner that is not hidden looks the same as a running one, as the spokes below do
    // not depend on time.
    if (!spinner.isAnimating() && spinner.hidesWhenStopped) return;
    Rect b = spinner.bounds();
    double r = std::min(b.width, b.height) / 2;
    if (r <= 0) return;
    Color c = spinner.style == ActivityIndicator::Style::Gray ? Color::gray(0.5) : spinner.color;
    cairo_save(cr);
    // Moves the origin to the centre, so the spokes can be given by angle and distance alone.
    cairo_translate(cr, b.midX(), b.midY());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, std::max(1.0, r * 0.18));
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 points straight up and each later one lies 30 degrees further clockwise. Their
        // opacity falls by 0.0625 a step, from 1 at the first to 0.3125 at the last, times the
        // colour's own alpha.
        double angle = -M_PI / 2 + i * M_PI / 6;
        setColor(cr, c, 0.25 + 0.75 * (12 - i) / 12.0);
        cairo_move_to(cr, std::cos(angle) * r * 0.5, std::sin(angle) * r * 0.5);
        cairo_line_to(cr, std::cos(angle) * r * 0.92, std::sin(angle) * r * 0.92);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The HUD's icon images are not among the assets; its state says which mark to draw.
bool isHudIcon(const View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        // The nearest HUD above the view settles the answer; the search does not go on to an outer
        // one.
        if (auto hud = as<ProgressHUDView>(*v)) return hud->iconView().get() == &view;
    }
    return false;
}

void drawHudIcon(cairo_t* cr, const Rect& b) {
    double s = std::min(b.width, b.height);
    if (s <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, b.midX() - s / 2, b.midY() - s / 2);
    // From here on one unit is the side of the centred square, so coordinates run from 0 to 1 and
    // the line width grows with the icon: 0.09 is about 2.5 on a side of 28.
    cairo_scale(cr, s, s);
    setColor(cr, Color::white());
    cairo_set_line_width(cr, 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The ring's outer edge lies 0.44 + 0.045 = 0.485 from the centre, just inside the square.
    cairo_arc(cr, 0.5, 0.5, 0.44, 0, 2 * M_PI);
    cairo_stroke(cr);
    switch (ProgressHUD::kind()) {
        case ProgressHUD::Kind::Success:
            cairo_move_to(cr, 0.30, 0.52);
            cairo_line_to(cr, 0.44, 0.66);
            cairo_line_to(cr, 0.71, 0.37);
            cairo_stroke(cr);
            break;
        case ProgressHUD::Kind::Error:
            cairo_move_to(cr, 0.34, 0.34);
            cairo_line_to(cr, 0.66, 0.66);
            // A second cairo_move_to begins a new sub-path, so one stroke draws both bars of the
            // cross.
            cairo_move_to(cr, 0.66, 0.34);
            cairo_line_to(cr, 0.34, 0.66);
            cairo_stroke(cr);
            break;
        // Every other kind gets an "i" in the ring. The stroke empties the path, so the dot's arc
        // is not joined to the stem.
        default:
            cairo_move_to(cr, 0.5, 0.45);
            cairo_line_to(cr, 0.5, 0.72);
            cairo_stroke(cr);
            cairo_arc(cr, 0.5, 0.30, 0.055, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void drawImageView(cairo_t* cr, ImagePainter& images, const ImageView& view) {
    ImagePtr image = view.currentImage();
    // An animating view is drawn with its first frame, even when it also has a current image.
    if (view.isAnimating() && !view.animationImages.empty()) image = view.animationImages.front();
    if (!image) return;
    // Only a placeholder is replaced by a drawn mark; a HUD icon with a real image is drawn like
    // other pictures.
    if (image->isPlaceholder() && isHudIcon(view)) {
        drawHudIcon(cr, view.bounds());
        return;
    }
    drawShaded(cr, darkenedButtonOf(view) != nullptr,
               [&] { images.draw(cr, image, view.bounds(), view.contentMode); });
}

void drawCellAccessory(cairo_t* cr, const TableViewCell& cell) {
    // A view set as the accessory takes the place of the drawn mark.
    if (cell.accessoryView()) return;
    Rect b = cell.bounds();
    // The marks extend to the left from x, which lies 15 inside the right edge: in a cell 320 wide
    // x is 305 and the disclosure arrow spans 298 to 304.5.
    double x = b.maxX() - 15, y = b.midY();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (cell.accessoryType) {
        case TableViewCellAccessory::DisclosureIndicator:
            setColor(cr, Color::gray(0.78));
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x - 7, y - 6.5);
            cairo_line_to(cr, x - 0.5, y);
            cairo_line_to(cr, x - 7, y + 6.5);
            cairo_stroke(cr);
            break;
        case TableViewCellAccessory::Checkmark:
            setColor(cr, cell.tintColor);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x - 13, y);
            cairo_line_to(cr, x - 8, y + 5);
            cairo_line_to(cr, x, y - 6);
            cairo_stroke(cr);
            break;
        // Both kinds draw the same ringed "i" in the cell's tint colour.
        case TableViewCellAccessory::DetailButton:
        case TableViewCellAccessory::DetailDisclosureButton:
            setColor(cr, cell.tintColor);
            cairo_set_line_width(cr, 1);
            cairo_arc(cr, x - 11, y, 10.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_move_to(cr, x - 11, y - 2);
            cairo_line_to(cr, x - 11, y + 5);
            cairo_stroke(cr);
            cairo_arc(cr, x - 11, y - 5, 1, 0, 2 * M_PI);
            cairo_fill(cr);
            break;
        case TableViewCellAccessory::None: break;
    }
    cairo_restore(cr);
}

void drawCellSeparator(cairo_t* cr, const TableViewCell& cell) {
    // The table must be the cell's direct superview; a cell held in some other view gets no
    // separator.
    auto table = std::dynamic_pointer_cast<TableView>(cell.superview());
    if (!table || table->separatorStyle != TableView::SeparatorStyle::SingleLine) return;
    Rect b = cell.bounds();
    // The larger of the cell's and the table's insets wins on each side. With left insets of 0 and
    // 15 and no right inset, a cell 320 wide gets a line from 15 to 320.
    double left = b.x + std::max(cell.separatorInset.left, table->separatorInset.left);
    double right = b.maxX() - std::max(cell.separatorInset.right, table->separatorInset.right);
    if (right <= left) return;
    fillRect(cr, {left, b.maxY() - 0.5, right - left, 0.5}, table->separatorColor);
}

}  // namespace

// True for the two bars, whose background colour or picture drawBeneath() draws itself.
bool ContentPainter::paintsBackground(const View& view) { return as<NavigationBar>(view) || as<TabBar>(view); }

// The first matching type draws and ends the chain, so the order matters if one type is derived
// from another. ControlPainter::draw() both tests and draws: when it returns true its empty branch
// ends the chain. WebPainter::drawPage() is called for every view, whichever branch ran.
void ContentPainter::drawBeneath(cairo_t* cr, ImagePainter& images, const View& view) {
    if (auto label = as<Label>(view)) {
        drawLabel(cr, *label);
    } else if (auto imageView = as<ImageView>(view)) {
        drawImageView(cr, images, *imageView);
    } else if (auto button = as<Button>(view)) {
        // Only the background picture is drawn here. The title and image are views of their own,
        // and drawLabel() and drawImageView() darken them through darkenedButtonOf().
        if (auto bg = button->currentBackgroundImage()) {
            drawShaded(cr, button->drawsPressDarkened(),
                       [&] { images.draw(cr, bg, view.bounds(), ContentMode::ScaleToFill); });
        }
    } else if (auto field = as<TextField>(view)) {
        drawTextField(cr, *field);
    } else if (auto textView = as<TextView>(view)) {
        drawTextView(cr, *textView);
    } else if (auto navBar = as<NavigationBar>(view)) {
        // Only the navigation bar is stretched up under the status bar; the tab bar below keeps
        // its own bounds.
        drawBarBackground(cr, images, view, navBar->style.backgroundImage, barRect(view));
    } else if (auto tabBar = as<TabBar>(view)) {
        drawBarBackground(cr, images, view, tabBar->style.backgroundImage, view.bounds());
    } else if (auto progress = as<ProgressView>(view)) {
        drawProgressView(cr, images, *progress);
    } else if (auto spinner = as<ActivityIndicator>(view)) {
        drawSpinner(cr, *spinner);
    } else if (ControlPainter::draw(cr, images, view)) {
    } else if (auto cell = as<TableViewCell>(view)) {
        bool lit = cell->isSelected() || cell->isHighlighted();
        // A selected background view, or the None style, replaces the grey fill.
        if (lit && cell->selectionStyle != TableViewCellSelectionStyle::None && !cell->selectedBackgroundView()) {
            fillRect(cr, view.bounds(), Color::gray(0.85));
        }
    }
    WebPainter::drawPage(cr, images, view);
}

void ContentPainter::drawOver(cairo_t* cr, const View& view) {
    if (auto cell = as<TableViewCell>(view)) {
        drawCellAccessory(cr, *cell);
        drawCellSeparator(cr, *cell);
    } else if (auto navBar = as<NavigationBar>(view)) {
        // Setting a shadow image turns the hairline off. The line lies inside the bounds, along
        // the bottom edge here and along the top edge for a tab bar.
        if (!navBar->style.shadowImage) fillRect(cr, {0, view.bounds().maxY() - 0.5, view.bounds().width, 0.5}, kHairline);
    } else if (auto tabBar = as<TabBar>(view)) {
        if (!tabBar->style.shadowImage) fillRect(cr, {0, view.bounds().y, view.bounds().width, 0.5}, kHairline);
    }
}

// The pointer is borrowed from the table or grid. It is nullptr for other views, and also when no
// background view is set.
const View* ContentPainter::backgroundViewOf(const View& view) {
    if (auto table = as<TableView>(view)) return table->backgroundView.get();
    if (auto grid = as<CollectionView>(view)) return grid->backgroundView.get();
    return nullptr;
}

// Concerns only a text field's left and right views, each hidden when showsSideView() refuses its
// mode. Other children are never hidden by this.
bool ContentPainter::hidesSubview(const View& parent, const View& child) {
    auto field = as<TextField>(parent);
    if (!field) return false;
    if (field->leftView().get() == &child) return !field->showsSideView(field->leftViewMode);
    if (field->rightView().get() == &child) return !field->showsSideView(field->rightViewMode);
    return false;
}

}  // namespace kit::render
