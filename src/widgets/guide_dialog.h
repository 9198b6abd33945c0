#pragma once

#include "core/content/guide_document.h"
#include "widgets/modal_card.h"

class QPushButton;
class QScrollArea;

namespace zelko {

// Shows a guide document over the window: its title in bold, then one scrolling column with the lead,
// the intro, the numbered sections (paragraphs, bullet items, closing paragraphs) and the closing
// paragraphs, and one text button that closes it. A press outside closes it too.
class GuideDialog : public ModalCard
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 560;
    static constexpr qreal bodyLineHeight = 1.65;

    GuideDialog(QWidget *anchor, const QString &closeLabel, const GuideDocument &document);

    // Opens the dialog over the window of `where` and completes when it is closed.
    static QCoro::Task<void> show(QWidget *where, QString closeLabel, GuideDocument document);
    using ModalCard::show;

    QScrollArea *scrollArea() const { return _scroll; }
    QWidget *column() const { return _column; }
    QPushButton *closeButton() const { return _close; }

private:
    QScrollArea *_scroll;
    QWidget *_column;
    QPushButton *_close;
};

} // namespace zelko
