/*
 * The drawer panel, built from a brand row, a toolbar, an optional search field, the conversation
 * list with its links, and an account footer. Bursts of AppState changes are merged by a
 * zero-interval single-shot timer into one SidebarViewData snapshot. applySnapshot compares that
 * snapshot with the last one: it reapplies texts when the language changes, always refreshes the
 * account, and rebuilds the rows through buildConversationSections only when their inputs change.
 * Opening the account panel raises a shield over the list area and removes keyboard focus from it.
 * Row activation, row options, the links and the help dialog all return early while the shield is
 * shown. Actions that leave the drawer call the close callback before acting.
 */
#include "widgets/sidebar/zelko_sidebar.h"

#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/content/site_guide_content.h"
#include "core/layout/system_insets.h"
#include "widgets/guide_dialog.h"
#include "widgets/sidebar/account_panel.h"
#include "widgets/sidebar/account_row.h"
#include "widgets/sidebar/chevron_turns.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_list_view.h"
#include "widgets/sidebar/sidebar_palette.h"
#include "widgets/sidebar/sidebar_sections.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Used both for the label's fixed size and for the size of the logo image, so the two always
// match.
constexpr int logoSize = 40;
constexpr int toolbarIconSize = 20;
constexpr int linkIconSize = 18;
// Vertical padding in pixels of each options-menu entry, inserted into the menu style sheet.
constexpr int menuEntryPadding = 14;

