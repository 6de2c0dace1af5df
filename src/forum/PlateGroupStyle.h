#pragma once
// How a group of the board tree looks, by its position: the icons and
// colours of the board pickers.  Groups past the last styled one take the
// last style.

#include <cstddef>

#include "kit/ui/Color.h"

namespace client {

struct PlateGroupStyle {
    const char* headerIcon;      // the all-boards grid's section header
    const char* headerColour;    // its title colour, as the server would send it
    const char* headerIdentifier;
    const char* buttonIcon;      // the zones page's group button

    static const PlateGroupStyle& at(std::size_t group);
    kit::Color titleColour() const;
};

}  // namespace client
