#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class QWidget;

namespace zelko::shots {

// Saves what a window shows as `<screen>-<language>-<theme>.png` and keeps the list of files written.
class ShotWriter
{
public:
    explicit ShotWriter(QDir folder);

    // The suffix of the shots that follow, such as "fa-dark".
    void setVariant(const QString &variant) { _variant = variant; }

    // Grabs `window` as it is now; throws TourFailure when the file cannot be written.
    void write(QWidget *window, const QString &screen);

    const QStringList &written() const { return _written; }

private:
    QDir _folder;
    QString _variant;
    QStringList _written;
};

} // namespace zelko::shots
