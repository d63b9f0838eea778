/*
 * Message window in the lower right corner of the primary screen, shared by the program through
 * one instance. That instance is made on first request and reused, so a new message replaces the
 * text of the one before. It hides after a given time but stays alive until released.
 */
#include "Plimsa/DlgRightBottomMessage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<DlgRightBottomMessage>& Instance()
{
    static QPointer<DlgRightBottomMessage> instance;
    return instance;
}
constexpr int kWidth = 320;
constexpr int kHeight = 160;
constexpr int kMargin = 8;
} // namespace

DlgRightBottomMessage* DlgRightBottomMessage::GetInstance()
{
    if (!Instance())
        Instance() = new DlgRightBottomMessage();
    return Instance();
}

void DlgRightBottomMessage::ReleaseDlgRigthBottomMessage()
{
    // The guarded pointer turns null on deletion, so a second release does nothing and GetInstance
    // can build a new window.
    delete Instance().data();
}

bool DlgRightBottomMessage::HasInstance()
{
    return !Instance().isNull();
}

DlgRightBottomMessage::DlgRightBottomMessage()
    : ZODUD::FramelessForm(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), m_text(new QLabel()),
      m_hide(new QTimer(this))
{
    m_text->setWordWrap(true);
    SetMainWidget(m_text);
    resize(kWidth, kHeight);
    m_hide->setSingleShot(true);
    connect(m_hide, &QTimer::timeout, this, &QWidget::hide);
}

void DlgRightBottomMessage::ShowMessage(const QString& title, const QString& text, int showMs)
{
    SetTitle(title);
    m_text->setText(text);
    PlaceInCorner();
    show();
    raise();
    // Starting a running timer begins its time anew, so a following message is shown for its full
    // time.
    if (showMs > 0)
        m_hide->start(showMs);
}

QString DlgRightBottomMessage::GetText() const
{
    return m_text->text();
}

void DlgRightBottomMessage::PlaceInCorner()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.right() - width() - kMargin, area.bottom() - height() - kMargin);
}
