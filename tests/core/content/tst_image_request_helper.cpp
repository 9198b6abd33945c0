/*
 * Checks every decision of ImageRequestHelper against a shared table of prompts, and against large
 * stress prompts built by repetition. Each data function only lists indices into a case table, and
 * each test function looks its case up again by index, so the tables stay the one source of data.
 * shouldRunMask folds all eight combinations of context facts into one bit mask, so a single
 * compare covers them all.
 */
#include "core/content/image_request_helper.h"
#include "image_request_cases.h"

#include <QTest>

using zelko::ImageRequestHelper;

namespace {

QString text(std::u16string_view view)
{
    return QStringView(view).toString();
}

// Bit n of the result is set when shouldRun passes with bit 2 of n as the first fact, bit 1 as the
// second and bit 0 as the third. For example, n = 5 (binary 101) runs with the first and third
// facts true and the second false, and sets 1 << 5 = 32.
int shouldRunMask(const QString &prompt)
{
    int mask = 0;
    for (int bits = 0; bits < 8; ++bits) {
        if (ImageRequestHelper::shouldRun(bits & 4, bits & 2, bits & 1, prompt))
            mask |= 1 << bits;
    }
    return mask;
}

} // namespace

class TestImageRequestHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every expectation is what the rules give when run literally by an ECMAScript engine; the
    // decision of shouldRun is checked for all eight combinations of the context facts.
    void decidesAsTheRules_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const auto &c : cases::imageRequestCases) {
            // Row names start with the index, so two cases with the same name still get distinct
            // rows.
            QTest::addRow("%d %s", index, qPrintable(text(c.name))) << index;
            ++index;
        }
    }

    void decidesAsTheRules()
    {
        QFETCH(int, index);
        const auto &c = cases::imageRequestCases[index];
        const QString prompt = text(c.prompt);
        QCOMPARE(ImageRequestHelper::isAnalysisOnly(prompt), c.analysisOnly);
        QCOMPARE(ImageRequestHelper::requestsNewImageWithoutContext(prompt), c.newImageWithoutContext);
        QCOMPARE(ImageRequestHelper::requestsImageGeneration(prompt, false), c.generationWithoutContext);
        QCOMPARE(ImageRequestHelper::requestsImageGeneration(prompt, true), c.generationWithContext);
        QCOMPARE(ImageRequestHelper::promptWantsAttachedImageEdit(prompt), c.wantsAttachedImageEdit);
        QCOMPARE(ImageRequestHelper::attachmentPromptRequestsImageEdit(prompt), c.attachmentRequestsEdit);
        QCOMPARE(shouldRunMask(prompt), c.shouldRunMask);
    }

    // Huge and hostile prompts are decided, in time proportional to their length, as the rules
    // decide them.
    void largeAndHostilePrompts_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const auto &c : cases::imageRequestStressCases) {
            QTest::addRow("%s", qPrintable(text(c.name))) << index;
            ++index;
        }
    }

    void largeAndHostilePrompts()
    {
        QFETCH(int, index);
        const auto &c = cases::imageRequestStressCases[index];
        // The prompt is built at run time from prefix, repeated piece and suffix, so the case
        // table stays small while the prompt can be huge.
        const QString prompt = text(c.prefix) + text(c.piece).repeated(c.pieceCount) + text(c.suffix);
        QCOMPARE(shouldRunMask(prompt), c.shouldRunMask);
    }
};

QTEST_APPLESS_MAIN(TestImageRequestHelper)
#include "tst_image_request_helper.moc"
