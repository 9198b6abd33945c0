/*
 * Tests MessageActions in a shown window against a fresh ChatScript made for each test: which
 * buttons appear for text and image replies, copying trimmed Markdown to the clipboard, saving an
 * image through an injected save dialog, the notices for each outcome and failure, and
 * regenerating a reply over the scripted stream route. Notices are read from the window's visible
 * SnackBar, and the copy and image rows expect the strings for "fa", the state's language until a
 * test changes it.
 */
#include "core/content/app_strings.h"
#include "widgets/chat/chat_script.h"
#include "widgets/chat/message_actions.h"
#include "widgets/chat/square_icon_button.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// Actions shown in a window of their own, as under a reply.
struct Shown
{
    Shown(AppState &state, bool hasImage, const QString &text, std::optional<GeneratedImageEntry> image = {})
    {
        window = std::make_unique<QWidget>();
        window->resize(500, 300);
        actions = new MessageActions(state, hasImage, text, std::move(image), window.get());
        // Heights come from `heightForWidth(300)` so the layout matches the given width.
        actions->setGeometry(10, 10, 300, actions->heightForWidth(300));
        window->show();
    }

    QString notice() const
    {
        const SnackBar *bar = SnackBar::current(window.get());
        // An empty string stands for "no notice" whether there is no bar or it is hidden.
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    std::unique_ptr<QWidget> window;
    MessageActions *actions = nullptr;
};

GeneratedImageEntry inlineImage(const QByteArray &bytes)
{
    GeneratedImageEntry entry;
    // Only the base64 data is set; the rest of the entry keeps its defaults.
    entry.b64Json = QString::fromLatin1(bytes.toBase64());
    return entry;
}

} // namespace

class TestMessageActions : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ChatScript> _script;

