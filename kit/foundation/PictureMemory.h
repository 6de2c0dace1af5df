#pragma once
// How the process's allocator treats blocks of a few hundred kilobytes: the
// size of a decoded picture or a frame made from one.

namespace kit::memory {

// glibc maps every block of 128 KB or more afresh and unmaps it when freed,
// so each picture made pays a page fault per 4 KB of it, which costs more
// than filling it.  After this, blocks up to 1 MiB come from the heap, and up
// to 16 MiB of freed heap is kept for the next ones.  Idempotent; nothing
// where the allocator is not glibc's.
void keepPictureSizedBlocks();

}  // namespace kit::memory
