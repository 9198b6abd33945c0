/*
 * Builds the side panel's content as one vertical column: a new-chat button on top, the
 * conversation list taking the spare height, and a logout button at the bottom. The buttons and
 * the list forward their clicks as the panel's own signals. A chosen row carries the conversation
 * id stored in its user-role data. refresh() remembers the language, list and active id it last
 * showed and rebuilds the rows only when one of them differs, so it can be called on every state
 * change.
 */
#include "screens/home/drawer_panel.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/theme_style_sheet.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Makes one flat, text-variant action button with a 20-pixel icon in the theme's text colour; it
// gets its parent when the constructor's layout adds it.
QPushButton *panelAction(const char *name, ZelkoIconKind icon)
{
    auto *button = new QPushButton;
    button->setObjectName(QLatin1String(name));
    button->setProperty(ButtonVariant::property, ButtonVariant::text);
    button->setIcon(ZelkoIcons::icon(icon, ThemeColor::text));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    // Icon and label at the start side, like the list below.
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 10px 12px;"));
    return button;
}

} // namespace

DrawerPanel::DrawerPanel(QWidget *parent)
    : QWidget(parent)
    , _newChat(panelAction("drawerNewChat", ZelkoIconKind::newChat))
    , _list(new QListWidget)
    , _logout(panelAction("drawerLogout", ZelkoIconKind::logout))
{
    setProperty(StyleRole::property, StyleRole::drawer);
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    _list->setObjectName(QStringLiteral("drawerConversations"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setTextElideMode(Qt::ElideRight);
    _list->setUniformItemSizes(true);
    _list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } "
                                        "QListWidget::item { padding: 9px 10px; border-radius: 10px; }"));

    // A click and a keyboard activation of a row both report the row's stored id, not its title,
    // so untitled rows still resolve to their conversation.
    connect(_newChat, &QPushButton::clicked, this, &DrawerPanel::newChatRequested);
    connect(_logout, &QPushButton::clicked, this, &DrawerPanel::logoutRequested);
    connect(_list, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { Q_EMIT conversationChosen(item->data(Qt::UserRole).toString()); });
    connect(_list, &QListWidget::itemActivated, this,
        [this](QListWidgetItem *item) { Q_EMIT conversationChosen(item->data(Qt::UserRole).toString()); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 12, 10, 12);
    layout->setSpacing(8);
    layout->addWidget(_newChat);
    // Stretch factor 1 gives the list all the height that is left, which pins the two actions to
    // the top and the bottom.
    layout->addWidget(_list, 1);
    layout->addWidget(_logout);
}

void DrawerPanel::refresh(
    const QString &languageCode, const SharedList<Conversation> &conversations, const std::optional<QString> &activeId)
{
    // The button labels depend only on the language, so they are updated before the list check and
    // even when the rows stay as they are.
    if (languageCode != _shownLanguage) {
        _newChat->setText(AppStrings::newConversationTitle(languageCode));
        _logout->setText(AppStrings::commonLogout(languageCode));
    }
    // Nothing differs, so the rows, the selection and the scroll position are left untouched.
    if (conversations == _shown && activeId == _shownActive && languageCode == _shownLanguage)
        return;
    _shownLanguage = languageCode;
    _shown = conversations;
    _shownActive = activeId;
    _list->clear();
    // A null list shows as an empty panel, and its null value is remembered so the next identical
    // call returns early.
    if (!conversations)
        return;
    QListWidgetItem *active = nullptr;
    for (const Conversation &conversation : *conversations) {
        // A blank or whitespace-only title shows the localized new-conversation title instead. The
        // tooltip repeats the title for rows elided on the right.
        const QString title = conversation.title.trimmed().isEmpty() ? AppStrings::newConversationTitle(languageCode)
                                                                     : conversation.title;
        auto *item = new QListWidgetItem(title, _list);
        item->setData(Qt::UserRole, conversation.id);
        item->setToolTip(title);
        // Only the row whose id equals activeId is bolded and remembered as the one to make
        // current.
        if (activeId && *activeId == conversation.id) {
            QFont font = item->font();
            font.setWeight(QFont::DemiBold);
            item->setFont(font);
            active = item;
        }
    }
    // Without an open conversation nothing is marked, not even the first row.
    _list->setCurrentItem(active);
    if (!active)
        _list->clearSelection();
}

} // namespace zelko
