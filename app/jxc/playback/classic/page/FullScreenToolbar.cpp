/*
 * Builds a strip with one exit button at its right end and turns the button's click and the
 * pointer's leaving into signals for the owner.
 */
#include "playback/classic/page/FullScreenToolbar.h"

#include "playback/classic/page/PageText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace {
constexpr int kTipMs = 10000;
} // namespace

FullScreenToolbar::FullScreenToolbar(QWidget* parent) : QWidget(parent), m_exit(new QToolButton(this))
{
    setObjectName(QStringLiteral("FullScreenToolbar"));
    setFixedHeight(kHeight);
    // A QWidget subclass does not paint a style sheet's background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addStretch();
    m_exit->setObjectName(QStringLiteral("m_btnExitFullScreen"));
    m_exit->setAutoRaise(true);
    m_exit->setCursor(Qt::PointingHandCursor);
    m_exit->setToolTipDuration(kTipMs);
    layout->addWidget(m_exit);
    // The button is not made checkable, so the status sent is a fixed false.
    connect(m_exit, &QToolButton::clicked, this, [this] { emit btnClicked(kExitFullScreen, false); });
    Retranslate();
}

void FullScreenToolbar::Retranslate()
{
    m_exit->setToolTip(ClassicPageText::Tr("K3543_FullScreen"));
}

void FullScreenToolbar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit mouseLeave();
}

void FullScreenToolbar::changeEvent(QEvent* event)
{
    // The tip is set in code, so it has to be fetched again when the language changes.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
