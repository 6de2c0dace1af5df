/*
 * Draws the platform's own controls with cairo, straight from each control's present state.
 * ControlPainter::draw finds out which control a view is and hands it to one drawing function; for
 * other views it draws nothing and answers false. Pickers and date pickers share one wheel
 * routine, which asks for counts, selection and titles through callbacks. Only sliders need the
 * ImagePainter, for a custom thumb. The functions here keep nothing between calls.
 */
#include "kit/render/ControlPainter.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <cairo.h>

#include "kit/render/TextPainter.h"
#include "kit/render/ViewCast.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/KeyboardKeysView.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Switch.h"

namespace kit::render {

namespace {

// Date pickers use this height too, since both kinds go through drawWheels.
constexpr double kRowHeight = PickerView::rowHeight;
const Color kWheelHairline = Color::gray(0.7);

// A white round knob with a soft shadow and a hairline edge.
void drawKnob(cairo_t* cr, Point center, double radius, const Color& fill) {
    // The shadow is three faint discs 1.5 lower than the knob, 1.8, 1.2 and 0.6 wider in radius.
    // Where they overlap the black adds up to about 17%, so the edge fades in steps.
    for (int i = 3; i >= 1; --i) {
        cairo_arc(cr, center.x, center.y + 1.5, radius + i * 0.6, 0, 2 * M_PI);
        setColor(cr, Color::black(), 0.06);
        cairo_fill(cr);
    }
    cairo_arc(cr, center.x, center.y, radius, 0, 2 * M_PI);
    setColor(cr, fill);
    // The path is kept so that the hairline below follows the same circle.
    cairo_fill_preserve(cr);
    setColor(cr, Color::black(), 0.12);
    cairo_set_line_width(cr, 0.5);
    cairo_stroke(cr);
}

void drawSwitch(cairo_t* cr, const Switch& s) {
    const Rect b = s.bounds();
    // The platform's switch keeps its size, centred in whatever frame it got.
    const double w = std::min(51.0, b.width), h = std::min(31.0, b.height);
    // A frame smaller than 51 by 31 shrinks the track; one with no width or height draws nothing.
    if (w <= 0 || h <= 0) return;
    const Rect track{b.midX() - w / 2, b.midY() - h / 2, w, h};
    const double alpha = s.isEnabled() ? 1 : 0.5;
    // The switch is drawn whole into a group and then painted once with its alpha. Fading each
    // shape by itself would let the track show through a disabled switch's knob.
    cairo_push_group(cr);
    if (s.isOn()) {
        fillRect(cr, track, s.onTintColor, h / 2);
    } else {
        fillRect(cr, track, Color::white(), h / 2);
        // Insetting by half the line width keeps the whole 1.5 outline inside the track, and the
        // corner radius shrinks by the same 0.75.
        strokeRect(cr, track.insetBy(0.75, 0.75), Color::gray(0.88), 1.5, h / 2 - 0.75);
    }
    // The knob keeps a gap of 2 to the track. At 51 by 31 the radius is 13.5, so the centre lies
    // 15.5 from the track's left when off and 35.5 when on.
    const double r = h / 2 - 2;
    const Point knob{s.isOn() ? track.maxX() - 2 - r : track.x + 2 + r, track.midY()};
    drawKnob(cr, knob, r, s.thumbTintColor);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

void drawSlider(cairo_t* cr, ImagePainter& images, const Slider& s) {
    const Rect b = s.bounds();
    if (b.width <= 0 || b.height <= 0) return;
    const Rect thumb = s.thumbRect();
    const double x = thumb.midX();
    const double trackHeight = 2;
    const Rect track{b.x + 2, b.midY() - trackHeight / 2, std::max(0.0, b.width - 4), trackHeight};
    fillRect(cr, track, s.maximumTrackTintColor, 1);
    // The filled part lies over the full track and ends under the thumb's centre. The width is
    // held at zero for a thumb centre left of the track's start.
    fillRect(cr, {track.x, track.y, std::max(0.0, x - track.x), trackHeight}, s.minimumTrackTintColor, 1);
    const ImagePtr image = s.thumbImage(s.state());
    // The thumb image depends on the control's state; without a real one, a plain knob is drawn in
    // the thumb's rect.
    if (image && !image->isPlaceholder()) {
        images.draw(cr, image, thumb, ContentMode::ScaleToFill);
    } else {
        drawKnob(cr, {x, thumb.midY()}, std::min(thumb.width, thumb.height) / 2 - 1, Color::white());
    }
}

// Wheels side by side: the chosen row of each in the middle band between two
// hairlines, its neighbours smaller and fading above and below.
void drawWheels(cairo_t* cr, const Rect& b, int wheels, const std::function<int(int)>& rowsOf,
                const std::function<int(int)>& selectedOf, const std::function<std::string(int, int)>& titleOf) {
    // The check also keeps the division by the wheel count below from meeting zero.
    if (wheels <= 0 || b.width <= 0 || b.height <= 0) return;
    const double width = b.width / wheels;
    const double middle = b.y + (b.height - kRowHeight) / 2;
    fillRect(cr, {b.x, middle, b.width, 0.5}, kWheelHairline);
    fillRect(cr, {b.x, middle + kRowHeight, b.width, 0.5}, kWheelHairline);
    // Rows to lay out on each side of the chosen one. A view five rows high gives ceil(2.5) = 3,
    // so up to seven rows are placed and the clip cuts off what falls outside.
    const int reach = int(std::ceil(b.height / 2 / kRowHeight));
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_clip(cr);
    for (int c = 0; c < wheels; ++c) {
        const int rows = rowsOf(c);
        // An empty wheel leaves its column blank; the clamp below needs at least one row, or its
        // upper bound would be under its lower one.
        if (rows <= 0) continue;
        const int selected = std::clamp(selectedOf(c), 0, rows - 1);
        for (int offset = -reach; offset <= reach; ++offset) {
            // Wheels do not wrap round: past the first or last row the places stay empty.
            const int row = selected + offset;
            if (row < 0 || row >= rows) continue;
            TextBlock block;
            block.text = titleOf(row, c);
            block.font = Font::system(offset == 0 ? 19 : 16);
            // Neighbours get 0.75 at one row away, 0.5 at two, and 0.25 from three on.
            block.color = offset == 0 ? Color::black() : Color::gray(0.55, std::max(0.25, 1 - 0.25 * std::abs(offset)));
            block.alignment = TextAlignment::Center;
            block.numberOfLines = 1;
            block.lineBreakMode = LineBreakMode::ByTruncatingTail;
            TextPainter::draw(cr, block, {b.x + c * width + 4, middle + offset * kRowHeight, width - 8, kRowHeight});
        }
    }
    cairo_restore(cr);
}

void drawPicker(cairo_t* cr, const PickerView& picker) {
    drawWheels(
        cr, picker.bounds(), picker.numberOfComponents(), [&](int c) { return picker.numberOfRows(c); },
        [&](int c) { return picker.selectedRow(c); }, [&](int r, int c) { return picker.shownTitle(r, c); });
}

void drawDatePicker(cairo_t* cr, const DatePicker& picker) {
    // One copy of the wheels serves all three callbacks, so counts, selection and titles agree
    // during the drawing.
    const auto wheels = picker.wheels();
    drawWheels(
        cr, picker.bounds(), int(wheels.size()), [&](int c) { return int(wheels[std::size_t(c)].titles.size()); },
        [&](int c) { return wheels[std::size_t(c)].selected; },
        [&](int r, int c) { return wheels[std::size_t(c)].titles[std::size_t(r)]; });
}

void drawKeys(cairo_t* cr, const KeyboardKeysView& view) {
    for (const auto& key : view.keys()) {
        // The same shape one point lower, drawn first, so that only a thin strip shows as the
        // key's lower edge.
        fillRect(cr, key.frame.offsetBy(0, 1), Color::gray(0.53), 5);
        fillRect(cr, key.frame, key.function ? Color::rgb(172, 179, 188) : Color::white(), 5);
        TextBlock block;
        block.text = key.title;
        block.font = Font::system(key.title.size() == 1 ? 22 : 15);
        block.color = Color::black();
        block.alignment = TextAlignment::Center;
        TextPainter::draw(cr, block, key.frame);
    }
}

// A dot per page, the current one brighter; a control that lays out its
// own dots (subviews) draws them itself.
void drawPageDots(cairo_t* cr, const PageControl& pages) {
    if (!pages.isShowing() || pages.numberOfPages() <= 0 || !pages.subviews().empty()) return;
    const Rect b = pages.bounds();
    const int n = pages.numberOfPages();
    const double dot = 7, step = 16;
    // Dots are 7 wide with gaps of 9, so n of them take 16n - 9. Three dots take 39 and start 19.5
    // left of the middle.
    double x = b.midX() - (step * n - 9) / 2;
    for (int i = 0; i < n; ++i, x += step) {
        cairo_arc(cr, x + dot / 2, b.midY(), dot / 2, 0, 2 * M_PI);
        setColor(cr, i == pages.currentPage() ? pages.currentPageIndicatorTintColor : pages.pageIndicatorTintColor);
        cairo_fill(cr);
    }
}

// Segments side by side in a tinted outline; the chosen one filled, its title in white.
void drawSegments(cairo_t* cr, const SegmentedControl& seg) {
    // Half a point in, so the outline, 1 wide, stays inside the bounds.
    const Rect b = seg.bounds().insetBy(0.5, 0.5);
    const int n = seg.numberOfSegments();
    if (n <= 0 || b.width <= 0 || b.height <= 0) return;
    const Color tint = seg.tintColor;
    const double width = b.width / n;
    for (int i = 0; i < n; ++i) {
        const Rect cell{b.x + i * width, b.y, width, b.height};
        // An index that matches no segment leaves them all unfilled.
        const bool chosen = i == seg.selectedSegmentIndex();
        if (chosen) fillRect(cr, cell, tint);
        // The divider is centred on the border between two cells; the first cell has none.
        if (i > 0) fillRect(cr, {cell.x - 0.5, b.y, 1, b.height}, tint);
        TextBlock block;
        block.text = seg.titleForSegment(i);
        block.font = Font::system(13);
        block.color = chosen ? Color::white() : tint;
        block.alignment = TextAlignment::Center;
        TextPainter::draw(cr, block, cell.insetBy(4, 0));
    }
    // The outline goes last, over the fills and dividers.
    strokeRect(cr, b, tint, 1, 4);
}

template <class T>
const T* control(const View& v) {
    return viewAs<T>(v);
}

}  // namespace

// The first matching type wins, so a type that could also pass for another must be asked for
// before it. True means the view was recognised, even when nothing was drawn, as for a switch with
// empty bounds or page dots that are not showing.
bool ControlPainter::draw(cairo_t* cr, ImagePainter& images, const View& view) {
    if (auto s = control<Switch>(view)) drawSwitch(cr, *s);
    else if (auto slider = control<Slider>(view)) drawSlider(cr, images, *slider);
    else if (auto picker = control<PickerView>(view)) drawPicker(cr, *picker);
    else if (auto date = control<DatePicker>(view)) drawDatePicker(cr, *date);
    else if (auto keys = control<KeyboardKeysView>(view)) drawKeys(cr, *keys);
    else if (auto pages = control<PageControl>(view)) drawPageDots(cr, *pages);
    else if (auto seg = control<SegmentedControl>(view)) drawSegments(cr, *seg);
    else return false;
    return true;
}

}  // namespace kit::render
