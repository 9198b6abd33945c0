#pragma once

#include "models/support_tickets_overview.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zelko {

// The form of a new ticket: subject, department and message. The department select offers sales and
// finance, then technical support, each only when the service lists it.
class SupportCreateView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int subjectMaxLength = 255;

    explicit SupportCreateView(QWidget *parent = nullptr);

    // The department keys the select offers for `overview`, in order.
    static QStringList offeredDepartments(const std::optional<SupportTicketsOverview> &overview);

    void setState(const std::optional<SupportTicketsOverview> &overview, const QString &selectedDepartment,
        bool submitting, const QString &languageCode);
    void clearInputs();

    QLineEdit *subject() const { return _subject; }
    QComboBox *department() const { return _department; }
    QPlainTextEdit *message() const { return _message; }
    QPushButton *submitButton() const { return _submit; }

Q_SIGNALS:
    void departmentChosen(const QString &department);
    void submitRequested();

private:
    QLabel *_subjectLabel;
    QLineEdit *_subject;
    QLabel *_departmentLabel;
    QComboBox *_department;
    QLabel *_messageLabel;
    QPlainTextEdit *_message;
    QPushButton *_submit;
};

} // namespace zelko
