/*
 * Builds one package card: a name box with a gradient icon, a usage-hint box only when the package
 * carries a conversation estimate, and a bottom button that either buys the package or, disabled,
 * shows the rate-only text. The card's colours, shadows and button gradient all come from the
 * WalletCardTheme it is given. canBuy picks which button form the constructor builds. paintEvent
 * draws the gradient background and border, plus an outer ring for a featured package whose theme
 * has an emphasis border. Clicking an enabled button emits buyRequested with the card's own copy
 * of the package.
 */
#include "screens/plans/wallet_package_card.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/zelko_theme.h"
#include "screens/plans/wallet_count_format.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Shared by the emphasis ring and the border in paintEvent so both outlines follow the same curve.
constexpr int cornerRadius = 22;
const QColor grey = QColor::fromRgb(0x71717A);

// Unlike QColor::name(), keeps the alpha channel; each channel is 0–255, so opaque red gives
// rgba(255,0,0,255).
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The effect falls straight down by offsetY and is owned by the widget; setting a new effect
// replaces the old one, so a widget carries one shadow at a time.
void addShadow(QWidget *widget, const CardShadow &shadow)
{
    auto *effect = new QGraphicsDropShadowEffect(widget);
    effect->setColor(shadow.color);
    effect->setOffset(0, shadow.offsetY);
    effect->setBlurRadius(shadow.blur);
    widget->setGraphicsEffect(effect);
}

// A white, almost opaque box with a faint outline that groups an icon with its text.
QFrame *infoBox()
{
    // The ID selector confines the style to this frame; QLabel derives from QFrame, so a bare
    // QFrame selector would also box the labels inside.
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("walletInfoBox"));
    box->setStyleSheet(QStringLiteral(
        "QFrame#walletInfoBox { background-color: rgba(255,255,255,235); border: 1px solid rgba(228,228,231,200);"
        " border-radius: 14px; }"));
    return box;
}

// A rounded square in a gradient with a white icon.
class GradientIconBox : public QWidget
{
public:
    GradientIconBox(const QColor &from, const QColor &to, ZelkoIconKind icon)
        : _from(from)
        , _to(to)
        , _icon(icon)
    {
        // 34 = 8 + 18 + 8, which centres the 18-pixel icon drawn at (8,8) in paintEvent.
        setFixedSize(34, 34);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs left to right across the full width.
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, _from);
        gradient.setColorAt(1, _to);
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect(), 10, 10);
        // Rendered at the device pixel ratio so the icon stays sharp on high-density screens while
        // filling an 18×18 logical rectangle.
        const QImage icon = ZelkoIcons::render(_icon, 18, Qt::white, devicePixelRatioF());
        painter.drawImage(QRectF(8, 8, 18, 18), icon);
    }

private:
    QColor _from;
    QColor _to;
    ZelkoIconKind _icon;
};

