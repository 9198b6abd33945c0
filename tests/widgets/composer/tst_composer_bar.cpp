/*
 * Drives a ComposerBar shown in a window of its own and checks what it hands over, asks for and
 * shows. ComposerHarness wires the bar's callbacks so that submissions, mode toggles, stops and
 * file picks are recorded, and the file picker returns a path the test chose. Tests that upload go
 * either to a local service, signed in through signInLocally, or to a ScriptedHttpServer. For the
 * scripted server, a StateScope holding its origin and a token is set up before the harness is
 * built. cleanup drops the scope and restores the left-to-right direction, so each test starts
 * alike.
 */
#include "core/theme/progress_spinner.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "support/local_service_required.h"
#include "widgets/composer/attachment_chip.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/composer/composer_text_field.h"
#include "widgets/composer/mode_chip.h"
#include "widgets/composer/send_button.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// This is the route the scripted server answers, and the bar's uploads are expected to POST here.
const QByteArray uploadPath = "/api/upload_attachment.php";

// Records one call of onSubmit, with the text and the attachments exactly as the bar handed them
// over.
struct Submission
{
    QString text;
    QList<UserMessageAttachment> attachments;
};

// A composer in a window of its own, recording what it hands over and which modes it asks for, with a
// file picker that answers what the test chose.
class ComposerHarness
{
public:
    // The callbacks capture this. The bar is a child of window, so it is destroyed with the
    // harness and never calls into a harness that is gone. Window and bar both get 640×260 before
    // showing, which fixes the width that line wrapping depends on.
    explicit ComposerHarness(ComposerParameters parameters = {})
    {
        ComposerCallbacks callbacks;
        // The returned value tells the bar whether the prompt was taken.
        // refusedPromptKeepsTheDraft shows that false leaves the text and files in place.
        callbacks.onSubmit = [this](const QString &text, const QList<UserMessageAttachment> &attachments) {
            submissions.append({ text, attachments });
            return sendAccepted;
        };
        callbacks.onToggleMode = [this](const QString &mode) { toggled.append(mode); };
        callbacks.onStop = [this] { ++stops; };
        // Each call is counted, so a test can tell whether a click on the attach button reached
        // the picker at all.
        callbacks.pickFile = [this](QWidget *) {
            ++picks;
            return pickedPath;
        };
        bar = new ComposerBar(std::move(callbacks), parameters, &window);
        window.resize(640, 260);
        bar->resize(640, 260);
        window.show();
    }

    // Tests verify this before clicking or typing, since input events need a window on screen.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }

    // Returns an empty string when no snack bar is current for the bar or when it is hidden, so a
    // notice that has already gone reads as none.
    QString notice() const
    {
        SnackBar *shown = SnackBar::current(bar);
        return shown && shown->isVisible() ? shown->text() : QString();
    }

    QWidget window;
    ComposerBar *bar = nullptr;
    QList<Submission> submissions;
    // What the state answers a hand-over: false stands for a refused prompt.
    bool sendAccepted = true;
    QStringList toggled;
    // The path the next pick returns. Tests set it before each pickAttachment or attach click.
    QString pickedPath;
    int picks = 0;
    int stops = 0;
};

// The clipboard holds `data`; the field pastes it as Ctrl+V would.
void paste(ComposerTextField *field, QMimeData *data)
{
    // The clipboard takes ownership of the mime data, so callers create it with new and never
    // delete it.
    QGuiApplication::clipboard()->setMimeData(data);
    field->setFocus();
    field->paste();
}

// Every path becomes a local-file URL without checks. A directory given here is filtered out by
// the bar, as pastedFilesAndImagesBecomeAttachments shows.
QMimeData *filesData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Types `text` key by key, Persian included.
void typeText(QWidget *widget, const QString &text)
{
    // Each character goes as a key event with Key_unknown and the character as its text, so
    // characters with no key of their own arrive the way typing would deliver them.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Sets only the language, leaving every other parameter at its default, so the English texts in
// the checks apply.
ComposerParameters english()
{
    ComposerParameters parameters;
    parameters.languageCode = QStringLiteral("en");
    return parameters;
}

} // namespace

class TestComposerBar : public QObject
{
    Q_OBJECT

private:
    // The service is started once and reused by later tests, while the scope is replaced by each
    // test that needs one and dropped in cleanup.
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    QTemporaryDir _files;

    // Returns an empty path when the file cannot be opened or is written short. A test using that
    // path then fails on its own checks.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // A path the composer takes for a file but cannot open. Permissions do not hold for root, so
    // there the kernel's write-only setting stands in.
    QString unreadableFile()
    {
        // Clearing all permissions is tried first. Each candidate is then really opened, since
        // that shows what this user can read. An empty result means neither candidate fits.
        const QString path = writeFile(QStringLiteral("locked.txt"), "secret");
        QFile::setPermissions(path, QFileDevice::Permissions());
        for (const QString &candidate : { path, QStringLiteral("/proc/sys/vm/drop_caches") }) {
            QFile probe(candidate);
            if (QFileInfo(candidate).isFile() && !probe.open(QIODevice::ReadOnly))
                return candidate;
        }
        return {};
    }

