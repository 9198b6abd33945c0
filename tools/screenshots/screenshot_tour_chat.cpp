/*
 * Photographs the home screen with announcements and a long conversation. _shootHome writes
 * announcement entries into the remote configuration file and polls it until the state shows or
 * hides the banner. _shootConversation uploads two files, tops up the wallet through a payment
 * link and a posted confirmation, and sends four prompts one after another. It then loads the
 * generated image and shoots the conversation at the top, in overlapping pages, and at the bottom.
 * All scrolling acts on the largest visible scroll area of the current screen.
 */
#include "app/zelko_app.h"
#include "core/text/generated_image_content.h"
#include "core/text/generated_image_loader.h"
#include "event_waits.h"
#include "screenshot_tour.h"
#include "services/attachment_service.h"

#include <QAbstractScrollArea>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTemporaryDir>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>

namespace zelko::shots {

namespace {

using namespace std::chrono_literals;

// The service's scripted assistant answers a table for "جدول"/"compare", code for "javascript" (with one
// long line), images for an image request (paid plans), and names the attachments it was given.
const char *const persianTablePrompt
    = "یک جدول مقایسه بین Python و JavaScript بنویس و یک تابع کوچک javascript هم نشان بده";
const char *const englishPrompt = "Compare the options in a table and give me a link or two to read further";
const char *const attachmentPrompt = "Please summarize these two files";
// Enough pages to see the table, the code, the English reply and the attachments.
constexpr int maxConversationPages = 8;

const char *const imagePrompt = "generate an image of a red fox in the snow";

// Pays for a package on the service's bank page, as the user would in the browser: images are paid for
// from the wallet.
QCoro::Task<bool> confirmPayment(QUrl paymentPage)
{
    // The confirmation address is the payment page with "/confirm" added to its path, so a path of
    // /pay/abc becomes /pay/abc/confirm. The page is taken by value so that it outlives the
    // coroutine's suspension.
    QUrl confirm = paymentPage;
    confirm.setPath(paymentPage.path() + QStringLiteral("/confirm"));
    QNetworkRequest request(confirm);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray noFields;
    QNetworkAccessManager network;
    // Posts an empty form body and yields true only when the reply ends with no error; the
    // unique_ptr deletes the reply.
    std::unique_ptr<QNetworkReply> reply(co_await network.post(request, noFields));
    co_return reply->error() == QNetworkReply::NoError;
}

void topUpWallet(AppState &state)
{
    // runTask hands back the link the state produced, which is then confirmed as the browser would
    // confirm it.
    const QString link = runTask(state.startPayment(QStringLiteral("wallet_100k")), QStringLiteral("a payment link"));
    if (!runTask(confirmPayment(QUrl(link)), QStringLiteral("the payment")))
        throw TourFailure(QStringLiteral("the bank page refused the payment at %1").arg(link));
}

QList<UserMessageAttachment> uploadAttachments(const QTemporaryDir &folder)
{
    const QList<std::pair<QString, QByteArray>> files {
        { QStringLiteral("notes.txt"), "Meeting notes\n- ship the desktop client\n- review the sign-in screen\n" },
        { QStringLiteral("budget.csv"), "item,cost\nservers,1200\ndesign,800\n" },
    };
    QList<UserMessageAttachment> attachments;
    AttachmentService service;
    for (const auto &[name, bytes] : files) {
        const QString path = folder.filePath(name);
        QFile file(path);
        // A failed open or a short write stops the run. The file is closed before the upload so
        // that all of its bytes are on disk.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw TourFailure(QStringLiteral("cannot write %1").arg(path));
        file.close();
        const Json uploaded = runTask(service.upload(path, name), QStringLiteral("the upload of %1").arg(name));
        // Attachments keep the order of the files above.
        attachments.append(UserMessageAttachment::fromJson(uploaded));
    }
    return attachments;
}

// The scroll area that shows the most of the screen: the conversation, when one is shown.
QAbstractScrollArea *largestScrollArea(QWidget *screen)
{
    // Visible areas are compared by width times height, and the first one found wins a tie. When
    // nothing is visible, the result is null.
    QAbstractScrollArea *largest = nullptr;
    for (auto *area : screen->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible())
            continue;
        const auto size = [](const QWidget *widget) { return widget->width() * widget->height(); };
        if (!largest || size(area) > size(largest))
            largest = area;
    }
    return largest;
}

} // namespace