// One line of text cut with an ellipsis where it does not fit.
class ElidedLabel : public QLabel
{
public:
    // The full text is kept because resizeEvent overwrites the shown text with the elided one; the
    // tooltip still shows all of it. The small minimum width lets the layout shrink the label
    // below its text, which is what makes elision happen.
    explicit ElidedLabel(const QString &text)
        : _full(text)
    {
        setMinimumWidth(20);
        setToolTip(text);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Elided anew from _full on each resize, so widening the label brings back characters cut
        // earlier.
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

} // namespace

WalletPackageCard::WalletPackageCard(
    const PlanItem &package, const WalletCardTheme &theme, const QString &languageCode, QWidget *parent)
    : QFrame(parent)
    , _package(package)
    , _theme(theme)
    , _button(new QPushButton)
    , _usageBox(nullptr)
    , _usageText(nullptr)
{
    setObjectName(QStringLiteral("walletPackageCard"));
    setFixedHeight(cardHeight);
    // Emphasis needs both a featured package and an emphasis border in the theme; paintEvent
    // repeats the same test, so shadow and border always agree.
    const bool emphasised = package.featured && theme.emphasisBorder;
    // An emphasised card takes the last emphasis shadow and otherwise the plain shadow; the first
    // emphasis shadow is used as the ring in paintEvent.
    addShadow(this, emphasised && !theme.emphasisShadows.isEmpty() ? theme.emphasisShadows.last() : theme.shadow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(12);

    QFrame *nameBox = infoBox();
    auto *nameLayout = new QHBoxLayout(nameBox);
    nameLayout->setContentsMargins(10, 10, 10, 10);
    nameLayout->setSpacing(10);
    nameLayout->addWidget(new GradientIconBox(theme.iconFrom, theme.iconTo, ZelkoIconKind::plans));
    auto *name = new ElidedLabel(package.name);
    name->setObjectName(QStringLiteral("walletPackageName"));
    QFont nameFont = ZelkoTheme::font(TextStyle::titleMedium);
    nameFont.setWeight(QFont::Bold);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(theme.name.name()));
    // Stretch 1 gives the name all the width the icon leaves.
    nameLayout->addWidget(name, 1);
    layout->addWidget(nameBox);

    // With an estimate below 1 no box is made, and _usageBox and _usageText stay null, which is
    // what their accessors return.
    if (package.estimatedConversations >= 1) {
        QFrame *usage = infoBox();
        _usageBox = usage;
        auto *usageLayout = new QHBoxLayout(usage);
        usageLayout->setContentsMargins(10, 10, 10, 10);
        usageLayout->setSpacing(10);
        auto *iconSquare = new QLabel;
        iconSquare->setFixedSize(32, 32);
        iconSquare->setAlignment(Qt::AlignCenter);
        iconSquare->setStyleSheet(
            QStringLiteral("background-color: %1; border-radius: 10px;").arg(css(theme.usageBackground)));
        // The 18-pixel icon sits centred in the 32-pixel square through the label's centre
        // alignment.
        iconSquare->setPixmap(ZelkoIcons::icon(ZelkoIconKind::chatBubble, theme.usageIcon).pixmap(18, 18));
        usageLayout->addWidget(iconSquare);
        _usageText
            = new QLabel(AppStrings::walletPackageUsageHint(languageCode, formatCount(package.estimatedConversations)));
        _usageText->setObjectName(QStringLiteral("walletUsageHint"));
        _usageText->setWordWrap(true);
        _usageText->setFont(ZelkoTheme::font(TextStyle::bodySmall));
        _usageText->setStyleSheet(QStringLiteral("color: %1;").arg(grey.name()));
        usageLayout->addWidget(_usageText, 1);
        layout->addWidget(usage);
    }
    // Pushes the button to the bottom of the fixed-height card whether or not the usage box is
    // there.
    layout->addStretch();

    _button->setObjectName(QStringLiteral("walletBuy"));
    _button->setFixedHeight(44);
    if (canBuy(package)) {
        // A single & on a button marks a shortcut letter; the text's own ampersand is doubled to show.
        _button->setText(AppStrings::walletBuy(languageCode).replace(u'&', QStringLiteral("&&")));
        _button->setCursor(Qt::PointingHandCursor);
        QString stops;
        // Spreads the stops evenly from 0 to 1; three colours give stops at 0, 0.5 and 1. The max
        // with 1 keeps a single colour at 0 instead of dividing by zero. Each stop starts with a
        // comma so it follows y2:0 in the gradient text.
        for (qsizetype index = 0; index < theme.buyGradient.size(); ++index)
            stops += QStringLiteral(", stop:%1 %2")
                         .arg(double(index) / double(std::max<qsizetype>(1, theme.buyGradient.size() - 1)))
                         .arg(theme.buyGradient[index].name());
        // The white focus border keeps keyboard focus visible on the coloured gradient.
        _button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: %1px;"
                                              " background: qlineargradient(x1:0, y1:0, x2:1, y2:0%2); padding: 0; }"
                                              "QPushButton:focus { border: 2px solid white; }")
                                   .arg(theme.buyRadius)
                                   .arg(stops));
        addShadow(_button, theme.buyShadow);
        // Emits the card's stored copy, so the package sent is the one the card was built with.
        connect(_button, &QPushButton::clicked, this, [this] { Q_EMIT buyRequested(_package); });
    } else {
        // The rate-only form gets no click connection and no pointing cursor.
        _button->setText(AppStrings::walletRateOnly(languageCode));
        _button->setEnabled(false);
        _button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background-color: #FAFAFA; border: none;"
                                              " border-radius: %2px; padding: 0; }")
                                   .arg(grey.name())
                                   .arg(theme.buyRadius));
    }
    layout->addWidget(_button);
}

bool WalletPackageCard::canBuy(const PlanItem &package)
{
    // Both must hold: a purchasable package priced at 0 still gets the disabled rate-only button.
    return package.purchasable && package.amountToman > 0;
}

void WalletPackageCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool emphasised = _package.featured && _theme.emphasisBorder;
    const qreal borderWidth = emphasised ? 2 : 1;
    // Insets by half the pen width because a stroke is centred on its path; a 2-pixel border is
    // moved in by 1 on each side so it stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    if (emphasised && !_theme.emphasisShadows.isEmpty()) {
        // The spread ring of the emphasis: a wider, fainter outline around the border.
        const CardShadow &ring = _theme.emphasisShadows.first();
        // The pen is twice the spread because half of a centred stroke falls inside the box. It is
        // drawn before the background and border, which paint over it.
        painter.setPen(QPen(ring.color, ring.spread * 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, cornerRadius, cornerRadius);
    }
    QLinearGradient background(box.topLeft(), box.bottomRight());
    background.setColorAt(0, _theme.backgroundFrom);
    background.setColorAt(1, _theme.backgroundTo);
    painter.setBrush(background);
    // The emphasis border is only read when emphasised, which already required it to be set.
    painter.setPen(QPen(emphasised ? *_theme.emphasisBorder : _theme.border, borderWidth));
    painter.drawRoundedRect(box, cornerRadius, cornerRadius);
}

} // namespace zelko
