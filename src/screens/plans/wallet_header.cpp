/*
 * Stacks a small label, a large title, a balance chip (a gradient icon beside a caption and the
 * amount) and a wrapping subtitle, all centred. Fonts and colours are fixed in the constructor.
 * Every text comes from setState, so the labels are empty until it is first called, and calling it
 * again replaces them all for a new language or balance.
 */
#include "screens/plans/wallet_header.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/zelko_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zelko {

namespace {

// The 42-point square of the balance chip: indigo to sky, with the plans icon in white.
class BalanceIcon : public QWidget
{
public:
    BalanceIcon() { setFixedSize(42, 42); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient runs diagonally from the top-left corner to the bottom-right one.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor::fromRgb(0x6366F1));
        gradient.setColorAt(1, QColor::fromRgb(0x38BDF8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect(), 12, 12);
        // A 22-point icon at offset 10 leaves 10 on each side of the 42-point square, so it sits
        // centred. Passing devicePixelRatioF keeps it sharp on high-density screens.
        painter.drawImage(
            QRectF(10, 10, 22, 22), ZelkoIcons::render(ZelkoIconKind::plans, 22, Qt::white, devicePixelRatioF()));
    }
};

// Starts from the theme's body font, so its family and other settings carry over and only the
// pixel size and weight change.
QFont sized(int pixelSize, QFont::Weight weight)
{
    QFont font = ZelkoTheme::font(TextStyle::bodyMedium);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

WalletHeader::WalletHeader(QWidget *parent)
    : QWidget(parent)
    , _eyebrow(new QLabel)
    , _title(new QLabel)
    , _balanceCaption(new QLabel)
    , _balance(new QLabel)
    , _subtitle(new QLabel)
{
    _eyebrow->setObjectName(QStringLiteral("walletEyebrow"));
    _eyebrow->setFont(sized(12, QFont::Black));
    // An alpha of 24 out of 255 gives the indigo tint about 9 % opacity.
    _eyebrow->setStyleSheet(QStringLiteral(
        "color: #4338CA; background-color: rgba(99,102,241,24); border-radius: 12px; padding: 5px 12px;"));
    _title->setObjectName(QStringLiteral("walletTitle"));
    _title->setFont(sized(36, QFont::Black));
    _title->setStyleSheet(QStringLiteral("color: #18181B;"));
    _title->setAlignment(Qt::AlignCenter);
    _balanceCaption->setFont(sized(12, QFont::Medium));
    _balanceCaption->setStyleSheet(QStringLiteral("color: #71717A;"));
    _balance->setObjectName(QStringLiteral("walletBalance"));
    _balance->setFont(sized(18, QFont::Black));
    _balance->setStyleSheet(QStringLiteral("color: #18181B;"));
    _subtitle->setObjectName(QStringLiteral("walletSubtitle"));
    _subtitle->setWordWrap(true);
    _subtitle->setAlignment(Qt::AlignCenter);
    // Caps the wrapped lines at 620 wide, however wide the panel grows.
    _subtitle->setMaximumWidth(620);
    _subtitle->setStyleSheet(QStringLiteral("color: #71717A;"));

    auto *chip = new QWidget;
    auto *chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(10);
    chipLayout->addWidget(new BalanceIcon);
    auto *chipText = new QVBoxLayout;
    chipText->setSpacing(0);
    chipText->addWidget(_balanceCaption);
    chipText->addWidget(_balance);
    chipLayout->addLayout(chipText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(_eyebrow, 0, Qt::AlignHCenter);
    layout->addWidget(_title);
    layout->addWidget(chip, 0, Qt::AlignHCenter);
    // Stretches rather than an alignment keep the wrapped text's height known to the layout.
    auto *subtitleRow = new QHBoxLayout;
    subtitleRow->addStretch(1);
    // With stretch factors of 1, 100 and 1, the subtitle takes almost all the row up to its 620
    // cap. Any width beyond that is split evenly between the two sides, which keeps it centred.
    subtitleRow->addWidget(_subtitle, 100);
    subtitleRow->addStretch(1);
    layout->addLayout(subtitleRow);
}

// The balance text is shown exactly as given, with no formatting here.
void WalletHeader::setState(const QString &languageCode, const QString &balanceLabel)
{
    _eyebrow->setText(AppStrings::walletEyebrow(languageCode));
    _title->setText(AppStrings::sidebarPlans(languageCode));
    _balanceCaption->setText(AppStrings::walletCurrentBalance(languageCode));
    _balance->setText(balanceLabel);
    _subtitle->setText(AppStrings::walletSubtitle(languageCode));
}

} // namespace zelko
