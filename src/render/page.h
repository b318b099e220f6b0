#pragma once
// The program's side of the web page it runs in (web/index.html). On a desktop every call is a
// no-op, so callers need no conditions of their own.

namespace render::page {

// Whether the program runs in a browser page.
bool inPage();
// Copies the data folder to the browser's storage now (called after every store commit). The
// page skips it where the storage was refused or another tab of the game holds it.
void persist();
// Tells the page that a frame has been drawn; the first one ends the loading screen.
void frameDrawn();

}  // namespace render::page
