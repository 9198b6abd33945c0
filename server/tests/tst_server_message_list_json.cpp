/*
 * Checks that zelko::MessageListJson writes a one-message list byte for byte as nlohmann::json
 * would dump it. The helper dumped builds the expected text, written drives the writer through add
 * and then finish, and repeated builds padding. The data-driven test sets each awkward piece after
 * one-byte or two-byte filler with trailing text of several lengths. A second test runs a long
 * paragraph that mixes scripts.
 */
#include "message_list_json.h"
#include "time_utils.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace {

// What dumping the document of a one-message list gives: the writer must match it byte for byte,
// with ill-formed UTF-8 replaced as the dump replaces it.
std::string dumped(const std::string &content)
{
    // nlohmann::json keeps object keys sorted, so the dump orders them conversation_id, messages,
    // ok, and the message's keys alphabetically. The ids are strings here while the writer is
    // given integers, so the writer must quote them.
    const nlohmann::json document {
        { "conversation_id", "7" },
        { "messages",
            nlohmann::json::array({ {
                { "content", content },
                { "created_at", zelko::isoUtc(1'700'000'000) },
                { "id", "3" },
                { "role", "assistant" },
            } }) },
        { "ok", true },
    };
    return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string written(const std::string &content)
{
    // The conversation id, message id, role and timestamp must match those in dumped, or every
    // comparison fails.
    zelko::MessageListJson json(7);
    json.add(3, "assistant", content, 1'700'000'000);
    return json.finish();
}

std::string repeated(const std::string &unit, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

class TestServerMessageListJson : public QObject
{
    Q_OBJECT

private slots:
    // Text is taken sixteen bytes at a time where it can be: each piece is put at every place of
    // such a block and across its edges, after plain ASCII and after two-byte letters (which leave a
    // character unfinished at a block's end), with text of several lengths after it.
    void writesWhatTheDumpWrites_data()
    {
        QTest::addColumn<std::string>("piece");
        QTest::addRow("quote") << std::string("\"");
        QTest::addRow("backslash") << std::string("\\");
        QTest::addRow("line feed") << std::string("\n");
        QTest::addRow("control character") << std::string("\x01");
        QTest::addRow("delete") << std::string("\x7f");
        QTest::addRow("escapes in a row") << std::string("\"\\\n\t\x1f\"");
        QTest::addRow("two-byte letter") << std::string("\xD8\xB3");
        QTest::addRow("zero-width non-joiner") << std::string("\xE2\x80\x8C");
        QTest::addRow("three-byte led by E0") << std::string("\xE0\xA4\x85");
        QTest::addRow("three-byte led by ED") << std::string("\xED\x9F\xBF");
        QTest::addRow("four-byte emoji") << std::string("\xF0\x9F\x98\x80");
        QTest::addRow("lone continuation") << std::string("\x80");
        QTest::addRow("overlong two-byte") << std::string("\xC0\xAF");
        QTest::addRow("C1 lead") << std::string("\xC1\xBF");
        QTest::addRow("surrogate") << std::string("\xED\xA0\x80");
        QTest::addRow("overlong three-byte") << std::string("\xE0\x80\xAF");
        QTest::addRow("beyond the last code point") << std::string("\xF4\x90\x80\x80");
        QTest::addRow("F5 lead") << std::string("\xF5\x80\x80\x80");
        QTest::addRow("unfinished three-byte") << std::string("\xE2\x80");
        QTest::addRow("lead without continuation") << std::string("\xD8");
        QTest::addRow("two leads") << std::string("\xD8\xD8\xB3");
        QTest::addRow("too many continuations") << std::string("\xD8\xB3\xB3");
    }

    void writesWhatTheDumpWrites()
    {
        QFETCH(std::string, piece);
        // The second filler is one two-byte letter, so 34 of them fill 68 bytes, more than four
        // blocks.
        const std::array<std::string, 2> fillers { "a", "\xD8\xB3" };
        for (const std::string &filler : fillers) {
            for (int before = 0; before <= 34; ++before) {
                // The values 15, 16 and 17 straddle one block length, and 31 is one short of two.
                for (const int after : { 0, 1, 2, 15, 16, 17, 31 }) {
                    const std::string text = repeated(filler, before) + piece + repeated("b", after);
                    const std::string expected = dumped(text);
                    const std::string actual = written(text);
                    // QCOMPARE runs only on a mismatch, after the warning names the filler and
                    // lengths. Seven after-values times 35 before-values times two fillers gives
                    // 490 texts per piece.
                    if (actual != expected) {
                        qWarning("filler %zu bytes, %d before, %d after", filler.size(), before, after);
                        QCOMPARE(actual, expected);
                    }
                }
            }
        }
    }

    void writesLongMixedProse()
    {
        const std::string paragraph = "The reply mixes scripts: \xD9\x86\xD9\x88\xD8\xB4\xD8\xAA\xD9\x87\xE2\x80\x8C"
                                      "\xD9\x87\xD8\xA7 with English, \xC2\xAB\xD9\x86\xD9\x82\xD9\x84\xC2\xBB and "
                                      "\"quotes\",\n\tan emoji \xF0\x9F\x98\x80, a backslash \\ and a tab\t.\n\n";
        // Two hundred copies give a text many blocks long, with escapes and multibyte letters at
        // every kind of offset.
        const std::string text = repeated(paragraph, 200);
        QCOMPARE(written(text), dumped(text));
    }
};

QTEST_GUILESS_MAIN(TestServerMessageListJson)
#include "tst_server_message_list_json.moc"
