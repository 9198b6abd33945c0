#pragma once

#include <QString>
#include <QWidget>

namespace zelko {

class AppState;

// Tells screen readers when a reply has ended (finished, stopped or cut) with the reply's opening
// words, so a user who cannot see the stream knows it is there to read. It takes no room on screen.
class ReplyAnnouncer : public QWidget
{
    Q_OBJECT

public:
    // The most of the reply's text read out with the announcement.
    static constexpr qsizetype spokenTextLimit = 280;

    explicit ReplyAnnouncer(AppState &state, QWidget *parent = nullptr);

    // What was announced last, empty before the first reply ended.
    const QString &lastAnnouncement() const { return _last; }

private:
    void _onStateChanged();
    void _announce(const QString &text);

    AppState &_state;
    bool _wasSending = false;
    QString _last;
};

} // namespace zelko
