#pragma once

#include "core/text/generated_image_content.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zelko {

class AppState;
class ButtonBusyIndicator;
class SquareIconButton;
class WrapRow;

// The actions under the last finished reply: copy its text (or download its image) and regenerate it.
// Every button is disabled while a prompt is being sent.
class MessageActions : public QWidget
{
    Q_OBJECT

public:
    // Asks where to save a file: (parent, title, suggested file name) to the chosen path, empty when
    // cancelled. The platform's save dialog unless replaced.
    using SaveFileDialog = std::function<QString(QWidget *, const QString &, const QString &)>;

    static constexpr int spacing = 8;
    static constexpr int downloadSpinnerSide = 16;

    MessageActions(AppState &state, bool hasImage, QString text, std::optional<GeneratedImageEntry> primaryImage,
        QWidget *parent = nullptr);
    ~MessageActions() override;

    bool hasImage() const { return _hasImage; }
    const QString &text() const { return _text; }
    const std::optional<GeneratedImageEntry> &primaryImage() const { return _primaryImage; }
    bool isDownloading() const { return _downloading; }
    SquareIconButton *copyButton() const { return _copy; }
    SquareIconButton *downloadButton() const { return _download; }
    SquareIconButton *regenerateButton() const { return _regenerate; }
    void setSaveFileDialog(SaveFileDialog dialog) { _saveFileDialog = std::move(dialog); }

    void _copyText();
    QCoro::Task<void> _downloadImage();
    void _showSnackBar(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _syncEnabled();
    void _setDownloading(bool downloading);
    // Writes the bytes to `path`, replacing what is there, or nothing at all.
    static bool _writeFile(const QString &path, const QByteArray &bytes);

    AppState &_state;
    bool _hasImage;
    QString _text;
    std::optional<GeneratedImageEntry> _primaryImage;
    bool _downloading = false;
    SaveFileDialog _saveFileDialog;
    WrapRow *_row;
    SquareIconButton *_copy = nullptr;
    SquareIconButton *_download = nullptr;
    SquareIconButton *_regenerate;
    ButtonBusyIndicator *_downloadBusy = nullptr;
};

} // namespace zelko