// Every sidebar text uses the theme's font family; the default weight of 400 is the normal weight.
QFont sidebarFont(int pixelSize, int weight = 400)
{
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Builds a style-sheet colour with the alpha given as its integer 0–255 value.
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Returns the same button so it can be named inside the member initializers.
SidebarButton *named(SidebarButton *button, const char *name)
{
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// _shield is made a child of _blockable but is never added to its layout, so it can cover the
// whole area. Its initializer needs _blockable to be declared before it in the class.
ZelkoSidebar::ZelkoSidebar(AppState &state, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _onClose(std::move(onClose))
    , _logo(new QLabel)
    , _brandName(new QLabel)
    , _close(
          named(new SidebarButton(SidebarButton::Shape::square, ZelkoIconKind::close, toolbarIconSize), "sidebarClose"))
    , _newChat(named(
          new SidebarButton(SidebarButton::Shape::wide, ZelkoIconKind::newChat, toolbarIconSize), "sidebarNewChat"))
    , _searchToggle(named(new SidebarButton(SidebarButton::Shape::square, ZelkoIconKind::search, toolbarIconSize),
          "sidebarSearchToggle"))
    , _folderButton(named(new SidebarButton(SidebarButton::Shape::square, ZelkoIconKind::folder, toolbarIconSize),
          "sidebarCreateFolder"))
    , _searchField(new QLineEdit)
    , _blockable(new QWidget)
    , _shield(new QWidget(_blockable))
    , _list(new SidebarListView)
    , _emptyText(new QLabel)
    , _supportLink(
          named(new SidebarButton(SidebarButton::Shape::link, ZelkoIconKind::support, linkIconSize), "sidebarSupport"))
    , _settingsLink(named(
          new SidebarButton(SidebarButton::Shape::link, ZelkoIconKind::settings, linkIconSize), "sidebarSettings"))
    , _plansLink(
          named(new SidebarButton(SidebarButton::Shape::link, ZelkoIconKind::plans, linkIconSize), "sidebarPlans"))
    , _helpLink(
          named(new SidebarButton(SidebarButton::Shape::link, ZelkoIconKind::help, linkIconSize), "sidebarHelpRules"))
    , _footerLine(new QWidget)
    , _accountPanel(new AccountPanel)
    , _accountRow(new AccountRow)
{
    setObjectName(QStringLiteral("zelkoSidebar"));
    // The background comes from paintEvent, which fills the panel with the palette colour.
    setAttribute(Qt::WA_StyledBackground, false);
    _searchField->setObjectName(QStringLiteral("sidebarSearchField"));
    _searchField->setFont(sidebarFont(14));
    _searchField->setClearButtonEnabled(true);
    _searchField->setVisible(false);
    // The filter lets the Down key move from the search field into the results, handled in
    // eventFilter.
    _searchField->installEventFilter(this);
    _list->setObjectName(QStringLiteral("sidebarConversations"));
    _emptyText->setObjectName(QStringLiteral("sidebarEmptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    _emptyText->setWordWrap(true);
    _emptyText->setFont(sidebarFont(14));
    _accountRow->setObjectName(QStringLiteral("sidebarAccountRow"));
    _accountPanel->setVisible(false);
    _footerLine->setFixedHeight(1);
    // The line's colour is the Window role set in _applyPalette; auto-fill is what makes that role
    // paint.
    _footerLine->setAutoFillBackground(true);

    // The list's place: the rows, or the empty text, then the links. A shield laid over both takes every
    // press and scroll while the account panel is open.
    auto *listArea = new QVBoxLayout(_blockable);
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->setSpacing(0);
    listArea->addWidget(_list, 1);
    // The list and the empty text share the stretch; _rebuildList shows exactly one of them.
    listArea->addWidget(_emptyText, 1);
    auto *links = new QVBoxLayout;
    links->setContentsMargins(8, 6, 8, 6);
    links->setSpacing(0);
    for (SidebarButton *link : { _supportLink, _settingsLink, _plansLink, _helpLink })
        links->addWidget(link);
    listArea->addLayout(links);
    _shield->setObjectName(QStringLiteral("sidebarInputShield"));
    _shield->hide();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildBrandRow());
    column->addWidget(_buildToolbar());
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 8);
    searchRow->addWidget(_searchField);
    column->addLayout(searchRow);
    column->addWidget(_blockable, 1);
    column->addWidget(_footerLine);
    column->addWidget(new SystemBottomInset(_buildFooter()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SystemSafeArea(content, true, false));

    // Strong focus lets the panel take focus, which focusInEvent then hands on to a child.
    setFocusPolicy(Qt::StrongFocus);

    connect(_close, &SidebarButton::clicked, this, &ZelkoSidebar::_closeDrawer);
    connect(_newChat, &SidebarButton::clicked, this, &ZelkoSidebar::_startNewChat);
    connect(_searchToggle, &SidebarButton::clicked, this, [this] { _setSearchOpen(!_searchOpen); });
    connect(_folderButton, &SidebarButton::clicked, this, [this] { _createFolder(); });
    // Each edit to the query rebuilds the rows straight away.
    connect(_searchField, &QLineEdit::textChanged, this, &ZelkoSidebar::_rebuildList);
    connect(_list, &SidebarListView::rowActivated, this, &ZelkoSidebar::_activateRow);
    connect(_list, &SidebarListView::optionsRequested, this, &ZelkoSidebar::_showOptions);
    connect(_supportLink, &SidebarButton::clicked, this, [this] { _openLink(&ZelkoSidebar::supportRequested); });
    connect(_settingsLink, &SidebarButton::clicked, this, [this] { _openLink(&ZelkoSidebar::settingsRequested); });
    // The plans link emits walletTopUpRequested.
    connect(_plansLink, &SidebarButton::clicked, this, [this] { _openLink(&ZelkoSidebar::walletTopUpRequested); });
    connect(_helpLink, &SidebarButton::clicked, this, &ZelkoSidebar::_showHelpRulesDialog);
    connect(_accountRow, &AccountRow::clicked, this, [this] { _setAccountPanelOpen(!_accountPanelOpen); });
    connect(_accountPanel, &AccountPanel::logoutRequested, this, [this] { _handleLogout(); });

    // Announcements come in bursts: the snapshot is taken once the burst is over.
    _stateFollow.setSingleShot(true);
    // With a zero interval the timer fires once control returns to the event loop. Each change
    // restarts it, so a burst of changes produces one snapshot. qOverload<> selects start() with
    // no arguments.
    _stateFollow.setInterval(0);
    connect(&_stateFollow, &QTimer::timeout, this, [this] { applySnapshot(SidebarViewData::from(_state)); });
    connect(&_state, &AppState::changed, &_stateFollow, qOverload<>(&QTimer::start));

    // Support, settings and plans stay disabled until setAccountScreensAvailable(true) is called.
    setAccountScreensAvailable(false);
    _applyPalette();
    // _hasData is still false here, so this first snapshot applies everything and builds the list.
    applySnapshot(SidebarViewData::from(_state));
}

ZelkoSidebar::~ZelkoSidebar() = default;

QWidget *ZelkoSidebar::_buildBrandRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 12, 10, 8);
    layout->setSpacing(10);
    _logo->setFixedSize(logoSize, logoSize);
    _brandName->setObjectName(QStringLiteral("sidebarBrandName"));
    _brandName->setFont(sidebarFont(17, 700));
    _brandName->setMinimumWidth(1);
    // With an Ignored horizontal policy and a minimum width of 1, a long name is squeezed instead
    // of widening the row or pushing the close button out.
    _brandName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(_logo);
    layout->addWidget(_brandName, 1);
    layout->addWidget(_close);
    return row;
}

QWidget *ZelkoSidebar::_buildToolbar()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 4, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(_newChat, 1);
    layout->addWidget(_searchToggle);
    layout->addWidget(_folderButton);
    return row;
}

QWidget *ZelkoSidebar::_buildFooter()
{
    auto *footer = new QWidget;
    auto *layout = new QVBoxLayout(footer);
    layout->setContentsMargins(10, 8, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(_accountPanel);
    layout->addWidget(_accountRow);
    return footer;
}

QString ZelkoSidebar::_language() const
{
    // Every locale whose language is not English maps to "fa".
    return _data.locale.language() == QLocale::English ? QStringLiteral("en") : QStringLiteral("fa");
}

void ZelkoSidebar::setAccountScreensAvailable(bool available)
{
    _accountScreensAvailable = available;
    // The help link is left out on purpose and stays enabled.
    for (SidebarButton *link : { _supportLink, _settingsLink, _plansLink })
        link->setEnabled(available);
}

void ZelkoSidebar::applySnapshot(const SidebarViewData &data)
{
    // An identical snapshot changes nothing.
    if (_hasData && data == _data)
        return;
    // Only the fields that feed the rows trigger a rebuild. The locale is among them because the
    // model receives the language. A change to the account fields alone only refreshes the footer.
    const bool listChanged = !_hasData || data.conversations != _data.conversations || data.folders != _data.folders
        || data.activeConversationId != _data.activeConversationId || data.locale != _data.locale;
    _data = data;
    _hasData = true;
    // Texts are reset only when the language code changes. A switch between two non-English
    // locales keeps "fa", so it skips this step but still rebuilds the list.
    if (_language() != _shownLanguage)
        _applyLanguage();
    _applyAccount();
    if (listChanged)
        _rebuildList();
}

void ZelkoSidebar::_applyLanguage()
{
    const QString language = _language();
    _shownLanguage = language;
    // Left to right when AppStrings::isEn accepts the code, otherwise right to left. The whole
    // sidebar mirrors with this setting.
    setLayoutDirection(AppStrings::isEn(language) ? Qt::LeftToRight : Qt::RightToLeft);
    _brandName->setText(AppBranding::displayName(language));
    _close->setToolTip(AppStrings::commonClose(language));
    _newChat->setText(AppStrings::sidebarNewChat(language));
    _searchToggle->setToolTip(AppStrings::sidebarSearchToggle(language));
    _folderButton->setToolTip(AppStrings::folderCreate(language));
    _searchField->setPlaceholderText(AppStrings::sidebarSearchPlaceholder(language));
    _list->setAccessibleName(AppStrings::sidebarConversations(language));
    _supportLink->setText(AppStrings::sidebarSupport(language));
    _settingsLink->setText(AppStrings::settingsTitle(language));
    _plansLink->setText(AppStrings::sidebarPlans(language));
    _helpLink->setText(AppStrings::sidebarHelpRules(language));
    // These loops copy the tooltips and texts set just above, so they must run after those
    // setters.
    for (QWidget *control : { static_cast<QWidget *>(_close), static_cast<QWidget *>(_searchToggle),
             static_cast<QWidget *>(_folderButton) })
        control->setAccessibleName(control->toolTip());
    for (SidebarButton *button : { _newChat, _supportLink, _settingsLink, _plansLink, _helpLink })
        button->setAccessibleName(button->text());
    _searchField->setAccessibleName(AppStrings::sidebarSearchToggle(language));
    _accountRow->setAccessibleName(AppStrings::sidebarAccount(language));
}

void ZelkoSidebar::_applyAccount()
{
    const QString language = _language();
    _accountRow->setAccount(_data.displayName, _data.planLabel, _data.initials, _data.avatarUrl);
    // Reads as "name, plan", or just the name when there is no plan label.
    _accountRow->setAccessibleDescription(
        _data.planLabel.isEmpty() ? _data.displayName : _data.displayName + QStringLiteral(", ") + _data.planLabel);
    _accountPanel->setAccount(language, _data.displayName, _data.contact, _data.planLabel);
}

void ZelkoSidebar::_applyPalette()
{
    const SidebarPalette palette = SidebarPalette::current();
    // The mode is remembered so changeEvent reapplies colours only when the theme mode really
    // changes.
    _shownMode = ZelkoTheme::mode();
    _logo->setPixmap(QPixmap::fromImage(
        AppBranding::logo(logoSize, devicePixelRatioF(), palette.dark ? QColor(Qt::white) : AppBranding::markColor())));
    _brandName->setStyleSheet(QStringLiteral("color: %1;").arg(css(palette.primaryText)));
    _emptyText->setStyleSheet(QStringLiteral("color: %1; padding: 24px;").arg(css(palette.secondaryText)));
    _searchField->setStyleSheet(
        QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3; "
                       "border-radius: 12px; padding: 8px 12px; }"
                       "QLineEdit:focus { border: 1px solid %4; }")
            .arg(css(palette.fieldFill), css(palette.primaryText), css(palette.border), css(palette.secondaryText)));
    QPalette line = _footerLine->palette();
    line.setColor(QPalette::Window, palette.border);
    _footerLine->setPalette(line);
    update();
    // The list's viewport is repainted as well so its rows pick up the new colours.
    _list->viewport()->update();
}

void ZelkoSidebar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Palette and style changes can arrive without any change of theme; only a change of mode
    // repaints the colours.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        && ZelkoTheme::mode() != _shownMode)
        _applyPalette();
}

