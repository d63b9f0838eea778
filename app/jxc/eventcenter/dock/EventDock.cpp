/*
 * Puts a compact event list into a dock at the bottom of the main window, with a title bar that
 * controls it. The title bar only emits signals: the dock answers those about its size and
 * pinning, the event page those about sound, clearing, preview and refresh, and the page sends
 * each new event line back to the title bar. CreateQuickEventDock prepares the page, and
 * AttachQuickEventDock builds the dock, connects the two and docks it. The up flag, the pin state
 * and the dock's real height together decide what a click does.
 */
#include "eventcenter/dock/EventDock.h"

#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/realtime/PageEventRealtime.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"
#include "Plimsa/PageMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace {
constexpr int kButtonSize = 20;
constexpr int kBlinkRounds = 3;
// The dock counts as open when it is higher than this multiple of the title bar's preferred
// height. With a preferred height of 30 the limit is 36: collapsed at 30 it is closed, at 320 it
// is open.
constexpr double kExpandedFactor = 1.2;
const char* const kBlinkIcons[] = {":res/default/image/event/alarm1.png",
                                   ":res/default/image/event/alarm2.png",
                                   ":res/default/image/event/alarm3.png"};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

IVMSLinkAgeManager* LinkAge()
{
    return IVMSLinkAgeManager::Instance();
}

// Returns the widget it was given, so a button can be created, named and sized in one expression.
// Without a tip the tooltip stays unset.
template <class T> T* Sized(T* widget, const char* name, const char* tip = nullptr)
{
    widget->setObjectName(QLatin1String(name));
    widget->setFixedSize(kButtonSize, kButtonSize);
    if (tip)
        widget->setToolTip(Tr(tip));
    return widget;
}

// The QPointer turns null when the page is destroyed, so CreateQuickEventDock makes a new page
// instead of using a dead one. Dock() works the same way.
QPointer<PageEventRealtime>& QuickPage()
{
    static QPointer<PageEventRealtime> page;
    return page;
}

QPointer<EQADockWidget>& Dock()
{
    static QPointer<EQADockWidget> dock;
    return dock;
}
} // namespace

