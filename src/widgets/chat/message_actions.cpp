/*
 * Builds the row of buttons under a reply: copy for a text reply or download for an image reply,
 * plus regenerate for both, in a WrapRow that is sized by hand. The enabled state of each button
 * is recomputed on every AppState change and on each download state change, so no button can be
 * pressed while a reply is being sent. Copy trims the text and checks the clipboard by reading it
 * back. Download fetches the primary image's bytes through GeneratedImageLoader, asks for a path
 * through the function in _saveFileDialog, writes the file with QSaveFile and reports each outcome
 * in a snack bar.
 */
#include "widgets/chat/message_actions.h"

#include "core/content/app_strings.h"
#include "core/icons/button_busy_indicator.h"
#include "core/text/generated_image_loader.h"
#include "providers/app_state.h"
#include "widgets/chat/square_icon_button.h"
#include "widgets/chat/wrap_row.h"
#include "widgets/snack_bar.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace zelko {

namespace {

// Fewer bytes than this cannot be an image worth saving.
constexpr qsizetype minimumImageBytes = 16;

// The suggested name is placed in the user's Pictures folder; a cancelled dialog returns an empty
// string.
QString platformSaveDialog(QWidget *parent, const QString &title, const QString &suggestedName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName));
}

} // namespace

MessageActions::MessageActions(
    AppState &state, bool hasImage, QString text, std::optional<GeneratedImageEntry> primaryImage, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _hasImage(hasImage)
    , _text(std::move(text))
    , _primaryImage(std::move(primaryImage))
    , _saveFileDialog(&platformSaveDialog)
    , _row(new WrapRow(spacing, this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // _hasImage decides which of copy and download exists; the other stays null, so later code
    // tests _copy, _download or _downloadBusy before using them.
    if (!_hasImage) {
        _copy = new SquareIconButton(ZelkoIconKind::copy);
        _copy->setAccessibleName(AppStrings::messageActionCopy(_state.languageCode()));
        _row->addWidget(_copy);
        connect(_copy, &QAbstractButton::clicked, this, &MessageActions::_copyText);
    } else {
        _download = new SquareIconButton(ZelkoIconKind::download);
        _download->setAccessibleName(AppStrings::messageActionDownload(_state.languageCode()));
        _row->addWidget(_download);
        _downloadBusy = new ButtonBusyIndicator(_download, ThemeColor::text);
        connect(_download, &QAbstractButton::clicked, this, [this] { _downloadImage(); });
    }
    _regenerate = new SquareIconButton(ZelkoIconKind::regenerate);
    _regenerate->setAccessibleName(AppStrings::messageActionRegenerate(_state.languageCode()));
    _row->addWidget(_regenerate);
    connect(_regenerate, &QAbstractButton::clicked, this, [this] { _state.regenerateResponse(); });
    // The buttons follow isSending on each state change without the bubble being rebuilt.
    connect(&_state, &AppState::changed, this, &MessageActions::_syncEnabled);
    _syncEnabled();
}

MessageActions::~MessageActions() = default;

void MessageActions::_syncEnabled()
{
    const bool sending = _state.isSending();
    if (_copy)
        _copy->setEnabled(!sending);
    if (_download)
        _download->setEnabled(!sending && !_downloading);
    _regenerate->setEnabled(!sending);
}

void MessageActions::_setDownloading(bool downloading)
{
    _downloading = downloading;
    if (_downloadBusy) {
        if (downloading) {
            // While busy, the icon area takes the spinner's side; stopping restores the normal
            // side and sets the download icon again.
            _download->setIconSize(QSize(downloadSpinnerSide, downloadSpinnerSide));
            _downloadBusy->start();
        } else {
            _downloadBusy->stop();
            _download->setIconSize(QSize(SquareIconButton::iconSide, SquareIconButton::iconSide));
            _download->setIcon(ZelkoIcons::icon(ZelkoIconKind::download, ThemeColor::text));
        }
    }
    _syncEnabled();
}

void MessageActions::_copyText()
{
    const QString language = _state.languageCode();
    const QString text = _text.trimmed();
    if (text.isEmpty()) {
        _showSnackBar(AppStrings::messageCopyEmpty(language));
        return;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The platform may offer no clipboard, and the read-back below then counts the copy as failed.
    if (clipboard)
        clipboard->setText(text, QClipboard::Clipboard);
    // A clipboard that did not take the text reads back something else.
    const bool copied = clipboard && clipboard->text(QClipboard::Clipboard) == text;
    _showSnackBar(copied ? AppStrings::messageCopyDone(language) : AppStrings::messageCopyFailed(language));
}

QCoro::Task<void> MessageActions::_downloadImage()
{
    // A second press while a download runs is ignored, even if one reaches here despite the
    // disabled button.
    if (_downloading)
        co_return;
    if (!_primaryImage) {
        _showSnackBar(AppStrings::messageDownloadEmpty(_state.languageCode()));
        co_return;
    }
    // The guard is checked after each suspension, because the loader and the dialog call both let
    // the event loop run, and the widget can be deleted in that time.
    QPointer<MessageActions> self(this);
    _setDownloading(true);
    const GeneratedImageEntry entry = *_primaryImage;
    const std::optional<QByteArray> bytes = co_await GeneratedImageLoader::loadBytes(entry);
    if (!self)
        co_return;
    const QString language = _state.languageCode();
    // Fewer than 16 bytes are reported the same way as no bytes at all.
    if (!bytes || bytes->size() < minimumImageBytes) {
        _showSnackBar(AppStrings::messageDownloadEmpty(language));
    } else {
        const QString suggested = QStringLiteral("zelko_image_%1.%2")
                                      .arg(QDateTime::currentMSecsSinceEpoch())
                                      .arg(GeneratedImageLoader::extensionFromBytes(*bytes));
        const QString path = _saveFileDialog(window(), AppStrings::messageActionDownload(language), suggested);
        if (!self)
            co_return;
        // An empty path means the dialog was cancelled, which ends quietly with no snack bar.
        if (!path.isEmpty()) {
            _showSnackBar(_writeFile(path, *bytes) ? AppStrings::messageDownloadDone(language)
                                                   : AppStrings::messageDownloadFailed(language));
        }
    }
    // Every path that set the busy state and still has a live widget ends here, restoring the icon
    // and re-enabling the button.
    _setDownloading(false);
}

bool MessageActions::_writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write cancels, so commit never publishes a truncated image.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void MessageActions::_showSnackBar(const QString &text)
{
    SnackBar::showNotice(this, text);
}

// The height follows the row's wrapping: at a narrow width the buttons spill onto a second line.
int MessageActions::heightForWidth(int width) const
{
    return _row->heightForWidth(width);
}

QSize MessageActions::sizeHint() const
{
    return _row->sizeHint();
}

bool MessageActions::event(QEvent *event)
{
    // Child layout changes are handled here instead of by a QLayout: the row is refitted and the
    // new size is passed up.
    if (event->type() == QEvent::LayoutRequest) {
        _row->setGeometry(rect());
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void MessageActions::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _row->setGeometry(rect());
}

} // namespace zelko