    // Signs in against the local service, so uploads carry a token it accepts.
    bool signInLocally()
    {
        // Returns false when no executable is known or the service does not start. A service that
        // did start stays for the next call, and only the scope pointing the state at its origin
        // is renewed.
        if (LocalService::executable().isEmpty())
            return false;
        if (!_service) {
            _service = std::make_unique<LocalService>();
            if (!_service->start())
                return false;
        }
        _scope = std::make_unique<StateScope>(_service->origin());
        AppState state(fastOptions());
        // Each step is settled before the next one is tried, and the state must report being
        // signed in at the end.
        return settle(state.sendLoginCode(QStringLiteral("09121234567"))).succeeded()
            && settle(state.verifyLoginCode(LocalService::devCode())).succeeded() && state.isAuthenticated();
    }

private Q_SLOTS:
    // The theme is applied once for the whole run. The temporary directory must be usable, since
    // every file the tests write lives in it.
    void initTestCase()
    {
        ZelkoTheme::apply(*qApp, ThemeMode::light);
        QVERIFY(_files.isValid());
    }

    // Dropping the scope keeps one test's origin and token from reaching the next. The direction
    // is restored because textDirectionFollowsWhatIsTyped may have turned the application's
    // layout.
    void cleanup()
    {
        _scope.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void chatOffDisablesInputButNotModes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("hint");
        QTest::newRow("en") << "en"
                            << "Chat is temporarily unavailable";
        QTest::newRow("fa") << "fa" << QString::fromUtf8("چت موقتاً غیرفعال است");
    }

    // With chat off, the field, the attach button and the send button refuse input and the field
    // shows the hint of the chosen language. The mode chips still report presses. A picks count of
    // 0 shows that the click on the disabled attach button never reached the picker.
    void chatOffDisablesInputButNotModes()
    {
        QFETCH(QString, language);
        QFETCH(QString, hint);
        ComposerParameters parameters;
        parameters.languageCode = language;
        parameters.chatEnabled = false;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;

        QVERIFY(!bar.textField()->isEnabled());
        QCOMPARE(bar.textField()->placeholderText(), hint);
        QVERIFY(!bar.attachButton()->isEnabled());
        QVERIFY(!bar.sendButton()->isEnabled());
        QTest::mouseClick(bar.attachButton(), Qt::LeftButton);
        QTest::mouseClick(bar.sendButton(), Qt::LeftButton);
        QCOMPARE(harness.picks, 0);

        QTest::mouseClick(bar.modeChip(QStringLiteral("deep_analysis")), Qt::LeftButton);
        QTest::mouseClick(bar.modeChip(QStringLiteral("programming")), Qt::LeftButton);
        QCOMPARE(harness.toggled, QStringList({ "deep_analysis", "programming" }));
        QVERIFY(harness.submissions.isEmpty());

        // Switched back on, the field takes input again.
        parameters.chatEnabled = true;
        // Setting parameters again on the same bar must undo all of it, including the hint.
        bar.setParameters(parameters);
        QVERIFY(bar.textField()->isEnabled());
        QVERIFY(bar.sendButton()->isEnabled());
        QVERIFY(bar.textField()->placeholderText() != hint);
    }

    // The attach button is hidden rather than disabled, and it comes back through setParameters
    // alone.
    void attachmentsOffHidesAttachButton()
    {
        ComposerParameters parameters = english();
        parameters.attachmentsEnabled = false;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        QVERIFY(!harness.bar->attachButton()->isVisible());
        parameters.attachmentsEnabled = true;
        harness.bar->setParameters(parameters);
        QVERIFY(harness.bar->attachButton()->isVisible());
    }

    // The look follows the state only: pressing a chip asks, and the chip shows what it is told.
    void modeChipsAskAndFollowTheirParameters()
    {
        ComposerParameters parameters = english();
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        ModeChip *deep = harness.bar->modeChip(QStringLiteral("deep_analysis"));
        QTest::mouseClick(deep, Qt::LeftButton);
        QCOMPARE(harness.toggled, QStringList { "deep_analysis" });
        // Pressing only reports the mode. The chip stays unselected until the parameters say
        // deepAnalysisEnabled.
        QVERIFY(!deep->isSelected());
        parameters.deepAnalysisEnabled = true;
        parameters.isSending = true;
        harness.bar->setParameters(parameters);
        QVERIFY(deep->isSelected());
        QVERIFY(!harness.bar->modeChip(QStringLiteral("programming"))->isSelected());
        // While a reply streams the modes still answer.
        QTest::mouseClick(harness.bar->modeChip(QStringLiteral("programming")), Qt::LeftButton);
        QCOMPARE(harness.toggled.last(), QStringLiteral("programming"));
    }

