#include "core/text/assistant_content_sanitizer.h"
#include "core/text/streamed_reply_cleaner.h"
#include "sanitizer_cases.h"

#include <QRandomGenerator>
#include <QTest>

using zelko::AssistantContentSanitizer;
using zelko::StreamedReplyCleaner;

namespace {

// Pieces replies are made of: prose in both languages, planning that is dropped, repeats, every kind
// of structure, fences left open and closed, thought tags and what only looks like one, and the
// white space the rules trim or keep.
const QStringList &fragments()
{
    static const QStringList list {
        QStringLiteral("Here is the answer you asked for."),
        QString::fromUtf8("این پاسخ به زبان فارسی است و چند واژه English دارد."),
        QStringLiteral("The user wants me to answer in the same language as the instruction."),
        QString::fromUtf8("من باید طبق دستورالعمل به زبان فارسی پاسخ بدهم و کاربر را راهنمایی کنم."),
        QStringLiteral("Drafting the reply now."),
        QStringLiteral("Language: Persian"),
        QStringLiteral("Zelko AI"),
        QStringLiteral("Same paragraph again."),
        QStringLiteral("I think this works, but rethinking it is fine."),
        QStringLiteral("<think>plan the answer</think>"),
        QStringLiteral("<thought>"),
        QStringLiteral("thought: keep it short"),
        QStringLiteral("think>"),
        QStringLiteral("a < b and c > d"),
        QStringLiteral("<t"),
        QStringLiteral("</th"),
        QStringLiteral(" th"),
        QStringLiteral("if (i < n)"),
        QStringLiteral("```cpp\nint main()\n{\n\n\n    return 0;\n}\n```"),
        QStringLiteral("```\nan open fence"),
        QStringLiteral("~~~\ntilde code\n~~~"),
        QStringLiteral("    indented code"),
        QStringLiteral("  - nested item with `code`"),
        QStringLiteral("- first item\n- second item"),
        QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |"),
        QStringLiteral("# Heading"),
        QStringLiteral("Title\n---"),
        QStringLiteral("> quoted line"),
        QStringLiteral("**bold** and __strong__"),
        QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}]}"),
        QStringLiteral("emoji \U0001F600 here"),
        QStringLiteral("\n"),
        QStringLiteral("\n\n"),
        QStringLiteral("\n\n\n"),
        QStringLiteral("   \n"),
        QStringLiteral("\t"),
        QStringLiteral("\u00A0"),
        QStringLiteral("\r\n"),
        QStringLiteral(" "),
    };
    return list;
}

QString randomReply(QRandomGenerator &random)
{
    QString reply;
    const int count = random.bounded(1, 40);
    for (int i = 0; i < count; ++i) {
        reply += fragments().at(random.bounded(int(fragments().size())));
        // Mostly paragraphs, as replies are, so the cleaner has complete ones to keep.
        if (random.bounded(3) == 0)
            reply += QStringLiteral("\n\n");
    }
    return reply;
}

} // namespace

class TestStreamedReplyCleaner : public QObject
{
    Q_OBJECT

private:
    // Feeds `reply` in pieces of `step` characters and checks every result against the whole pass.
    static void compareWhileStreaming(StreamedReplyCleaner &cleaner, const QString &reply, qsizetype step)
    {
        for (qsizetype end = std::min(step, reply.size());; end = std::min(end + step, reply.size())) {
            const QString prefix = reply.first(end);
            const QString expected = AssistantContentSanitizer::sanitize(prefix);
            const QString cleaned = cleaner.clean(prefix);
            if (cleaned != expected) {
                QFAIL(qPrintable(
                    QStringLiteral("differs after %1 of %2 characters of:\n%3\n-- cleaned:\n%4\n-- expected:\n%5")
                        .arg(end)
                        .arg(reply.size())
                        .arg(prefix, cleaned, expected)));
            }
            if (end == reply.size())
                return;
        }
    }

private Q_SLOTS:
    // The reference cases of the cleaner, streamed one character at a time and in larger pieces.
    void matchesTheWholePassOnEveryCase_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("step");
        int index = 0;
        for (const auto &c : cases::sanitizerCases) {
            for (const int step : { 1, 5 })
                QTest::addRow("%d step %d", index, step) << index << step;
            Q_UNUSED(c);
            ++index;
        }
    }

    void matchesTheWholePassOnEveryCase()
    {
        QFETCH(int, index);
        QFETCH(int, step);
        StreamedReplyCleaner cleaner;
        compareWhileStreaming(cleaner, QStringView(cases::sanitizerCases[index].text).toString(), step);
    }

    // Replies made of the fragments above, streamed in pieces of any size; now and then the reply is
    // replaced by another one, as a regenerated or corrected reply is, and the cleaner must follow.
    void matchesTheWholePassOnMixedReplies_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }

    void matchesTheWholePassOnMixedReplies()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        StreamedReplyCleaner cleaner;
        for (int reply = 0; reply < 3; ++reply) {
            compareWhileStreaming(cleaner, randomReply(random), random.bounded(1, 12));
            if (QTest::currentTestFailed())
                return;
        }
    }

    // A reply whose leading white space is not only spaces, tabs and line feeds: the whole pass trims
    // it before reading the first line, so a fence may open there that the raw text does not show.
    void matchesTheWholePassAfterUnusualLeadingSpace_data()
    {
        QTest::addColumn<QString>("reply");
        const QString fence = QStringLiteral("```cpp\nint main()\n{\n\n\n    return 0;\n}\n```\n\nThe end.");
        QTest::addRow("no-break space before a fence") << QStringLiteral("\u00A0") + fence;
        QTest::addRow("spaces and a no-break space") << QStringLiteral("  \u00A0") + fence;
        QTest::addRow("byte order mark") << QStringLiteral("\uFEFF") + fence;
        QTest::addRow("line separator") << QStringLiteral("\u2028") + fence;
    }

    void matchesTheWholePassAfterUnusualLeadingSpace()
    {
        QFETCH(QString, reply);
        StreamedReplyCleaner cleaner;
        compareWhileStreaming(cleaner, reply, 1);
    }

    // Text taken back at its end (a trailing word the cleaner hid, or a correction) and then grown
    // again is cleaned as a whole pass would clean it.
    void followsTextThatShrinks_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("back into a kept paragraph") << QStringList { QStringLiteral("One.\n\nTwo.\n\nThree."),
            QStringLiteral("One.\n\nTw"), QStringLiteral("One.\n\nTwo is back.\n\nThree.") };
        QTest::addRow("a thought label then taken back")
            << QStringList { QStringLiteral("One.\n\nthink "), QStringLiteral("One.\n\nthink :"),
                   QStringLiteral("One.\n\nthin"), QStringLiteral("One.\n\nthings.\n\nTwo.") };
        QTest::addRow("replaced by a shorter reply")
            << QStringList { QStringLiteral("Alpha.\n\nBeta.\n\nGamma.\n\n"), QStringLiteral("Delta.") };
        QTest::addRow("a word kept open by white space") << QStringList { QStringLiteral("Answer.\n\nthought \n\n"),
            QStringLiteral("Answer.\n\nthought \n\n  : no") };
    }

    void followsTextThatShrinks()
    {
        QFETCH(QStringList, texts);
        StreamedReplyCleaner cleaner;
        for (const QString &text : texts)
            QCOMPARE(cleaner.clean(text), AssistantContentSanitizer::sanitize(text));
    }
};

QTEST_GUILESS_MAIN(TestStreamedReplyCleaner)
#include "tst_streamed_reply_cleaner.moc"
