#pragma once

#include <QString>

namespace zelko {

// Decides from the prompt alone whether it asks the service to generate or edit an image, with
// fixed Persian and English word patterns and three facts about the context. The prompt is trimmed
// and lower-cased (as ECMAScript does) before the patterns, which are case-sensitive, see it.
class ImageRequestHelper
{
public:
    static bool shouldRun(bool hasAttachments, bool hasImageAttachment, bool hasImageContext, const QString &prompt);
    // The prompt asks for an image, or, with an image in context, for a change to it.
    static bool requestsImageGeneration(const QString &prompt, bool hasImageContext);
    // The prompt asks for a new image in so many words.
    static bool requestsNewImageWithoutContext(const QString &prompt);
    // The prompt only asks about an image: what it shows, its text, how many.
    static bool isAnalysisOnly(const QString &prompt);
    // The prompt points at this photo or my photo and asks to change it.
    static bool promptWantsAttachedImageEdit(const QString &prompt);
    // With an image attached, the prompt (even an empty one) asks to edit it.
    static bool attachmentPromptRequestsImageEdit(const QString &prompt);
};

} // namespace zelko
