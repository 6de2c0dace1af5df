#pragma once
// Walks a view tree and draws it with cairo: boxes (background, corners,
// border, shadow, alpha, clipping, transform), then what each kind of view
// shows (text, images, bars, cells, spinners), then the subviews in order.

#include <cstddef>
#include <optional>
#include <vector>

#include "kit/render/Cairo.h"
#include "kit/render/ImagePainter.h"
#include "kit/render/TextPainter.h"
#include "kit/ui/View.h"

namespace kit::render {

class Painter {
public:
    explicit Painter(CairoContext* cr) : cr_(cr), images_(ownImages_) {}
    // Images are drawn from a cache kept beyond this painter (a window drawn frame after frame).
    Painter(CairoContext* cr, ImagePainter& images) : cr_(cr), images_(images) {}

    // Draws the view in its own bounds' space (its bounds origin at the top left).
    void drawRoot(const View& view);
    // Only these boxes of the context's pixels are being painted (the
    // context is clipped to them): views that draw nothing of their own
    // there are passed over.
    void limitTo(std::vector<Rect> pixels) { limit_ = std::move(pixels); }
    // How many views were drawn or looked into (what the walk cost).
    std::size_t viewsEntered() const { return entered_; }
    // How many lines of text were set glyph by glyph (text drawn from kept pixels is not).
    std::size_t linesSet() const { return TextPainter::linesSet() - linesBefore_; }

private:
    // A subview, placed by its center, anchor point and transform.
    void drawChild(const View& view);
    void drawBody(const View& view, const View::Presentation& p);
    void drawShadow(const View& view);
    void drawSublayers(const View& view);
    void drawMirror(const View& view);
    // The picture of the content before a transition, fading out over the new one.
    void drawOutgoing(const View& view, const Rect& b);
    void drawShape(const LayerShape& shape);
    // A view kept beside the tree, drawn at the top left of the visible bounds.
    void drawBackgroundView(const View& view, const Rect& visible);
    bool skipsSubview(const View& parent, const View& child) const;
    // Whether the view or any subview may draw on the painted pixels; its
    // parent's bounds space stands at `offset` in the current space.
    bool subtreeReaches(const View& view, const View::Presentation& p, Point offset) const;
    // Whether a box of the current space (with what may stand beside it) reaches the painted pixels.
    bool reachesLimit(const View& view, const Rect& box) const;

    CairoContext* cr_;
    ImagePainter ownImages_;
    ImagePainter& images_;
    // A mirrored view may hold the view that mirrors it, which is left out
    // of its own picture.
    const View* mirroring_ = nullptr;
    std::optional<std::vector<Rect>> limit_;
    std::size_t entered_ = 0;
    std::size_t linesBefore_ = TextPainter::linesSet();
};

}  // namespace kit::render
