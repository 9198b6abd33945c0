#pragma once

class QWidget;

namespace zelko {

class AppState;

// Builds and paints a sample reply and prompt into an image, never shown, so that what the first
// conversation opened needs is ready before it is opened: the font engines (text, bold, code,
// Persian), the shaping of both scripts, the glyphs of their alphabets and digits, and the polish of
// the widgets a message is made of. Without it the first conversation after start takes up to twice
// as long to show as any later one. `host` is a hidden widget to build them in; `width` the list's.
void warmUpChatRendering(AppState &state, QWidget *host, int width);

} // namespace zelko
