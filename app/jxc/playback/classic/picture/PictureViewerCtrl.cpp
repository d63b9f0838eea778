/*
 * Connects the buttons of the control bar to signals and keeps the play and pause buttons in step
 * with the state. Most clicks are passed straight on as the base panel's signals. Play and pause
 * swap their buttons first and then emit, while the layout button calls the owning page directly.
 * SetControlState changes the same two buttons from outside, without emitting a signal.
 */
#include "playback/classic/picture/PictureViewerCtrl.h"

#include "playback/classic/picture/UxPagePlayback.h"

#include "ui_picviewerctrl.h"

#include <QIcon>

namespace {
QIcon Svg(const char* name)
{
    return QIcon(QStringLiteral(":/res/default/image/svg/%1.svg").arg(QLatin1String(name)));
}
} // namespace

PbControlPanel::PbControlPanel(UxPagePlayback* owner, QWidget* parent)
    : ZODUD::VMSPermWidget(parent), m_owner(owner)
{
}

void PbControlPanel::SetControlState(int bits, bool on)
{
    // Several bits may be given at once, and the bits not named keep their value. Setting one
    // offer therefore does not clear the other.
    if (on)
        m_stateBits |= bits;
    else
        m_stateBits &= ~bits;
}

PictureViewerCtrl::PictureViewerCtrl(UxPagePlayback* owner, QWidget* parent)
    : PbControlPanel(owner, parent), m_ui(new Ui::picviewerctrl)
{
    m_ui->setupUi(this);
    setFixedHeight(kHeight);
    for (QToolButton* button : {m_ui->tbclr, m_ui->tbfullscr, m_ui->tbgrid, m_ui->tbnext, m_ui->tbprior})
        button->setCursor(Qt::PointingHandCursor);
    m_ui->tbsettings->hide();
    // Play and pause take turns, so pause starts hidden and the bar first offers play.
    m_ui->tbpause->hide();
    m_ui->tbgrid->hide();
    m_ui->tbclr->setIcon(Svg("close"));
    m_ui->tbprior->setIcon(Svg("pre"));
    m_ui->tbplay->setIcon(Svg("play"));
    m_ui->tbpause->setIcon(Svg("pause"));
    m_ui->tbnext->setIcon(Svg("next"));
    m_ui->tbgrid->setIcon(Svg("saveview"));
    m_ui->tbdwonlist->setIcon(Svg("logs"));
    m_ui->tbfullscr->setIcon(Svg("max"));
    m_ui->tbsettings->setIcon(Svg("settings"));
    connect(m_ui->tbclr, &QToolButton::clicked, this, &PbControlPanel::SigClearScreen);
    connect(m_ui->tbfullscr, &QToolButton::clicked, this, &PbControlPanel::SigFullScreen);
    connect(m_ui->tbgrid, &QToolButton::clicked, this, &PictureViewerCtrl::OnSelectGridLayout);
    connect(m_ui->tbnext, &QToolButton::clicked, this, &PbControlPanel::SigNext);
    connect(m_ui->tbprior, &QToolButton::clicked, this, &PbControlPanel::SigPrevious);
    connect(m_ui->tbsettings, &QToolButton::clicked, this, &PbControlPanel::SigSettings);
    connect(m_ui->tbplay, &QToolButton::clicked, this, &PictureViewerCtrl::OnPlay);
    connect(m_ui->tbpause, &QToolButton::clicked, this, &PictureViewerCtrl::OnPause);
    connect(m_ui->tbdwonlist, &QToolButton::clicked, this, &PictureViewerCtrl::OnDownList);
}

PictureViewerCtrl::~PictureViewerCtrl()
{
    // The form object is a plain class without a Qt parent, so it is deleted here; the buttons it
    // points to are children of this widget and go with it.
    delete m_ui;
}

void PictureViewerCtrl::SetControlState(int bits, bool on)
{
    // The base has to update m_stateBits before the tests below read it. Play wins if both bits
    // are set: adding pause (2) to play (1) gives 3 and still shows play, so a caller clears the
    // old bit as well. With neither bit set the buttons stay as they are.
    PbControlPanel::SetControlState(bits, on);
    if (m_stateBits & kOffersPlay) {
        m_ui->tbplay->show();
        m_ui->tbpause->hide();
    } else if (m_stateBits & kOffersPause) {
        m_ui->tbplay->hide();
        m_ui->tbpause->show();
    }
}

void PictureViewerCtrl::OnSelectGridLayout()
{
    // The button's top left corner in screen coordinates tells the page where the layout choice
    // was asked for.
    if (m_owner)
        m_owner->OnSelectPanelLayout(m_ui->tbgrid->mapToGlobal(QPoint(0, 0)), kMaxLayoutWindows, true);
}

void PictureViewerCtrl::OnPlay()
{
    // The buttons swap before the signal, so a directly connected slot that calls SetControlState
    // has the last word. m_stateBits is not changed here.
    m_ui->tbpause->show();
    m_ui->tbplay->hide();
    emit SigPlay();
}

void PictureViewerCtrl::OnPause()
{
    m_ui->tbpause->hide();
    m_ui->tbplay->show();
    emit SigPause();
}

void PictureViewerCtrl::OnDownList()
{
    emit SigDownList();
}