void ZelkoSidebar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The current palette is read on each paint, so the background follows the theme even before
    // _applyPalette runs again.
    painter.fillRect(rect(), SidebarPalette::current().background);
}

void ZelkoSidebar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The sidebar itself holds nothing to type into: the keyboard goes on to the list, or the toolbar.
    if (_list->isVisible() && listTakesInput())
        _list->setFocus(event->reason());
    else
        _newChat->setFocus(event->reason());
}

void ZelkoSidebar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shield is outside any layout, so its geometry is copied from _blockable by hand.
    _shield->setGeometry(_blockable->rect());
}

void ZelkoSidebar::_rebuildList()
{
    // The keyboard's place and the scroll position survive the rebuild.
    QString currentKey;
    // The current row is remembered as "f:" or "c:" followed by its id, for example "c:abc", so it
    // can be found again after the indexes change.
    if (const QModelIndex current = _list->currentIndex(); current.isValid()) {
        const SidebarRow &row = _list->sidebarModel()->rowAt(current.row());
        currentKey = row.kind == SidebarRow::Kind::folder
            ? QStringLiteral("f:") + _list->sidebarModel()->folderOf(row).id
            : QStringLiteral("c:") + _list->sidebarModel()->conversationOf(row).id;
    }
    // The scroll position is read before the model gets its new rows.
    const int scroll = _list->verticalScrollBar()->value();

    QList<SidebarRow> rows = buildConversationSections({ .conversations = _data.conversations,
        .folders = _data.folders,
        .searchText = _searchField->text(),
        .activeConversationId = _data.activeConversationId,
        .expandedFolderIds = _expandedFolderIds });
    // Each shown folder's chevron is set to match its expanded state. keepOnly then drops the
    // state of folders that are no longer shown.
    QSet<QString> shownFolders;
    for (const SidebarRow &row : rows) {
        if (row.kind == SidebarRow::Kind::folder) {
            const QString &id = _data.folders->at(row.folder).id;
            shownFolders.insert(id);
            _list->chevronTurns()->setExpanded(id, row.expanded);
        }
    }
    _list->chevronTurns()->keepOnly(shownFolders);
    const bool empty = rows.isEmpty();
    // The rows move into the model together with the same lists they index into.
    _list->sidebarModel()->setRows(std::move(rows), _data.conversations, _data.folders, _language());

    _list->setVisible(!empty);
    _emptyText->setVisible(empty);
    if (empty) {
        // The message is chosen on the trimmed query, the same trimming buildConversationSections
        // applies, so a query of only spaces counts as no search.
        _emptyText->setText(_searchField->text().trimmed().isEmpty() ? AppStrings::sidebarNoConversations(_language())
                                                                     : AppStrings::sidebarNoSearchResults(_language()));
    }
    if (!currentKey.isEmpty()) {
        // mid(2) strips the two-character prefix to leave the id.
        const QString id = currentKey.mid(2);
        const int row = currentKey.startsWith(u'f') ? _list->sidebarModel()->rowOfFolder(id)
                                                    : _list->sidebarModel()->rowOfConversation(id);
        // When the remembered item is gone, for example filtered out, no row is made current.
        if (row >= 0)
            _list->setCurrentIndex(_list->sidebarModel()->index(row));
    }
    // Restored after the reset; QScrollBar clamps the value to the new range.
    _list->verticalScrollBar()->setValue(scroll);
}

