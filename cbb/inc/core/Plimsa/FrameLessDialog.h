#pragma once

#include "Plimsa/FramelessForm.h"

#include <QEventLoop>
#include <QPointer>

class QEventLoop;
class QHBoxLayout;
class QPushButton;

namespace ZODUD
{
// Show modes of FrameLessDialog::exec: 0 shows without a modal loop, 1 and 2 run modally.
enum ShowModal { ShowModeless = 0, ShowModalApp = 1, ShowModalWindow = 2 };

// Modal frameless dialog with the frame's confirm and cancel buttons; the confirm button is the default.
class FrameLessDialog : public FramelessForm
{
    Q_OBJECT
public:
    enum DefaultButtons { NoButton = 0, ConfirmButton = 1, CancelButton = 2, ConfirmCancel = 3 };

    explicit FrameLessDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowCloseButtonHint);
    ~FrameLessDialog() override;

    // 1 when confirmed (accept / OnConfirm), 0 otherwise; mode 0 shows and returns 0 at once.
    int exec(int showMode = ShowModalApp);
    int result() const { return m_result; }
    void SetDefaultButton(int buttons);
    // button 1 = confirm, 2 = cancel.
    void SetDeButtonText(int button, const QString& text);
    QPushButton* GetButton(int button) const;
    int getErrorCode() const { return m_errorCode; }
    void setErrorCode(int code) { m_errorCode = code; }
    void SetDestroyOnClose(bool destroy) { setAttribute(Qt::WA_DeleteOnClose, destroy); }
    bool IsRunning() const { return m_loop != nullptr; }

    // Rejects every open frameless dialog (shut-down).
    static void RejectAllDialog();

public slots:
    void accept() { done(1); }
    void reject() { done(0); }
    virtual void done(int result);
    virtual void OnConfirm();
    virtual void OnCancel();
    void OnClose() override;

signals:
    void accepted();
    void rejected();
    void finished(int result);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter and Return press the confirm button when no child took the key (as in a standard dialog); a
    // focused frame button is pressed itself.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_buttonBar;
    QHBoxLayout* m_buttonLayout;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
    QPointer<QEventLoop> m_loop;
    int m_result = 0;
    int m_errorCode = 0;
    bool m_closing = false;
};
} // namespace ZODUD
