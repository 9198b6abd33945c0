/*
 * Lays out a guide document as one vertical column of paragraph labels inside a scroll area that
 * takes the card's spare height, with a close button under it. The constructor adds the optional
 * lead, the intro paragraphs, each section through addSection, and then the closing paragraphs.
 * Every gap is an explicit spacing because the column's own spacing is zero. A final stretch keeps
 * a short document at the top. show builds the dialog and completes once ModalCard::run finishes.
 */
#include "widgets/guide_dialog.h"

#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int sectionTitleSize = 15;

// Every body paragraph shares the medium body style and the guide's line height. The weight
// defaults to regular (400), and the lead passes 600.
ParagraphLabel *body(const QString &text, const char *name, int weight = 400)
{
    auto *label = new ParagraphLabel(text, TextStyle::bodyMedium);
    label->setObjectName(QLatin1String(name));
    label->setLineHeight(GuideDialog::bodyLineHeight);
    label->setWeight(weight);
    return label;
}

ParagraphLabel *sectionTitle(const QString &text)
{
    auto *label = new ParagraphLabel(text, TextStyle::titleMedium);
    label->setObjectName(QStringLiteral("guideSectionTitle"));
    label->setPixelSize(sectionTitleSize);
    label->setWeight(700);
    return label;
}

// A bullet item: the mark and the text beside it, aligned at the top; the text wraps beside the mark.
QWidget *bulletItem(const QString &text)
{
    auto *item = new QWidget;
    item->setObjectName(QStringLiteral("guideBullet"));
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *mark = body(QStringLiteral("• "), "guideBulletMark");
    // A fixed width keeps the mark at its own size, so the text, added with stretch 1, takes the
    // rest of the row and wraps beside the mark.
    mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(mark, 0, Qt::AlignTop);
    layout->addWidget(body(text, "guideBulletText"), 1, Qt::AlignTop);
    return item;
}

void addSection(QVBoxLayout *column, const GuideSection &section)
{
    column->addWidget(sectionTitle(section.title));
    column->addSpacing(6);
    for (qsizetype i = 0; i < section.paragraphs.size(); ++i) {
        column->addWidget(body(section.paragraphs.at(i), "guideParagraph"));
        // A gap of 8 follows each paragraph except the last one in a section without bullets. The
        // section's end then gets only the final 12. For example, two paragraphs and no bullets
        // give a single gap of 8, between the two.
        if (i + 1 < section.paragraphs.size() || !section.bullets.isEmpty())
            column->addSpacing(8);
    }
    if (!section.bullets.isEmpty()) {
        auto *block = new QWidget;
        block->setObjectName(QStringLiteral("guideBullets"));
        auto *items = new QVBoxLayout(block);
        // Indented at the start side; the layout mirrors the margin in right-to-left text.
        items->setContentsMargins(8, 0, 0, 0);
        items->setSpacing(0);
        for (const QString &text : section.bullets) {
            items->addWidget(bulletItem(text));
            items->addSpacing(6);
        }
        column->addWidget(block);
    }
    const bool hasBody = !section.paragraphs.isEmpty() || !section.bullets.isEmpty();
    for (qsizetype i = 0; i < section.closing.size(); ++i) {
        // Closing paragraphs are set 8 apart, and the first is also set 8 below any paragraphs or
        // bullets. With neither, it follows the title's 6-pixel gap directly.
        if (hasBody || i > 0)
            column->addSpacing(8);
        column->addWidget(body(section.closing.at(i), "guideParagraph"));
    }
    column->addSpacing(12);
}

} // namespace

GuideDialog::GuideDialog(QWidget *anchor, const QString &closeLabel, const GuideDocument &document)
    : ModalCard(anchor, document.title, maxWidth)
    , _scroll(new QScrollArea)
    , _column(new QWidget)
{
    setObjectName(QStringLiteral("guideDialog"));
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 10, 0);
    column->setSpacing(0);
    if (document.lead) {
        column->addWidget(body(*document.lead, "guideLead", 600));
        column->addSpacing(12);
    }
    for (const QString &paragraph : document.intro) {
        column->addWidget(body(paragraph, "guideIntro"));
        column->addSpacing(10);
    }
    for (const GuideSection &section : document.sections)
        addSection(column, section);
    for (const QString &paragraph : document.closing) {
        column->addWidget(body(paragraph, "guideClosing"));
        column->addSpacing(10);
    }
    column->addStretch(1);

    _column->setObjectName(QStringLiteral("guideColumn"));
    _scroll->setObjectName(QStringLiteral("guideScroll"));
    _scroll->setWidget(_column);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setProperty(StyleRole::property, StyleRole::page);
    setFillsHeight(true);

    // Stretch 1 gives the scroll area all the spare height of the card's content layout.
    contentLayout()->addWidget(_scroll, 1);
    _close = addCloseButton(closeLabel, "guideClose");
}

QCoro::Task<void> GuideDialog::show(QWidget *where, QString closeLabel, GuideDocument document)
{
    ModalCard *dialog = new GuideDialog(where, closeLabel, document);
    co_await ModalCard::run(dialog);
}

} // namespace zelko
