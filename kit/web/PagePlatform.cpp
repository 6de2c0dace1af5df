#include "kit/web/PagePlatform.h"

#include <array>

namespace kit {

std::span<const PagePiece> pagePieces() {
    // Events first: the nodes and the window's members the others add listen and dispatch through them.
    static const std::array pieces{pageEventsPiece(),   pageNodesPiece(),      pageStylePiece(),
                                   pageTasksPiece(),    pageLocationPiece(),   pageUrlPiece(),
                                   pageTextCodingPiece(), pageStoragePiece(), pageHistoryPiece(),
                                   pageFetchPiece()};
    return pieces;
}

}  // namespace kit
