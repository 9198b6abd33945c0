#pragma once

#include <string>
#include <string_view>

namespace zelko {

// Draws a picture for a prompt (a gradient with circles and bands whose colours and
// places come from the prompt's hash) and returns it as PNG file bytes.
std::string drawPromptImage(std::string_view prompt, int size);

} // namespace zelko
