#pragma once

class QWidget;

namespace zelko {

class AppState;

// Builds and paints sample replies and a prompt into images, never shown, so that what the first
// conversation opened needs is ready before it is opened: the cleaner's patterns, the font engines
// (text, headings, bold, code, Persian), the shaping of both scripts, the glyphs of their alphabets
// and digits, and the polish of the widgets a message is made of. Without it the first conversation
// after start takes up to twice as long to show as any later one.
//
// The work comes in steps of a few milliseconds, one per turn of the event loop, so that no frame
// waits long for it: this does step `step` (counted from 0) and returns whether another follows.
// `host` is a hidden widget to build in; `width` the list's.
bool warmUpChatRendering(AppState &state, QWidget *host, int width, int step);

} // namespace zelko
