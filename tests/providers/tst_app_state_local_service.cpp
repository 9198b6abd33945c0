/*
 * Runs whole scenarios against a separately built local service process that has its own database,
 * scripted assistant and fault switches given as command-line arguments. init skips every test
 * when the service executable is missing. startSignedIn starts the service with a test's
 * arguments, points a StateScope at its origin and signs in through the real code flow with the
 * service's development code. cleanup tears down state, scope and service in that order. The tests
 * cover streaming, regeneration, limits, payments, dropped and stalled streams, conversations left
 * open in the background, folders, logout and remote-config polling.
 */
#include "config/api_config.h"
#include "core/text/generated_image_content.h"
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/state_fixture.h"
#include "support/local_service.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QString mobile = QStringLiteral("09121234567");
const QString imagePrompt = QStringLiteral("generate an image of a red fox");

} // namespace

// Whole scenarios against the local service: its database, its scripted assistant and its faults.
class TestAppStateLocalService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;

    // Starts the service with `args` and a state signed in through the sign-in flow.
    void startSignedIn(const QStringList &args = {})
    {
        _service = std::make_unique<LocalService>(args);
        QVERIFY2(_service->start(), qPrintable(_service->error()));
        _scope = std::make_unique<StateScope>(_service->origin());
        _state = std::make_unique<AppState>(fastOptions());
        ZELKO_AWAIT_VOID(_state->sendLoginCode(mobile));
        ZELKO_AWAIT_VOID(_state->verifyLoginCode(LocalService::devCode()));
        QVERIFY(_state->isAuthenticated());
        QVERIFY(_state->profile());
        QVERIFY(_state->settings());
    }

