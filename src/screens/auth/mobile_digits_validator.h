#pragma once

#include <QString>
#include <QValidator>

#include <optional>

namespace zelko {

// Lets only digits into a phone-number field. Persian (۰-۹) and Arabic-Indic (٠-٩) digits, as a Persian
// keyboard types them, become ASCII digits as they are typed, because the service reads ASCII numbers;
// any other character is refused.
class MobileDigitsValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    // `text` with every accepted digit in ASCII, or empty when it holds anything else.
    static std::optional<QString> normalized(const QString &text);

    State validate(QString &input, int &position) const override;
};

} // namespace zelko
