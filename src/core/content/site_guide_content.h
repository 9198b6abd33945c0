#pragma once

#include "core/content/guide_document.h"

namespace zelko {

// The help text and the terms of service, in English for the code "en" exactly and in Persian for
// every other code, and the two joined into the one document the sidebar shows.
struct SiteGuideContent
{
    static QString closeLabel(const QString &languageCode);
    static GuideDocument help(const QString &languageCode);
    static GuideDocument rules(const QString &languageCode);
    // The help's lead and sections, then one section titled as the rules with their lead and intro,
    // then the rules' sections and closing.
    static GuideDocument helpRules(const QString &languageCode);
};

// The four documents themselves.
namespace SiteGuideTexts {
GuideDocument englishHelp();
GuideDocument persianHelp();
GuideDocument englishRules();
GuideDocument persianRules();
} // namespace SiteGuideTexts

} // namespace zelko
