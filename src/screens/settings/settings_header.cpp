/*
 * Builds the settings bar: the title, a light/dark pair, a Persian/English pair and a close
 * button. Clicks only emit themeChosen, languageChosen or closeRequested with fixed codes.
 * setState then sets the title, the close text and every checked mark from the state it is given.
 * themeButton and languageButton map a code back to its button with the same fallbacks setState
 * uses.
 */
#include "screens/settings/settings_header.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace zelko {

namespace {

// Styled through the icon variant, with the icon drawn in the theme's text colour: a 22-pixel icon
// in a 40-pixel square.
QToolButton *iconButton(const char *name, ZelkoIconKind icon)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setProperty(ButtonVariant::property, ButtonVariant::icon);
    button->setIcon(ZelkoIcons::icon(icon, ThemeColor::text));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Uses the text variant, and the caption is fixed in its own language rather than taken from
// AppStrings.
QPushButton *languageButton(const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    button->setProperty(ButtonVariant::property, ButtonVariant::text);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Puts two buttons 2 pixels apart so the pair reads as one segmented control.
QWidget *segment(QWidget *first, QWidget *second)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(first);
    layout->addWidget(second);
    return box;
}

} // namespace

SettingsHeader::SettingsHeader(QWidget *parent)
    : QWidget(parent)
    , _title(new QLabel)
    , _light(iconButton("settingsThemeLight", ZelkoIconKind::lightMode))
    , _dark(iconButton("settingsThemeDark", ZelkoIconKind::darkMode))
    , _persian(zelko::languageButton("settingsLanguageFa", QStringLiteral("فارسی")))
    , _english(zelko::languageButton("settingsLanguageEn", QStringLiteral("English")))
    , _close(iconButton("settingsClose", ZelkoIconKind::close))
{
    setProperty(StyleRole::property, StyleRole::appBar);
    // A plain QWidget paints a style-sheet background only with this attribute, so the app-bar
    // role would have no background without it.
    setAttribute(Qt::WA_StyledBackground);
    _title->setObjectName(QStringLiteral("settingsTitle"));
    _title->setFont(ZelkoTheme::font(TextStyle::titleLarge));
    // Checkable so each pair can show which theme and language are active.
    for (auto *button : { _light, _dark })
        button->setCheckable(true);
    for (auto *button : { _persian, _english })
        button->setCheckable(true);
    // Captions in their own script read in their own direction whatever the page's language.
    _english->setLayoutDirection(Qt::LeftToRight);

    // The codes are fixed: "light" and "dark" for themes, "fa" and "en" for languages.
    connect(_light, &QToolButton::clicked, this, [this] { Q_EMIT themeChosen(QStringLiteral("light")); });
    connect(_dark, &QToolButton::clicked, this, [this] { Q_EMIT themeChosen(QStringLiteral("dark")); });
    connect(_persian, &QPushButton::clicked, this, [this] { Q_EMIT languageChosen(QStringLiteral("fa")); });
    connect(_english, &QPushButton::clicked, this, [this] { Q_EMIT languageChosen(QStringLiteral("en")); });
    connect(_close, &QToolButton::clicked, this, &SettingsHeader::closeRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(12);
    layout->addWidget(_title, 1);
    layout->addWidget(segment(_light, _dark));
    layout->addWidget(segment(_persian, _english));
    layout->addWidget(_close);
}

void SettingsHeader::setState(const QString &languageCode, const QString &theme)
{
    _title->setText(AppStrings::settingsTitle(languageCode));
    _close->setToolTip(AppStrings::commonClose(languageCode));
    _close->setAccessibleName(_close->toolTip());
    // Clicking a checkable button flips it; the mark shows the state, not the click.
    _light->setChecked(theme != u"dark");
    _dark->setChecked(theme == u"dark");
    // Any code isEn rejects marks Persian, so exactly one language button is checked.
    const bool english = AppStrings::isEn(languageCode);
    _english->setChecked(english);
    _persian->setChecked(!english);
}

QToolButton *SettingsHeader::themeButton(const QString &theme) const
{
    // Same fallback as setState: anything other than "dark" maps to the light button.
    return theme == u"dark" ? _dark : _light;
}

QPushButton *SettingsHeader::languageButton(const QString &languageCode) const
{
    return AppStrings::isEn(languageCode) ? _english : _persian;
}

} // namespace zelko
