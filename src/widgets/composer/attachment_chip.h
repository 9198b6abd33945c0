#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace zelko {

// A pending attachment: its file name and a control that takes it off the prompt.
class AttachmentChip : public QFrame
{
    Q_OBJECT

public:
    AttachmentChip(const QString &id, const QString &name, QWidget *parent = nullptr);

    const QString &attachmentId() const { return _id; }
    QString name() const;
    QToolButton *removeButton() const { return _remove; }
    void setRemoveLabel(const QString &label);

Q_SIGNALS:
    void removeRequested(const QString &id);

private:
    QString _id;
    QLabel *_name;
    QToolButton *_remove;
};

} // namespace zelko
