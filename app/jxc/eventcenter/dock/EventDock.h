#pragma once

#include <QDockWidget>
#include <QIcon>
#include <QList>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

// Title bar of the quick event dock: the latest event's line, a blinking alarm icon, and the switches of
// the compact list (clear, alarm sound, alarm preview window, stop refresh, the pop-up, pin, maximise,
// show or hide).
class EQATitleBar : public QWidget
{
    Q_OBJECT
public:
    enum PinState { Pinned = 0, Unpinned = 1, Mini = 2 };
    static constexpr int kBlinkMs = 120;

    explicit EQATitleBar(QWidget* parent = nullptr, bool withPopup = true);

    void SetPinState(int state);
    int GetPinState() const { return m_pinState; }
    void SetUpState(bool up);
    bool IsUp() const { return m_up; }
    void RestartBlink();
    int BlinkFrame() const { return m_blinkFrame; }
    bool IsBlinking() const { return m_blinkTimer.isActive(); }

signals:
    void OnClose();
    void OnPin(bool pin);
    void OnMaxmize();
    void OnBatch();
    void OnClear();
    void OnStopAudio();
    void OnAlarmPreview(bool on);
    void OnDirection();
    void OnStopAlarmUpdate(bool stop);

public slots:
    void OnPinInt();
    void handleTimeout();
    void OnEvtData(const QString& line);
    void OnMsgCleared();
    void OnLinkageActionChanged(int flags);
    void OnAudio(bool checked);
    void OnSlotAlarmPreview(bool checked);
    void OnSlotDirection(bool checked = false);
    void OnSlotPopupShow();
    void OnSlotAlarmUpdate(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_alarm = nullptr;
    QToolButton* m_batch = nullptr;
    QToolButton* m_clear = nullptr;
    QCheckBox* m_audio = nullptr;
    QCheckBox* m_alarmPreview = nullptr;
    QCheckBox* m_stopUpdate = nullptr;
    QToolButton* m_popup = nullptr;
    QLabel* m_event = nullptr;
    QPushButton* m_pin = nullptr;
    QPushButton* m_maximize = nullptr;
    QToolButton* m_direction = nullptr;
    int m_pinState = Unpinned;
    bool m_up = false;
    QTimer m_blinkTimer;
    QList<QIcon> m_blinkIcons;
    int m_blinkFrame = 0;
};

// The main window's bottom dock with the compact real-time event list; collapsed to its title bar until
// the operator opens it. An unpinned open dock collapses at a click outside it.
class EQADockWidget : public QDockWidget
{
    Q_OBJECT
public:
    static constexpr int kExpandedHeight = 320;

    explicit EQADockWidget(QWidget* parent = nullptr);

    void Expand();
    void Collapse();
    bool IsExpanded() const;
    void SetTitleBar(EQATitleBar* titleBar);
    EQATitleBar* GetTitleBar() const { return m_titleBar; }

public slots:
    void OnClose();
    void OnPin(bool pin);
    void OnMaximize();
    void OnDirection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EQATitleBar* m_titleBar = nullptr;
};

// The dock with its own real-time event page (which feeds the alarm pop-up), made once and docked at the
// bottom of the main window; null while there is no main window.
QDockWidget* CreateQuickEventDock();
// The same dock under the name the main window's services know it by.
inline QDockWidget* GetEventDock()
{
    return CreateQuickEventDock();
}
QDockWidget* AttachQuickEventDock(QWidget* page);
