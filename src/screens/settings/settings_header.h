#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace zelko {

// The settings page's fixed header: the title, the theme switch (sun and moon), the language switch
// and the close button. The switches only mark a choice; the page applies it.
class SettingsHeader : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsHeader(QWidget *parent = nullptr);

    // `theme` is "light" or "dark"; `languageCode` "fa" or "en".
    void setState(const QString &languageCode, const QString &theme);

    QLabel *title() const { return _title; }
    QToolButton *themeButton(const QString &theme) const;
    QPushButton *languageButton(const QString &languageCode) const;
    QToolButton *closeButton() const { return _close; }

Q_SIGNALS:
    void themeChosen(const QString &theme);
    void languageChosen(const QString &languageCode);
    void closeRequested();

private:
    QLabel *_title;
    QToolButton *_light;
    QToolButton *_dark;
    QPushButton *_persian;
    QPushButton *_english;
    QToolButton *_close;
};

} // namespace zelko
