#include "AudioFlow.h"

#include "FlowSteps.h"

#include "support/WidgetClicks.h"

#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"
#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "shell/controlpanel/PanelNavButton.h"

#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VideoGrid.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kAnswerLimitMs = 30000;
constexpr int kDevices = 6; // the camera and five speakers
constexpr int kTabSwitchMs = 1200;
const char kCameraName[] = "Cam";

using Step = FlowSteps::Step;
using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::Visible;

class AudioFlow : public QObject
{
public:
    AudioFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
              QString shots, int holdMs)
        : QObject(window), m_window(window), m_log(std::move(log)), m_done(std::move(done)),
          m_shots(std::move(shots)), m_holdMs(holdMs),
          m_steps(new FlowSteps(
              this, [this](const QString& name) { m_log(QStringLiteral("audioflow step %1").arg(name)); },
              [this](const QString& name) {
                  m_log(QStringLiteral("audioflow stuck at %1 %2").arg(name, State()));
                  Shot(QStringLiteral("audio-stuck"));
                  m_done();
              },
              kPollMs, kStepLimitMs))
    {
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString& title, const QString& text, int) {
                    m_log(QStringLiteral("audioflow notice [%1] [%2]").arg(title, text));
                });
        m_steps->Start(Steps());
    }

private:
    PageBroadcast* Page() const { return Visible<PageBroadcast>(); }
    QTabWidget* Tabs() const
    {
        return Page() ? Page()->findChild<QTabWidget*>(QStringLiteral("tabWidget")) : nullptr;
    }
    PageTwowayAudio* Talk() const { return Page() ? Page()->TalkPage() : nullptr; }
    PageBroadcastCtrl* Broadcast() const { return Page() ? Page()->BroadcastPage() : nullptr; }
    DeviceTreeView* Tree() const
    {
        return Broadcast() ? Broadcast()->findChild<DeviceTreeView*>(QStringLiteral("treeView")) : nullptr;
    }
    template <class T> T* TalkChild(const char* name) const
    {
        return Talk() ? Talk()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    template <class T> T* BroadcastChild(const char* name) const
    {
        return Broadcast() ? Broadcast()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Devices of the broadcast tree that show their channel.
    int DevicesWithChannels() const
    {
        if (!Tree())
            return 0;
        int shown = 0;
        for (int row = 0; row < Tree()->getModel()->rowCount(); ++row)
            shown += Tree()->getModel()->item(row)->rowCount() > 0 ? 1 : 0;
        return shown;
    }
    QModelIndex DeviceRow(const QString& name) const
    {
        QStandardItemModel* model = Tree()->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row)->text() == name)
                return model->index(row, 0);
        }
        return QModelIndex();
    }
    int Pending() const
    {
        int pending = 0;
        BroadcastModel* model = Broadcast()->Model();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            auto* entry = dynamic_cast<IVMSDataBC*>(model->GetRowData(row));
            pending += entry && entry->GetStatus() == BC_STATUS_PENDING ? 1 : 0;
        }
        return pending;
    }
    QString State() const
    {
        if (!Page())
            return QStringLiteral("no page");
        return QStringLiteral("tab=%1 devices=%2 withchannels=%3 talking=%4 rows=%5")
            .arg(Tabs()->currentIndex())
            .arg(Tree() ? Tree()->getModel()->rowCount() : -1)
            .arg(DevicesWithChannels())
            .arg(Talk()->State().talking ? 1 : 0)
            .arg(Broadcast()->Model()->GetRowCount());
    }
    void Shot(const QString& name)
    {
        if (m_shots.isEmpty())
            return;
        const bool saved = m_window->grab().save(m_shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        m_log(QStringLiteral("audioflow shot %1 saved=%2").arg(name).arg(saved ? 1 : 0));
    }
    // Clicks a slider's groove at a share of its length; the slider goes to the value there.
    static void ClickSlider(QSlider* slider, double share)
    {
        const QPoint at(static_cast<int>(slider->width() * share), slider->height() / 2);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    }

    // The camera's channel dragged out of the broadcast tree, held over the talk tab until the tab bar
    // opens it, and let go on the talk page's picture. The moves and the release go to the window as the
    // window system delivers them, from inside the drag loop.
    void DragCameraToTalk()
    {
        const QModelIndex camera = DeviceRow(QLatin1String(kCameraName));
        const QModelIndex channel = Tree()->getModel()->index(0, 0, camera);
        Tree()->scrollTo(channel);
        QWidget* source = Tree()->viewport();
        const QPoint from = Tree()->visualRect(channel).center();
        QWindow* window = m_window->windowHandle();
        auto inWindow = [window](QWidget* widget, const QPoint& at) {
            return window->mapFromGlobal(widget->mapToGlobal(at));
        };
        QTabBar* bar = Tabs()->tabBar();
        QWidget* picture = TalkChild<QWidget>("wgtimage");
        const QPoint overTab = bar->tabRect(0).center();
        bool released = false;
        QTimer poll;
        poll.setInterval(20);
        QElapsedTimer clock;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QList<QDrag*> drags;
            for (QWidget* top : QApplication::topLevelWidgets())
                drags += top->findChildren<QDrag*>();
            if (drags.isEmpty()) {
                if (clock.elapsed() > 5000)
                    poll.stop();
                return;
            }
            poll.stop();
            QTest::mouseMove(window, inWindow(bar, overTab + QPoint(-4, -2)));
            QTest::mouseMove(window, inWindow(bar, overTab));
            // the tab bar opens the tab a drag rests on after a moment; moves keep the drag alive there
            QElapsedTimer rest;
            rest.start();
            while (rest.elapsed() < kTabSwitchMs && Tabs()->currentIndex() != 0) {
                QTest::qWait(100);
                QTest::mouseMove(window, inWindow(bar, overTab + QPoint(rest.elapsed() % 2, 0)));
            }
            m_log(QStringLiteral("audioflow drag over-tab current=%1").arg(Tabs()->currentIndex()));
            const QPoint to = picture->rect().center();
            QTest::mouseMove(window, inWindow(picture, to + QPoint(-6, -4)));
            QTest::mouseMove(window, inWindow(picture, to));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(picture, to));
            released = true;
        });
        QCursor::setPos(source->mapToGlobal(from));
        QTest::qWait(50);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(source, from));
        QTest::mouseMove(window, inWindow(source, from + QPoint(2, 0)));
        clock.start();
        poll.start();
        const QPoint away = from + QPoint(QApplication::startDragDistance() + 8, 0);
        QTest::mouseMove(window, inWindow(source, away));
        while (poll.isActive())
            QTest::qWait(20);
        if (!released)
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(source, away));
        m_log(QStringLiteral("audioflow dragged released=%1").arg(released ? 1 : 0));
    }

    QList<Step> Steps()
    {
        QList<Step> steps;
        steps << Step{QStringLiteral("open"),
                      [this] {
                          return m_window->GetControlPanel() &&
                                 m_window->GetControlPanel()->findChild<PanelNavButton*>(
                                     QStringLiteral("pageBroadcastButton"));
                      },
                      [this] {
                          m_window->resize(1600, 900);
                          ClickCenter(m_window->GetControlPanel()->findChild<PanelNavButton*>(
                              QStringLiteral("pageBroadcastButton")));
                      }};
        // the devices log in and report their channels; the broadcast tree shows each with its channel
        steps << Step{QStringLiteral("page"), [this] { return Page() && Tabs(); },
                      [this] {
                          QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                            Tabs()->tabBar()->tabRect(1).center());
                      }};
        steps << Step{QStringLiteral("tree"), [this] { return Tree() && DevicesWithChannels() == kDevices; },
                      [this] {
                          ClickBranch(Tree(), DeviceRow(QLatin1String(kCameraName)));
                          Shot(QStringLiteral("audio-tree"));
                      }};
        steps << Step{QStringLiteral("drag"),
                      [this] { return Tree()->isExpanded(DeviceRow(QLatin1String(kCameraName))); },
                      [this] { DragCameraToTalk(); }};
        steps << Step{QStringLiteral("talking"),
                      [this] {
                          return Talk()->State().talking &&
                                 ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle;
                      },
                      [this] {
                          m_log(QStringLiteral("audioflow talking channel=[%1] tab=%2")
                                    .arg(Talk()->State().channelName)
                                    .arg(Tabs()->currentIndex()));
                          ClickSlider(TalkChild<QSlider>("sliderEphone"), 0.8);
                          m_log(QStringLiteral("audioflow speaker volume=%1")
                                    .arg(TalkChild<QSlider>("sliderEphone")->value()));
                          Shot(QStringLiteral("audio-talking"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("talk-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(TalkChild<QPushButton>("tbtnTalk")); }};
        steps << Step{QStringLiteral("talk-stopped"),
                      [this] {
                          return !Talk()->State().talking &&
                                 ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle;
                      },
                      [this] {
                          m_log(QStringLiteral("audioflow talk-stopped"));
                          QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                            Tabs()->tabBar()->tabRect(1).center());
                      }};
        // every speaker's channel ticked where the tree paints its box, then added and broadcast to
        steps << Step{QStringLiteral("tick"), [this] { return Tabs()->currentIndex() == 1; },
                      [this] {
                          QStandardItemModel* model = Tree()->getModel();
                          for (int row = 0; row < model->rowCount(); ++row) {
                              const QModelIndex device = model->index(row, 0);
                              if (model->itemFromIndex(device)->text() == QLatin1String(kCameraName))
                                  continue;
                              if (!Tree()->isExpanded(device))
                                  ClickBranch(Tree(), device);
                              ClickCheck(Tree(), model->index(0, 0, device));
                          }
                          ClickCenter(BroadcastChild<QPushButton>("btnAdd"));
                      }};
        steps << Step{QStringLiteral("added"),
                      [this] { return Broadcast()->Model()->GetRowCount() == kDevices - 1; },
                      [this] {
                          ClickCenter(BroadcastChild<QPushButton>("btnBroadcast"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("answered"),
                      [this] { return Broadcast()->State().broadcasting && Pending() == 0; },
                      [this] {
                          BroadcastModel* model = Broadcast()->Model();
                          for (int row = 0; row < model->GetRowCount(); ++row)
                              m_log(QStringLiteral("audioflow row %1 status=[%2] tip=[%3]")
                                        .arg(model->index(row, BroadcastModel::ColName).data().toString(),
                                             model->index(row, BroadcastModel::ColStatus).data().toString(),
                                             model->index(row, BroadcastModel::ColStatus)
                                                 .data(Qt::ToolTipRole)
                                                 .toString()));
                          m_log(QStringLiteral("audioflow broadcasting button=[%1]")
                                    .arg(BroadcastChild<QPushButton>("btnBroadcast")->text()));
                          Shot(QStringLiteral("audio-broadcast"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("broadcast-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(BroadcastChild<QPushButton>("btnBroadcast")); }};
        steps << Step{QStringLiteral("broadcast-stopped"),
                      [this] { return !Broadcast()->State().broadcasting; },
                      [this] {
                          m_log(QStringLiteral("audioflow broadcast-stopped button=[%1]")
                                    .arg(BroadcastChild<QPushButton>("btnBroadcast")->text()));
                          ClickSlider(BroadcastChild<QSlider>("sliderVolume"), 0.3);
                          m_log(QStringLiteral("audioflow microphone volume=%1")
                                    .arg(BroadcastChild<QSlider>("sliderVolume")->value()));
                          Shot(QStringLiteral("audio-stopped"));
                          m_log(QStringLiteral("audioflow done"));
                          m_done();
                      }};
        return steps;
    }

    VMSMainWindow* m_window;
    std::function<void(const QString&)> m_log;
    std::function<void()> m_done;
    QString m_shots;
    int m_holdMs;
    FlowSteps* m_steps;
    QElapsedTimer m_clock;
};
} // namespace

void RunAudioFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots, int holdMs)
{
    new AudioFlow(window, log, done, shots, holdMs);
}
