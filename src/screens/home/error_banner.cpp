/*
 * Shows an error line that takes the spare width, next to a text-style close button whose click is
 * re-emitted as closeRequested. Hiding the strip is left to whoever handles that signal.
 * setMessage sets the text, its accessible name and the localized close label. The strip paints
 * its own tinted background.
 */
#include "screens/home/error_banner.h"

#include "core/content/app_strings.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace zelko {

ErrorBanner::ErrorBanner(QWidget *parent)
    : QWidget(parent)
    , _text(new ParagraphLabel(TextStyle::bodyMedium))
    , _close(new QPushButton)
{
    _text->setObjectName(QStringLiteral("chatErrorText"));
    _text->setColorRole(ThemeColor::error);
    _close->setObjectName(QStringLiteral("chatErrorClose"));
    _close->setProperty(ButtonVariant::property, ButtonVariant::text);
    _close->setCursor(Qt::PointingHandCursor);
    connect(_close, &QPushButton::clicked, this, &ErrorBanner::closeRequested);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 8, 6);
    layout->setSpacing(8);
    layout->addWidget(_text, 1, Qt::AlignVCenter);
    layout->addWidget(_close, 0, Qt::AlignVCenter);
}

void ErrorBanner::setMessage(const QString &message, const QString &languageCode)
{
    // The update is skipped only when the message and the close label for this language are both
    // already current, so repeated calls with the same values change nothing.
    if (message == _text->text() && _close->text() == AppStrings::commonClose(languageCode))
        return;
    _text->setText(message);
    _text->setAccessibleName(message);
    _close->setText(AppStrings::commonClose(languageCode));
}

QString ErrorBanner::message() const
{
    return _text->text();
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    // A light wash of the error colour over the page, in either theme.
    QPainter painter(this);
    painter.fillRect(rect(), mix(ZelkoTheme::color(ThemeColor::background), ZelkoTheme::color(ThemeColor::error), 0.1));
}

} // namespace zelko