EQATitleBar::EQATitleBar(QWidget* parent, bool withPopup) : QWidget(parent)
{
    setObjectName(QStringLiteral("eqatitlebar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 1, 6, 1);
    layout->setSpacing(6);
    m_alarm = Sized(new QToolButton(this), "btnAlarm", "K8547_Show");
    m_alarm->setIcon(QIcon(QStringLiteral(":res/default/image/event/alarm_normal.png")));
    m_batch = new QToolButton(this);
    m_batch->setObjectName(QStringLiteral("btnbatch"));
    m_batch->hide();
    m_clear = Sized(new QToolButton(this), "btnclear", "K6498_ClearAll");
    m_clear->setIcon(QIcon(QStringLiteral(":res/default/image/common/delete.png")));
    m_audio = Sized(new QCheckBox(this), "btnaudio", "K8550_SoundClose");
    m_audio->setChecked(true);
    m_alarmPreview = Sized(new QCheckBox(this), "btnalarmpreview", "K8551_OpenAlarmPreview");
    m_stopUpdate = Sized(new QCheckBox(this), "btnStopAlarmUpdate", "K0414_Refresh");
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_alarm, m_batch, m_clear, m_audio, m_alarmPreview, m_stopUpdate})
        layout->addWidget(widget);
    // Without the pop-up the button is not created and m_popup stays null, which is why its
    // connection below is conditional.
    if (withPopup) {
        m_popup = Sized(new QToolButton(this), "btnpopup", "K9360_Popup_OpenNote");
        m_popup->setIcon(QIcon(QStringLiteral(":res/default/image/event/popup.png")));
        layout->addWidget(m_popup);
    }
    m_event = new QLabel(this);
    m_event->setObjectName(QStringLiteral("lblevent"));
    layout->addWidget(m_event);
    layout->addSpacerItem(new QSpacerItem(40, 28, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pin = Sized(new QPushButton(this), "eqapinbutton");
    m_pin->setProperty("uitype", QStringLiteral("TitleBarButton"));
    m_maximize = Sized(new QPushButton(this), "btnMaximize");
    m_maximize->setIcon(QIcon(QStringLiteral(":res/default/image/event/maximize.png")));
    m_direction = Sized(new QToolButton(this), "btnDirection");
    m_direction->setIcon(QIcon(QStringLiteral(":res/default/image/event/direction.png")));
    layout->addWidget(m_pin);
    layout->addWidget(m_maximize);
    layout->addWidget(m_direction);

    connect(m_direction, &QToolButton::clicked, this, &EQATitleBar::OnDirection);
    connect(m_pin, &QPushButton::clicked, this, &EQATitleBar::OnPinInt);
    connect(m_maximize, &QPushButton::clicked, this, &EQATitleBar::OnMaxmize);
    // The order of these two connections matters. The first signal makes the dock open or collapse
    // and so changes m_up; only then does OnSlotDirection choose the tooltip from it. A click on
    // the collapsed dock sets m_up to false, and the tooltip becomes K8548_Hide.
    connect(m_alarm, &QToolButton::clicked, this, &EQATitleBar::OnDirection);
    connect(m_alarm, &QToolButton::clicked, this, &EQATitleBar::OnSlotDirection);
    // One click does two things: the page clears its list, and the title bar empties its own line.
    connect(m_clear, &QToolButton::clicked, this, &EQATitleBar::OnClear);
    connect(m_clear, &QToolButton::clicked, this, &EQATitleBar::OnMsgCleared);
    connect(m_audio, &QCheckBox::clicked, this, &EQATitleBar::OnStopAudio);
    connect(m_audio, &QCheckBox::clicked, this, &EQATitleBar::OnAudio);
    connect(m_stopUpdate, &QCheckBox::clicked, this, &EQATitleBar::OnSlotAlarmUpdate);
    connect(m_batch, &QToolButton::clicked, this, &EQATitleBar::OnBatch);
    connect(m_alarmPreview, &QCheckBox::clicked, this, &EQATitleBar::OnAlarmPreview);
    connect(m_alarmPreview, &QCheckBox::clicked, this, &EQATitleBar::OnSlotAlarmPreview);
    if (m_popup)
        connect(m_popup, &QToolButton::clicked, this, &EQATitleBar::OnSlotPopupShow);
    m_blinkTimer.setSingleShot(false);
    connect(&m_blinkTimer, &QTimer::timeout, this, &EQATitleBar::handleTimeout);
    // Three rounds of three icons give nine frames, which at 120 ms each make a blink of about
    // 1080 ms.
    for (int round = 0; round < kBlinkRounds; ++round) {
        for (const char* icon : kBlinkIcons)
            m_blinkIcons << QIcon(QLatin1String(icon));
    }
    // Both calls touch m_pin and m_direction, so they have to follow the creation of these
    // buttons.
    SetPinState(Unpinned);
    SetUpState(false);
    if (IVMSLinkAgeManager* manager = LinkAge()) {
        connect(manager, &IVMSLinkAgeManager::SignalFuncChanged, this, &EQATitleBar::OnLinkageActionChanged);
        // The dock is made at data initialisation, when the event centre may have turned the sound off
        // already: checked regardless, the box would show the sound on while no alarm sounds.
        OnLinkageActionChanged(manager->GetFunc());
    }
}

// The state is also published as the "pinstatus" property, where a style sheet can select on it. A
// value other than Pinned or Unpinned is shown as "mini" and leaves the icon as it was.
void EQATitleBar::SetPinState(int state)
{
    m_pinState = state;
    if (state == Pinned) {
        setProperty("pinstatus", QStringLiteral("pin"));
        m_pin->setIcon(QIcon(QStringLiteral(":res/default/image/pin.png")));
    } else if (state == Unpinned) {
        setProperty("pinstatus", QStringLiteral("unpin"));
        m_pin->setIcon(QIcon(QStringLiteral(":res/default/image/unpin.png")));
    } else {
        setProperty("pinstatus", QStringLiteral("mini"));
    }
}

// Up means that the dock is collapsed and the next click opens it: Collapse sets the flag and
// Expand clears it.
void EQATitleBar::SetUpState(bool up)
{
    m_up = up;
    m_direction->setProperty("UpState", up);
    // A style sheet does not evaluate a changed dynamic property by itself; taking the style off
    // and putting it on again makes the new UpState visible.
    m_direction->style()->unpolish(m_direction);
    m_direction->style()->polish(m_direction);
    m_direction->update();
}

// Restarts the interval but keeps m_blinkFrame, so an event that arrives during a blink continues
// the sequence from the current frame.
void EQATitleBar::RestartBlink()
{
    m_blinkTimer.stop();
    m_blinkTimer.start(kBlinkMs);
}

void EQATitleBar::handleTimeout()
{
    // value() gives an empty icon for an index out of range, where at() would not allow one.
    m_alarm->setIcon(m_blinkIcons.value(m_blinkFrame));
    ++m_blinkFrame;
    // At the ninth tick the counter reaches 9, the number of icons. The timer then stops, the
    // counter returns to 0 for the next blink and the normal icon comes back.
    if (m_blinkFrame >= m_blinkIcons.size()) {
        m_blinkTimer.stop();
        m_blinkFrame = 0;
        m_alarm->setIcon(QIcon(QStringLiteral(":res/default/image/event/alarm_normal.png")));
    }
}

void EQATitleBar::OnPinInt()
{
    // The argument carries no information: the dock's OnPin ignores it and decides from its own
    // height and the current pin state.
    emit OnPin(false);
}

void EQATitleBar::OnEvtData(const QString& line)
{
    m_event->setText(line);
    RestartBlink();
}

void EQATitleBar::OnMsgCleared()
{
    m_event->setText(QString());
}

void EQATitleBar::OnLinkageActionChanged(int flags)
{
    // setChecked does not emit clicked, so following the manager here does not send OnStopAudio
    // back to the page.
    m_audio->setChecked((flags & IVMSLinkAgeManager::kSoundFlag) != 0);
}

void EQATitleBar::OnAudio(bool checked)
{
    m_audio->setToolTip(Tr(checked ? "K8550_SoundClose" : "K8549_SoundOpen"));
}

void EQATitleBar::OnSlotAlarmPreview(bool checked)
{
    m_alarmPreview->setToolTip(Tr(checked ? "K8552_CloseAlarmPreview" : "K8551_OpenAlarmPreview"));
}

void EQATitleBar::OnSlotDirection(bool)
{
    m_alarm->setToolTip(Tr(m_up ? "K8547_Show" : "K8548_Hide"));
}

void EQATitleBar::OnSlotPopupShow()
{
    // There may be no pop-up instance, and then the click does nothing. One that is already shown
    // is only brought to the front.
    AlarmPopup* popup = AlarmPopup::GetInstance();
    if (!popup)
        return;
    if (popup->isHidden())
        popup->show();
    popup->raise();
}

// Checked means that the refresh is stopped. The page receives the same value through
// OnStopAlarmUpdate.
void EQATitleBar::OnSlotAlarmUpdate(bool checked)
{
    m_stopUpdate->setToolTip(Tr(checked ? "K9382_StopRefresh" : "K0414_Refresh"));
    emit OnStopAlarmUpdate(checked);
}

// A QWidget subclass gets its style sheet background and border only when it draws PE_Widget
// itself.
void EQATitleBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

EQADockWidget::EQADockWidget(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("EventDock"));
}

// Call this once for a title bar. A second call would double the connections, and a single
// direction click would then open the dock and collapse it again at once.
void EQADockWidget::SetTitleBar(EQATitleBar* titleBar)
{
    m_titleBar = titleBar;
    setTitleBarWidget(titleBar);
    connect(titleBar, &EQATitleBar::OnDirection, this, &EQADockWidget::OnDirection);
    connect(titleBar, &EQATitleBar::OnPin, this, &EQADockWidget::OnPin);
    connect(titleBar, &EQATitleBar::OnMaxmize, this, &EQADockWidget::OnMaximize);
    // The filter sits on the application because clicks outside the dock are delivered to other
    // widgets and would not reach it otherwise.
    qApp->installEventFilter(this);
    // Keeps the dock out of the main window's menu of docks, where this action would let the
    // operator hide it altogether.
    toggleViewAction()->setVisible(false);
}

// Judged by the real height and not by the title bar's up flag. Without a title bar the dock
// counts as not expanded.
bool EQADockWidget::IsExpanded() const
{
    return m_titleBar && height() > kExpandedFactor * m_titleBar->sizeHint().height();
}

void EQADockWidget::Expand()
{
    setFixedHeight(kExpandedHeight);
    if (m_titleBar)
        m_titleBar->SetUpState(false);
}

// Collapsing also unpins, so a dock opened later by the direction button closes again at a click
// outside it. Without a title bar there is no height to shrink to, and nothing happens.
void EQADockWidget::Collapse()
{
    if (!m_titleBar)
        return;
    setFixedHeight(m_titleBar->sizeHint().height());
    m_titleBar->SetPinState(EQATitleBar::Unpinned);
    m_titleBar->SetUpState(true);
}

void EQADockWidget::OnDirection()
{
    if (!m_titleBar)
        return;
    if (m_titleBar->IsUp())
        Expand();
    else
        Collapse();
}

// On an open dock the button switches between pinned and unpinned. On a collapsed one it opens the
// dock and pins it in the same click; the pin is set after Expand, which leaves the pin state
// alone.
void EQADockWidget::OnPin(bool)
{
    if (!m_titleBar)
        return;
    if (IsExpanded()) {
        m_titleBar->SetPinState(m_titleBar->GetPinState() == EQATitleBar::Pinned ? EQATitleBar::Unpinned
                                                                                 : EQATitleBar::Pinned);
        return;
    }
    Expand();
    m_titleBar->SetPinState(EQATitleBar::Pinned);
}

// Works in two stages: a collapsed dock is only opened, and an open one hands over to the full
// event page in the main window and collapses. If the main window is not a PageMainWindow, the
// second stage just collapses the dock.
void EQADockWidget::OnMaximize()
{
    if (!IsExpanded()) {
        Expand();
        return;
    }
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    if (auto* window = app ? dynamic_cast<ZODUD::PageMainWindow*>(app->GetMainWindow()) : nullptr)
        window->OnPageOpened(PageEventRealtime::kPageId);
    Collapse();
}

void EQADockWidget::OnClose()
{
    Collapse();
}

bool EQADockWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_titleBar && IsExpanded() &&
        m_titleBar->GetPinState() == EQATitleBar::Unpinned && isVisible()) {
        // The press may belong to any widget, so its screen position is converted to the dock's
        // coordinates. A point such as (10, -5) lies above the dock and collapses it; a press on
        // the title bar lies inside and is left to the buttons.
        const QPoint local = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPos());
        if (!QRect(0, 0, frameGeometry().width(), frameGeometry().height()).contains(local))
            Collapse();
    }
    // The press is not consumed, so the click that collapses the dock still does its work on the
    // widget below it.
    return QDockWidget::eventFilter(watched, event);
}

