/*
 * Builds the prompt strip and keeps it in step with ComposerParameters: each change of parameters,
 * upload state or attachment list ends in _apply, which sets enablement, labels, selection and
 * accessible names again from those three sources. Typed text leaves through submit, which hands
 * trimmed text and attachments to onSubmit and clears the draft only when that returns true and
 * the strip still exists. Files from the attach button, drops, pastes and pasted images all go
 * through _upload, which marks the strip as uploading, awaits AttachmentService, then adds an
 * attachment or shows a notice. Chips are rebuilt from _attachments by _refreshChips after each
 * change.
 */
#include "widgets/composer/composer_bar.h"

#include "core/api/api_exception.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/theme_style_sheet.h"
#include "services/attachment_service.h"
#include "widgets/composer/attachment_chip.h"
#include "widgets/composer/composer_text_field.h"
#include "widgets/composer/mode_chip.h"
#include "widgets/composer/send_button.h"
#include "widgets/composer/side_scroll_row.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int buttonSide = 48;
constexpr int attachIconSize = 20;
constexpr int spinnerSize = 18;
constexpr qreal spinnerStroke = 2;

// Mode keys used in the chips' object names, such as composerMode_web_search, and passed to
// onToggleMode; modeChip maps a key back to its chip.
const QString webSearchMode = QStringLiteral("web_search");
const QString deepAnalysisMode = QStringLiteral("deep_analysis");
const QString programmingMode = QStringLiteral("programming");

// Placeholder while chat is switched off, chosen from the two texts by AppStrings::pick using the
// language code.
QString chatOffHint(const QString &languageCode)
{
    return AppStrings::pick(
        languageCode, QStringLiteral("Chat is temporarily unavailable"), QStringLiteral("چت موقتاً غیرفعال است"));
}

} // namespace

// Child widgets start without a parent and are adopted by the layouts below, except the spinner,
// which is parented to the attach button so it draws on top of it; members are built in
// declaration order, so _attachButton exists before the spinner needs it.
ComposerBar::ComposerBar(ComposerCallbacks callbacks, ComposerParameters parameters, QWidget *parent)
    : QWidget(parent)
    , _callbacks(std::move(callbacks))
    , _parameters(std::move(parameters))
    , _attachmentService(std::make_unique<AttachmentService>())
    , _chipsBox(new QWidget)
    , _chips(new SideScrollRow(8))
    , _field(new ComposerTextField)
    , _attachButton(new QPushButton)
    , _attachSpinner(new ProgressSpinner(spinnerSize, spinnerStroke, _attachButton))
    , _sendButton(new SendButton)
    , _internet(new ModeChip(ZelkoIconKind::internet))
    , _deepAnalysis(new ModeChip(ZelkoIconKind::deepAnalysis))
    , _programming(new ModeChip(ZelkoIconKind::programming))
{
    // The bottom margin of 8 keeps the chips apart from the field; the box stays hidden until
    // _refreshChips finds at least one attachment.
    auto *chipsLayout = new QVBoxLayout(_chipsBox);
    chipsLayout->setContentsMargins(0, 0, 0, 8);
    chipsLayout->addWidget(_chips);
    _chipsBox->hide();

    _field->setObjectName(QStringLiteral("composerField"));
    connect(_field, &ComposerTextField::submitRequested, this, &ComposerBar::submit);
    connect(_field, &QPlainTextEdit::textChanged, this, &ComposerBar::draftChanged);
    // The coroutine tasks are started and not awaited here; each checks the strip through a
    // QPointer after its own awaits.
    connect(_field, &ComposerTextField::filesPasted, this, [this](const QStringList &paths) { attachFiles(paths); });
    connect(_field, &ComposerTextField::imagePasted, this, [this](const QImage &image) { attachImage(image); });

    _attachButton->setObjectName(QStringLiteral("composerAttach"));
    _attachButton->setProperty(ButtonVariant::property, ButtonVariant::icon);
    _attachButton->setFixedSize(buttonSide, buttonSide);
    _attachButton->setIconSize(QSize(attachIconSize, attachIconSize));
    _attachButton->setIcon(ZelkoIcons::icon(ZelkoIconKind::attach, ThemeColor::text));
    _attachButton->setCursor(Qt::PointingHandCursor);
    _attachSpinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The spinner is centred by halving the leftover space: (48 - 18) / 2 = 15 pixels from the
    // left and top edges.
    _attachSpinner->setGeometry(
        (buttonSide - spinnerSize) / 2, (buttonSide - spinnerSize) / 2, spinnerSize, spinnerSize);
    _attachSpinner->hide();
    connect(_attachButton, &QPushButton::clicked, this, [this] { pickAttachment(); });

    _sendButton->setObjectName(QStringLiteral("composerSend"));
    // One button does both jobs: _sendOrStop reads isSending at click time to choose between
    // submit and onStop.
    connect(_sendButton, &SendButton::clicked, this, &ComposerBar::_sendOrStop);

    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->setSpacing(8);
    inputRow->addWidget(_field, 1, Qt::AlignBottom);
    inputRow->addWidget(_attachButton, 0, Qt::AlignBottom);
    inputRow->addWidget(_sendButton, 0, Qt::AlignBottom);

    auto *modes = new SideScrollRow(6);
    const QList<std::pair<ModeChip *, QString>> chips {
        { _internet, webSearchMode },
        { _deepAnalysis, deepAnalysisMode },
        { _programming, programmingMode },
    };
    for (const auto &[chip, mode] : chips) {
        chip->setObjectName(QStringLiteral("composerMode_") + mode);
        chip->setProperty("mode", mode);
        modes->addItem(chip);
        // The mode is captured by value, so each chip reports its own key; the click does not
        // change the chip's look, since ModeChip ignores nextCheckState, and only _apply sets its
        // selection from the parameters.
        connect(chip, &ModeChip::clicked, this, [this, mode] {
            if (_callbacks.onToggleMode)
                _callbacks.onToggleMode(mode);
        });
    }
    // Internet search is on the row so users know it exists; it is never available.
    _internet->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 12);
    layout->setSpacing(0);
    layout->addWidget(_chipsBox);
    layout->addLayout(inputRow);
    layout->addSpacing(8);
    layout->addWidget(modes);

    // Focusing the strip puts the keyboard in the prompt field.
    setFocusProxy(_field);
    // Runs once so that labels, tooltips and enablement match the initial parameters before the
    // strip is first shown.
    _apply();
}