    // The web-search chip is disabled and answers neither mouse nor Space. The grab before and
    // after webSearchEnabled must match pixel for pixel, so the parameter changes nothing that is
    // drawn.
    void internetChipNeverChangesNorAnswers()
    {
        ComposerParameters parameters = english();
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        ModeChip *internet = harness.bar->modeChip(QStringLiteral("web_search"));
        const QImage before = internet->grab().toImage();
        QVERIFY(!internet->isEnabled());
        QTest::mouseClick(internet, Qt::LeftButton);
        QTest::keyClick(internet, Qt::Key_Space);
        QVERIFY(harness.toggled.isEmpty());

        parameters.webSearchEnabled = true;
        harness.bar->setParameters(parameters);
        QVERIFY(!internet->isSelected());
        QCOMPARE(internet->grab().toImage(), before);
    }

    void blankPromptIsNotSent_data()
    {
        // The value of how picks the way of sending: 0 is Return, 1 is keypad Enter and 2 is the
        // send button.
        QTest::addColumn<int>("how");
        QTest::newRow("Enter") << 0;
        QTest::newRow("keypad Enter") << 1;
        QTest::newRow("send button") << 2;
    }

    void blankPromptIsNotSent()
    {
        QFETCH(int, how);
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerTextField *field = harness.bar->textField();
        // Whitespace alone counts as blank, and the field keeps it untouched rather than clearing
        // it.
        field->setPlainText(QStringLiteral("  \n\t "));
        field->setFocus();
        if (how == 0)
            QTest::keyClick(field, Qt::Key_Return);
        else if (how == 1)
            QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(harness.bar->sendButton(), Qt::LeftButton);
        QVERIFY(harness.submissions.isEmpty());
        QCOMPARE(field->toPlainText(), QStringLiteral("  \n\t "));

        // With words, the same key sends the trimmed text and clears the field.
        field->setPlainText(QStringLiteral("  hello there \n"));
        if (how == 0)
            QTest::keyClick(field, Qt::Key_Return);
        else if (how == 1)
            QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(harness.bar->sendButton(), Qt::LeftButton);
        // "  hello there \n" is trimmed at both ends to "hello there", and the field is then
        // emptied.
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QStringLiteral("hello there"));
        QVERIFY(harness.submissions[0].attachments.isEmpty());
        QVERIFY(field->toPlainText().isEmpty());
    }

    void nothingIsSentWhileAReplyRuns()
    {
        ComposerParameters parameters = english();
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        harness.bar->textField()->setPlainText(QStringLiteral("next question"));
        harness.window.activateWindow();
        harness.bar->textField()->setFocus();
        // The field is focused and the test waits until focus is confirmed before sending starts,
        // so the last check can show that focus comes back after the reply.
        QTRY_VERIFY(harness.bar->textField()->hasFocus());
        parameters.isSending = true;
        harness.bar->setParameters(parameters);
        QVERIFY(!harness.bar->textField()->isEnabled());
        QVERIFY(harness.bar->sendButton()->isBusy());
        // A direct submit() is also refused while a reply runs, not only the disabled controls.
        harness.bar->submit();
        QVERIFY(harness.submissions.isEmpty());
        // What was typed survives the reply.
        parameters.isSending = false;
        harness.bar->setParameters(parameters);
        QCOMPARE(harness.bar->textField()->toPlainText(), QStringLiteral("next question"));
        QVERIFY(!harness.bar->sendButton()->isBusy());
        // The keyboard comes back to the prompt.
        QVERIFY(harness.bar->textField()->hasFocus());
    }

    // While a reply is on its way the send button is a stop button, named as such in each language;
    // pressing it stops the reply and sends nothing.
    void sendButtonStopsAReplyOnItsWay_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("sendName");
        QTest::addColumn<QString>("stopName");
        QTest::newRow("en") << "en"
                            << "Send"
                            << "Stop generating";
        QTest::newRow("fa") << "fa" << QString::fromUtf8("ارسال") << QString::fromUtf8("توقف پاسخ");
    }

    // While isSending is set, the send button stays enabled but is busy, and a press calls onStop
    // once instead of submitting. Once sending ends, the same button sends the text typed
    // meanwhile, and stops stays at 1.
    void sendButtonStopsAReplyOnItsWay()
    {
        QFETCH(QString, language);
        QFETCH(QString, sendName);
        QFETCH(QString, stopName);
        ComposerParameters parameters;
        parameters.languageCode = language;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        SendButton *button = harness.bar->sendButton();
        QCOMPARE(button->accessibleName(), sendName);

        harness.bar->textField()->setPlainText(QStringLiteral("typed during the reply"));
        parameters.isSending = true;
        harness.bar->setParameters(parameters);
        QVERIFY(button->isEnabled());
        QVERIFY(button->isBusy());
        QCOMPARE(button->accessibleName(), stopName);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(harness.stops, 1);
        QVERIFY(harness.submissions.isEmpty());

        parameters.isSending = false;
        harness.bar->setParameters(parameters);
        QCOMPARE(button->accessibleName(), sendName);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(harness.stops, 1);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QStringLiteral("typed during the reply"));
    }

    // Files pasted into the field, and an image pasted from the clipboard, upload as attachments through
    // the attach button's path; the field's text is left alone. Text pastes as text.
    void pastedFilesAndImagesBecomeAttachments()
    {
        // Of the three pasted paths, the directory is left out, so two attachments result, in the
        // pasted order. Each QTRY waits for the uploads to finish before names are read.
        ZELKO_REQUIRE_LOCAL_SERVICE(signInLocally());
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;
        ComposerTextField *field = bar.textField();
        field->setPlainText(QStringLiteral("look at these"));
        const QString first = writeFile(QStringLiteral("first.txt"), "one");
        const QString second = writeFile(QStringLiteral("second.md"), "# two");

        paste(field, filesData({ first, second, _files.path() }));
        QTRY_COMPARE(bar.attachments().size(), 2);
        QTRY_VERIFY(!bar.isUploading());
        QCOMPARE(bar.attachments()[0].name, QStringLiteral("first.txt"));
        QCOMPARE(bar.attachments()[1].name, QStringLiteral("second.md"));

        auto *picture = new QMimeData;
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        picture->setImageData(image);
        // The clipboard holds both an image and text. The image becomes a .png attachment of kind
        // image, and the text is not inserted, since the field keeps "look at these".
        picture->setText(QStringLiteral("https://example.com/picture.png"));
        paste(field, picture);
        QTRY_COMPARE(bar.attachments().size(), 3);
        QTRY_VERIFY(!bar.isUploading());
        QVERIFY(bar.attachments()[2].name.endsWith(QStringLiteral(".png")));
        QCOMPARE(bar.attachments()[2].kind, QStringLiteral("image"));
        QCOMPARE(field->toPlainText(), QStringLiteral("look at these"));

        auto *words = new QMimeData;
        words->setText(QStringLiteral(" and this"));
        // Moving the cursor to the end makes the pasted text append, giving "look at these and
        // this". No notice appears for any of the three pastes.
        field->moveCursor(QTextCursor::End);
        paste(field, words);
        QCOMPARE(field->toPlainText(), QStringLiteral("look at these and this"));
        QVERIFY(harness.notice().isEmpty());
    }

    // Files added at once stop at the limit of the attach button, with a notice saying so.
    void filesBeyondTheLimitAreLeftOut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("en") << "en"
                            << "At most 8 files can be attached.";
        QTest::newRow("fa") << "fa"
                            << QString::fromUtf8("حداکثر ۸ فایل را می‌توان پیوست کرد.");
    }

    // Ten files are offered at once, and the first eight, many-0 to many-7, are kept. The rest are
    // dropped with the notice of the chosen language.
    void filesBeyondTheLimitAreLeftOut()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        ZELKO_REQUIRE_LOCAL_SERVICE(signInLocally());
        ComposerParameters parameters;
        parameters.languageCode = language;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        QStringList paths;
        for (int index = 0; index < 10; ++index)
            paths.append(writeFile(QStringLiteral("many-%1.txt").arg(index), QByteArray::number(index)));
        ZELKO_AWAIT_VOID(harness.bar->attachFiles(paths));
        QCOMPARE(harness.bar->attachments().size(), ComposerBar::maximumAttachments);
        QCOMPARE(harness.bar->attachments().last().name, QStringLiteral("many-7.txt"));
        QCOMPARE(harness.notice(), notice);
    }

    // A draft taken back shows its text and its files as they were, without counting as a change; a
    // change afterwards is announced.
    void draftIsTakenBackWhole()
    {
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;
        // The spy counts draftChanged. setDraft must not emit it, while typing afterwards must.
        QSignalSpy changes(&bar, &ComposerBar::draftChanged);
        const ParsedUserMessage draft { .text = QStringLiteral("half a thought\nsecond line"),
            .attachments = { UserMessageAttachment { .id = QStringLiteral("att-1"),
                .name = QStringLiteral("plan.pdf"),
                .kind = QStringLiteral("document"),
                .url = QStringLiteral("/uploads/att-1"),
                .size = 2048 } } };
        bar.setDraft(draft);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(bar.textField()->toPlainText(), draft.text);
        QCOMPARE(bar.attachmentChips().size(), 1);
        QCOMPARE(bar.draft().text, draft.text);
        QCOMPARE(bar.draft().attachments.size(), 1);
        // The attachment is compared through its JSON form, so every field of it must survive the
        // round trip.
        QVERIFY(bar.draft().attachments[0].toJson() == draft.attachments[0].toJson());

        typeText(bar.textField(), QStringLiteral("!"));
        QVERIFY(changes.size() > 0);
        bar.setDraft({});
        QVERIFY(bar.textField()->toPlainText().isEmpty());
        // The text empties at once, while chip removal is waited for with QTRY, so chips may go
        // later than the attachments.
        QTRY_VERIFY(bar.attachmentChips().isEmpty());
    }

    // While the open conversation loads, typing goes on but nothing can be sent: the prompt would
    // have no list to join yet.
    void nothingIsSentWhileAConversationLoads()
    {
        // While the conversation loads, the field takes input but the send button is neither
        // enabled nor busy, and submit() sends nothing. Once loading ends, the text typed
        // meanwhile is sent unchanged.
        ComposerParameters parameters = english();
        parameters.isLoadingConversation = true;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        QVERIFY(harness.bar->textField()->isEnabled());
        QVERIFY(!harness.bar->sendButton()->isEnabled());
        QVERIFY(!harness.bar->sendButton()->isBusy());
        harness.bar->textField()->setPlainText(QStringLiteral("typed while loading"));
        harness.bar->submit();
        QVERIFY(harness.submissions.isEmpty());

        parameters.isLoadingConversation = false;
        harness.bar->setParameters(parameters);
        QVERIFY(harness.bar->sendButton()->isEnabled());
        QTest::mouseClick(harness.bar->sendButton(), Qt::LeftButton);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QStringLiteral("typed while loading"));
    }

    void shiftEnterBreaksTheLineAndPasteKeepsBreaks()
    {
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerTextField *field = harness.bar->textField();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("first"));
        // Shift+Return inserts a line break and does not send.
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("second"));
        QCOMPARE(field->toPlainText(), QStringLiteral("first\nsecond"));
        QVERIFY(harness.submissions.isEmpty());

        // An input method composing a word keeps Enter to itself.
        QInputMethodEvent composing(QStringLiteral("wor"), {});
        QApplication::sendEvent(field, &composing);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(harness.submissions.isEmpty());
        QInputMethodEvent committed;
        committed.setCommitString(QString());
        QApplication::sendEvent(field, &committed);
        QCOMPARE(field->toPlainText(), QStringLiteral("first\nsecond"));

        // A pasted text keeps its leading line break. The sent text keeps every inner break, since
        // only the ends are trimmed.
        QApplication::clipboard()->setText(QStringLiteral("\nthird\nfourth"));
        field->paste();
        QCOMPARE(field->toPlainText(), QStringLiteral("first\nsecond\nthird\nfourth"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QStringLiteral("first\nsecond\nthird\nfourth"));
    }

    void textDirectionFollowsWhatIsTyped_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("interface");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        // The rows agree with the first strong letter deciding the direction. Digits and
        // punctuation do not count, so "12 سلام hi" is right-to-left, "Qt در" is left-to-right,
        // and text with no letters keeps the interface's direction.
        QTest::newRow("empty in Persian") << Qt::RightToLeft << "" << Qt::RightToLeft;
        QTest::newRow("empty in English") << Qt::LeftToRight << "" << Qt::LeftToRight;
        QTest::newRow("English in Persian") << Qt::RightToLeft << "hello" << Qt::LeftToRight;
        QTest::newRow("Persian in English") << Qt::LeftToRight << QString::fromUtf8("سلام") << Qt::RightToLeft;
        QTest::newRow("digits then Persian") << Qt::LeftToRight << QString::fromUtf8("12 سلام hi") << Qt::RightToLeft;
        QTest::newRow("only digits") << Qt::RightToLeft << "2024 !" << Qt::RightToLeft;
        QTest::newRow("English then Persian") << Qt::RightToLeft << QString::fromUtf8("Qt در") << Qt::LeftToRight;
    }

    void textDirectionFollowsWhatIsTyped()
    {
        QFETCH(Qt::LayoutDirection, interface);
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, expected);
        ComposerHarness harness(english());
        // The direction is set on the window, and the field inherits it as the interface's
        // direction.
        harness.window.setLayoutDirection(interface);
        QVERIFY(harness.exposed());
        ComposerTextField *field = harness.bar->textField();
        field->setFocus();
        typeText(field, text);
        QCOMPARE(field->layoutDirection(), expected);
        // Both the widget's layout direction and the document's text option must follow the text.
        QCOMPARE(field->document()->defaultTextOption().textDirection(), expected);

        // Cleared, it takes the interface's direction again, also after the interface turns.
        field->clear();
        // Clearing the field hands the direction back to the interface. Turning the window
        // afterwards must reach the field as well.
        QCOMPARE(field->layoutDirection(), interface);
        const auto turned = interface == Qt::LeftToRight ? Qt::RightToLeft : Qt::LeftToRight;
        harness.window.setLayoutDirection(turned);
        QCOMPARE(field->layoutDirection(), turned);
    }

    void fieldGrowsToFiveLinesThenScrolls()
    {
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerTextField *field = harness.bar->textField();
        // The field starts at one line and at minimumFieldHeight.
        QCOMPARE(field->visibleLines(), 1);
        QCOMPARE(field->height(), ComposerTextField::minimumFieldHeight);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("line"));
        QList<int> heights { field->height() };
        for (int line = 2; line <= 7; ++line) {
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(field, QStringLiteral("line"));
            QCOMPARE(field->visibleLines(), std::min(line, ComposerTextField::maximumVisibleLines));
            heights.append(field->height());
        }
        // heights[0] to heights[4] are one to five lines, and each must be taller than the one
        // before. Six and seven lines keep the five-line height, and the overflow scrolls.
        for (int line = 1; line < 5; ++line)
            QVERIFY2(heights[line] > heights[line - 1], qPrintable(QStringLiteral("line %1").arg(line + 1)));
        QCOMPARE(heights[5], heights[4]);
        QCOMPARE(heights[6], heights[4]);
        QTRY_VERIFY(field->verticalScrollBar()->maximum() > 0);

        // A long line wraps and counts as the lines it takes.
        field->setPlainText(QString(400, u'w').replace(QStringLiteral("wwwww"), QStringLiteral("word ")));
        QCOMPARE(field->visibleLines(), ComposerTextField::maximumVisibleLines);
        field->clear();
        QCOMPARE(field->height(), ComposerTextField::minimumFieldHeight);
    }

    // Eight pending files are the limit; taking one off lets another be picked.
    void eightPendingAttachmentsAreTheLimit()
    {
        // Eight picks fill the strip and disable the attach button. A ninth pickAttachment does
        // not ask the picker, so picks stays 8.
        ZELKO_REQUIRE_LOCAL_SERVICE(signInLocally());
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;
        for (int index = 0; index < ComposerBar::maximumAttachments; ++index) {
            harness.pickedPath
                = writeFile(QStringLiteral("note-%1.txt").arg(index), "notes " + QByteArray::number(index));
            ZELKO_AWAIT_VOID(bar.pickAttachment());
        }
        QCOMPARE(bar.attachments().size(), 8);
        QCOMPARE(bar.attachmentChips().size(), 8);
        QCOMPARE(bar.attachmentChips().first()->name(), QStringLiteral("note-0.txt"));
        QVERIFY(!bar.attachButton()->isEnabled());
        ZELKO_AWAIT_VOID(bar.pickAttachment());
        QCOMPARE(harness.picks, 8);

        // Removing the third chip removes exactly that attachment by id. The chip list shrinks
        // later, which is why QTRY is used, and the button is enabled again without any notice.
        const QString removedId = bar.attachments()[2].id;
        QTest::mouseClick(bar.attachmentChips()[2]->removeButton(), Qt::LeftButton);
        QCOMPARE(bar.attachments().size(), 7);
        QTRY_COMPARE(bar.attachmentChips().size(), 7);
        for (const ComposerAttachment &attachment : bar.attachments())
            QVERIFY(attachment.id != removedId);
        QVERIFY(bar.attachButton()->isEnabled());
        QVERIFY(harness.notice().isEmpty());
    }

    // A file alone is a prompt: it goes with an empty text, and the strip is emptied.
    void attachmentWithoutTextIsSent()
    {
        // A file of 12 bytes named chart.png becomes an attachment of kind image with size 12.
        // Return then sends it with an empty text, and the strip is emptied.
        ZELKO_REQUIRE_LOCAL_SERVICE(signInLocally());
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        harness.pickedPath = writeFile(QStringLiteral("chart.png"), QByteArray("\x89PNG\r\n\x1a\n0000", 12));
        ZELKO_AWAIT_VOID(harness.bar->pickAttachment());
        QCOMPARE(harness.bar->attachments().size(), 1);
        const ComposerAttachment pending = harness.bar->attachments().first();
        QVERIFY(!pending.id.isEmpty());
        QCOMPARE(pending.kind, QStringLiteral("image"));
        QCOMPARE(pending.size, 12);

        harness.bar->textField()->setFocus();
        QTest::keyClick(harness.bar->textField(), Qt::Key_Return);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QString());
        QCOMPARE(harness.submissions[0].attachments.size(), 1);
        QCOMPARE(harness.submissions[0].attachments[0].id, pending.id);
        QCOMPARE(harness.submissions[0].attachments[0].name, QStringLiteral("chart.png"));
        QVERIFY(harness.bar->attachments().isEmpty());
        QTRY_VERIFY(harness.bar->attachmentChips().isEmpty());
    }

    // An empty file is refused by the local service. Its message is shown even though the
    // interface is English. The typed text stays, and the attach button works again.
    void serviceRefusalIsShown()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(signInLocally());
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        harness.bar->textField()->setPlainText(QStringLiteral("keep me"));
        harness.pickedPath = writeFile(QStringLiteral("empty.txt"), {});
        ZELKO_AWAIT_VOID(harness.bar->pickAttachment());
        QCOMPARE(harness.notice(), QString::fromUtf8("فایل ارسال شده خالی است."));
        QVERIFY(harness.bar->attachments().isEmpty());
        QCOMPARE(harness.bar->textField()->toPlainText(), QStringLiteral("keep me"));
        QVERIFY(!harness.bar->isUploading());
        QVERIFY(harness.bar->attachButton()->isEnabled());
    }

    void unusableUploadReplyShowsANotice_data()
    {
        // A 200 reply whose attachment has an empty or missing id gets the general upload failure.
        // A reply with no attachment object gets its own text. A refusal with status 413 shows the
        // service's error field as it stands.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty id") << 200 << QByteArray(R"({"ok":true,"attachment":{"id":"","name":"a.txt"}})")
                                  << "Could not upload file.";
        QTest::newRow("no id") << 200 << QByteArray(R"({"attachment":{"name":"a.txt"}})") << "Could not upload file.";
        QTest::newRow("no attachment") << 200 << QByteArray(R"({"ok":true})")
                                       << QString::fromUtf8("پاسخ آپلود نامعتبر بود.");
        QTest::newRow("refused") << 413 << QByteArray(R"({"error":"too big"})") << "too big";
    }

    void unusableUploadReplyShowsANotice()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, notice);
        ScriptedHttpServer server;
        server.route("POST", uploadPath, ScriptedReply::json(status, body));
        _scope = std::make_unique<StateScope>(server.origin());
        // The stored token must reach the request as a Bearer Authorization header, which the test
        // checks on the single request.
        _scope->storeToken(QStringLiteral("scripted-token"));
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        harness.pickedPath = writeFile(QStringLiteral("a.txt"), "text");
        ZELKO_AWAIT_VOID(harness.bar->pickAttachment());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests()[0].header("Authorization"), QByteArray("Bearer scripted-token"));
        QCOMPARE(harness.notice(), notice);
        QVERIFY(harness.bar->attachments().isEmpty());
        QVERIFY(harness.bar->attachmentChips().isEmpty());
    }

    // The file system's description of the failure is no text for the user: the upload-failure text
    // in the interface language stands for it, and nothing is sent.
    void unreadableFileShowsTheUploadFailure_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English") << "en"
                                 << "Could not upload file.";
        QTest::newRow("Persian") << "fa" << QString::fromUtf8("آپلود فایل انجام نشد.");
    }

    void unreadableFileShowsTheUploadFailure()
    {
        QFETCH(QString, language);
        QFETCH(QString, notice);
        // When neither candidate is unreadable for this user, the test is skipped rather than
        // failed.
        const QString path = unreadableFile();
        if (path.isEmpty())
            QSKIP("No file here is unreadable to this user.");
        ScriptedHttpServer server;
        server.route("POST", uploadPath, ScriptedReply::json(200, R"({"attachment":{"id":"a1"}})"));
        _scope = std::make_unique<StateScope>(server.origin());
        _scope->storeToken(QStringLiteral("scripted-token"));
        ComposerParameters parameters;
        parameters.languageCode = language;
        ComposerHarness harness(parameters);
        QVERIFY(harness.exposed());
        harness.pickedPath = path;
        ZELKO_AWAIT_VOID(harness.bar->pickAttachment());
        QCOMPARE(harness.notice(), notice);
        QVERIFY(harness.bar->attachments().isEmpty());
        QVERIFY(!harness.bar->isUploading());
        // The short wait gives any request time to arrive, so an empty request list means the
        // upload was never started.
        QTest::qWait(50);
        QVERIFY(server.requests().isEmpty());
    }

    void uploadInProgressHoldsSendAndShowsSpinner()
    {
        ScriptedHttpServer server;
        // Delaying the head by 400 ms keeps the upload running long enough to check the bar
        // mid-upload.
        server.route("POST", uploadPath,
            ScriptedReply::json(200, R"({"attachment":{"id":"a1","name":"a.txt"}})").delayHead(400ms));
        _scope = std::make_unique<StateScope>(server.origin());
        _scope->storeToken(QStringLiteral("scripted-token"));
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;
        bar.textField()->setPlainText(QStringLiteral("with a file"));
        harness.pickedPath = writeFile(QStringLiteral("a.txt"), "text");
        auto *spinner = bar.attachButton()->findChild<ProgressSpinner *>();
        QVERIFY(spinner);
        QVERIFY(!spinner->isVisible());

        // During the upload, the attach button shows the spinner in place of its icon and is
        // disabled. Both the send button and Return send nothing.
        QTest::mouseClick(bar.attachButton(), Qt::LeftButton);
        QVERIFY(bar.isUploading());
        QVERIFY(spinner->isVisible());
        QVERIFY(bar.attachButton()->icon().isNull());
        QVERIFY(!bar.attachButton()->isEnabled());
        QTest::mouseClick(bar.sendButton(), Qt::LeftButton);
        bar.textField()->setFocus();
        QTest::keyClick(bar.textField(), Qt::Key_Return);
        QVERIFY(harness.submissions.isEmpty());

        // Once the upload ends, the icon returns and the send button sends the text with the
        // uploaded attachment, whose id is a1.
        QTRY_VERIFY(!bar.isUploading());
        QVERIFY(!spinner->isVisible());
        QVERIFY(!bar.attachButton()->icon().isNull());
        QCOMPARE(bar.attachments().size(), 1);
        QTest::mouseClick(bar.sendButton(), Qt::LeftButton);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(harness.submissions[0].text, QStringLiteral("with a file"));
        QCOMPARE(harness.submissions[0].attachments.size(), 1);
        QCOMPARE(harness.submissions[0].attachments[0].id, QStringLiteral("a1"));
    }

    // A prompt the state refuses (a switch turned off, signed out, a plan without images) was not sent:
    // the text and the pending files stay for another try; the next accepted one clears them.
    void refusedPromptKeepsTheDraft()
    {
        ScriptedHttpServer server;
        server.route("POST", uploadPath, ScriptedReply::json(200, R"({"attachment":{"id":"a1","name":"a.txt"}})"));
        _scope = std::make_unique<StateScope>(server.origin());
        _scope->storeToken(QStringLiteral("scripted-token"));
        ComposerHarness harness(english());
        QVERIFY(harness.exposed());
        ComposerBar &bar = *harness.bar;
        harness.pickedPath = writeFile(QStringLiteral("a.txt"), "text");
        ZELKO_AWAIT_VOID(bar.pickAttachment());
        QCOMPARE(bar.attachments().size(), 1);
        bar.textField()->setPlainText(QStringLiteral("draw a fox"));

        // With sendAccepted false, onSubmit is still called once, but the bar keeps both the text
        // and the attachment.
        harness.sendAccepted = false;
        QTest::mouseClick(bar.sendButton(), Qt::LeftButton);
        QCOMPARE(harness.submissions.size(), 1);
        QCOMPARE(bar.textField()->toPlainText(), QStringLiteral("draw a fox"));
        QCOMPARE(bar.attachments().size(), 1);
        // The wait gives any deferred chip removal time to happen, so the chip count of 1 shows
        // the chip really stayed.
        QTest::qWait(50);
        QCOMPARE(bar.attachmentChips().size(), 1);

        harness.sendAccepted = true;
        bar.textField()->setFocus();
        // The next, accepted send carries the same draft and then clears the text, the attachments
        // and, later, the chips.
        QTest::keyClick(bar.textField(), Qt::Key_Return);
        QCOMPARE(harness.submissions.size(), 2);
        QCOMPARE(harness.submissions[1].text, QStringLiteral("draw a fox"));
        QCOMPARE(harness.submissions[1].attachments.size(), 1);
        QVERIFY(bar.textField()->toPlainText().isEmpty());
        QVERIFY(bar.attachments().isEmpty());
        QTRY_VERIFY(bar.attachmentChips().isEmpty());
    }

    // The strip may go while its upload runs: the upload ends quietly, with no notice anywhere.
    void composerGoneDuringUploadShowsNothing()
    {
        ScriptedHttpServer server;
        // The reply has an empty id, which would otherwise bring a notice, and it arrives only
        // after 200 ms.
        server.route("POST", uploadPath, ScriptedReply::json(200, R"({"attachment":{"id":""}})").delayHead(200ms));
        _scope = std::make_unique<StateScope>(server.origin());
        _scope->storeToken(QStringLiteral("scripted-token"));
        auto harness = std::make_unique<ComposerHarness>(english());
        QVERIFY(harness->exposed());
        harness->pickedPath = writeFile(QStringLiteral("a.txt"), "text");
        // pickAttachment is not awaited here. The bar is deleted once the request has reached the
        // server, while the upload is still waiting for its reply.
        harness->bar->pickAttachment();
        QPointer<ComposerBar> bar = harness->bar;
        QTRY_COMPARE(server.requests().size(), 1);
        delete bar.data();
        // Waiting 400 ms outlasts the delayed reply. No snack bar may be left on the window
        // afterwards.
        QTest::qWait(400);
        QVERIFY(SnackBar::current(&harness->window) == nullptr);
    }
};

// A full application is used because the tests show widgets and use the clipboard.
QTEST_MAIN(TestComposerBar)
#include "tst_composer_bar.moc"
