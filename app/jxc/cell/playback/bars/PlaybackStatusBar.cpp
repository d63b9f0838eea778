/*
 * Shows a strip with a close button that passes the click to the video controller. It starts
 * hidden and keeps no playback state of its own; the controller pointer is used unchecked, so it
 * must be valid whenever the button can be clicked.
 */
#include "cell/playback/bars/PlaybackStatusBar.h"

#include "cell/video/VideoActionCtrl.h"

#include "ui_PlaybackStatusBar.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kRepaintAction = 20;
} // namespace

PlaybackStatusBar::PlaybackStatusBar(VideoActionCtrl* ctrl, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::PlaybackStatusBar>()), m_ctrl(ctrl)
{
    m_ui->setupUi(this);
    m_ui->m_btnClose->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));
    connect(m_ui->m_btnClose, &QToolButton::clicked, this, &PlaybackStatusBar::OnCloseClicked);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: transparent;"));
    hide();
}

PlaybackStatusBar::~PlaybackStatusBar() = default;

QToolButton* PlaybackStatusBar::CloseButton() const
{
    return m_ui->m_btnClose;
}

void PlaybackStatusBar::OnCloseClicked()
{
    // the cell hears sigCloseWnd and clears itself
    m_ctrl->Close();
}

void PlaybackStatusBar::OnActionCtrl(int act)
{
    if (act == kRepaintAction)
        update();
}

void PlaybackStatusBar::paintEvent(QPaintEvent* /*event*/)
{
    // A direct QWidget subclass does not draw its style sheet background by itself; painting
    // PE_Widget through the style makes the sheet take effect.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