ComposerBar::~ComposerBar() = default;

void ComposerBar::setParameters(const ComposerParameters &parameters)
{
    // The chat area passes them on every change of the state, many times a second while a reply
    // streams; what they control changes only with them.
    if (parameters == _parameters)
        return;
    _parameters = parameters;
    _apply();
}

// Any key other than the three mode strings gives null.
ModeChip *ComposerBar::modeChip(const QString &mode) const
{
    if (mode == webSearchMode)
        return _internet;
    if (mode == deepAnalysisMode)
        return _deepAnalysis;
    if (mode == programmingMode)
        return _programming;
    return nullptr;
}

QList<AttachmentChip *> ComposerBar::attachmentChips() const
{
    // The search is recursive under the row; chips being replaced are reparented to null in
    // _refreshChips, so they drop out of this list at once.
    return _chips->findChildren<AttachmentChip *>();
}

void ComposerBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The field follows the interface direction only while its text has no strong character;
    // refreshDirection decides again.
    if (event->type() == QEvent::LayoutDirectionChange)
        _field->refreshDirection();
}

// Recomputes every property that depends on _parameters, _uploading or _attachments; repeating it
// with the same state changes nothing but the refocus flag.
void ComposerBar::_apply()
{
    const auto &p = _parameters;
    const QString &language = p.languageCode;
    // The field is off while chat is disabled or a reply runs; loading a conversation still allows
    // typing.
    const bool fieldEnabled = p.chatEnabled && !p.isSending;
    // Focus is recorded only at the moment the field goes from enabled to disabled, since a field
    // already disabled no longer has focus and a later call would record false.
    if (!fieldEnabled && _field->isEnabled())
        _refocusField = _field->hasFocus();
    _field->setEnabled(fieldEnabled);
    // The prompt field had the keyboard when a reply began: it takes it back when the reply ends.
    if (fieldEnabled && std::exchange(_refocusField, false)) {
        const QWidget *now = QApplication::focusWidget();
        // The field takes focus back only if nothing has it or it is still inside this strip, so a
        // user who moved elsewhere in the window keeps their place.
        if (!now || isAncestorOf(now))
            _field->setFocus(Qt::OtherFocusReason);
    }
    _field->setPlaceholderText(p.chatEnabled ? AppStrings::composerPlaceholder(language) : chatOffHint(language));
    _field->setAccessibleName(_field->placeholderText());
    _attachButton->setAccessibleName(AppStrings::composerAttach(language));
    _sendButton->setAccessibleName(
        p.isSending ? AppStrings::composerStop(language) : AppStrings::composerSend(language));
    _sendButton->setToolTip(p.isSending ? AppStrings::composerStopHint(language) : QString());

    _attachButton->setVisible(p.attachmentsEnabled);
    _attachButton->setEnabled(_canAttach());
    // While sending, the button stops the reply and is enabled only if onStop is set; otherwise it
    // needs chat on and no conversation loading. An empty prompt does not disable it, because
    // submit ignores an empty draft.
    _sendButton->setEnabled(p.isSending ? bool(_callbacks.onStop) : p.chatEnabled && !p.isLoadingConversation);
    _sendButton->setBusy(p.isSending);

    _internet->setText(AppStrings::composerModeInternet(language));
    _deepAnalysis->setText(AppStrings::composerModeDeepAnalysis(language));
    _programming->setText(AppStrings::composerModeProgramming(language));
    // The internet chip is always drawn unselected, whatever webSearchEnabled holds.
    _internet->setSelected(false);
    _deepAnalysis->setSelected(p.deepAnalysisEnabled);
    _programming->setSelected(p.programmingEnabled);
    // Existing chips get their remove label again so a change of language reaches them.
    for (AttachmentChip *chip : attachmentChips())
        chip->setRemoveLabel(AppStrings::commonDelete(language));
}