QDockWidget* CreateQuickEventDock()
{
    // The page is set up once and reused by later calls, even if there was no main window to dock
    // into the first time.
    if (!QuickPage()) {
        auto* page = new PageEventRealtime();
        QuickPage() = page;
        page->SetLevel(JXCDispatcher::Secondary);
        page->setContentsMargins(0, 0, 0, 0);
        if (page->layout())
            page->layout()->setContentsMargins(0, 0, 0, 0);
        page->PrepareQuickList();
        page->SetPopupEnabled(true);
        page->SetDetailVisible(false);
        page->SetFilterVisible(false);
        page->SetNavigatorVisible(false);
    }
    return AttachQuickEventDock(QuickPage());
}

// Returns null for a widget that is not a PageEventRealtime. Once the dock exists, the page is
// only checked for its type: the dock keeps the one it was made with.
QDockWidget* AttachQuickEventDock(QWidget* page)
{
    auto* events = qobject_cast<PageEventRealtime*>(page);
    if (!events)
        return nullptr;
    if (!Dock()) {
        auto* dock = new EQADockWidget();
        Dock() = dock;
        auto* titleBar = new EQATitleBar(dock, ZODUD::Customization().GetShowAlarmPopup());
        dock->SetTitleBar(titleBar);
        // The dock becomes the parent of the page, so deleting the dock deletes the page too, and
        // both QPointers turn null.
        dock->setWidget(events);
        dock->setFloating(false);
        dock->setAllowedAreas(Qt::BottomDockWidgetArea);
        dock->setFeatures(dock->features() &
                          ~(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable));
        QObject::connect(titleBar, &EQATitleBar::OnClear, events, &PageEventRealtime::OnEventClear);
        QObject::connect(titleBar, &EQATitleBar::OnStopAudio, events, &PageEventRealtime::OnStopAudio);
        QObject::connect(titleBar, &EQATitleBar::OnBatch, events, &PageEventRealtime::OnEventBatchHandle);
        QObject::connect(titleBar, &EQATitleBar::OnAlarmPreview, events, &PageEventRealtime::OnAlarmPreview);
        QObject::connect(titleBar, &EQATitleBar::OnStopAlarmUpdate, events,
                         &PageEventRealtime::OnStopAlarmUpdate);
        QObject::connect(events, &PageEventRealtime::OnSigEvtData, titleBar, &EQATitleBar::OnEvtData);
        // Needs the title bar set above, because the collapsed height is taken from its size hint.
        dock->Collapse();
        // Both live until the program ends.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dock, &QObject::deleteLater);
    }
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    auto* window = app ? qobject_cast<QMainWindow*>(app->GetMainWindow()) : nullptr;
    // The dock made above is kept, and a later call docks it as soon as there is a main window.
    if (!window)
        return nullptr;
    // addDockWidget makes the window the dock's parent, so repeated calls leave a docked dock
    // where it is, and a different main window takes it over.
    if (Dock()->parentWidget() != window)
        window->addDockWidget(Qt::BottomDockWidgetArea, Dock());
    return Dock();
}