bool ZelkoSidebar::listTakesInput() const
{
    // The shield's visibility is the single sign that the account panel blocks the list.
    return !_shield->isVisible();
}

void ZelkoSidebar::_setSearchOpen(bool open)
{
    _searchOpen = open;
    _searchField->setVisible(open);
    _searchToggle->setHighlighted(open);
    if (open)
        _searchField->setFocus(Qt::OtherFocusReason);
    else if (_searchField->hasFocus())
        _searchToggle->setFocus(Qt::OtherFocusReason);
    // A closed field keeps its text, and the list stays filtered by it.
    _rebuildList();
}

void ZelkoSidebar::focusSearch()
{
    // The field is opened only if it is closed, which avoids an extra rebuild. It is then always
    // focused and its text selected, so typing replaces the old query.
    if (!_searchOpen)
        _setSearchOpen(true);
    _searchField->setFocus(Qt::ShortcutFocusReason);
    _searchField->selectAll();
}

bool ZelkoSidebar::handleEscape()
{
    // Escape closes the menu first, then the search. A false result leaves the key to the caller.
    if (_menu && _menu->isVisible()) {
        _menu->close();
        return true;
    }
    if (_searchOpen) {
        _setSearchOpen(false);
        return true;
    }
    return false;
}

void ZelkoSidebar::_setAccountPanelOpen(bool open)
{
    _accountPanelOpen = open;
    _accountPanel->setVisible(open);
    _accountRow->setHighlighted(open);
    // The geometry is refreshed before showing, since nothing lays out the shield.
    _shield->setGeometry(_blockable->rect());
    _shield->setVisible(open);
    // The shield was created before the list and links, so without raise() it would lie beneath
    // them.
    _shield->raise();
    // The keyboard keeps away from what the pointer cannot reach.
    const Qt::FocusPolicy policy = open ? Qt::NoFocus : Qt::StrongFocus;
    // Focus leaves the blocked area before the policies change, so it cannot stay stranded there.
    // A null focus widget does not count as inside.
    if (open && _blockable->isAncestorOf(focusWidget()))
        _accountRow->setFocus(Qt::OtherFocusReason);
    _list->setFocusPolicy(policy);
    for (SidebarButton *link : { _supportLink, _settingsLink, _plansLink, _helpLink })
        link->setFocusPolicy(policy);
}