private Q_SLOTS:
    void initTestCase() { applyAppLook(); }
    // Each test gets its own server, routes and state; `cleanup` drops them so nothing leaks into
    // the next test.
    void init() { _script = std::make_unique<ChatScript>(); }
    void cleanup() { _script.reset(); }

    void buttonsFollowTheKindOfReply_data()
    {
        QTest::addColumn<bool>("hasImage");
        QTest::newRow("text") << false;
        QTest::newRow("image") << true;
    }

    void buttonsFollowTheKindOfReply()
    {
        QFETCH(bool, hasImage);
        // An image entry is passed in both rows, so only `hasImage` decides which buttons appear.
        Shown shown(_script->state(), hasImage, QStringLiteral("text"), inlineImage(pngBytes()));
        // A copy button appears only for text and a download button only for an image; regenerate
        // is present in both.
        QCOMPARE(shown.actions->copyButton() != nullptr, !hasImage);
        QCOMPARE(shown.actions->downloadButton() != nullptr, hasImage);
        QVERIFY(shown.actions->regenerateButton() != nullptr);
        for (const SquareIconButton *button : shown.actions->findChildren<SquareIconButton *>()) {
            // Every icon button is a fixed square with neither text nor tooltip.
            QCOMPARE(button->size(), QSize(SquareIconButton::side, SquareIconButton::side));
            QVERIFY(button->text().isEmpty());
            QVERIFY(button->toolTip().isEmpty());
        }
    }

    // The Markdown source goes to the clipboard, trimmed; a blank text gives its own notice.
    void copy_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<QString>("notice");
        QTest::newRow("source, trimmed") << "\n  **Bold** and `code`\n\n- item  \n "
                                         << "**Bold** and `code`\n\n- item"
                                         << AppStrings::messageCopyDone(QStringLiteral("fa"));
        QTest::newRow("blank") << " \n "
                               << "untouched" << AppStrings::messageCopyEmpty(QStringLiteral("fa"));
    }

    void copy()
    {
        QFETCH(QString, text);
        QFETCH(QString, copied);
        QFETCH(QString, notice);
        // Set beforehand so the blank row can show that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        Shown shown(_script->state(), false, text);
        QTest::mouseClick(shown.actions->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QCOMPARE(shown.notice(), notice);
    }

    void copyNoticeFollowsTheLanguage()
    {
        // Answers the settings POST that `setLocale` sends; `ZELKO_AWAIT_VOID` waits for it to
        // finish.
        _script->route("POST", "/api/settings.php", ScriptedReply::json(200, R"({"locale":"en"})"));
        ZELKO_AWAIT_VOID(_script->state().setLocale(QStringLiteral("en")));
        Shown shown(_script->state(), false, QStringLiteral("  "));
        // Calls the copy handler directly instead of clicking.
        shown.actions->_copyText();
        QCOMPARE(shown.notice(), QStringLiteral("Nothing to copy."));
    }

    // The dialog suggests zelko_image_<ms>.<ext>; cancelling writes and says nothing; saving
    // replaces the chosen file with exactly the image's bytes.
    void download_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("saved") << false;
        QTest::newRow("cancelled") << true;
    }

    void download()
    {
        QFETCH(bool, cancel);
        const QByteArray bytes = pngBytes(33, 21);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("chosen.png"));
        {
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            // The file starts longer than the image, so a partial overwrite would leave old bytes
            // behind and fail the comparison below.
            existing.write("an older, longer file that must be replaced entirely");
        }
        Shown shown(_script->state(), true, QString(), inlineImage(bytes));
        QString title;
        QString suggested;
        bool busyWhileAsked = false;
        // The lower bound for the timestamp in the suggested name, taken before the click.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        shown.actions->setSaveFileDialog([&](QWidget *, const QString &dialogTitle, const QString &name) {
            title = dialogTitle;
            suggested = name;
            // Checks, while the dialog is open, that the download is in progress and its button
            // disabled.
            busyWhileAsked = shown.actions->isDownloading() && !shown.actions->downloadButton()->isEnabled();
            return cancel ? QString() : path;
        });
        QTest::mouseClick(shown.actions->downloadButton(), Qt::LeftButton);
        // Polls the event loop until the download ends.
        QTRY_VERIFY(!shown.actions->isDownloading());
        QVERIFY(busyWhileAsked);
        QVERIFY(shown.actions->downloadButton()->isEnabled());

        QCOMPARE(title, AppStrings::messageActionDownload(_script->state().languageCode()));
        QVERIFY2(suggested.startsWith(QStringLiteral("zelko_image_")) && suggested.endsWith(QStringLiteral(".png")),
            qPrintable(suggested));
        // Strips the 12-character prefix and the 4-character ".png"; for example
        // "zelko_image_123.png" has size 19, so `mid(12, 3)` gives "123".
        const qint64 stamp = suggested.mid(12, suggested.size() - 16).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentMSecsSinceEpoch());

        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        if (cancel) {
            // Cancelling leaves the old file as it was and shows no notice.
            QCOMPARE(saved.readAll(), QByteArray("an older, longer file that must be replaced entirely"));
            QCOMPARE(shown.notice(), QString());
        } else {
            QCOMPARE(saved.readAll(), bytes);
            QCOMPARE(shown.notice(), AppStrings::messageDownloadDone(_script->state().languageCode()));
        }
    }

    void downloadFailures_data()
    {
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no image") << false << false << AppStrings::messageDownloadEmpty(QStringLiteral("fa"));
        QTest::newRow("bytes that are no image")
            << true << false << AppStrings::messageDownloadEmpty(QStringLiteral("fa"));
        QTest::newRow("folder that cannot be written")
            << true << true << AppStrings::messageDownloadFailed(QStringLiteral("fa"));
    }

    void downloadFailures()
    {
        QFETCH(bool, withEntry);
        QFETCH(bool, unwritable);
        QFETCH(QString, notice);
        std::optional<GeneratedImageEntry> entry;
        if (withEntry)
            entry = inlineImage(unwritable ? pngBytes() : QByteArray("GIF89a-not-taken-as-an-image"));
        Shown shown(_script->state(), true, QString(), entry);
        bool asked = false;
        shown.actions->setSaveFileDialog([&](QWidget *, const QString &, const QString &) {
            asked = true;
            // A path under folders that do not exist, so writing the file fails.
            return QStringLiteral("/nonexistent-folder/for/sure/image.png");
        });
        ZELKO_AWAIT_VOID(shown.actions->_downloadImage());
        // The dialog is asked only in the unwritable row; with no entry or bytes that do not
        // decode, the download ends with the empty notice before any dialog.
        QCOMPARE(asked, unwritable);
        QCOMPARE(shown.notice(), notice);
        QVERIFY(!shown.actions->isDownloading());
    }

    // Regenerate asks the service for a new reply; every button waits while it streams.
    void regenerateAndDisabledWhileSending()
    {
        _script->conversation({ { QStringLiteral("user"), QStringLiteral("Hi") },
            { QStringLiteral("assistant"), QStringLiteral("Hello") } });
        _script->stream(
            { deltaEvent(QStringLiteral("Hello ")), deltaEvent(QStringLiteral("again")), doneEvent() }, 150ms);
        AppState &state = _script->state();
        // Opening "c-1" loads the scripted messages, giving regenerate a reply to replace.
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        Shown shown(state, false, QStringLiteral("Hello"));
        QVERIFY(shown.actions->regenerateButton()->isEnabled());
        QTest::mouseClick(shown.actions->regenerateButton(), Qt::LeftButton);
        // Checked straight after the click with no waiting, so sending has already started.
        QVERIFY(state.isSending());
        QVERIFY(!shown.actions->regenerateButton()->isEnabled());
        QVERIFY(!shown.actions->copyButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isSending(), 10000);
        QVERIFY(shown.actions->regenerateButton()->isEnabled());
        QCOMPARE(requestsTo(_script->server, "POST", "/api/chat_stream.php"), 1);
        const RecordedRequest *request = nullptr;
        for (const RecordedRequest &recorded : _script->server.requests()) {
            // Keeps the last recorded request to the stream route.
            if (recorded.path == "/api/chat_stream.php")
                request = &recorded;
        }
        // The body must carry a "regenerate" key.
        QVERIFY(request->body.contains("\"regenerate\""));
        // The two deltas joined form the new last message.
        QCOMPARE(state.messages()->last().content, QStringLiteral("Hello again"));
    }
};

QTEST_MAIN(TestMessageActions)
#include "tst_message_actions.moc"
