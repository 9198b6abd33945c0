/*
 * Checks EcmaRegex against a table of ECMAScript answers, one row per pattern, case flag and
 * subject. Each row checks the first match from an offset, a sticky match anchored at that offset,
 * test, replacing every match with "#", and split where the table knows the answer. Hand-written
 * cases cover unpaired surrogates and offsets that land inside a surrogate pair.
 */
#include "core/text/ecma_regex.h"
#include "ecma_regex_cases.h"

#include <QTest>

using zelko::EcmaRegex;

class TestEcmaRegex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every expectation in the table is what an ECMAScript engine answers for the same pattern,
    // flags and subject.
    void matchesAsEcmaScript_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const auto &c : cases::ecmaRegexCases) {
            QTest::addRow("%d %s", index, qPrintable(QStringView(c.name).toString())) << index;
            ++index;
        }
    }

    void matchesAsEcmaScript()
    {
        QFETCH(int, index);
        const auto &c = cases::ecmaRegexCases[index];
        const QString pattern = QStringView(c.pattern).toString();
        const QString subject = QStringView(c.subject).toString();
        const EcmaRegex regex(pattern, c.ignoreCase ? EcmaRegex::IgnoreCase : EcmaRegex::NoOption);
        // The translated pattern is printed with the error, so a failing row shows what was
        // actually compiled.
        QVERIFY2(regex.isValid(), qPrintable(regex.errorString() + u' ' + regex.translatedPattern()));

        const auto found = regex.match(subject, c.from);
        // The table uses -1 for no match.
        QCOMPARE(found ? found->start : -1, qsizetype(c.matchStart));
        QCOMPARE(found ? found->end : -1, qsizetype(c.matchEnd));
        // matchAt must match exactly at from, while match searches forward from it.
        const auto stuck = regex.matchAt(subject, c.from);
        QCOMPARE(stuck ? stuck->start : -1, qsizetype(c.stickyStart));
        QCOMPARE(stuck ? stuck->end : -1, qsizetype(c.stickyEnd));
        // test is compared against an unanchored match from the start, not against the table.
        QCOMPARE(regex.test(subject), regex.match(subject).has_value());
        QCOMPARE(regex.replaceAll(subject, u"#"), QStringView(c.replaced).toString());
        if (c.splitKnown) {
            QStringList expected;
            for (const std::u16string_view piece : c.split)
                expected.append(QStringView(piece).toString());
            QStringList pieces;
            for (const QStringView piece : regex.split(subject))
                pieces.append(piece.toString());
            QCOMPARE(pieces, expected);
        }
    }

    // PCRE2 cannot take unpaired surrogates; they match as U+FFFD would, and what is not replaced
    // keeps them.
    void unpairedSurrogates()
    {
        const QString high(QChar(0xD800));
        const QString low(QChar(0xDC00));
        const QString subject = high + QStringLiteral(" think> ") + low + QStringLiteral("think>") + high;
        const EcmaRegex regex(u"(?:^|[\\s>])think>", EcmaRegex::IgnoreCase);
        const auto found = regex.match(subject);
        QVERIFY(found.has_value());
        // The space at 1 fills the [\s>] part. The lone low before the second think> counts as
        // U+FFFD, which is neither, so there is only one match.
        QCOMPARE(found->start, 1);
        // At 8 the space is followed by the lone low, not by think>, so nothing matches there.
        QVERIFY(!regex.matchAt(subject, 8).has_value());
        QCOMPARE(regex.replaceAll(subject, u"#"), high + QStringLiteral("# ") + low + QStringLiteral("think>") + high);
        // "." matches each of the 17 units, lone surrogates included. Split therefore yields one
        // more piece than the subject has units.
        QCOMPARE(EcmaRegex(u".").split(subject).size(), subject.size() + 1);
    }

    // A search from the middle of a surrogate pair starts after the pair; a match cannot start
    // there.
    void offsetsInsideSurrogatePairs()
    {
        const QString subject = QStringLiteral("a\U0001F600b");
        const EcmaRegex any(u".");
        // The emoji takes units 1 and 2. Offset 2 is its low half, so the search starts at 3, the
        // "b".
        QCOMPARE(any.match(subject, 2)->start, 3);
        QVERIFY(!any.matchAt(subject, 2).has_value());
    }
};

QTEST_APPLESS_MAIN(TestEcmaRegex)
#include "tst_ecma_regex.moc"
