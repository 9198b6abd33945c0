/*
 * Checks that text read from the service is trimmed the ECMAScript way by several parsers: asset
 * addresses, server-sent event names and data, birth dates, version strings and announcement
 * titles. The read helper maps a reader name to one parser and turns its result into a string, so
 * padded text can be compared with its bare core. A second test checks that JSON string values
 * keep these same characters exactly, directly, after a serialize and parse round trip, and after
 * passing through the event decoder.
 */
#include "config/api_config.h"
#include "core/api/sse_decoder.h"
#include "core/json/json.h"
#include "core/utils/birth_date_parts.h"
#include "core/utils/profile_birth_date.h"
#include "models/remote_app_config.h"

#include <QTest>

using namespace zelko;

namespace {

SseEvent decodeOne(const QString &body)
{
    // A fresh decoder per body; finish flushes a last event that has no closing blank line, and an
    // empty SseEvent stands in when there is none, so comparisons still work.
    SseDecoder decoder;
    decoder.feed(body.toUtf8());
    return decoder.finish().value_or(SseEvent {});
}

QString joined(const BirthDateParts &parts)
{
    // The three parts are joined with bars so the whole date compares as one string.
    return parts.year + u'|' + parts.month + u'|' + parts.day;
}

// What `reader` makes of service text `text`.
QString read(const QString &reader, const QString &text)
{
    if (reader == u"asset address")
        return ApiConfig::resolveAssetUrl(text);
    if (reader == u"event name")
        return decodeOne(QStringLiteral("event: ") + text + QStringLiteral("\ndata: 1")).event;
    if (reader == u"event data")
        return QString::fromUtf8(toJsonBytes(decodeOne(QStringLiteral("data: ") + text).data));
    if (reader == u"event block")
        return QString::fromUtf8(toJsonBytes(decodeOne(text).data));
    if (reader == u"birth date")
        return joined(ProfileBirthDate::parseBirthDateString(text));
    if (reader == u"birth month")
        return joined(BirthDateParts::fromJson(Json { { "year", "1990" }, { "month", toStd(text) }, { "day", "6" } }));
    if (reader == u"chosen birth year")
        return joined(ProfileBirthDate::sanitizeParts(
            { text, QStringLiteral("5"), QStringLiteral("6") }, QStringLiteral("en"), 2025));
    if (reader == u"latest version")
        return RemoteForceUpdate::fromJson(Json { { "latest_version", toStd(text) } }).displayVersion();
    // latest_version is empty so displayVersion falls back to the padded minimum.
    if (reader == u"minimum version")
        return RemoteForceUpdate::fromJson(Json { { "min_version", toStd(text) }, { "latest_version", "" } })
            .displayVersion();
    if (reader == u"version parts") {
        RemoteAppConfig config = RemoteAppConfig::defaults();
        config.forceUpdate = RemoteForceUpdate::fromJson(
            Json { { "enabled", true }, { "min_version", toStd(text + u'.' + text) }, { "min_build", 0 } });
        return config.requiresForceUpdate(QStringLiteral("1.0"), 1) ? QStringLiteral("older")
                                                                    : QStringLiteral("current");
    }
    if (reader == u"announcement") {
        RemoteAppConfig config = RemoteAppConfig::defaults();
        // With an empty core, a title made only of these characters must trim to blank and stay
        // hidden.
        config.announcement = RemoteAnnouncement::fromJson(Json { { "enabled", true }, { "title", toStd(text) } });
        return config.showAnnouncement() ? QStringLiteral("shown") : QStringLiteral("hidden");
    }
    // An unknown reader name aborts the run, so a misspelled table entry cannot pass unnoticed.
    qFatal("unknown reader %s", qPrintable(reader));
}

} // namespace

class TestServiceTextEdges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Service text is trimmed the way ECMAScript trim() does: U+FEFF, U+00A0 and U+2028 at either
    // edge read as if absent.
    void trimsEcmaScriptWhiteSpace_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("core");
        const QList<std::pair<QString, QString>> readings {
            { QStringLiteral("asset address"), QStringLiteral("https://cdn.example.com/a.png") },
            { QStringLiteral("asset address"), QStringLiteral("/media/a.png") },
            { QStringLiteral("event name"), QStringLiteral("done") },
            { QStringLiteral("event data"), QStringLiteral(R"({"content":"hi"})") },
            { QStringLiteral("event block"), QStringLiteral("event: done\ndata: 1") },
            { QStringLiteral("birth date"), QStringLiteral("1990-05-06") },
            { QStringLiteral("birth month"), QStringLiteral("05") },
            { QStringLiteral("chosen birth year"), QStringLiteral("1990") },
            { QStringLiteral("latest version"), QStringLiteral("2.1.0") },
            { QStringLiteral("minimum version"), QStringLiteral("2.1.0") },
            { QStringLiteral("version parts"), QStringLiteral("2") },
            { QStringLiteral("announcement"), QString() },
        };
        // The three characters that ECMAScript's trim removes but that are checked here as edge
        // cases.
        const QList<std::pair<const char *, QChar>> spaces {
            { "U+FEFF", QChar(0xFEFF) },
            { "U+00A0", QChar(0x00A0) },
            { "U+2028", QChar(0x2028) },
        };
        // Three rows per reader and character: before, after, and doubled on both sides; 12
        // readings times 3 characters gives 108 rows.
        for (const auto &[reader, core] : readings) {
            for (const auto &[name, space] : spaces) {
                QTest::addRow("%s, %s before", qPrintable(reader), name) << reader << space + core << core;
                QTest::addRow("%s, %s after", qPrintable(reader), name) << reader << core + space << core;
                QTest::addRow("%s, %s around", qPrintable(reader), name)
                    << reader << QString(space) + space + core + space + space << core;
            }
        }
    }

    void trimsEcmaScriptWhiteSpace()
    {
        QFETCH(QString, reader);
        QFETCH(QString, text);
        QFETCH(QString, core);
        // The expectation is the reading of the bare core rather than a fixed value, so one table
        // covers every parser.
        QCOMPARE(read(reader, text), read(reader, core));
    }

    void stringValuesAreKeptExactly_data()
    {
        QTest::addColumn<QString>("value");
        // In contrast to the trimming above, these characters must survive inside JSON string
        // values.
        QTest::newRow("U+FEFF first") << QStringLiteral("\uFEFFx");
        QTest::newRow("U+FEFF last") << QStringLiteral("x\uFEFF");
        QTest::newRow("two U+FEFF first") << QStringLiteral("\uFEFF\uFEFFx");
        QTest::newRow("only U+FEFF") << QStringLiteral("\uFEFF");
        QTest::newRow("U+00A0 and U+2028 around") << QStringLiteral("\u00A0x\u2028");
    }

    void stringValuesAreKeptExactly()
    {
        QFETCH(QString, value);
        // The value is checked as read from the object, after a byte round trip, and after
        // travelling as event data.
        const Json object { { "text", toStd(value) } };
        QCOMPARE(jsonText(object, "text"), value);
        QCOMPARE(jsonText(parseJson(toJsonBytes(object)), "text"), value);
        const SseEvent event = decodeOne(QStringLiteral("data: ") + QString::fromUtf8(toJsonBytes(object)));
        QCOMPARE(jsonText(event.data, "text"), value);
    }
};

QTEST_GUILESS_MAIN(TestServiceTextEdges)
#include "tst_service_text_edges.moc"
