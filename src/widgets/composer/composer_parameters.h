#pragma once

#include "core/text/user_message_content.h"

#include <QFileDialog>
#include <QList>
#include <QString>

#include <functional>

namespace zelko {

// What the chat area tells the composer; changed as the application state changes, while what the
// user typed and the pending attachments stay.
struct ComposerParameters
{
    QString languageCode = QStringLiteral("fa");
    // A reply is being sent or streamed.
    bool isSending = false;
    // The open conversation is loading: typing goes on, sending waits until it has landed.
    bool isLoadingConversation = false;
    // Internet mode: shown, never available.
    bool webSearchEnabled = false;
    bool deepAnalysisEnabled = false;
    bool programmingEnabled = false;
    // The operators' switches.
    bool chatEnabled = true;
    bool attachmentsEnabled = true;

    bool operator==(const ComposerParameters &) const = default;
};

// Picks one file to upload; an empty text when the user picked nothing.
using ComposerFilePicker = std::function<QString(QWidget *parent)>;

struct ComposerCallbacks
{
    // Sends a prompt: the trimmed text and the uploaded attachments, in the order they were added.
    // False when the prompt was refused and nothing was sent.
    std::function<bool(const QString &text, const QList<UserMessageAttachment> &attachments)> onSubmit;
    // Stops the reply on its way; the send button offers it while one is.
    std::function<void()> onStop;
    // "web_search", "deep_analysis" or "programming".
    std::function<void(const QString &mode)> onToggleMode;
    // The platform's dialog unless a caller (a test) brings its own.
    ComposerFilePicker pickFile = [](QWidget *parent) { return QFileDialog::getOpenFileName(parent); };
};

} // namespace zelko
