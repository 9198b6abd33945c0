#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zelko {

// The language the user chose ("fa" or "en"), kept in the preferences store under "zelko_locale".
// A preferences store that cannot be read or written fails the call with std::runtime_error; the
// caller decides how to bound and absorb that.
class LocaleStorage
{
public:
    static constexpr const char *localeKey = "zelko_locale";

    // The stored code, or absent when none is stored.
    QCoro::Task<std::optional<QString>> read();
    QCoro::Task<void> write(QString languageCode);
};

} // namespace zelko