bool ZelkoSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the search field goes on into the results.
    if (watched == _searchField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down && _list->isVisible() && listTakesInput()) {
            _list->setFocus(Qt::TabFocusReason);
            SidebarListModel *model = _list->sidebarModel();
            // The first row whose flags include ItemIsEnabled becomes current. The key is consumed
            // even when no such row exists.
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->flags(model->index(row)) & Qt::ItemIsEnabled) {
                    _list->setCurrentIndex(model->index(row));
                    break;
                }
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZelkoSidebar::_closeDrawer()
{
    // The callback may be empty, in which case closing does nothing.
    if (_onClose)
        _onClose();
}

void ZelkoSidebar::_startNewChat()
{
    // A chat cannot be left while its reply is still coming.
    if (_data.isSending)
        return;
    // The drawer is closed before the new chat is started.
    _closeDrawer();
    _runNewChat();
}

void ZelkoSidebar::_toggleFolder(const QString &folderId)
{
    // Forced-open folders stay open whatever this set holds, because buildConversationSections ORs
    // in forcedOpen.
    if (_expandedFolderIds.contains(folderId))
        _expandedFolderIds.remove(folderId);
    else
        _expandedFolderIds.insert(folderId);
    _rebuildList();
}

void ZelkoSidebar::_activateRow(int row)
{
    if (!listTakesInput())
        return;
    SidebarListModel *model = _list->sidebarModel();
    // Guards against row numbers outside the current model, such as a stale signal after a
    // rebuild.
    if (row < 0 || row >= model->rowCount())
        return;
    const SidebarRow &entry = model->rowAt(row);
    if (entry.kind == SidebarRow::Kind::folder) {
        _toggleFolder(model->folderOf(entry).id);
    } else if (entry.kind == SidebarRow::Kind::conversation) {
        // The id is copied while entry, a reference into the model's rows, is still valid.
        const QString id = model->conversationOf(entry).id;
        _closeDrawer();
        _openConversation(id);
    }
}

