#pragma once
// The room list's router target: "liveList" (opened with no data).

namespace client {

void registerLiveListScreens();

}  // namespace client
