#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zelko {

// One numbered part of a guide; the number is part of the title's text.
struct GuideSection
{
    QString title;
    QStringList paragraphs {};
    QStringList bullets {};
    // Paragraphs after the bullets.
    QStringList closing {};
};

// A document the application carries with it: the help text or the terms of service.
struct GuideDocument
{
    QString title;
    // An opening paragraph, shown in semi-bold type.
    std::optional<QString> lead {};
    QStringList intro {};
    QList<GuideSection> sections {};
    QStringList closing {};
};

} // namespace zelko
