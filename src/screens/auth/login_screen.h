#pragma once

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <exception>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelko {

class AppState;
class ButtonBusyIndicator;
class ParagraphLabel;

// Sign-in in two steps: the mobile number, for which the service sends a code, then that code. A
// sign-in begun before a restart resumes at the code step. While a request runs the buttons are
// disabled; a failure shows as a line under the form. Enter submits the step shown.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(AppState &state, QWidget *parent = nullptr);

    bool isCodeStep() const { return _codeStep; }
    bool isBusy() const { return _busy; }
    QString errorText() const;

    // The step's button, as a click would.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> _sendCode();
    QCoro::Task<void> _verifyCode();
    QCoro::Task<void> _resumePendingSignIn();
    void _changeMobile();
    void _setCodeStep(bool codeStep);
    void _setBusy(bool busy);
    void _setError(const QString &text);
    QString _messageOf(std::exception_ptr failure, const QString &fallback) const;
    static bool _spentCode(std::exception_ptr failure);
    void _retranslate();
    void _renderLogo();

    AppState &_state;
    bool _codeStep = false;
    bool _busy = false;
    bool _shownOnce = false;

    QLabel *_logo;
    ParagraphLabel *_title;
    ParagraphLabel *_subtitle;
    QWidget *_mobileStep;
    QLabel *_mobileLabel;
    QLineEdit *_mobile;
    QPushButton *_sendButton;
    QWidget *_codeStepWidget;
    QLabel *_codeLabel;
    QLineEdit *_code;
    QPushButton *_verifyButton;
    QPushButton *_changeMobileButton;
    ParagraphLabel *_error;
    ButtonBusyIndicator *_sendBusy;
    ButtonBusyIndicator *_verifyBusy;
};

} // namespace zelko
