#pragma once

#include "widgets/composer/composer_attachment.h"
#include "widgets/composer/composer_parameters.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace zelko {

class AttachmentChip;
class AttachmentService;
class ComposerTextField;
class ModeChip;
class ProgressSpinner;
class SendButton;
class SideScrollRow;

// The input strip under the conversation: the pending attachments, the prompt field with the attach
// and send buttons, and the row of modes. Picked files are uploaded at once, so a prompt carries only
// their ids. The strip keeps what was typed and the pending files across every change of its
// parameters; they go only when a prompt is handed over and sent.
class ComposerBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumAttachments = 8;

    explicit ComposerBar(ComposerCallbacks callbacks, ComposerParameters parameters = {}, QWidget *parent = nullptr);
    ~ComposerBar() override;

    void setParameters(const ComposerParameters &parameters);

    // Hands the trimmed text and the pending attachments over, unless there is nothing to send or a
    // reply or an upload is still running; they are cleared once the prompt was sent.
    void submit();
    // Picks one file and uploads it; started without waiting by the attach button.
    QCoro::Task<void> pickAttachment();
    // Uploads files dropped or pasted, one after another, through the attach button's path and
    // limits; files past the limit are left out with a notice.
    QCoro::Task<void> attachFiles(QStringList paths);
    // Uploads an image pasted from the clipboard, as a PNG file.
    QCoro::Task<void> attachImage(QImage image);
    // Whether files may be added now.
    bool canAttach() const { return _canAttach(); }

    // What the strip holds: the text as typed and the uploaded files. Setting it replaces both.
    ParsedUserMessage draft() const;
    void setDraft(const ParsedUserMessage &draft);

    bool isUploading() const { return _uploading; }
    QList<ComposerAttachment> attachments() const { return _attachments; }

    ComposerTextField *textField() const { return _field; }
    QPushButton *attachButton() const { return _attachButton; }
    SendButton *sendButton() const { return _sendButton; }
    ModeChip *modeChip(const QString &mode) const;
    QList<AttachmentChip *> attachmentChips() const;

Q_SIGNALS:
    // The text or the uploaded files changed.
    void draftChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _apply();
    // While a reply is on its way the send button stops it.
    void _sendOrStop();
    // Uploads one file as `name`; false when nothing was added.
    QCoro::Task<bool> _upload(QString path, QString name);
    bool _canAttach() const;
    void _setUploading(bool uploading);
    void _addAttachment(const ComposerAttachment &attachment);
    void _removeAttachment(const QString &id);
    void _refreshChips();
    void _uploadFailed(std::exception_ptr failure);

    ComposerCallbacks _callbacks;
    ComposerParameters _parameters;
    std::unique_ptr<AttachmentService> _attachmentService;
    QList<ComposerAttachment> _attachments;
    bool _uploading = false;
    bool _refocusField = false;

    QWidget *_chipsBox;
    SideScrollRow *_chips;
    ComposerTextField *_field;
    QPushButton *_attachButton;
    ProgressSpinner *_attachSpinner;
    SendButton *_sendButton;
    ModeChip *_internet;
    ModeChip *_deepAnalysis;
    ModeChip *_programming;
};

} // namespace zelko
