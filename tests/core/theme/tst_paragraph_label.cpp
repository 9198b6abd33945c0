#include "core/theme/paragraph_label.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace zelko;

class TestParagraphLabel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void directionPerParagraph_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("widgetDirection");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Qt::LayoutDirection>>("expected");
        const auto persian = QStringLiteral("\u0633\u0644\u0627\u0645 world");
        const auto english = QStringLiteral("Hello \u0633\u0644\u0627\u0645");
        const auto neutral = QStringLiteral("1.0.2 \u2014");
        const auto mixed = persian + u'\n' + english + u'\n' + neutral;
        QTest::newRow("left-to-right window")
            << Qt::LeftToRight << mixed << QList { Qt::RightToLeft, Qt::LeftToRight, Qt::LeftToRight };
        QTest::newRow("right-to-left window")
            << Qt::RightToLeft << mixed << QList { Qt::RightToLeft, Qt::LeftToRight, Qt::RightToLeft };
        QTest::newRow("leading marks skipped")
            << Qt::LeftToRight << QStringLiteral("\u00AB\u200C\u0627\u0628\u00BB") << QList { Qt::RightToLeft };
    }

    void directionPerParagraph()
    {
        QFETCH(Qt::LayoutDirection, widgetDirection);
        QFETCH(QString, text);
        QFETCH(QList<Qt::LayoutDirection>, expected);
        ParagraphLabel label(text, TextStyle::bodyMedium);
        label.setLayoutDirection(widgetDirection);
        for (int index = 0; index < expected.size(); ++index)
            QCOMPARE(label.paragraphDirection(index), expected.at(index));
    }

    // A Persian paragraph starts at the right edge and an English one at the left, in the same label.
    void startAlignmentFollowsEachParagraph()
    {
        ParagraphLabel label(QStringLiteral("\u0633\u0644\u0627\u0645\nHi"), TextStyle::bodyLarge);
        label.resize(300, label.heightForWidth(300));
        const auto image = label.grab().toImage();
        const auto inkColumns = [&image](int top, int bottom) {
            int left = image.width(), right = -1;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 160) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::pair(left, right);
        };
        const int half = image.height() / 2;
        const auto [persianLeft, persianRight] = inkColumns(0, half);
        const auto [englishLeft, englishRight] = inkColumns(half, image.height());
        QVERIFY(persianRight > 280);
        QVERIFY(persianLeft > 150);
        QVERIFY(englishLeft < 20);
        QVERIFY(englishRight < 150);
    }

    void lineHeightAndWrapping()
    {
        const auto word = QString(60, u'x');
        ParagraphLabel label(word, TextStyle::bodyMedium);
        const int oneLine = label.heightForWidth(2000);
        QCOMPARE(oneLine, 21); // 14 px at a line height of 1.5, although the font declares more
        // A word longer than the width wraps inside itself instead of being cut off.
        QVERIFY(label.heightForWidth(60) >= 4 * oneLine);
        QVERIFY(label.minimumSizeHint().width() <= 60);

        label.setText(QStringLiteral("a\n\nb"));
        QCOMPARE(label.heightForWidth(2000), 3 * oneLine);
    }

    // A word far longer than the width wraps inside itself to the width; the label's text and
    // accessible name stay the word as given, without the hidden breaks it is laid out with.
    void longWordWrapsAndKeepsItsText()
    {
        const auto word = QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk").repeated(40);
        ParagraphLabel label(QStringLiteral("see ") + word, TextStyle::bodyMedium);
        QCOMPARE(label.text(), QStringLiteral("see ") + word);
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), label.text());
        const int oneLine = label.heightForWidth(1 << 20);
        const int natural = label.sizeHint().width();
        const int lines = label.heightForWidth(300) / oneLine;
        QVERIFY2(lines >= natural / 300 + 1, qPrintable(QString::number(lines)));
        QVERIFY2(lines <= natural / 270 + 3, qPrintable(QString::number(lines)));
    }

    // Without break opportunities inside it, a long word takes time quadratic in its length to lay
    // out; the hidden ones come at most a few characters apart.
    void longWordIsLaidOutWithHiddenBreaks()
    {
        const auto word = QString(2000, u'x');
        ParagraphLabel label(QStringLiteral("short words\n") + word, TextStyle::bodyMedium);
        QCOMPARE(label.laidOutParagraph(0), QStringLiteral("short words"));
        const QString laidOut = label.laidOutParagraph(1);
        QCOMPARE(QString(laidOut).remove(QChar(0x200B)), word);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, laidOut);
        qsizetype previous = 0;
        for (qsizetype next = breaks.toNextBoundary(); next > 0; next = breaks.toNextBoundary()) {
            QVERIFY2(next - previous <= 16, qPrintable(QString::number(next - previous)));
            previous = next;
        }
    }

    void accessibleName()
    {
        ParagraphLabel label(QStringLiteral("Notice"), TextStyle::bodySmall);
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), QStringLiteral("Notice"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->role(), QAccessible::StaticText);
    }
};

QTEST_MAIN(TestParagraphLabel)
#include "tst_paragraph_label.moc"
