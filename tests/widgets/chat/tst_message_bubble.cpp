/*
 * Tests for the chat message bubble, each shown alone on a page of fixed width. A test builds a
 * message and passes it to Shown, which parents a bubble to a visible page and sizes it by
 * heightForWidth. The test then checks the card geometry and which body the bubble chose: typing
 * dots, markdown, generated image, or user text with attachment tiles. It also checks the end
 * mark, the actions and how links are opened. A ChatScript made fresh before every test supplies
 * the app state and a scripted server, so image fetches complete without a network.
 */
#include "core/content/app_strings.h"
#include "core/text/user_message_content.h"
#include "core/theme/paragraph_label.h"
#include "widgets/authenticated_avatar.h"
#include "widgets/chat/chat_script.h"
#include "widgets/chat/generated_image_body.h"
#include "widgets/chat/generated_image_view.h"
#include "widgets/chat/message_actions.h"
#include "widgets/chat/message_attachment_tile.h"
#include "widgets/chat/message_bubble.h"
#include "widgets/chat/typing_indicator.h"
#include "widgets/chat/user_message_body.h"
#include "widgets/markdown/markdown_code_block_view.h"
#include "widgets/markdown/markdown_code_item.h"
#include "widgets/markdown/markdown_view.h"
#include "widgets/url_recorder.h"

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// The width every bubble is laid out at; the placement checks compare card edges against it and
// against widthShare.
constexpr int pageWidth = 600;

// Builds a message with the fixed id m-1 and the given role and content; other fields keep their
// defaults, so callers chain endedAs where they need an end.
ChatMessage message(const QString &role, const QString &content, bool streaming = false)
{
    ChatMessage made;
    made.id = QStringLiteral("m-1");
    made.role = role;
    made.content = content;
    made.isStreaming = streaming;
    return made;
}

// A bubble shown on a page of a given width and direction, as the list places it.
struct Shown
{
    // Defaults to a right-to-left page without actions. The page is owned by the unique_ptr and
    // the bubble is its child, so destroying Shown destroys both.
    Shown(AppState &state, const ChatMessage &shownMessage, Qt::LayoutDirection direction = Qt::RightToLeft,
        bool showActions = false)
    {
        page = std::make_unique<QWidget>();
        page->setLayoutDirection(direction);
        bubble = new MessageBubble(state, shownMessage, showActions, page.get());
        page->resize(pageWidth, 400);
        page->show();
        place();
    }

    void place()
    {
        // Sized twice: the first pass gives the markdown view a width so layoutAll can measure its
        // content, and the second takes the height that measured content asks for. std::max keeps
        // the height at least 1, since a reply with nothing to show reports 0.
        bubble->setGeometry(0, 0, pageWidth, std::max(1, bubble->heightForWidth(pageWidth)));
        if (MarkdownView *view = bubble->markdownView())
            view->layoutAll();
        bubble->setGeometry(0, 0, pageWidth, std::max(1, bubble->heightForWidth(pageWidth)));
        // Lets pending layout and paint events run before the test reads any geometry.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> page;
    MessageBubble *bubble = nullptr;
};

// The first list entry carries only a MIME type and no picture; each given byte array follows as a
// base64 entry, so the first image passed is the first usable one. Example: two images give a list
// of three entries.
QString imagePayload(const QList<QByteArray> &images)
{
    Json list = Json::array();
    list.push_back(Json { { "mime_type", "image/png" } });
    for (const QByteArray &bytes : images)
        list.push_back(Json { { "b64_json", bytes.toBase64().toStdString() } });
    return QString::fromStdString(
        toJsonBytes(Json { { "images", list }, { "prompt", "a fox" }, { "__zelko_type", "generated_image" } })
            .toStdString());
}

} // namespace

class TestMessageBubble : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and dropped in cleanup, so each test starts with its own state, server
    // routes and stored token.
    std::unique_ptr<ChatScript> _script;