bool ComposerBar::_canAttach() const
{
    const auto &p = _parameters;
    // With 8 attachments the count test fails, as maximumAttachments is 8, and the attach button
    // is disabled.
    return p.attachmentsEnabled && p.chatEnabled && !p.isSending && !_uploading
        && _attachments.size() < maximumAttachments;
}

void ComposerBar::submit()
{
    // The empty check uses the trimmed text, so whitespace alone with no attachment sends nothing.
    const QString text = _field->toPlainText().trimmed();
    if (text.isEmpty() && _attachments.isEmpty())
        return;
    if (_parameters.isSending || _parameters.isLoadingConversation || _uploading)
        return;
    QList<UserMessageAttachment> attachments;
    for (const ComposerAttachment &attachment : std::as_const(_attachments))
        attachments.append(attachment.toUserMessageAttachment());
    if (!_callbacks.onSubmit)
        return;
    // The hand-over may change the state, and so this strip, at once; a refused prompt keeps the draft.
    const QPointer<ComposerBar> self(this);
    if (!_callbacks.onSubmit(text, attachments) || !self)
        return;
    // Clearing a non-empty field already emits draftChanged through textChanged; the explicit emit
    // below also covers a prompt that was only attachments.
    _field->clear();
    _attachments.clear();
    _refreshChips();
    Q_EMIT draftChanged();
}

QCoro::Task<void> ComposerBar::pickAttachment()
{
    // Checked before the dialog opens, and again after it, as the parameters or upload state may
    // change while the dialog runs.
    if (!_canAttach())
        co_return;
    QPointer<ComposerBar> self(this);
    // The dialog runs its own event loop: the strip may be gone when it returns.
    const QString path = _callbacks.pickFile ? _callbacks.pickFile(this) : QString();
    if (!self || path.isEmpty() || !_canAttach())
        co_return;
    const QFileInfo file(path);
    // Directories and paths that no longer exist are ignored without a notice.
    if (file.isFile())
        co_await _upload(path, file.fileName());
}

QCoro::Task<void> ComposerBar::attachFiles(QStringList paths)
{
    const QPointer<ComposerBar> self(this);
    for (const QString &path : std::as_const(paths)) {
        const QFileInfo file(path);
        if (!file.isFile())
            continue;
        // The limit is checked before each file: with 7 attachments and three files, the first
        // uploads, the second finds 8 and stops with one notice, and the third is never tried.
        if (_attachments.size() >= maximumAttachments) {
            SnackBar::showNotice(this, AppStrings::composerTooManyFiles(_parameters.languageCode, maximumAttachments));
            co_return;
        }
        // _canAttach also fails at the limit, so the count test runs first to give the notice;
        // other reasons end quietly.
        if (!_canAttach())
            co_return;
        const QString name = file.fileName();
        co_await _upload(path, name);
        // The loop stops if the strip was destroyed during the upload, before it reads
        // _attachments again.
        if (!self)
            co_return;
    }
}

QCoro::Task<void> ComposerBar::attachImage(QImage image)
{
    if (image.isNull() || !_canAttach())
        co_return;
    if (_attachments.size() >= maximumAttachments) {
        SnackBar::showNotice(this, AppStrings::composerTooManyFiles(_parameters.languageCode, maximumAttachments));
        co_return;
    }
    // The upload reads a file; this one is gone once the upload has ended either way.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/zelko-pasted-XXXXXX.png"));
    // The flush puts the PNG bytes on disk before the upload reads the file by its path.
    if (!file.open() || !image.save(&file, "PNG") || !file.flush()) {
        SnackBar::showNotice(this, AppStrings::composerUploadFailed(_parameters.languageCode));
        co_return;
    }
    const QString path = file.fileName();
    // The name shown and sent is built from the local time, formatted yyyyMMdd-HHmmss, not from
    // the temporary file's name.
    const QString name
        = QStringLiteral("image-%1.png").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    co_await _upload(path, name);
}

