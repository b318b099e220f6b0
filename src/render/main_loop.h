#pragma once
// Who drives the frames. A desktop program loops itself; a page must hand its frame to the
// browser, which calls it once per display refresh and needs the call to return.
#include <functional>

namespace render {

// Calls `frame` until it returns false. On a desktop this returns then; in a page it returns
// never (the browser calls `frame` from then on, and what it holds lives as long as the page).
void runMainLoop(std::function<bool()> frame);

// True where the host paces the frames to the display (a page), so a frame must not wait.
bool hostPacesFrames();

}  // namespace render
