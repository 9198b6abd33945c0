#pragma once

#include <QString>

namespace zelko {

// Texts the application state writes itself: the error line of the chat and the answers it puts in
// the assistant's place. English for the language code "en", Persian for every other code.
struct StateTexts
{
    static QString genericError(const QString &languageCode);
    static QString streamError(const QString &languageCode);
    static QString chatDisabled(const QString &languageCode);
    static QString attachmentsDisabled(const QString &languageCode);
    static QString imageNeedsSignIn(const QString &languageCode);
    static QString paymentsDisabled(const QString &languageCode);
    // The answer to an image request the wallet cannot pay for; Persian in both languages.
    static QString walletTooLowForImages();
};

} // namespace zelko