QCoro::Task<bool> ComposerBar::_upload(QString path, QString name)
{
    const QPointer<ComposerBar> self(this);
    // The size is read before the upload and stored with the attachment by fromUploadReply.
    const qint64 size = QFileInfo(path).size();
    // While true, _canAttach and submit both refuse, so no second upload or send starts until this
    // one ends.
    _setUploading(true);
    std::optional<ComposerAttachment> added;
    std::exception_ptr failure;
    // Any exception, from the upload or from parsing its reply, is kept and reported only after
    // the strip is known to still exist.
    try {
        const Json reply = co_await _attachmentService->upload(path, name);
        added = ComposerAttachment::fromUploadReply(reply, name, size);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the strip was destroyed meanwhile, nothing is touched, not even the uploading flag.
    if (!self)
        co_return false;
    if (added)
        _addAttachment(*added);
    else
        _uploadFailed(failure);
    // Reset after adding, so the _apply it runs sees the new attachment count.
    _setUploading(false);
    co_return added.has_value();
}

void ComposerBar::_sendOrStop()
{
    if (!_parameters.isSending) {
        submit();
        return;
    }
    if (_callbacks.onStop)
        _callbacks.onStop();
}

ParsedUserMessage ComposerBar::draft() const
{
    // The text is kept as typed, untrimmed, unlike what submit sends.
    ParsedUserMessage draft { .text = _field->toPlainText(), .attachments = {} };
    for (const ComposerAttachment &attachment : _attachments)
        draft.attachments.append(attachment.toUserMessageAttachment());
    return draft;
}

void ComposerBar::setDraft(const ParsedUserMessage &draft)
{
    // Blocking the field's signals keeps setDraft from emitting draftChanged through textChanged.
    const QSignalBlocker quiet(_field);
    // The text is replaced only when it differs, so setting the same draft leaves the cursor where
    // it is.
    if (_field->toPlainText() != draft.text) {
        _field->setPlainText(draft.text);
        _field->moveCursor(QTextCursor::End);
    }
    _attachments.clear();
    for (const UserMessageAttachment &attachment : draft.attachments)
        _attachments.append(ComposerAttachment::fromUserMessageAttachment(attachment));
    _refreshChips();
}

void ComposerBar::_setUploading(bool uploading)
{
    _uploading = uploading;
    _attachSpinner->setVisible(uploading);
    // The icon is cleared while uploading so only the spinner shows on the button.
    _attachButton->setIcon(uploading ? QIcon() : ZelkoIcons::icon(ZelkoIconKind::attach, ThemeColor::text));
    _apply();
}

void ComposerBar::_addAttachment(const ComposerAttachment &attachment)
{
    _attachments.append(attachment);
    _refreshChips();
    Q_EMIT draftChanged();
}

void ComposerBar::_removeAttachment(const QString &id)
{
    // Removes every attachment with that id; an unknown id removes nothing, but the chips are
    // still rebuilt and draftChanged still fires.
    _attachments.removeIf([&id](const ComposerAttachment &attachment) { return attachment.id == id; });
    _refreshChips();
    Q_EMIT draftChanged();
}

void ComposerBar::_refreshChips()
{
    // A chip may be the sender of the click that removes it: it goes at the next turn.
    for (AttachmentChip *chip : attachmentChips()) {
        _chips->removeItem(chip);
        // Reparenting to null takes the chip out of attachmentChips at once, so the label loop in
        // _apply below reaches only the new chips.
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    for (const ComposerAttachment &attachment : std::as_const(_attachments)) {
        auto *chip = new AttachmentChip(attachment.id, attachment.name);
        chip->setObjectName(QStringLiteral("composerAttachment"));
        // Each chip reports its own id, which _removeAttachment matches against _attachments.
        connect(chip, &AttachmentChip::removeRequested, this, &ComposerBar::_removeAttachment);
        _chips->addItem(chip);
    }
    _chipsBox->setVisible(!_attachments.isEmpty());
    _apply();
}

void ComposerBar::_uploadFailed(std::exception_ptr failure)
{
    // The generic message stays unless the failure is an ApiException, whose own message is shown;
    // any other exception, or no exception when the reply gave no attachment, keeps it.
    QString message = AppStrings::composerUploadFailed(_parameters.languageCode);
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &apiFailure) {
            message = apiFailure.message();
        } catch (...) { }
    }
    SnackBar::showNotice(this, message);
}

} // namespace zelko
