/*
 * Builds the announcement strip: a campaign icon level with the first text line, the trimmed title
 * and message, and an optional close button. When the announcement has a non-empty URL, the texts
 * sit inside BannerLinkArea. That button opens the URL externally on a click or on Return or
 * Enter, draws a dashed ring only for keyboard focus and takes its size from its layout. The
 * labels let mouse events pass through to it. The close button appears only for dismissible
 * announcements and just calls onDismiss, so removing the banner is up to the owner.
 */
#include "widgets/app_announcement_banner.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icon.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"
#include "core/utils/external_link.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// The title and message of an announcement with a link: one button over both texts.
class BannerLinkArea : public QAbstractButton
{
public:
    explicit BannerLinkArea(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Height-for-width makes the parent layout ask for a height at the given width, which
        // wrapped labels need to grow taller as the banner narrows.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // These forward to the layout installed later in the banner's constructor; they dereference
    // layout(), so the area must have its layout before it is sized.
    QSize sizeHint() const override { return layout()->totalSizeHint(); }
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    // The focus ring shows only when the keyboard brought focus here, not after a click.
    void paintEvent(QPaintEvent *) override
    {
        // QAbstractButton's paintEvent is pure virtual. This one paints only the ring, so the
        // labels and the banner's styled background show through.
        if (!hasFocus() || !_keyboardFocus)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ZelkoTheme::color(ThemeColor::onPrimary), 1.5, Qt::DashLine));
        // Insetting by 0.75, half the 1.5 pen width, keeps the whole stroke inside rect() so no
        // edge is clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        const auto reason = event->reason();
        // Tab, Backtab and shortcuts count as keyboard focus; a mouse or any other reason clears
        // the flag until focus next arrives.
        _keyboardFocus
            = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
        QAbstractButton::focusInEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // click() emits clicked and so opens the link; Space is left to QAbstractButton's own
            // key handling.
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    bool _keyboardFocus = false;
};

ParagraphLabel *bannerText(const QString &text, bool bold, const QString &objectName)
{
    auto *label = new ParagraphLabel(text, TextStyle::bodyMedium);
    label->setObjectName(objectName);
    label->setColorRole(ThemeColor::onPrimary);
    // Pointer presses belong to the link area around the texts.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Weight 700 is the bold weight.
    if (bold)
        label->setWeight(700);
    return label;
}

} // namespace

AppAnnouncementBanner::AppAnnouncementBanner(
    const RemoteAnnouncement &announcement, std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
{
    setProperty(StyleRole::property, StyleRole::banner);
    setAttribute(Qt::WA_StyledBackground);

    // Trimming makes whitespace-only values count as empty below, so a blank URL gives a plain,
    // non-clickable text area.
    const auto title = announcement.title.trimmed();
    const auto message = announcement.message.trimmed();
    const auto url = announcement.url.trimmed();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 8);
    layout->setSpacing(12);
    // The icon stands level with the first line of text.
    auto *iconColumn = new QVBoxLayout;
    // The stretch added under the icon keeps it at the top when the text wraps onto several lines.
    iconColumn->setContentsMargins(0, 3, 0, 0);
    iconColumn->addWidget(new ZelkoIcon(ZelkoIconKind::campaign, 22, ThemeColor::onPrimary));
    iconColumn->addStretch(1);
    layout->addLayout(iconColumn);

    QWidget *texts = nullptr;
    if (url.isEmpty()) {
        texts = new QWidget;
    } else {
        auto *link = new BannerLinkArea;
        link->setObjectName(QStringLiteral("announcementLink"));
        // Trimming after the join drops the separator when the title is empty: an empty title and
        // the message "Hi" give "Hi".
        link->setAccessibleName(QStringList({ title, message }).join(QLatin1Char('\n')).trimmed());
        link->setToolTip(url);
        // The URL is captured by value, and `this` as the context ends the connection when the
        // banner is destroyed.
        connect(link, &QAbstractButton::clicked, this, [url] { openExternalLink(url); });
        texts = link;
    }
    // Passing texts installs the layout on it, which gives BannerLinkArea the layout its size
    // hints rely on.
    auto *textLayout = new QVBoxLayout(texts);
    textLayout->setContentsMargins(8, 4, 8, 4);
    textLayout->setSpacing(2);
    // With both texts empty, the area stays empty but still takes the stretch.
    if (!title.isEmpty())
        textLayout->addWidget(bannerText(title, true, QStringLiteral("announcementTitle")));
    if (!message.isEmpty())
        textLayout->addWidget(bannerText(message, false, QStringLiteral("announcementMessage")));
    // Stretch 1 gives the texts all spare width and pushes the close button to the far edge.
    layout->addWidget(texts, 1);

    if (announcement.dismissible) {
        const auto closeText = AppStrings::announcementClose();
        auto *close = new QPushButton;
        close->setObjectName(QStringLiteral("announcementClose"));
        close->setProperty(ButtonVariant::property, ButtonVariant::icon);
        close->setFixedSize(32, 32);
        close->setIconSize(QSize(18, 18));
        close->setIcon(ZelkoIcons::icon(ZelkoIconKind::close, ThemeColor::onPrimary));
        close->setToolTip(closeText);
        close->setAccessibleName(closeText);
        close->setCursor(Qt::PointingHandCursor);
        // The callback is moved into the lambda and checked before the call, so an empty onDismiss
        // makes the button do nothing.
        connect(close, &QPushButton::clicked, this, [onDismiss = std::move(onDismiss)] {
            if (onDismiss)
                onDismiss();
        });
        // AlignTop keeps the button level with the first text line as the text wraps.
        layout->addWidget(close, 0, Qt::AlignTop);
    }
}

} // namespace zelko
