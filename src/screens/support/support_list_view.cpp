/*
 * Builds the ticket list page. setState replaces whatever the view showed with one of four things:
 * nothing, an error notice, an empty notice, or a row of two department groups. Each group asks
 * the overview for that department's tickets and splits them into an in-review section and an
 * answered section of ticket cards. Each card's opened signal is forwarded as ticketOpened for the
 * dialog to load that ticket.
 */
#include "screens/support/support_list_view.h"

#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "screens/settings/field_row.h"
#include "screens/support/support_ticket_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelko {

QString supportDepartmentName(
    const std::optional<SupportTicketsOverview> &overview, const QString &department, const QString &languageCode)
{
    // The first department whose key matches and whose label is not blank supplies the trimmed
    // label. Without an overview or such a label, the built-in name for the language is used.
    if (overview) {
        for (const auto &[key, label] : overview->departments)
            if (key == department && !label.trimmed().isEmpty())
                return label.trimmed();
    }
    return AppStrings::supportDepartmentLabel(languageCode, department);
}

QWidget *supportNotice(const QString &text, const char *role)
{
    // The box has no parent; the layout it is added to takes ownership. role selects the tint from
    // the dialog's style sheet, such as notice or waiting.
    auto *box = new QFrame;
    box->setProperty("supportRole", role);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("supportNoticeText"));
    label->setWordWrap(true);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(label);
    return box;
}

SupportListView::SupportListView(QWidget *parent)
    : QWidget(parent)
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
}

void SupportListView::setState(const std::optional<SupportTicketsOverview> &overview,
    const std::optional<QString> &error, const QString &languageCode)
{
    // The old list may be handling the click that led here: it goes once that has returned.
    if (_content) {
        _layout->removeWidget(_content);
        _content->hide();
        _content->deleteLater();
    }
    // Both pointers are reset before any branch, so groups() is null unless the last branch below
    // builds the groups.
    _content = nullptr;
    _groups = nullptr;
    if (!overview) {
        // With no overview and no error, the page stays empty.
        if (error) {
            _content = supportNotice(*error, "notice");
            _content->setObjectName(QStringLiteral("supportListError"));
            _layout->addWidget(_content);
            _content->show();
        }
        return;
    }
    // An overview with no tickets at all shows a single notice instead of two empty groups.
    if (overview->tickets.isEmpty()) {
        _content = supportNotice(AppStrings::supportEmptyOpen(languageCode), "waiting");
        _content->setObjectName(QStringLiteral("supportEmptyOpen"));
        _layout->addWidget(_content);
        _content->show();
        return;
    }
    // FieldRow gets the width from which the two groups sit side by side.
    _groups = new FieldRow(sideBySideFrom);
    _groups->setObjectName(QStringLiteral("supportGroups"));
    // Only these two departments get a group, and always in this order.
    for (const QString &department : { QStringLiteral("tech_support"), QStringLiteral("sales_finance") })
        _groups->addField(_group(*overview, department, languageCode));
    _content = _groups;
    _layout->addWidget(_content);
    _content->show();
}

QWidget *SupportListView::_group(
    const SupportTicketsOverview &overview, const QString &department, const QString &languageCode)
{
    auto *group = new QFrame;
    group->setObjectName(QStringLiteral("supportGroup_") + department);
    group->setProperty("supportRole", "group");
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto *title = new QLabel(supportDepartmentName(overview, department, languageCode));
    title->setFont(ZelkoTheme::font(TextStyle::titleMedium));
    layout->addWidget(title);

    // The group's ticket list is fetched once and then filtered by each section.
    const QList<SupportTicket> tickets = overview.ticketsForDepartment(department);
    // belongs picks the tickets of a section. A ticket that is neither in review nor answered
    // appears in neither section.
    const auto section = [&](const QString &heading, const QString &empty, const char *name, auto belongs) {
        auto *label = new QLabel(heading);
        label->setProperty("supportTone", "muted");
        QFont font = ZelkoTheme::font(TextStyle::bodySmall);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        layout->addWidget(label);
        auto *box = new QWidget;
        box->setObjectName(QLatin1String(name));
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(8);
        bool any = false;
        for (const SupportTicket &ticket : tickets) {
            if (!belongs(ticket))
                continue;
            any = true;
            auto *card = new SupportTicketCard(ticket, languageCode);
            // A card's opened signal is forwarded directly, carrying the ticket id.
            connect(card, &SupportTicketCard::opened, this, &SupportListView::ticketOpened);
            boxLayout->addWidget(card);
        }
        // An empty section keeps its heading and shows its own empty-state notice.
        if (!any)
            boxLayout->addWidget(supportNotice(empty, "notice"));
        layout->addWidget(box);
    };
    section(AppStrings::supportOpenTitle(languageCode), AppStrings::supportEmptyInReview(languageCode),
        "supportInReview", [](const SupportTicket &ticket) { return ticket.isInReview(); });
    section(AppStrings::supportAnsweredTitle(languageCode), AppStrings::supportEmptyAnswered(languageCode),
        "supportAnswered", [](const SupportTicket &ticket) { return ticket.isAnswered(); });
    // The stretch keeps the sections at the top when the group next to this one is taller.
    layout->addStretch();
    return group;
}

} // namespace zelko
