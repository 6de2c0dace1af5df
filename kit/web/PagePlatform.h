#pragma once
// The pieces of a page's world beyond its core (PageScriptPrelude): events,
// nodes, addresses, storage, history, text coding, tasks and fetch.  Each
// brings its part of the world's script, which runs inside the core's
// script once the document, its elements and the window's members are
// made (it sees their helpers and adds its own), and the natives that part
// calls.  A piece that names its globals is made only when a page's script
// first reaches for one of them: its script is compiled on its own, sees
// the helpers the core hands it, and its members become the window's then,
// as the engine makes its own classes.  Each piece is its own file; this is
// the list of them.

#include <span>

struct JSFunctionSpec;

namespace kit {

struct PagePiece {
    const char* name;
    const char* script;
    // Its natives, added to the object the world's script takes them from
    // (ended by JS_FS_END; nullptr for none).
    const JSFunctionSpec* natives;
    // The window's members it makes, ended by nullptr, for a piece made on
    // first use; nullptr for one made with the core.
    const char* const* globals = nullptr;
};

// In the order their scripts run, and their members are made (those made
// on first use last, so that a window whose names are listed before any
// was used lists them as it would have with all made at once).
std::span<const PagePiece> pagePieces();

PagePiece pageEventsPiece();
PagePiece pageNodesPiece();
PagePiece pageStylePiece();
PagePiece pageTasksPiece();
PagePiece pageUrlPiece();
PagePiece pageTextCodingPiece();
PagePiece pageStoragePiece();
PagePiece pageLocationPiece();
PagePiece pageHistoryPiece();
PagePiece pageFetchPiece();

}  // namespace kit
