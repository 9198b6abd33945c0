#pragma once

#include <QString>
#include <QUrl>

namespace zelko {

// The one way the client hands an address to the system's link opener. Store, banner, payment and reply
// links come from outside, so only web pages (http and https, with a host) and mail addresses (mailto)
// are opened; anything else (javascript:, file:, data:, custom schemes, relative or blank addresses) is
// ignored. Both return whether the address was handed to the system.
bool openExternalLink(const QUrl &url);
// Trims `text` and parses it strictly as an address first; text that does not parse opens nothing.
bool openExternalLink(const QString &text);

bool isOpenableExternalLink(const QUrl &url);

} // namespace zelko
