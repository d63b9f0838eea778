#pragma once

#include "FlowNotices.h"
#include "FlowSteps.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"

#include <QApplication>
#include <QLatin1Char>
#include <QObject>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

// What an operator's flow in the whole program holds: the main window, the hook's log and end, the folder for
// pictures (empty: none) and the steps. Lines it logs start with its tag ("<tag> step open").
class ProgramFlow : public QObject
{
public:
    using Step = FlowSteps::Step;

protected:
    // logNotices: every notice the client shows is logged as "<tag> notice [title] [text]".
    ProgramFlow(VMSMainWindow* window, QString tag, std::function<void(const QString&)> log,
                std::function<void()> done, QString shots, bool logNotices = true)
        : QObject(window), m_window(window), m_log(std::move(log)), m_done(std::move(done)),
          m_shots(std::move(shots)), m_tag(std::move(tag))
    {
        if (logNotices)
            LogFlowNotices(this, m_tag, m_log);
    }

    // The flow's state, logged with a stuck step (nothing when empty).
    virtual QString State() const { return QString(); }

    // Steps run one after the other, each logged as it starts; a step not ready within limitMs is logged with
    // the state, then stuck runs (pictures of what is open, the end of the flow).
    FlowSteps* NewSteps(int pollMs, int limitMs, std::function<void()> stuck)
    {
        return new FlowSteps(
            this, [this](const QString& name) { m_log(QStringLiteral("%1 step %2").arg(m_tag, name)); },
            [this, stuck = std::move(stuck)](const QString& name) {
                const QString state = State();
                m_log(state.isEmpty() ? QStringLiteral("%1 stuck at %2").arg(m_tag, name)
                                      : QStringLiteral("%1 stuck at %2 %3").arg(m_tag, name, state));
                stuck();
            },
            pollMs, limitMs);
    }
    // The same where a stuck step takes a picture of the window as stuckShot and ends the flow.
    FlowSteps* NewSteps(int pollMs, int limitMs, const QString& stuckShot)
    {
        return NewSteps(pollMs, limitMs, [this, stuckShot] {
            Shot(stuckShot);
            m_done();
        });
    }
    void RunSteps(QList<Step> steps, int pollMs, int limitMs, std::function<void()> stuck)
    {
        NewSteps(pollMs, limitMs, std::move(stuck))->Start(std::move(steps));
    }
    void RunSteps(QList<Step> steps, int pollMs, int limitMs, const QString& stuckShot)
    {
        NewSteps(pollMs, limitMs, stuckShot)->Start(std::move(steps));
    }

    // What a picture shows when the step names nothing.
    virtual QWidget* ShotTarget() const { return m_window; }
    // The dialog in front, else the main window.
    QWidget* ModalOrWindow() const
    {
        return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window;
    }

    // A picture of what (ShotTarget() when null) into the pictures folder, when there is one.
    void Shot(const QString& name, QWidget* what = nullptr)
    {
        QWidget* target = what ? what : ShotTarget();
        if (m_shots.isEmpty() || !target)
            return;
        const bool saved = target->grab().save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        m_log(QStringLiteral("%1 shot %2 saved=%3").arg(m_tag, name).arg(saved ? 1 : 0));
    }

    // The same after 300 ms of events, so that a dialog just shown is painted; nothing when what is null.
    void SettledShot(const QString& name, QWidget* what)
    {
        if (m_shots.isEmpty() || !what)
            return;
        QTest::qWait(300);
        Shot(name, what);
    }

    // The first step of a flow that starts on a page of the control panel: once the window system shows the
    // window (drags look for windows there), the page's button clicked on the control panel tab.
    Step OpenPageStep(const QString& button)
    {
        return {QStringLiteral("open"),
                [this, button] {
                    return m_window->windowHandle() && m_window->windowHandle()->isExposed() &&
                           m_window->GetControlPanel()->findChild<NavigationButton*>(button);
                },
                [this, button] {
                    m_window->resize(1600, 900);
                    m_window->GetTabWidget()->setCurrentIndex(0);
                    WidgetClicks::ClickCenter(
                        m_window->GetControlPanel()->findChild<NavigationButton*>(button));
                }};
    }

    // The live view opened by its button, the window at the operator's screen size.
    Step LiveViewStep()
    {
        return {QStringLiteral("live-view-button"), [] { return true; },
                [this] {
                    m_window->resize(1600, 900);
                    ClickLiveViewButton(m_window);
                }};
    }

    VMSMainWindow* m_window;
    std::function<void(const QString&)> m_log;
    std::function<void()> m_done;
    QString m_shots;

private:
    QString m_tag;
};
