/*
 * Builds a centred panel over a tinted backdrop. The panel holds a header and a body that switches
 * between a spinner, error text and the package grid, all in a scroll area, plus a close button. A
 * paying layer lies over everything. _load fetches settings once, from the constructor, and
 * _buyPackage asks the state for a payment link and opens it in the browser. Both set flags and
 * call _render, which also runs on every state change and turns those flags into what is shown.
 * Both coroutines keep a QPointer to the screen and stop without touching members if it was
 * destroyed while they waited.
 */
#include "screens/plans/plans_screen.h"

#include "core/api/api_exception.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/zelko_theme.h"
#include "core/utils/external_link.h"
#include "providers/app_state.h"
#include "screens/plans/colored_spinner.h"
#include "screens/plans/paying_layer.h"
#include "screens/plans/wallet_header.h"
#include "screens/plans/wallet_package_grid.h"
#include "screens/plans/wallet_panel.h"
#include "widgets/snack_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// 0.42 × 255 = 107.1, which gives an alpha of 107.
const QColor backdrop = QColor(0x0F, 0x17, 0x2A, int(0.42 * 255));

} // namespace

PlansScreen::PlansScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _panel(new WalletPanel(this))
    , _close(new QToolButton(_panel))
    , _header(new WalletHeader)
    , _body(nullptr)
    , _errorLabel(new QLabel)
    , _grid(new WalletPackageGrid)
    , _payingLayer(new PayingLayer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // The page reads right to left whatever the language.
    setLayoutDirection(Qt::RightToLeft);
    setFont(ZelkoTheme::font(TextStyle::bodyMedium));

    _panel->setObjectName(QStringLiteral("walletPanel"));
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(18, 16, 18, 0);
    contentLayout->setSpacing(28);
    contentLayout->addWidget(_header);
    auto *bodyBox = new QWidget;
    // The order of the pages, 0 loading, 1 error and 2 grid, is the index _render picks.
    _body = new QStackedLayout(bodyBox);
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ColoredSpinner(36, QColor::fromRgb(0x4F46E5)), 0, Qt::AlignCenter);
    _errorLabel->setObjectName(QStringLiteral("walletError"));
    _errorLabel->setAlignment(Qt::AlignCenter);
    _errorLabel->setWordWrap(true);
    _errorLabel->setStyleSheet(QStringLiteral("color: #71717A;"));
    _body->addWidget(loading);
    _body->addWidget(_errorLabel);
    _body->addWidget(_grid);
    contentLayout->addWidget(bodyBox);
    contentLayout->addStretch();

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("walletScroll"));
    scroll->setProperty("zelkoRole", "page");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // The panel is white in both themes: the scrolled content must not fill itself with the theme's colour.
    content->setAutoFillBackground(false);
    auto *panelLayout = new QVBoxLayout(_panel);
    // The scroll bar keeps clear of the rounded corners.
    panelLayout->setContentsMargins(6, 24, 6, WalletPanel::cornerRadius);
    panelLayout->addWidget(scroll);

    _close->setObjectName(QStringLiteral("walletClose"));
    _close->setIcon(ZelkoIcons::icon(ZelkoIconKind::close, QColor::fromRgb(0x18181B)));
    _close->setIconSize(QSize(20, 20));
    _close->setFixedSize(40, 40);
    _close->setCursor(Qt::PointingHandCursor);
    _close->setStyleSheet(QStringLiteral("QToolButton { background-color: #F4F4F5; border: none; border-radius: 12px; }"
                                         "QToolButton:hover { background-color: #E4E4E7; }"
                                         "QToolButton:focus { border: 2px solid #4F46E5; }"));
    connect(_close, &QToolButton::clicked, this, &PlansScreen::_leave);
    // The task _buyPackage returns is discarded, and the coroutine carries on by itself.
    connect(_grid, &WalletPackageGrid::buyRequested, this, [this](const PlanItem &package) { _buyPackage(package); });

    _payingLayer->hide();

    connect(&_state, &AppState::changed, this, &PlansScreen::_render);
    // Called last, so every widget exists when _load's first _render runs.
    _load();
}

void PlansScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), backdrop);
}

void PlansScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Example: on a 1000 × 700 screen the size is min(1320, 968) by min(940, 668), so 968 × 668 at
    // (16, 16). On a 2000 × 1200 screen it is 1320 × 940 at (340, 130).
    const QSize size(
        std::min(panelMaxWidth, width() - 2 * panelMargin), std::min(panelMaxHeight, height() - 2 * panelMargin));
    _panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
    // The close button keeps to the panel's top right corner in both languages.
    _close->move(_panel->width() - panelMargin - _close->width(), panelMargin);
    // The scroll area joined the panel after the button was created and would otherwise be stacked
    // above it.
    _close->raise();
    _payingLayer->setGeometry(rect());
    _grid->setPageWidth(width());
}

void PlansScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through _leave, so it is ignored while a payment is starting.
    if (event->key() == Qt::Key_Escape) {
        _leave();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlansScreen::_leave()
{
    // A payment being started holds the page: its result has nowhere else to go.
    if (!_isPaying)
        Q_EMIT closeRequested();
}

QCoro::Task<void> PlansScreen::_load()
{
    // The screen can be deleted while a co_await is suspended, and after that no member may be
    // touched.
    const QPointer<PlansScreen> self(this);
    _isLoading = true;
    _errorText.reset();
    // Rendered before waiting, so the spinner page shows during the fetch.
    _render();
    // nullopt means success. An empty string marks an exception other than ApiException and is
    // replaced by the generic message below.
    std::optional<QString> failure;
    try {
        const UserSettings settings = co_await _state.loadSettings();
        if (!self)
            co_return;
        _packages = settings.walletPackages;
        _balanceLabel = settings.walletBalanceLabel();
        _grid->setPackages(_packages, _state.languageCode());
    } catch (const ApiException &exception) {
        failure = exception.message();
    } catch (...) {
        failure = QString();
    }
    if (!self)
        co_return;
    if (failure)
        _errorText = failure->isEmpty() ? AppStrings::plansLoadFailed(_state.languageCode()) : *failure;
    _isLoading = false;
    _render();
}

QCoro::Task<void> PlansScreen::_buyPackage(PlanItem package)
{
    // Packages that cannot be bought, or cost nothing, are ignored, and so is any request while a
    // payment is already starting, such as a second click.
    if (!(package.purchasable && package.amountToman > 0) || _isPaying)
        co_return;
    const QPointer<PlansScreen> self(this);
    _isPaying = true;
    _render();
    std::optional<QString> failure;
    try {
        const QString link = co_await _state.startPayment(package.id);
        if (!self)
            co_return;
        const QUrl url(link.trimmed(), QUrl::StrictMode);
        // Only a web page is a payment page.
        const QString scheme = url.scheme().toLower();
        // Both checks throw ApiException so that they end in the same catch, and the snack bar
        // shows their message.
        if (!isOpenableExternalLink(url) || (scheme != u"http" && scheme != u"https"))
            throw ApiException(AppStrings::plansPaymentStartFailed(_state.languageCode()));
        if (!openExternalLink(url))
            throw ApiException(AppStrings::plansPaymentOpenFailed(_state.languageCode()));
    } catch (const ApiException &exception) {
        failure = exception.message();
    } catch (...) {
        failure = QString();
    }
    if (!self)
        co_return;
    if (failure)
        SnackBar::showNotice(this,
            failure->isEmpty() ? AppStrings::plansPaymentStartFailed(_state.languageCode()) : *failure,
            SnackBar::defaultDurationMilliseconds, SnackBar::Look::whiteOnDark);
    // Cleared after any notice is shown; the render that follows hides the layer and hands back
    // focus.
    _isPaying = false;
    _render();
}

void PlansScreen::_render()
{
    const QString language = _state.languageCode();
    _header->setState(language, _balanceLabel);
    // Loading takes priority over an error, and the grid shows only when neither applies.
    _body->setCurrentIndex(_isLoading ? 0 : _errorText ? 1 : 2);
    _errorLabel->setText(_errorText.value_or(QString()));
    _close->setToolTip(AppStrings::commonClose(language));
    _close->setAccessibleName(_close->toolTip());
    _payingLayer->setText(AppStrings::plansPaymentProcessing(language));
    // Read before setVisible, because hiding a focused widget moves focus elsewhere. Afterwards
    // the screen takes focus back only if the layer had held it.
    const bool layerHadFocus = _payingLayer->hasFocus();
    _payingLayer->setVisible(_isPaying);
    // The layer takes the keyboard too, so nothing under it can be reached while a payment starts.
    if (_isPaying) {
        _payingLayer->raise();
        _payingLayer->setFocus(Qt::OtherFocusReason);
    } else if (layerHadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
}

} // namespace zelko
