#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace zelko {

// Full pages pushed over a screen: each covers the whole screen, which stays alive (and keeps working,
// a streaming reply included) underneath. The keyboard moves into a page when it opens and returns to
// where it was when the page closes. The stack shows only while it holds a page.
class PageStack : public QWidget
{
    Q_OBJECT

public:
    // Covers `screen` and follows its size.
    explicit PageStack(QWidget *screen);

    // Takes ownership of `page` and shows it on top.
    void push(QWidget *page);
    // Closes `page` (and with it nothing else); a page that is not on the stack changes nothing.
    void close(QWidget *page);

    QWidget *top() const;
    bool isEmpty() const { return _entries.isEmpty(); }
    // The page of type `Page` on the stack, if any.
    template <typename Page> Page *find() const
    {
        for (const Entry &entry : _entries)
            if (auto *page = qobject_cast<Page *>(entry.page))
                return page;
        return nullptr;
    }

Q_SIGNALS:
    // A page was pushed or closed.
    void pagesChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QWidget *page;
        // Where the keyboard was when the page opened.
        QPointer<QWidget> focusBefore;
    };

    QList<Entry> _entries;
};

} // namespace zelko