private Q_SLOTS:
    // The app's look is applied once for the whole run, before any bubble is built.
    void initTestCase() { applyAppLook(); }

    void init()
    {
        _script = std::make_unique<ChatScript>();
        // Every attachment fetch is answered with PNG bytes, so user image tiles can load without
        // a route of their own.
        _script->route("GET", "/api/attachment.php", ScriptedReply::text(200, pngBytes(), "image/png"));
        // This token is what the attachment test later expects in the Bearer header of the fetch.
        _script->scope.storeToken(QStringLiteral("token"));
    }

    void cleanup() { _script.reset(); }

    // The prompt sits at the right edge and the reply at the left, whatever the page's direction,
    // and neither is wider than 88 % of the width.
    void placement_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("atRight");
        const QString long_
            = QStringLiteral("A prompt long enough to need more than the share of the width. ").repeated(4);
        QTest::newRow("prompt, Persian page") << "user" << Qt::RightToLeft << true;
        QTest::newRow("prompt, English page") << "user" << Qt::LeftToRight << true;
        QTest::newRow("reply, Persian page") << "assistant" << Qt::RightToLeft << false;
        QTest::newRow("reply, English page") << "assistant" << Qt::LeftToRight << false;
    }

    // Each role and direction is checked with a short and a long text, so a card narrower than its
    // share and one capped at it must keep the same edge. The right edge is compared as right() +
    // 1 because QRect::right is the last pixel inside the rectangle.
    void placement()
    {
        QFETCH(QString, role);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, atRight);
        for (const QString &text : { QStringLiteral("Hi"),
                 QStringLiteral("A text long enough to need more than the share of the width it may take. ")
                     .repeated(5) }) {
            Shown shown(_script->state(), message(role, text), direction);
            const QRect card = shown.bubble->cardRect();
            QVERIFY(card.width() > 0);
            QVERIFY(card.width() <= int(pageWidth * MessageBubble::widthShare));
            if (atRight)
                QCOMPARE(card.right() + 1, pageWidth - MessageBubble::marginX);
            else
                QCOMPARE(card.left(), MessageBubble::marginX);
            // Both sides share the same top margin, whatever the role.
            QCOMPARE(card.top(), MessageBubble::marginY);
        }
    }

    void finishedReplyWithNothingToShowTakesNoSpace_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << " \n\t ";
        QTest::newRow("only a thought block") << "<think>Let me plan the answer.</think>";
    }

    // Once finished, content that is empty, whitespace, or only a think block leaves nothing to
    // draw: height 0 and no actions, even though actions were asked for.
    void finishedReplyWithNothingToShowTakesNoSpace()
    {
        QFETCH(QString, content);
        Shown finished(_script->state(), message(QStringLiteral("assistant"), content), Qt::RightToLeft, true);
        QVERIFY(!finished.bubble->isDrawn());
        QCOMPARE(finished.bubble->heightForWidth(pageWidth), 0);
        QVERIFY(!finished.bubble->showsActions());

        // While it still streams, the same text shows the typing dots instead.
        Shown streaming(_script->state(), message(QStringLiteral("assistant"), content, true));
        QCOMPARE(streaming.bubble->bodyKind(), MessageBubble::BodyKind::typing);
        QVERIFY(streaming.bubble->heightForWidth(pageWidth) > 0);
    }

    // Dots while nothing is there; the first words replace them, and the growing reply keeps its view.
    // A reply that ended early carries a small mark under its text, in the interface language, and keeps
    // its actions, so it can be regenerated even when nothing had come; screen readers hear the mark.
    void endedReplyShowsItsMark_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("mark");
        // Ends pass through int columns and are cast back with ReplyEnd(end) in the test.
        const int stopped = int(ReplyEnd::stopped);
        const int cut = int(ReplyEnd::cut);
        QTest::newRow("stopped, fa") << "fa" << stopped << "نیمی از پاسخ" << QString::fromUtf8("متوقف شد");
        QTest::newRow("cut, fa") << "fa" << cut << "نیمی از پاسخ" << QString::fromUtf8("ناتمام ماند");
        QTest::newRow("stopped, en") << "en" << stopped << "Half a reply"
                                     << "Stopped";
        QTest::newRow("cut, en") << "en" << cut << "Half a reply"
                                 << "Interrupted";
        // With empty content the mark must still show; the check that the text sits above it is
        // skipped below.
        QTest::newRow("stopped before any word") << "en" << stopped << QString() << "Stopped";
    }

    void endedReplyShowsItsMark()
    {
        QFETCH(QString, language);
        QFETCH(int, end);
        QFETCH(QString, content);
        QFETCH(QString, mark);
        AppState &state = _script->state();
        // Only English rows change the locale; the fa rows change nothing and rely on the state's
        // starting locale.
        if (language == u"en") {
            // setLocale posts to settings.php, so the route must be scripted before the call is
            // awaited.
            _script->route("POST", "/api/settings.php", ScriptedReply::json(200, R"({"locale":"en"})"));
            QVERIFY(settle(state.setLocale(QStringLiteral("en"))).succeeded());
        }
        const ChatMessage reply = message(QStringLiteral("assistant"), content).endedAs(ReplyEnd(end));
        Shown shown(state, reply, Qt::LeftToRight, true);
        QLabel *shownMark = shown.bubble->endMark();
        QVERIFY(shownMark);
        QVERIFY(shownMark->isVisible());
        QCOMPARE(shownMark->text(), mark);
        // The mark lies inside the card and above the actions, and below the text when there is
        // text.
        QVERIFY(shown.bubble->cardRect().contains(shownMark->geometry()));
        QVERIFY(shown.bubble->actions());
        QVERIFY(shown.bubble->actions()->regenerateButton());
        QVERIFY(shownMark->geometry().bottom() < shown.bubble->actions()->geometry().top());
        if (!content.isEmpty())
            QVERIFY(shown.bubble->markdownView()->geometry().bottom() < shownMark->geometry().top());
        QVERIFY(shown.bubble->accessibleDescription().endsWith(mark));

        // Finished again (regenerated), the mark goes.
        shown.bubble->setMessage(message(QStringLiteral("assistant"), QStringLiteral("Whole")), true);
        QVERIFY(!shown.bubble->endMark());
    }

    void typingDotsGiveWayToFirstWords()
    {
        Shown shown(_script->state(), message(QStringLiteral("assistant"), QString(), true));
        TypingIndicator *dots = shown.bubble->typingIndicator();
        QVERIFY(dots != nullptr);
        // The dots start one after another: right after showing only the first runs, and QTRY
        // waits until the third starts. The card is then two paddings plus one dot row tall.
        QVERIFY(dots->isDotRunning(0));
        QVERIFY(!dots->isDotRunning(2));
        QTRY_VERIFY(dots->isDotRunning(2));
        QCOMPARE(shown.bubble->cardRect().height(), 2 * MessageBubble::paddingY + TypingIndicator::rowHeight);

        // The first words remove the dots and create a markdown view; the next update must reuse
        // that same view, compared by pointer, and only change its markdown.
        shown.bubble->setMessage(message(QStringLiteral("assistant"), QStringLiteral("سلام"), true), false);
        QVERIFY(shown.bubble->typingIndicator() == nullptr);
        MarkdownView *view = shown.bubble->markdownView();
        QVERIFY(view != nullptr);
        QCOMPARE(view->markdown(), QStringLiteral("سلام"));

        shown.bubble->setMessage(message(QStringLiteral("assistant"), QStringLiteral("سلام، خوش آمدید"), true), false);
        QCOMPARE(shown.bubble->markdownView(), view);
        QCOMPARE(view->markdown(), QStringLiteral("سلام، خوش آمدید"));
    }

    // The payload's first usable image is all that shows: never its JSON text.
    void imageReplyShowsOnlyThePrimaryImage()
    {
        const QByteArray first = pngBytes(60, 40);
        // Two images, 60x40 and 10x10; only the first should be shown, matched by its base64 text
        // and then by its decoded bytes.
        const QString payload = imagePayload({ first, pngBytes(10, 10) });
        Shown shown(_script->state(), message(QStringLiteral("assistant"), payload), Qt::RightToLeft, true);
        QCOMPARE(shown.bubble->bodyKind(), MessageBubble::BodyKind::image);
        QVERIFY(shown.bubble->markdownView() == nullptr);
        GeneratedImageView *image = shown.bubble->imageBody()->imageView();
        QVERIFY(image != nullptr);
        QCOMPARE(image->entry().b64Json, QString::fromLatin1(first.toBase64()));
        QTRY_VERIFY(image->hasImage());
        QCOMPARE(image->bytes(), std::optional<QByteArray>(first));
        // Placed again after loading, because the image's size is known only once its bytes
        // decode; the view then takes the picture's own 60x40.
        shown.place();
        QCOMPARE(image->sizeHint(), QSize(60, 40));
        QCOMPARE(image->height(), 40);
        QVERIFY(shown.bubble->showsActions());
    }

    void imageThatCannotBeHadShowsTheBrokenIcon()
    {
        // The URL answers HTML with status 200, so the load fails when the bytes do not decode
        // rather than on the HTTP status; the view then keeps the placeholder height.
        const QString payload = QStringLiteral(R"({"images":[{"url":"/api/generated_image.php?id=9"}]})");
        _script->route("GET", "/api/generated_image.php", ScriptedReply::text(200, "<html>no</html>", "text/html"));
        Shown shown(_script->state(), message(QStringLiteral("assistant"), payload));
        GeneratedImageView *image = shown.bubble->imageBody()->imageView();
        QSignalSpy finished(image, &GeneratedImageView::loadFinished);
        // The spy is attached after the bubble is built, so the load may already have finished;
        // either a running load or a recorded finish is accepted.
        QVERIFY(image->isLoading() || finished.count() > 0);
        QTRY_VERIFY(image->failed());
        QVERIFY(!image->hasImage());
        QCOMPARE(image->height(), GeneratedImageView::placeholderHeight);
    }

    // Two attachments and no text: only the two tiles. The one without an address is fetched from
    // attachment.php with its id; the PDF shows its icon and name.
    void attachmentTiles()
    {
        UserMessageAttachment picture;
        picture.id = QStringLiteral("77");
        picture.name = QStringLiteral("photo.jpg");
        picture.kind = QStringLiteral("image");
        UserMessageAttachment pdf;
        pdf.id = QStringLiteral("78");
        pdf.name = QStringLiteral("گزارش سالانه.pdf");
        pdf.kind = QStringLiteral("pdf");
        pdf.url = QStringLiteral("/api/attachment.php?id=78");
        // Empty text with two attachments: the picture has no url, the PDF has one.
        const QString content = UserMessageContent::encode(QString(), { picture, pdf });
        Shown shown(_script->state(), message(QStringLiteral("user"), content));

        UserMessageBody *body = shown.bubble->userBody();
        QVERIFY(body != nullptr);
        QVERIFY(body->textLabel() == nullptr);
        const QList<MessageAttachmentTile *> tiles = body->tiles();
        QCOMPARE(tiles.size(), 2);

        QVERIFY(tiles[0]->isImage());
        // The picture without a url resolves to attachment.php on the server origin with its id;
        // its fetch is the first request the server records and carries the token stored in init.
        QCOMPARE(tiles[0]->_resolvedUrl(), _script->server.origin() + QStringLiteral("/api/attachment.php?id=77"));
        QTRY_VERIFY(tiles[0]->imageView()->hasImage());
        const RecordedRequest &fetch = _script->server.requests().first();
        QCOMPARE(fetch.path, QByteArray("/api/attachment.php"));
        QCOMPARE(fetch.query, QByteArray("id=77"));
        QCOMPARE(fetch.header("Authorization"), QByteArray("Bearer token"));
        QCOMPARE(tiles[0]->size(), MessageAttachmentTile::imageBox);

        QVERIFY(!tiles[1]->isImage());
        QCOMPARE(tiles[1]->iconKind(), ZelkoIconKind::pdf);
        QCOMPARE(tiles[1]->accessibleName(), pdf.name);
        QVERIFY(tiles[1]->width() <= MessageAttachmentTile::fileMaxWidth);
        QCOMPARE(tiles[1]->_resolvedUrl(), _script->server.origin() + QStringLiteral("/api/attachment.php?id=78"));
    }

    void promptWithoutPayloadShowsItsText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("plain") << "What is the time?";
        // JSON that is not the attachment encoding is shown verbatim as text, with no tiles.
        QTest::newRow("JSON that is no payload") << R"({"text":"hi"})";
    }

    void promptWithoutPayloadShowsItsText()
    {
        QFETCH(QString, content);
        Shown shown(_script->state(), message(QStringLiteral("user"), content));
        QVERIFY(shown.bubble->userBody()->tiles().isEmpty());
        QCOMPARE(shown.bubble->userBody()->textLabel()->text(), content);
    }

    // Code keeps its lines in a Persian reply: left to right, moving sideways instead of wrapping.
    void codeBlockInPersianReplyIsLeftToRightAndScrollsSideways()
    {
        const QString line
            = QStringLiteral("const auto result = compute(first, second, third, fourth, fifth, sixth, seventh);");
        // One code line far wider than the bubble, inside a Persian paragraph, so only sideways
        // scrolling can show all of it.
        const QString reply = QStringLiteral("کد زیر را اجرا کنید:\n\n```cpp\n") + line + QStringLiteral("\n```\n");
        Shown shown(_script->state(), message(QStringLiteral("assistant"), reply), Qt::RightToLeft);
        QTRY_COMPARE(shown.bubble->markdownView()->sideScrollHosts().size(), 1);
        auto *code = qobject_cast<MarkdownCodeBlockView *>(shown.bubble->markdownView()->sideScrollHosts().front());
        QVERIFY(code != nullptr);
        QCOMPARE(code->layoutDirection(), Qt::LeftToRight);
        auto *item = dynamic_cast<MarkdownCodeItem *>(code->item());
        QVERIFY(item != nullptr);
        QVERIFY(item->contentWidth() > code->width());
        QVERIFY(code->scrollBar()->isVisible());
        // The item is exactly one line tall plus its top offset, padding and scroll bar height,
        // which shows the line was not wrapped.
        QCOMPARE(item->height(),
            item->codeTop() + item->lineBox() + shown.bubble->markdownView()->markdownStyle().codePadding
                + shown.bubble->markdownView()->markdownStyle().sideScrollBarHeight);
    }

    void linksOpenOnlyWebAndMailAddresses_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");
        // Surrounding spaces are accepted for https; the javascript, file and blank addresses must
        // open nothing.
        QTest::newRow("https") << " https://example.com/a " << true;
        QTest::newRow("mailto") << "mailto:team@example.com" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("blank") << "  " << false;
    }

    void linksOpenOnlyWebAndMailAddresses()
    {
        QFETCH(QString, href);
        QFETCH(bool, opened);
        // Each URL the bubble opens lands in recorder.opened, which the comparison below counts.
        UrlRecorder recorder;
        Shown shown(_script->state(), message(QStringLiteral("assistant"), QStringLiteral("[link](x)")));
        // The markdown's own link target is never clicked; the signal is emitted directly with
        // each row's href.
        Q_EMIT shown.bubble->markdownView()->linkActivated(href);
        QCOMPARE(recorder.opened.size(), opened ? 1 : 0);
    }
};

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT test class is
// declared in this source file.
QTEST_MAIN(TestMessageBubble)
#include "tst_message_bubble.moc"
