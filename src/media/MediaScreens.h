#pragma once

namespace client {

// Registers the media screens with the router: "webEditorScan", the
// scanner that signs in to the web editor.
void registerMediaScreens();

}  // namespace client
