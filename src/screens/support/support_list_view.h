#pragma once

#include "models/support_tickets_overview.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zelko {

class FieldRow;

// The tickets by department: technical support, then sales and finance, each with the tickets in review
// and the answered ones. Closed tickets, and tickets of other departments, are not listed.
class SupportListView : public QWidget
{
    Q_OBJECT

public:
    // From this width the two departments stand side by side.
    static constexpr int sideBySideFrom = 560;

    explicit SupportListView(QWidget *parent = nullptr);

    void setState(const std::optional<SupportTicketsOverview> &overview, const std::optional<QString> &error,
        const QString &languageCode);

    // Absent while nothing is listed.
    FieldRow *groups() const { return _groups; }

Q_SIGNALS:
    void ticketOpened(const QString &ticketId);

private:
    QWidget *_group(const SupportTicketsOverview &overview, const QString &department, const QString &languageCode);

    QVBoxLayout *_layout;
    QWidget *_content = nullptr;
    FieldRow *_groups = nullptr;
};

// The overview's label of a department when it has a non-blank one, else its built-in name.
QString supportDepartmentName(
    const std::optional<SupportTicketsOverview> &overview, const QString &department, const QString &languageCode);

// A tinted box with one line of text.
QWidget *supportNotice(const QString &text, const char *role);

} // namespace zelko