void ZelkoSidebar::_showOptions(int row, QPoint globalAnchor)
{
    if (!listTakesInput())
        return;
    SidebarListModel *model = _list->sidebarModel();
    if (row < 0 || row >= model->rowCount())
        return;
    // The row is copied, and the folder or conversation is captured by value in each action, so
    // the actions keep their target even if the list is rebuilt while the menu is open.
    const SidebarRow entry = model->rowAt(row);
    const QString language = _language();
    const SidebarPalette palette = SidebarPalette::current();
    // Only one options menu is open at a time; with WA_DeleteOnClose, closing the old one also
    // deletes it.
    if (_menu)
        _menu->close();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarOptionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu mirrors the sidebar's direction, so its entries read the same way.
    menu->setLayoutDirection(layoutDirection());
    menu->setFont(sidebarFont(14));
    menu->setStyleSheet(QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; "
                                       "border-radius: 12px; padding: 4px; }"
                                       "QMenu::item { padding: %4px 18px; border-radius: 8px; }"
                                       "QMenu::item:selected { background-color: %5; }")
                            .arg(css(palette.menuBackground), css(palette.menuText), css(palette.border))
                            .arg(menuEntryPadding)
                            .arg(css(palette.hover)));
    if (entry.kind == SidebarRow::Kind::folder) {
        const ConversationFolder folder = model->folderOf(entry);
        menu->addAction(AppStrings::folderEdit(language), this, [this, folder] { _editFolder(folder); });
        menu->addAction(AppStrings::folderDeleteTitle(language), this, [this, folder] { _deleteFolder(folder); });
    } else if (entry.kind == SidebarRow::Kind::conversation) {
        const Conversation conversation = model->conversationOf(entry);
        menu->addAction(AppStrings::conversationRename(language), this,
            [this, conversation] { _renameConversation(conversation); });
        menu->addAction(
            AppStrings::conversationMove(language), this, [this, conversation] { _moveConversation(conversation); });
        // Deleting asks nothing.
        menu->addAction(
            AppStrings::conversationDelete(language), this, [this, id = conversation.id] { _deleteConversation(id); });
    } else {
        // Gap and empty-folder rows have no options, so the unused menu is discarded.
        delete menu;
        return;
    }
    _menu = menu;
    // popup() does not block; the actions run later from their lambdas.
    menu->popup(globalAnchor);
}

void ZelkoSidebar::_openLink(void (ZelkoSidebar::*signal)())
{
    // Nothing happens while the panel blocks the list or the account screens are unavailable.
    // Otherwise the drawer closes before the signal is emitted.
    if (!listTakesInput() || !_accountScreensAvailable)
        return;
    _closeDrawer();
    // The signal is emitted through the member-function pointer passed in by each link.
    Q_EMIT(this->*signal)();
}

void ZelkoSidebar::_showHelpRulesDialog()
{
    // Help ignores whether account screens are available, but it is still blocked by the shield.
    if (!listTakesInput())
        return;
    const QString language = _language();
    GuideDialog::show(this, SiteGuideContent::closeLabel(language), SiteGuideContent::helpRules(language));
}

} // namespace zelko
