#pragma once

#include <QWidget>

namespace zelko {

// Shown while the application starts: an empty screen with a progress indicator in the centre.
class StartupView : public QWidget
{
    Q_OBJECT

public:
    explicit StartupView(QWidget *parent = nullptr);
};

} // namespace zelko
