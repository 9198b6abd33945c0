/*
 * Shows a centred column of the logo, a title and a subtitle. The column is at most 520 pixels
 * wide and has equal stretch above and below, so it sits in the middle of the available height.
 * setLanguage fills in the two texts. The logo is drawn at construction and drawn again on palette
 * or style changes, because its colour is read from the current theme.
 */
#include "screens/home/empty_chat.h"

#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/theme/paragraph_label.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int logoSize = 64;
constexpr int margin = 24;
constexpr int columnWidth = 520;

} // namespace

EmptyChat::EmptyChat(QWidget *parent)
    : QWidget(parent)
    , _logo(new QLabel)
    , _title(new ParagraphLabel(TextStyle::titleLarge))
    , _subtitle(new ParagraphLabel(TextStyle::bodySmall))
{
    _logo->setObjectName(QStringLiteral("emptyChatLogo"));
    _logo->setAlignment(Qt::AlignCenter);
    _logo->setFixedHeight(logoSize);
    _title->setObjectName(QStringLiteral("emptyChatTitle"));
    _title->setAlignment(Qt::AlignHCenter);
    _subtitle->setObjectName(QStringLiteral("emptyChatSubtitle"));
    _subtitle->setAlignment(Qt::AlignHCenter);

    auto *column = new QWidget;
    // Caps the column so long texts wrap instead of running across a wide window; in narrower
    // windows the column shrinks with it.
    column->setMaximumWidth(columnWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(_logo);
    columnLayout->addSpacing(16);
    columnLayout->addWidget(_title);
    columnLayout->addSpacing(8);
    columnLayout->addWidget(_subtitle);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addStretch(1);
    layout->addWidget(column, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    _renderLogo();
}

void EmptyChat::setLanguage(const QString &languageCode)
{
    _title->setText(AppStrings::emptyChatTitle(languageCode));
    _subtitle->setText(AppStrings::emptyChatSubtitle(languageCode));
}

QString EmptyChat::title() const
{
    return _title->text();
}

QString EmptyChat::subtitle() const
{
    return _subtitle->text();
}

void EmptyChat::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The mark is drawn in the text colour of the theme in force.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        _renderLogo();
}

void EmptyChat::_renderLogo()
{
    // The device pixel ratio is passed so the image can be built for the screen's density; the
    // colour is the theme's primary colour at the moment of drawing.
    _logo->setPixmap(
        QPixmap::fromImage(AppBranding::logo(logoSize, devicePixelRatioF(), ZelkoTheme::color(ThemeColor::primary))));
}

} // namespace zelko
