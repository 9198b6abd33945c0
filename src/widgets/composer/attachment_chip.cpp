/*
 * Shows one pending attachment as a small card holding its file name and an icon-only remove
 * button. The button emits removeRequested with the attachment's id. The label shows a
 * middle-elided name but keeps the full one, which name() returns.
 */
#include "widgets/composer/attachment_chip.h"

#include "core/icons/zelko_icons.h"
#include "core/theme/theme_style_sheet.h"
#include "core/theme/zelko_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace zelko {

namespace {

// The visible name is elided to at most 220 pixels.
constexpr int maximumNameWidth = 220;

} // namespace

AttachmentChip::AttachmentChip(const QString &id, const QString &name, QWidget *parent)
    : QFrame(parent)
    , _id(id)
    , _name(new QLabel)
    , _remove(new QToolButton)
{
    setProperty(StyleRole::property, StyleRole::card);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(12);
    _name->setFont(font);
    // A long name keeps its start and its extension readable.
    _name->setText(QFontMetrics(font).elidedText(name, Qt::ElideMiddle, maximumNameWidth));
    _name->setToolTip(name);
    _name->setAccessibleName(name);
    // The full name is stored on the label because its text may be the elided form, and name()
    // reads this property rather than the text.
    _name->setProperty("fullName", name);

    _remove->setProperty(ButtonVariant::property, ButtonVariant::icon);
    _remove->setIcon(ZelkoIcons::icon(ZelkoIconKind::close, ThemeColor::muted));
    _remove->setIconSize(QSize(16, 16));
    _remove->setFixedSize(28, 28);
    _remove->setCursor(Qt::PointingHandCursor);
    // Only the id travels with the request, so the receiver decides how to drop the attachment.
    connect(_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(_id); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(_name);
    layout->addWidget(_remove);
}

QString AttachmentChip::name() const
{
    return _name->property("fullName").toString();
}

// The button has no text, so this label gives it both its tooltip and its accessible name.
void AttachmentChip::setRemoveLabel(const QString &label)
{
    _remove->setToolTip(label);
    _remove->setAccessibleName(label);
}

} // namespace zelko
