/*
 * Checks the help and rules guides in English and Persian, and the joined document that helpRules
 * builds from them. The joined document takes its intro from the help's lead and its closing from
 * the rules. It has fourteen sections, in the order given by joinedShapes, which holds the
 * expected counts for each section. The Persian checks guard spelling with non-joiners and the use
 * of Persian digits in titles, and languageChoice fixes which language codes read as English.
 */
#include "core/content/site_guide_content.h"

#include <QTest>

using namespace zelko;

namespace {

// Expected counts of paragraphs, bullets and closing lines for one joined section, compared one to
// one with the section's lists.
struct Shape
{
    int paragraphs;
    int bullets;
    int closing;
};

// The help's five sections, the section that opens the rules, then the rules' eight.
const QList<Shape> joinedShapes {
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 1, 0, 0 },
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 1, 9, 0 },
    { 2, 0, 0 },
    { 1, 5, 1 },
    { 2, 0, 0 },
    { 2, 0, 0 },
    { 1, 0, 0 },
    { 1, 0, 0 },
};

} // namespace

// The help and the rules in both languages, and the one document the sidebar shows them in.
class TestSiteGuideContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinedDocument_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rulesTitle");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("product");
        QTest::newRow("en") << "en"
                            << "Rules & guide"
                            << "Terms of service"
                            << "0123456789"
                            << "Zelko AI";
        QTest::newRow("fa") << "fa"
                            << "قوانین و راهنما"
                            << "قوانین سرویس‌دهی"
                            << "۰۱۲۳۴۵۶۷۸۹"
                            << "زلکو";
    }

    void joinedDocument()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, rulesTitle);
        QFETCH(QString, digits);
        QFETCH(QString, product);
        const GuideDocument help = SiteGuideContent::help(language);
        const GuideDocument rules = SiteGuideContent::rules(language);
        const GuideDocument joined = SiteGuideContent::helpRules(language);

        QCOMPARE(joined.title, title);
        // The joined document has no lead of its own; the help's lead moves into its intro
        // instead.
        QVERIFY(!joined.lead);
        QCOMPARE(joined.intro, QStringList { *help.lead });
        QCOMPARE(joined.closing, rules.closing);
        QCOMPARE(joined.closing.size(), 2);
        QCOMPARE(joined.sections.size(), 14);
        QCOMPARE(rules.title, rulesTitle);
        const GuideSection &sixth = joined.sections.at(5);
        QCOMPARE(sixth.title, rulesTitle);
        // The sixth section, at index 5, carries the rules' title, and its two paragraphs are the
        // rules' lead and the first paragraph of the rules' intro.
        QCOMPARE(sixth.paragraphs, QStringList({ *rules.lead, rules.intro.value(0) }));

        // Each section has the shape of its topic; titles are numbered in the language's own digits,
        // from 1 in each document.
        for (int i = 0; i < joined.sections.size(); ++i) {
            const GuideSection &section = joined.sections.at(i);
            const Shape shape = joinedShapes.at(i);
            QCOMPARE(section.paragraphs.size(), shape.paragraphs);
            QCOMPARE(section.bullets.size(), shape.bullets);
            QCOMPARE(section.closing.size(), shape.closing);
            // The section built from the rules' lead has no number, so it skips both the numbering
            // check and the blank-text check.
            if (i == 5)
                continue;
            // Numbering restarts in each source document: indices 0 to 4 give 1 to 5, index 6
            // gives 1 and index 13 gives 8. The digit comes from the row's digits string, so
            // Persian titles must start with Persian digits.
            const int number = i < 5 ? i + 1 : i - 5;
            QVERIFY2(section.title.startsWith(digits.at(number) + QStringLiteral(". ")), qPrintable(section.title));
            for (const QString &text : section.paragraphs + section.bullets + section.closing)
                QVERIFY(!text.trimmed().isEmpty());
        }
        QVERIFY(help.lead->contains(product));
        QVERIFY(rules.lead->contains(product));
    }

    // Persian prose keeps its joins apart with zero-width non-joiners, never with spaces or nothing.
    void persianSpelling()
    {
        QStringList texts;
        for (const GuideDocument &document :
            { SiteGuideContent::help(QStringLiteral("fa")), SiteGuideContent::rules(QStringLiteral("fa")) }) {
            texts.append(document.title);
            // A missing lead adds an empty string rather than failing.
            texts.append(document.lead.value_or(QString()));
            texts.append(document.intro + document.closing);
            for (const GuideSection &section : document.sections)
                texts.append(QStringList { section.title } + section.paragraphs + section.bullets + section.closing);
        }
        const QString all = texts.join(u'\n');
        QVERIFY(all.contains(QStringLiteral("پلن‌ها")));
        QVERIFY(all.contains(QStringLiteral("می‌توانید")));
        // The text is split on plain spaces only, so a word that is just "می" or "نمی" means a
        // verb prefix was separated by a space instead of a non-joiner.
        const QStringList words = all.split(QLatin1Char(' '));
        QVERIFY2(!words.contains(QStringLiteral("می")) && !words.contains(QStringLiteral("نمی")),
            "a verb prefix stands apart with a space");
        for (const GuideSection &section : SiteGuideContent::helpRules(QStringLiteral("fa")).sections) {
            // No ASCII digit may appear in any Persian joined title, so numbering must use Persian
            // digits throughout.
            for (const QChar c : section.title)
                QVERIFY2(c < u'0' || c > u'9', qPrintable(section.title));
        }
    }

    void languageChoice_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("closeLabel");
        QTest::addColumn<QString>("helpTitle");
        QTest::newRow("en") << "en"
                            << "Close"
                            << "Help";
        QTest::newRow("fa") << "fa"
                            << "بستن"
                            << "راهنما";
        // Only the code "en" exactly is English.
        QTest::newRow("EN") << "EN"
                            << "بستن"
                            << "راهنما";
    }

    // The "EN" row expects the Persian labels, so every code other than exactly "en" gets Persian.
    void languageChoice()
    {
        QFETCH(QString, code);
        QFETCH(QString, closeLabel);
        QFETCH(QString, helpTitle);
        QCOMPARE(SiteGuideContent::closeLabel(code), closeLabel);
        QCOMPARE(SiteGuideContent::help(code).title, helpTitle);
    }
};

QTEST_APPLESS_MAIN(TestSiteGuideContent)
#include "tst_site_guide_content.moc"
