/*
 * Adds a confirm and cancel bar and a result to the frameless window, run either modeless or in a
 * nested event loop. The buttons, OnClose and a close from the window system all end in done,
 * which hides the dialog, emits the signals, ends the loop and closes. A set shared by all dialogs
 * holds each one from exec until done or destruction, so closeEvent and RejectAllDialog can tell
 * which are still open.
 */
#include "Plimsa/FrameLessDialog.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace ZODUD {
namespace {
constexpr int kButtonWidth = 96;

QSet<FrameLessDialog*>& OpenDialogs()
{
    static QSet<FrameLessDialog*> dialogs;
    return dialogs;
}
} // namespace

FrameLessDialog::FrameLessDialog(QWidget* parent, Qt::WindowFlags flags)
    : FramelessForm(parent, flags | Qt::Dialog), m_buttonBar(new QWidget(this)),
      m_buttonLayout(new QHBoxLayout(m_buttonBar)), m_confirm(new QPushButton(tr("K0001_OK"), m_buttonBar)),
      m_cancel(new QPushButton(tr("K0002_Cancel"), m_buttonBar))
{
    setObjectName(QStringLiteral("FrameLessDialog"));
    m_buttonBar->setObjectName(QStringLiteral("DialogButtonBar"));
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setProperty("uitype", QStringLiteral("LiteButton"));
    m_confirm->setMinimumWidth(kButtonWidth);
    m_cancel->setMinimumWidth(kButtonWidth);
    m_confirm->setDefault(true);
    // A focused frame button answers Enter itself.
    m_confirm->setAutoDefault(true);
    m_cancel->setAutoDefault(true);
    m_buttonLayout->setContentsMargins(16, 8, 16, 16);
    m_buttonLayout->addStretch(1);
    m_buttonLayout->addWidget(m_confirm);
    m_buttonLayout->addWidget(m_cancel);
    FrameLayout()->addWidget(m_buttonBar);
    // Stays hidden until SetDefaultButton asks for a button, so a dialog without buttons shows no
    // empty strip.
    m_buttonBar->hide();
    connect(m_confirm, &QPushButton::clicked, this, &FrameLessDialog::OnConfirm);
    connect(m_cancel, &QPushButton::clicked, this, &FrameLessDialog::OnCancel);
}

FrameLessDialog::~FrameLessDialog()
{
    OpenDialogs().remove(this);
    // Deleting the dialog while exec waits must end the loop too, or exec would never return; its
    // result is then 0.
    if (m_loop)
        m_loop->exit(0);
}

void FrameLessDialog::SetDefaultButton(int buttons)
{
    m_confirm->setVisible(buttons & ConfirmButton);
    m_cancel->setVisible(buttons & CancelButton);
    m_buttonBar->setVisible(buttons != NoButton);
}

void FrameLessDialog::SetDeButtonText(int button, const QString& text)
{
    if (QPushButton* target = GetButton(button))
        target->setText(text);
}

QPushButton* FrameLessDialog::GetButton(int button) const
{
    if (button == ConfirmButton)
        return m_confirm;
    if (button == CancelButton)
        return m_cancel;
    return nullptr;
}

// Modeless returns 0 before the user has answered, so the outcome comes through the signals.
// Otherwise the call blocks in a local loop and returns the value that done or the destructor
// passes to exit.
int FrameLessDialog::exec(int showMode)
{
    m_result = 0;
    m_closing = false;
    OpenDialogs().insert(this);
    if (showMode == ShowModeless) {
        show();
        return 0;
    }
    // Already waiting in its loop: a second loop would overwrite m_loop, and the first could no
    // longer be ended.
    if (m_loop)
        return 0;
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QPointer<FrameLessDialog> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    const int result = loop.exec(QEventLoop::DialogExec);
    // The dialog may have been deleted while the loop ran; guard is null then and no member may be
    // touched.
    if (guard)
        m_loop = nullptr;
    return result;
}

void FrameLessDialog::done(int result)
{
    m_result = result;
    OpenDialogs().remove(this);
    // Set before close below, so that closeEvent lets that close through instead of calling done
    // again.
    m_closing = true;
    hide();
    emit finished(result);
    if (result == 1)
        emit accepted();
    else
        emit rejected();
    if (m_loop)
        m_loop->exit(result);
    QPointer<FrameLessDialog> guard(this);
    close();
    if (guard)
        m_closing = false;
}

void FrameLessDialog::OnConfirm()
{
    done(1);
}

void FrameLessDialog::OnCancel()
{
    done(0);
}

void FrameLessDialog::OnClose()
{
    done(0);
}

void FrameLessDialog::closeEvent(QCloseEvent* event)
{
    // A close from the window system ends the dialog as cancelled.
    if (!m_closing && (m_loop || OpenDialogs().contains(this))) {
        // Refused because done closes the dialog itself; that second close arrives with m_closing
        // set and goes on to the base.
        event->ignore();
        done(0);
        return;
    }
    FramelessForm::closeEvent(event);
}

void FrameLessDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked out so that Enter on the keypad counts as plain Enter; with Ctrl
    // or Shift held the key goes to the base.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_confirm->isVisibleTo(this) && m_confirm->isEnabled())
            m_confirm->click();
        event->accept();
        return;
    }
    FramelessForm::keyPressEvent(event);
}

void FrameLessDialog::RejectAllDialog()
{
    // Walks a copy, since ending a dialog changes the set; the lookup inside the loop skips one
    // that an earlier reject has already ended or deleted.
    const QSet<FrameLessDialog*> dialogs = OpenDialogs();
    for (FrameLessDialog* dialog : dialogs) {
        if (OpenDialogs().contains(dialog))
            dialog->reject();
    }
}
} // namespace ZODUD
