#pragma once
// The program's side of the web page it runs in (web/index.html, web/page.js). On a desktop
// every call is a no-op, so callers need no conditions of their own.
#include <string>

namespace eng {
class CueHub;
struct Screen;
}  // namespace eng

namespace render::page {

// Whether the program runs in a browser page.
bool inPage();
// Copies the data folder to the browser's storage now (called after every store commit). The
// page skips it where the storage was refused or another tab of the game holds it.
void persist();
// Hands the page one landed commit's rows (platform/store/journal.h's lines) for its journal,
// kept in a small storage transaction of its own before the whole folder's copy.
void journal(const std::string& rows);
// Tells the page that a frame has been drawn; the first one ends the loading screen.
void frameDrawn();
// Tells the page whether a level is being played: it keeps the screen awake meanwhile, and
// holds back an update offer and the back gesture until the level ends.
void levelPlaying(bool playing);
// The phone's vibration as a listener of the game's cues: a landed blow, a perfect hit, a
// blocked blow and a loss each have a pattern of their own. Tells the hub whether the device
// can vibrate (the game shows its switch only then); the hub's switch turns it off.
void feelCues(eng::CueHub& cues);
// The device's wishes the game follows until the player chooses: less motion
// (prefers-reduced-motion).
void readPreferences(eng::Screen& screen);

}  // namespace render::page
