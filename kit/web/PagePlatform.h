#pragma once
// The pieces of a page's world beyond its core (PageScriptPrelude): events,
// nodes, addresses, storage, history, text coding, tasks and fetch.  Each
// brings its part of the world's script, which runs inside the core's
// script once the document, its elements and the window's members are
// made (it sees their helpers and adds its own), and the natives that part
// calls.  Each piece is its own file; this is the list of them.

#include <span>

struct JSFunctionSpec;

namespace kit {

struct PagePiece {
    const char* name;
    const char* script;
    // Its natives, added to the object the world's script takes them from
    // (ended by JS_FS_END; nullptr for none).
    const JSFunctionSpec* natives;
};

// In the order their scripts run.
std::span<const PagePiece> pagePieces();

PagePiece pageEventsPiece();
PagePiece pageNodesPiece();
PagePiece pageStylePiece();
PagePiece pageTasksPiece();
PagePiece pageUrlPiece();
PagePiece pageTextCodingPiece();
PagePiece pageStoragePiece();
PagePiece pageHistoryPiece();
PagePiece pageFetchPiece();

}  // namespace kit
