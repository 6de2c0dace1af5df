#pragma once
// A web page parsed and laid out (litehtml, kept inside the .cpp): its size
// at a width, its title, its elements' attributes and texts by id, the link
// under a point, the outline a person reads (headings, paragraphs, links,
// pictures), and drawing through a WebCanvas.  Text is measured by kit's own
// text rule.  Pictures are asked for by address and laid out again once
// given.
//
// Hostile input is bounded: bytes that are not UTF-8 are replaced, the
// markup's depth and elements are bounded before it is parsed (HtmlBounds),
// and content that layout would repeat too often (cells in cells, floats in
// floats) is left out before the first layout.  The log says what went.
// Scripts' code is never handed to litehtml: it lays nothing out.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/ui/Image.h"

namespace kit {

class WebCanvas;

struct WebNode {
    enum class Kind { Heading, Paragraph, Link, Picture };
    Kind kind = Kind::Paragraph;
    std::string text;  // a picture's alternative text
    std::string url;   // a link's or a picture's address, resolved against the page's
    Rect frame;        // in the page, after layout
};

class WebDocument {
public:
    // baseURL resolves the page's relative addresses.
    WebDocument(std::string_view html, std::string baseURL);
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    // Lays the page out at a width in points; its height follows.
    void layout(double width);
    double width() const;
    double height() const;
    double layoutWidth() const { return layoutWidth_; }
    // The length of the HTML it was parsed from.
    std::size_t htmlBytes() const { return htmlBytes_; }

    const std::string& title() const;
    // The page's script retitled it: nothing drawn changes.
    void setTitle(std::string title);
    // nullopt: no element has the id (or it lacks the attribute).
    std::optional<std::string> attribute(const std::string& id, const std::string& name) const;
    std::optional<std::string> innerText(const std::string& id) const;
    // The resolved address of the link under a point of the page.
    std::optional<std::string> linkAt(Point p) const;
    std::vector<WebNode> outline() const;
    // For a page's scripts: the attribute of the innermost element under a
    // point that carries it, and the frame of the first element whose
    // attribute has a value.
    std::optional<std::string> attributeAt(Point p, const std::string& name) const;
    std::optional<Rect> frameWhere(const std::string& name, const std::string& value) const;
    // A property of the style the same element shows, as it is used: its
    // display and size as laid out, colours as rgb(), the rest as the page's
    // styles give it (from its parents for the properties that inherit);
    // empty for one it does not have.
    std::optional<std::string> styleWhere(const std::string& name, const std::string& value,
                                          const std::string& property) const;
    // Where a "#fragment" of the page's address leads: the element with the
    // id, else the link named so (an "a" with the name), as browsers look.
    std::optional<Rect> fragmentFrame(const std::string& fragment) const;
    // Whether an element is drawn at all: neither it nor an ancestor has
    // display:none.  The element is the first with the tag, or the first
    // whose attribute has the value (the elements found by the attribute on
    // the first ask); nullopt when there is none.
    std::optional<bool> displays(std::string_view tag) const;
    std::optional<bool> displaysWhere(const std::string& name, const std::string& value) const;
    // An element as the page's own tree of it has it, in document order:
    // its tag (lower case), its depth under the root element, and the value
    // it is to carry.
    struct ElementMark {
        std::string_view tag;
        int depth = 0;
        std::string value;
    };
    // Gives each element the attribute's value the page's own tree gives it,
    // as laid out now (nothing is laid out again), when the page's elements
    // are the ones listed: the same tags at the same depths, in the same
    // order (a page cut at its bound: the first ones listed, whole up to
    // the cut).  False, with nothing given, when they are not.
    bool markElements(const std::string& name, const std::vector<ElementMark>& marks);
    // The outline's links alone, found without building the rest of it:
    // the page's anchors are looked for once, their frames once per layout
    // (the list is the same one after a layout; the next ask brings its
    // frames, and its links where the layout shows other ones, up to date).
    const std::vector<WebNode>& links() const;

    // Addresses of the pictures the page shows, resolved, each once.
    const std::vector<std::string>& pictureURLs() const;
    // A picture arrived (nullptr: it failed); the page needs layout again,
    // unless it had the picture already.
    void setPicture(const std::string& url, ImagePtr image);
    bool needsLayout() const { return needsLayout_; }

    // Draws the part of the page inside clip (page points).
    void draw(WebCanvas& canvas, const Rect& clip) const;

    // addr resolved against base (absolute addresses kept as they are),
    // read as browsers read a page's address: no control character in it
    // (tabs and line breaks dropped, the rest written as %XX).
    static std::string resolve(const std::string& base, const std::string& addr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double layoutWidth_ = 0;
    std::size_t htmlBytes_ = 0;
    bool needsLayout_ = true;
};

}  // namespace kit
