#pragma once
// Registers the post screens with the router (called once at launch).

namespace client {

// "post": the detail screen of a post.  Its data is what the lists hand over
// ({"postID" or "id", "postUID", "index", "title", "content", "isFinePost"}).
void registerPostScreens();

}  // namespace client
