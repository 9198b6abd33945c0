/*
 * Picks the English or Persian guide texts by language code and merges help and terms into one
 * document, turning the terms' title, lead and intro into a section placed after the help
 * sections.
 */
#include "core/content/site_guide_content.h"

namespace zelko {

namespace {

// The match is exact, so "en-US" or "EN" gets Persian.
bool exactlyEnglish(const QString &languageCode)
{
    return languageCode == QLatin1String("en");
}

} // namespace

QString SiteGuideContent::closeLabel(const QString &languageCode)
{
    return exactlyEnglish(languageCode) ? QStringLiteral("Close") : QStringLiteral("بستن");
}

GuideDocument SiteGuideContent::help(const QString &languageCode)
{
    return exactlyEnglish(languageCode) ? SiteGuideTexts::englishHelp() : SiteGuideTexts::persianHelp();
}

GuideDocument SiteGuideContent::rules(const QString &languageCode)
{
    return exactlyEnglish(languageCode) ? SiteGuideTexts::englishRules() : SiteGuideTexts::persianRules();
}

GuideDocument SiteGuideContent::helpRules(const QString &languageCode)
{
    const GuideDocument help = SiteGuideContent::help(languageCode);
    const GuideDocument rules = SiteGuideContent::rules(languageCode);

    GuideDocument joined;
    joined.title = exactlyEnglish(languageCode) ? QStringLiteral("Rules & guide") : QStringLiteral("قوانین و راهنما");
    // The help's lead becomes the first intro paragraph of the merged document.
    if (help.lead)
        joined.intro.append(*help.lead);
    joined.intro.append(help.intro);
    joined.sections = help.sections;
    // The rules' title turns from a document title into a section heading, and their lead and
    // intro become that section's paragraphs.
    GuideSection rulesOpening { .title = rules.title };
    if (rules.lead)
        rulesOpening.paragraphs.append(*rules.lead);
    rulesOpening.paragraphs.append(rules.intro);
    joined.sections.append(rulesOpening);
    joined.sections.append(rules.sections);
    // Only the rules' closing is kept.
    joined.closing = rules.closing;
    return joined;
}

} // namespace zelko
