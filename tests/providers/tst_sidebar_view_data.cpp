/*
 * Tests SidebarViewData::from, which snapshots an AppState for the sidebar, and the snapshot's
 * equality and hash. derivation uses a scripted HTTP server to serve an optional session and
 * optional settings per row, optionally in English. It refreshes the account and compares each
 * derived field, showing which source wins for name, contact, plan label, initials, avatar and
 * usage numbers. equalityFollowsListIdentity shows that a reload with equal content still counts
 * as a change, while modes and remote config do not. everyFieldTakesPartInEquality changes one
 * field at a time.
 */
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/sidebar_view_data.h"
#include "providers/state_fixture.h"

#include <QTest>

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray sessionPath = "/api/mobile/session.php";
const QByteArray settingsPath = "/api/settings.php";
const QByteArray conversationsPath = "/api/conversations.php";

// One row's expected sidebar fields; used and limit default to 0, which rows with no usable usage
// expect.
struct Expected
{
    QString displayName;
    QString contact;
    QString planLabel;
    QString initials;
    QString avatarUrl;
    qint64 used = 0;
    qint64 limit = 0;
};

} // namespace

// Needed so Expected can be a QTest data column.
Q_DECLARE_METATYPE(Expected)

class TestSidebarViewData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derivation_data()
    {
        QTest::addColumn<QByteArray>("session"); // empty: no profile
        QTest::addColumn<QByteArray>("settings"); // empty: no settings
        QTest::addColumn<bool>("english");
        QTest::addColumn<Expected>("expected");

        // The fallback name is a name: its first letter is the initial.
        QTest::newRow("nothing loaded, Persian")
            << QByteArray() << QByteArray() << false
            << Expected { expected::userFallback, {}, {}, expected::userFallback.left(1), {}, 0, 0 };
        // English fallback "User" gives initial "U".
        QTest::newRow("nothing loaded, English")
            << QByteArray() << QByteArray() << true << Expected { "User", {}, {}, "U", {}, 0, 0 };
        // An empty profile name stays empty as shown, yet the initial still falls back to "U" from
        // the English fallback.
        QTest::newRow("profile without a name") << QByteArray(
            R"({"ok":true,"user":{"display_name":"","contact":"0912","avatar_url":"/p.png"},"plan_label":"Pro"})")
                                                << QByteArray() << true
                                                << Expected { "", "0912", "Pro", "U", "/p.png", 0, 0 };
        // The same empty name in Persian yields expected::productInitial, not the first letter of
        // the Persian fallback.
        QTest::newRow("profile without a name, Persian")
            << QByteArray(R"({"ok":true,"user":{"display_name":""}})") << QByteArray() << false
            << Expected { "", "", "", expected::productInitial, "", 0, 0 };
        // Profile name "Sara K" beats settings first_name "S", while initials "SK" and contact,
        // plan and avatar come from settings.
        QTest::newRow("profile name with settings initials")
            << QByteArray(R"({"ok":true,"user":{"display_name":"Sara K"}})")
            << QByteArray(
                   R"({"first_name":"S","initials":"SK","contact":"s@x","plan_label":"Gold","avatar_url":"/s.png"})")
            << false << Expected { "Sara K", "s@x", "Gold", "SK", "/s.png", 0, 0 };
        // Empty settings initials fall back to the name's first letter: "Mina" gives "M".
        QTest::newRow("first letter of the name")
            << QByteArray(R"({"ok":true,"user":{"display_name":"Mina"}})") << QByteArray(R"({"initials":""})") << false
            << Expected { "Mina", "", "", "M", "", 0, 0 };
        // Present settings decide contact and avatar even when empty, so profile's "0912" and
        // "/p.png" are dropped. The plan label is empty too, though settings have none.
        QTest::newRow("settings texts win even when empty") << QByteArray(
            R"({"ok":true,"user":{"display_name":"Mina","contact":"0912","avatar_url":"/p.png"},"plan_label":"Pro"})")
                                                            << QByteArray(R"({"contact":"","avatar_url":""})") << false
                                                            << Expected { "Mina", "", "", "M", "", 0, 0 };
        // Empty first_name with no profile gives an empty name and the English "U".
        QTest::newRow("settings without profile") << QByteArray() << QByteArray(R"({"first_name":"","contact":"c"})")
                                                  << true << Expected { "", "c", "", "U", "", 0, 0 };
        // The wallet's balance label "5,000 T" is shown in place of plan label "Basic".
        QTest::newRow("wallet label before plan label")
            << QByteArray()
            << QByteArray(R"({"first_name":"Ali","plan_label":"Basic","wallet":{"balance_label":"5,000 T"}})") << false
            << Expected { "Ali", "", "5,000 T", "A", "", 0, 0 };
        // Digit text is trimmed and read, " 15 " becomes 15, and integer 20 is taken as is.
        QTest::newRow("usage: digits text and integer")
            << QByteArray() << QByteArray(R"({"first_name":"Ali","usage":{"used":" 15 ","limit":20}})") << false
            << Expected { "Ali", "", "", "A", "", 15, 20 };
        // Neither the real 15.0 nor the text "2.5" is a whole-number form, so both read as 0.
        QTest::newRow("usage: real number and decimal text")
            << QByteArray() << QByteArray(R"({"first_name":"Ali","usage":{"used":15.0,"limit":"2.5"}})") << false
            << Expected { "Ali", "", "", "A", "", 0, 0 };
        // Signed text "-3" reads as -3; a boolean reads as 0.
        QTest::newRow("usage: signed text, other kinds")
            << QByteArray() << QByteArray(R"({"first_name":"Ali","usage":{"used":"-3","limit":true}})") << false
            << Expected { "Ali", "", "", "A", "", -3, 0 };
        QTest::newRow("usage: not an object") << QByteArray() << QByteArray(R"({"first_name":"Ali","usage":[1,2]})")
                                              << false << Expected { "Ali", "", "", "A", "", 0, 0 };
    }

    void derivation()
    {
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, settings);
        QFETCH(bool, english);
        QFETCH(Expected, expected);
        ScriptedHttpServer server;
        StateScope scope(server.origin());
        AppState state(fastOptions());
        // Switching to English posts to settings, so that route is served before the call.
        if (english) {
            server.route("POST", settingsPath, ScriptedReply::json(200, R"({"locale":"en"})"));
            ZELKO_AWAIT_VOID(state.setLocale(QStringLiteral("en")));
        }
        // With neither source the state is left unrefreshed and only fallbacks apply.
        if (!session.isEmpty() || !settings.isEmpty()) {
            if (!session.isEmpty()) {
                scope.storeToken(QStringLiteral("t-1"));
                server.route("GET", sessionPath, ScriptedReply::json(200, session));
            }
            QByteArray settingsReply = settings;
            // Inserts "locale":"en" right after the opening brace, so the refreshed settings keep
            // the state English, which is checked below.
            if (english && !settings.isEmpty())
                settingsReply.insert(1, R"("locale":"en",)");
            // No settings for the row means a 500 reply, leaving state.settings() empty.
            server.route("GET", settingsPath,
                settings.isEmpty() ? ScriptedReply::json(500, R"({"error":"down"})")
                                   : ScriptedReply::json(200, settingsReply));
            ZELKO_AWAIT_VOID(state.refreshAccount());
            QCOMPARE(state.profile().has_value(), !session.isEmpty());
            QCOMPARE(state.settings().has_value(), !settings.isEmpty());
        }
        QCOMPARE(state.languageCode(), english ? QStringLiteral("en") : QStringLiteral("fa"));

        const SidebarViewData data = SidebarViewData::from(state);
        QCOMPARE(data.displayName, expected.displayName);
        QCOMPARE(data.contact, expected.contact);
        QCOMPARE(data.planLabel, expected.planLabel);
        QCOMPARE(data.initials, expected.initials);
        QCOMPARE(data.avatarUrl, expected.avatarUrl);
        QCOMPARE(data.used, expected.used);
        QCOMPARE(data.limit, expected.limit);
        // Locale and conversations are passed through from the state unchanged.
        QCOMPARE(data.locale, state.locale());
        QCOMPARE(data.conversations, state.conversations());
    }

    // Equal snapshots of an unchanged state; a reload with the same conversations is still a change,
    // while the messages and the modes never are.
    void equalityFollowsListIdentity()
    {
        ScriptedHttpServer server;
        server.route("GET", conversationsPath, ScriptedReply::json(200, R"({"conversations":[{"id":"c-1"}]})"));
        // Served for refreshRemoteConfig below.
        server.route("GET", "/api/mobile/app_config.php", ScriptedReply::json(200, R"({"revision":"r9"})"));
        StateScope scope(server.origin());
        AppState state(fastOptions());
        ZELKO_AWAIT_VOID(state.refreshConversations());

        const SidebarViewData first = SidebarViewData::from(state);
        const SidebarViewData again = SidebarViewData::from(state);
        // Two snapshots of an unchanged state are equal and hash alike.
        QVERIFY(first == again);
        QCOMPARE(qHash(first), qHash(again));

        // Toggling a mode and reloading remote config must not change the snapshot.
        state.toggleMode(QStringLiteral("programming"));
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig());
        QVERIFY(SidebarViewData::from(state) == first);

        // Same content reloaded: the snapshot must still differ, and its hash too, though the one
        // conversation has the same id.
        ZELKO_AWAIT_VOID(state.refreshConversations());
        const SidebarViewData reloaded = SidebarViewData::from(state);
        QCOMPARE(reloaded.conversations->size(), 1);
        QCOMPARE(reloaded.conversations->first().id, first.conversations->first().id);
        QVERIFY(!(reloaded == first));
        QVERIFY(qHash(reloaded) != qHash(first));
    }

    void everyFieldTakesPartInEquality()
    {
        ScriptedHttpServer server;
        StateScope scope(server.origin());
        AppState state(fastOptions());
        const SidebarViewData base = SidebarViewData::from(state);
        // Each lambda changes exactly one field; the snapshot built from a fresh state must differ
        // after any one of them.
        const QList<std::function<void(SidebarViewData &)>> changes {
            [](SidebarViewData &d) { d.folders = makeSharedList<ConversationFolder>(); },
            [](SidebarViewData &d) { d.activeConversationId = QStringLiteral("c-1"); },
            [](SidebarViewData &d) { d.activeConversationId = QString(); },
            [](SidebarViewData &d) { d.locale = QLocale(QLocale::English, QLocale::UnitedStates); },
            [](SidebarViewData &d) { d.isSending = true; },
            [](SidebarViewData &d) { d.displayName += QLatin1Char('x'); },
            [](SidebarViewData &d) { d.contact = QStringLiteral("c"); },
            [](SidebarViewData &d) { d.planLabel = QStringLiteral("p"); },
            [](SidebarViewData &d) { d.initials = QStringLiteral("Q"); },
            [](SidebarViewData &d) { d.avatarUrl = QStringLiteral("/a"); },
            [](SidebarViewData &d) { d.used = 1; },
            [](SidebarViewData &d) { d.limit = 1; },
        };
        for (const auto &change : changes) {
            // A fresh copy each time, so only one field differs from base.
            SidebarViewData changed = base;
            change(changed);
            QVERIFY(!(changed == base));
        }
    }
};

QTEST_MAIN(TestSidebarViewData)
#include "tst_sidebar_view_data.moc"