void ScreenshotTour::_shootHome()
{
    settle(_app->window());
    _shoot(QStringLiteral("home"));

    auto &state = _app->state();
    // The last argument is the announcement's dismissible flag; this first one can be closed and
    // has a link.
    if (_english())
        _config.writeAnnouncement(QStringLiteral("New: image generation"),
            QStringLiteral("Ask for a picture in any chat. Tap to read more about what it can do."),
            QStringLiteral("https://example.com/zelko/news"), true);
    else
        _config.writeAnnouncement(QStringLiteral("قابلیت جدید: ساخت تصویر"),
            QStringLiteral(
                "در هر گفتگو می‌توانید تصویر بخواهید. برای آشنایی بیشتر "
                "بزنید."),
            QStringLiteral("https://example.com/zelko/news"), true);
    _pollRemoteConfig();
    waitUntil([&state] { return state.showAnnouncementBanner(); }, QStringLiteral("the announcement"));
    settle(_app->window());
    _shoot(QStringLiteral("home-announcement"));

    // One the user cannot close, without a link.
    _config.writeAnnouncement(_english() ? QStringLiteral("Planned downtime tonight")
                                         : QStringLiteral("قطعی برنامه‌ریزی‌شده امشب"),
        _english()
            ? QStringLiteral("The service pauses from 02:00 to 02:30 for an upgrade.")
            : QStringLiteral(
                "سرویس از ساعت ۲ تا ۲:۳۰ بامداد برای ارتقا متوقف می‌شود."),
        QString(), false);
    _pollRemoteConfig();
    // Checking the flag as well keeps the wait from passing on the banner of the previous
    // announcement.
    waitUntil([&state] { return state.showAnnouncementBanner() && !state.remoteConfig().announcement.dismissible; },
        QStringLiteral("the fixed announcement"));
    settle(_app->window());
    _shoot(QStringLiteral("home-announcement-fixed"));

    _config.writePlain();
    _pollRemoteConfig();
    // A plain configuration clears the banner before the conversation begins.
    waitUntil([&state] { return !state.showAnnouncementBanner(); }, QStringLiteral("the announcement to go"));
}

void ScreenshotTour::_shootConversation()
{
    auto &state = _app->state();
    // The folder and its files are removed when this function returns, after every upload has
    // ended.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw TourFailure(QStringLiteral("cannot make a folder for the attachments"));
    const QList<UserMessageAttachment> attachments = uploadAttachments(folder);
    // The wallet is topped up before the image prompt, which is paid for from it.
    topUpWallet(state);

    const QList<std::pair<QString, QList<UserMessageAttachment>>> prompts {
        { QString::fromUtf8(persianTablePrompt), {} },
        { QString::fromUtf8(englishPrompt), {} },
        { QString::fromUtf8(attachmentPrompt), attachments },
        { QString::fromUtf8(imagePrompt), {} },
    };
    for (const auto &[prompt, files] : prompts) {
        // Each reply gets up to 60 seconds and must end sending without an error before the next
        // prompt goes out.
        runTask(state.sendPrompt(prompt, files), QStringLiteral("the reply to \"%1\"").arg(prompt), 60s);
        waitUntil([&state] { return !state.isSending(); }, QStringLiteral("the end of the reply"));
        if (state.errorMessage())
            throw TourFailure(QStringLiteral("the prompt \"%1\" failed: %2").arg(prompt, *state.errorMessage()));
    }

    // The image, fetched into the process-wide cache the chat reads it from.
    const QString answer = state.messages()->last().content;
    // The last message must hold an image. Otherwise the run stops, quoting up to the first 300
    // characters of the answer.
    const auto image = GeneratedImageContent::parse(answer).primaryImage();
    if (!image)
        throw TourFailure(QStringLiteral("the image prompt was answered without an image: %1").arg(answer.left(300)));
    if (!runTask(GeneratedImageLoader::loadBytes(*image), QStringLiteral("the generated image")))
        throw TourFailure(QStringLiteral("the generated image could not be loaded"));

    _scrollConversationTo(true);
    _shoot(QStringLiteral("conversation-top"));
    _shootConversationPages();
    _scrollConversationTo(false);
    _shoot(QStringLiteral("conversation-bottom"));
}

void ScreenshotTour::_shootConversationPages()
{
    // Without a visible scroll area, no page shots are taken.
    auto *area = largestScrollArea(_app->gate()->currentWidget());
    if (!area)
        return;
    // What lies between the top and the bottom, a page at a time, overlapping a little.
    auto *bar = area->verticalScrollBar();
    // Counting starts at 2 because the top shot is the first page, and stops after page 8 or at
    // the end of the range.
    for (int page = 2; page <= maxConversationPages && bar->value() < bar->maximum(); ++page) {
        // Moves nine tenths of a page: a page step of 600 moves 540, leaving 60 pixels shown on
        // both pictures.
        bar->setValue(bar->value() + bar->pageStep() * 9 / 10);
        settle(_app->window());
        // A step that reaches the end is not shot, because the bottom shot shows it.
        if (bar->value() >= bar->maximum())
            break;
        _shoot(QStringLiteral("conversation-page%1").arg(page));
    }
}

void ScreenshotTour::_scrollConversationTo(bool top)
{
    settle(_app->window());
    if (auto *area = largestScrollArea(_app->gate()->currentWidget())) {
        auto *bar = area->verticalScrollBar();
        // Rows built as they come into view can grow the range: scroll until it holds still.
        for (int round = 0; round < 5; ++round) {
            bar->setValue(top ? bar->minimum() : bar->maximum());
            settle(_app->window());
            if (bar->value() == (top ? bar->minimum() : bar->maximum()))
                break;
        }
    }
}

} // namespace zelko::shots
