/*
 * Shows a close button and a recording indicator on a transparent strip that starts hidden. The
 * close button goes straight to the controller, while the controller's notifications come in
 * through OnActionCtrl, which starts or stops the indicator. Whether the indicator is visible is
 * set apart from that, by SetRecording.
 */
#include "cell/live/bars/PreviewStatusBar.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/bars/RecordDisplay.h"

#include "ui_PreviewStatusBar.h"

#include <QPainter>
#include <QStyleOption>

PreviewStatusBar::PreviewStatusBar(PreviewActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PreviewStatusBar>()), m_ctrl(ctrl)
{
    m_ui->setupUi(this);
    m_ui->m_recordDisplay->hide();
    m_ui->m_btnClose->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));
    // With the controller as context, Qt drops the connection when the controller is destroyed.
    connect(m_ui->m_btnClose, &QToolButton::clicked, m_ctrl, [this] { m_ctrl->Close(); });
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: transparent;"));
    hide();
}

PreviewStatusBar::~PreviewStatusBar() = default;

QToolButton* PreviewStatusBar::CloseButton() const
{
    return m_ui->m_btnClose;
}

RecordDisplay* PreviewStatusBar::Recorder() const
{
    return m_ui->m_recordDisplay;
}

void PreviewStatusBar::SetRecording(bool shown)
{
    // Kept apart from the widget's own visibility, which reads false whenever the strip itself is
    // hidden.
    m_recordingShown = shown;
    m_ui->m_recordDisplay->setVisible(shown);
}

void PreviewStatusBar::ShowCloseButton(bool show)
{
    m_ui->m_btnClose->setVisible(show);
}

void PreviewStatusBar::StopRecordDisplay()
{
    m_ui->m_recordDisplay->Stop();
}

void PreviewStatusBar::OnActionCtrl(int act)
{
    if (act == PREVIEW_ACT_LOCAL_RECORD) {
        // The notification only says that something changed; the controller's state tells which
        // way.
        if (m_ctrl->GetPreviewState()->recording > 0)
            m_ui->m_recordDisplay->Start();
        else
            m_ui->m_recordDisplay->Stop();
        update();
    } else if (act == PREVIEW_ACT_CAPABILITIES) {
        update();
    }
}

void PreviewStatusBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void PreviewStatusBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    unsetCursor();
}

void PreviewStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent has to draw this primitive for its style sheet to
    // show.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
