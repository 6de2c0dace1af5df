#pragma once
// Walks a view tree and draws it with cairo: boxes (background, corners,
// border, shadow, alpha, clipping, transform), then what each kind of view
// shows (text, images, bars, cells, spinners), then the subviews in order.

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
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
    // The limits point into the painter itself.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws the view in its own bounds' space (its bounds origin at the top left).
    void drawRoot(const View& view);
    // Only these boxes of the context's pixels are being painted (the
    // context is clipped to them): views that draw nothing of their own
    // there are passed over.
    void limitTo(std::vector<Rect> pixels);
    // The same for one box, kept without allocating (a frame's slide).
    void limitTo(const Rect& pixels);
    // Drawing stops at the view: what lies under it (everything drawn
    // before it) is drawn, nothing from it on.
    void stopAt(const View& view) { stopAt_ = &view; }
    // What is drawn of the root's tree from a view in it on, over the
    // picture that stops at the view.
    enum class Resume {
        From,   // the view and everything drawn after it
        Alone,  // the view only
        After,  // what is drawn after the view, not the view
    };
    // Whether the root's picture can be drawn as the picture that stops at
    // the view, then the rest over it: the view, a subview of the root at any
    // depth, is not faded with what lies under it (no view it lies in is a
    // group of alpha under 1) and nothing on its way is passed over.
    bool resumesAt(const View& root, const View& view);
    // Draws from the view on, where and as the root's tree draws it.
    void drawFrom(const View& root, const View& view, Resume what = Resume::From);
    // How many views were drawn or looked into (what the walk cost).
    std::size_t viewsEntered() const { return entered_; }
    // How many lines of text were set glyph by glyph (text drawn from kept pixels is not).
    std::size_t linesSet() const { return TextPainter::linesSet() - linesBefore_; }

private:
    static constexpr std::size_t kNoChild = static_cast<std::size_t>(-1);
    // A subview, placed by its center, anchor point and transform;
    // `reaches`: already found to reach the painted pixels.
    void drawChild(const View& view, bool reaches = false);
    // `through`: the subview that the look found reaching the painted
    // pixels, those before it missing them (kNoChild: not looked).
    void drawBody(const View& view, const View::Presentation& p, std::size_t through = kNoChild);
    // Moves the context from the parent's bounds space into the view's.
    void enter(const View& view, const View::Presentation& p);
    void drawShadow(const View& view);
    void drawSublayers(const View& view);
    void drawMirror(const View& view);
    // The picture of the content before a transition, fading out over the new one.
    void drawOutgoing(const View& view, const Rect& b);
    void drawShape(const LayerShape& shape);
    // A view kept beside the tree, drawn at the top left of the visible bounds.
    void drawBackgroundView(const View& view, const Rect& visible);
    bool skipsSubview(const View& parent, const View& child) const;
    // Whether the subviews are drawn in their own order (no later one has a lower zPosition).
    static bool inZOrder(const std::vector<std::shared_ptr<View>>& subviews);
    // The subviews' indexes in the order they are drawn (later zPosition on top).
    static std::vector<std::size_t> drawingOrder(const std::vector<std::shared_ptr<View>>& subviews);
    // The views from the root down to the view; empty when it is not in the root's tree.
    // Into `path`, whose room is reused.
    static void pathTo(const View& root, const View& view, std::vector<const View*>& path);
    // Down the path from its view at `at`: places and clips as drawing
    // does, then draws what is asked (nothing when only looking): the last
    // view and, on the way back up, what each view draws after the one below
    // it.  False when drawing the tree would not reach the last view this way.
    bool alongPath(const std::vector<const View*>& path, std::size_t at, std::optional<Resume> what);
    bool alongBody(const std::vector<const View*>& path, std::size_t at, const View::Presentation& p,
                   std::optional<Resume> what);
    // What the view draws after its subviews (over them, under its border).
    void drawTail(const View& view, const Rect& b);
    // The current space's points in device pixels.
    AffineTransform deviceMatrix() const;
    // Whether the view or any subview may draw on the painted pixels;
    // `toDevice` maps its parent's bounds space to device pixels.  The views
    // through which a subview was found reaching are noted (reachedThrough_).
    bool subtreeReaches(const View& view, const View::Presentation& p, const AffineTransform& toDevice);
    // Whether a box of the current space (with what may stand beside it) reaches the painted pixels.
    bool reachesLimit(const View& view, const Rect& box) const;
    bool reachesLimit(const View& view, const Rect& box, const AffineTransform& toDevice) const;

    CairoContext* cr_;
    ImagePainter ownImages_;
    ImagePainter& images_;
    // A mirrored view may hold the view that mirrors it, which is left out
    // of its own picture.
    const View* mirroring_ = nullptr;
    const View* stopAt_ = nullptr;
    bool stopped_ = false;
    // The painted pixels: none when not limited; limitTo's boxes, or the one box.
    std::vector<Rect> limits_;
    Rect oneLimit_;
    const Rect* limitBegin_ = nullptr;
    const Rect* limitEnd_ = nullptr;
    Rect limitBox_;  // around all of them
    // Views whose own box missed the painted pixels, from the outermost
    // inwards at the back, each with its subview found reaching them.
    std::vector<std::pair<const View*, std::size_t>> reachedThrough_;
    std::size_t entered_ = 0;
    std::size_t linesBefore_ = TextPainter::linesSet();
};

}  // namespace kit::render