private Q_SLOTS:
    void init()
    {
        if (LocalService::executable().isEmpty())
            QSKIP("the local service is not built");
    }

    void cleanup()
    {
        _state.reset();
        _scope.reset();
        _service.reset();
        QTest::qWait(50);
    }

    void replyStreamsIntoANewConversation()
    {
        startSignedIn();
        // QVERIFY inside startSignedIn returns only from the helper, so the test has to stop
        // itself explicitly.
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Hello, what can you do?")));
        QVERIFY2(!_state->errorMessage(), qPrintable(_state->errorMessage().value_or(QString())));
        QVERIFY(_state->activeConversationId());
        const MessageList messages = _state->messages();
        // Two messages are the user's prompt and the finished assistant reply.
        QCOMPARE(messages->size(), 2);
        QVERIFY(!messages->last().content.trimmed().isEmpty());
        QVERIFY(!messages->last().isStreaming);
        QCOMPARE(_state->conversations()->first().id, *_state->activeConversationId());

        // The next prompt continues the same conversation; regenerating replaces its last reply.
        const QString conversation = *_state->activeConversationId();
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Tell me more")));
        QCOMPARE(_state->activeConversationId(), std::optional<QString>(conversation));
        // A second prompt in the same conversation brings the count to four.
        QCOMPARE(_state->messages()->size(), 4);
        ZELKO_AWAIT_VOID(_state->regenerateResponse());
        QVERIFY(!_state->errorMessage());
        // Regenerating keeps four messages because it replaces the last reply instead of appending
        // one.
        QCOMPARE(_state->messages()->size(), 4);
        QVERIFY(!_state->messages()->last().content.isEmpty());

        // Opening it again brings the stored copies.
        ZELKO_AWAIT_VOID(_state->startNewChat());
        ZELKO_AWAIT_VOID(_state->openConversation(conversation));
        QCOMPARE(_state->messages()->size(), 4);
        // After reopening, the ids come from the service's stored copies, not ones beginning with
        // local-.
        QVERIFY(!_state->messages()->first().id.startsWith(QStringLiteral("local-")));
    }

    void leakedThoughtsNeverShow()
    {
        startSignedIn({ QStringLiteral("--leak-thoughts") });
        if (QTest::currentTestFailed())
            return;
        bool leaked = false;
        AnnouncementLog log(*_state, [&] {
            for (const ChatMessage &message : *_state->messages())
                leaked = leaked || (message.role == u"assistant" && message.content.contains(QStringLiteral("<think")));
        });
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Explain recursion")));
        QVERIFY(!_state->errorMessage());
        QVERIFY(!leaked);
        QVERIFY(!_state->messages()->last().content.isEmpty());
    }

    void limitsBecomeTheAnswer_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("wallet");

        // The quota row only needs some non-empty answer; the wallet row must answer with the
        // fixed wallet-too-low text.
        QTest::newRow("plan quota") << QStringList { QStringLiteral("--quota-reached") } << "Hello" << false;
        QTest::newRow("wallet") << QStringList { QStringLiteral("--wallet-empty"), QStringLiteral("--plan"),
            QStringLiteral("pro") }
                                << imagePrompt << true;
    }

    void limitsBecomeTheAnswer()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, prompt);
        QFETCH(bool, wallet);
        startSignedIn(args);
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(prompt));
        QVERIFY(!_state->errorMessage());
        const ChatMessage answer = _state->messages()->last();
        QCOMPARE(answer.role, QStringLiteral("assistant"));
        QVERIFY(!answer.isStreaming);
        if (wallet)
            QCOMPARE(answer.content, expected::walletTooLowForImages);
        else
            QVERIFY(!answer.content.isEmpty());
    }

    // A paid package fills the wallet; the image request is then answered with an image.
    void paymentThenImage()
    {
        startSignedIn({ QStringLiteral("--plan"), QStringLiteral("pro") });
        if (QTest::currentTestFailed())
            return;
        QString planId;
        for (const PlanItem &package : _state->settings()->walletPackages) {
            // Picks the first package that can be bought and has a positive price.
            if (package.purchasable && package.amountToman > 0) {
                planId = package.id;
                break;
            }
        }
        QVERIFY(!planId.isEmpty());
        ZELKO_AWAIT(link, _state->startPayment(planId));

        // The payment page's button, as the browser would press it.
        QNetworkAccessManager network;
        // Posting an empty form to the payment link plus /confirm does what pressing the page's
        // button would, outside AppState.
        QNetworkRequest confirm(QUrl(link + QStringLiteral("/confirm")));
        confirm.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // The unique_ptr owns the reply, so it is deleted when the test returns.
        std::unique_ptr<QNetworkReply> paid(network.post(confirm, QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(paid->isFinished(), 5000);
        QCOMPARE(paid->error(), QNetworkReply::NoError);

        ZELKO_AWAIT_VOID(_state->sendPrompt(imagePrompt));
        QVERIFY(!_state->errorMessage());
        const QString answer = _state->messages()->last().content;
        QVERIFY2(GeneratedImageContent::isGeneratedImage(answer), qPrintable(answer));
    }

    void droppedStreamKeepsItsWordsAndShowsTheGenericError()
    {
        startSignedIn({ QStringLiteral("--drop-after"), QStringLiteral("2") });
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Hello")));
        // The drop is shown as the generic error text, not as the transport's own message.
        QCOMPARE(_state->errorMessage(), std::optional<QString>(expected::genericError));
        // The words that came before the drop stay, marked as cut.
        QCOMPARE(_state->messages()->size(), 2);
        QVERIFY(!_state->messages()->last().content.isEmpty());
        // The partial reply is kept and marked with ReplyEnd::cut.
        QCOMPARE(_state->messages()->last().end, ReplyEnd::cut);
        QVERIFY(!_state->isSending());
    }

    // A stalled reply is read on in the background when another conversation is opened; the opened
    // one stays intact and can be written in.
    void openingAnotherConversationLeavesAStalledReplyReading()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("First conversation")));
        const QString first = *_state->activeConversationId();
        ZELKO_AWAIT_VOID(_state->startNewChat());
        // The service is restarted with a stall fault, so the next reply stops partway.
        QVERIFY(_service->restart({ QStringLiteral("--stall-after"), QStringLiteral("3") }));
        QVERIFY(!ApiConfig::overrideServiceOrigin(_service->origin()));

        QCoro::Task<void> sending = _state->sendPrompt(QStringLiteral("Second conversation"));
        // The stalled reply has created its conversation once an active id appears.
        QTRY_VERIFY_WITH_TIMEOUT(_state->activeConversationId().has_value(), 5000);
        ZELKO_AWAIT_VOID(_state->openConversation(first));
        QVERIFY(!_state->isSending());
        const MessageList opened = _state->messages();
        QCOMPARE(opened->size(), 2);
        QTest::qWait(300);
        // 300 ms later the opened conversation is unchanged, so the background reply does not
        // write into it.
        QCOMPARE(_state->messages(), opened);
        QVERIFY(!_state->errorMessage());
        // The sending task is still not ready, which shows the stalled reply is still being read.
        QVERIFY(!sending.isReady());
    }

    // A long reply streams slowly; the user looks at another conversation meanwhile and comes back
    // before it ends: the reply goes on live and ends as the service stored it.
    void longReplyReadOnWhileAnotherConversationIsOpen()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Hello")));
        const QString first = *_state->activeConversationId();
        ZELKO_AWAIT_VOID(_state->startNewChat());

        // submitPrompt returns at once with whether the prompt was accepted; the reply goes on
        // without being awaited.
        QVERIFY(_state->submitPrompt(QStringLiteral("Write a long, detailed essay about rivers")));
        // Waits until the reply has its conversation id and its first words.
        QTRY_VERIFY_WITH_TIMEOUT(_state->activeConversationId() && !_state->messages()->last().content.isEmpty(), 5000);
        const QString second = *_state->activeConversationId();
        ZELKO_AWAIT_VOID(_state->openConversation(first));
        QVERIFY(!_state->isSending());
        const MessageList firstMessages = _state->messages();
        QCOMPARE(firstMessages->size(), 2);
        const ConversationList listWhileAway = _state->conversations();

        QTest::qWait(200);
        QCOMPARE(_state->messages(), firstMessages);
        ZELKO_AWAIT_VOID(_state->openConversation(second));
        // Coming back to the conversation being answered shows the live reply again, still
        // streaming.
        QVERIFY(_state->isSending());
        QVERIFY(_state->messages()->last().isStreaming);
        const qsizetype shown = _state->messages()->last().content.size();
        // The content keeps growing after the return, so the display follows the live stream
        // rather than a copy.
        QTRY_VERIFY_WITH_TIMEOUT(_state->messages()->last().content.size() > shown, 5000);

        QTRY_VERIFY_WITH_TIMEOUT(!_state->isSending(), 20000);
        QVERIFY2(!_state->errorMessage(), qPrintable(_state->errorMessage().value_or(QString())));
        // The list must have changed while away, so the reply's end still updates the
        // conversations.
        QVERIFY(_state->conversations() != listWhileAway);
        const ChatMessage live = _state->messages()->last();
        QVERIFY(!live.isStreaming);
        ZELKO_AWAIT_VOID(_state->openConversation(second));
        QCOMPARE(_state->messages()->size(), 2);
        // Reopening loads the stored copy, whose trimmed length must match what was shown live.
        QCOMPARE(_state->messages()->last().content.trimmed().size(), live.content.trimmed().size());
    }

    // A prompt sent while a conversation loads is refused, so nothing is lost when the load lands.
    void promptWhileAConversationLoadsIsRefused()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Hello")));
        const QString first = *_state->activeConversationId();
        ZELKO_AWAIT_VOID(_state->startNewChat());

        QCoro::Task<void> opening = _state->openConversation(first);
        // The loading flag is already up when openConversation returns its task, before anything
        // is awaited.
        QVERIFY(_state->isLoadingConversation());
        // The early prompt is refused, so the landing load cannot overwrite it.
        QVERIFY(!_state->submitPrompt(QStringLiteral("Sent too early")));
        QVERIFY(!_state->isSending());
        ZELKO_AWAIT_VOID(std::move(opening));
        QCOMPARE(_state->messages()->size(), 2);
        // Once loaded, the prompt goes in as the third message and the reply as the fourth.
        QVERIFY(_state->submitPrompt(QStringLiteral("Sent after the load")));
        QTRY_VERIFY_WITH_TIMEOUT(!_state->isSending(), 10000);
        QCOMPARE(_state->messages()->size(), 4);
        QCOMPARE(_state->messages()->at(2).content, QStringLiteral("Sent after the load"));
    }

    void conversationsAndFolders()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("Plan a trip")));
        const QString conversation = *_state->activeConversationId();

        ZELKO_AWAIT_VOID(_state->renameConversation(conversation, QStringLiteral("Trip")));
        QCOMPARE(_state->conversations()->first().title, QStringLiteral("Trip"));

        ZELKO_AWAIT_VOID(_state->createFolder(QStringLiteral("Travel")));
        QCOMPARE(_state->folders()->size(), 1);
        const QString folder = _state->folders()->first().id;
        ZELKO_AWAIT_VOID(_state->moveConversationToFolder(conversation, folder));
        QCOMPARE(_state->conversations()->first().folderId, std::optional<QString>(folder));
        ZELKO_AWAIT_VOID(_state->updateFolder(folder, QStringLiteral("Journeys"), QStringLiteral("star")));
        QCOMPARE(_state->folders()->first().name, QStringLiteral("Journeys"));
        ZELKO_AWAIT_VOID(_state->deleteFolder(folder));
        QVERIFY(_state->folders()->isEmpty());

        ZELKO_AWAIT_VOID(_state->deleteConversation(conversation));
        QVERIFY(_state->conversations()->isEmpty());
        QVERIFY(!_state->activeConversationId());
        QVERIFY(_state->messages()->isEmpty());
    }

    void refusedTokenDuringRefreshLogsOut()
    {
        _service = std::make_unique<LocalService>();
        QVERIFY2(_service->start(), qPrintable(_service->error()));
        _scope = std::make_unique<StateScope>(_service->origin());
        // A token the service refuses; refreshAccount must sign out, and the stored token is
        // cleared afterwards, hence the polling wait.
        _scope->storeToken(QStringLiteral("not-a-token"));
        _state = std::make_unique<AppState>(fastOptions());
        ZELKO_AWAIT_VOID(_state->refreshAccount());
        QVERIFY(!_state->isAuthenticated());
        QTRY_VERIFY_WITH_TIMEOUT(!_scope->storedToken(), 3000);
    }

    void logoutEndsTheSession()
    {
        startSignedIn();
        if (QTest::currentTestFailed())
            return;
        ZELKO_AWAIT_VOID(_state->logout());
        QVERIFY(!_state->isAuthenticated());
        QTRY_VERIFY_WITH_TIMEOUT(!_scope->storedToken(), 3000);
        // A fresh start finds no session.
        AppState restarted(fastOptions());
        ZELKO_AWAIT_VOID(restarted.bootstrap());
        QVERIFY(!restarted.isAuthenticated());
    }

    void pollingFollowsTheConfigurationFile()
    {
        _service = std::make_unique<LocalService>();
        _service->setRemoteConfig(R"({"revision":"a","refresh_seconds":60})");
        QVERIFY2(_service->start(), qPrintable(_service->error()));
        _scope = std::make_unique<StateScope>(_service->origin());
        AppStateOptions options = fastOptions();
        options.timings.pollSecond = 5ms;
        _state = std::make_unique<AppState>(options);
        ZELKO_AWAIT_VOID(_state->bootstrap());
        // With refresh_seconds 60 and a 5 ms poll second the interval is 60 × 5 = 300 ms.
        QCOMPARE(_state->remoteConfigTimer()->intervalAsDuration(), 300ms);

        _service->setRemoteConfig(R"({"revision":"b","refresh_seconds":120,"maintenance":{"enabled":true}})");
        QTRY_VERIFY_WITH_TIMEOUT(_state->maintenanceActive(), 3000);
        // The new file gives 120 × 5 = 600 ms, and maintenance shows once a poll has fetched it.
        QCOMPARE(_state->remoteConfigTimer()->intervalAsDuration(), 600ms);
    }
};

QTEST_MAIN(TestAppStateLocalService)
#include "tst_app_state_local_service.moc"
