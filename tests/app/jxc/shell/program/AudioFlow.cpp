#include "AudioFlow.h"

#include "LiveChannelStep.h"
#include "PlayingCells.h"
#include "ProgramFlow.h"

#include "support/WidgetClicks.h"
#include "support/WindowDrag.h"

#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"
#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"
#include "base/DevicesStatusServices.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "device/tools/DeviceChanWidget.h"
#include "device/tools/JXCDeviceTreeView.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VideoGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
constexpr int kDevices = 6; // the camera and five speakers
const char kCameraName[] = "Cam";
// a drag that rests on a tab this long opens it
constexpr int kTabOpenMs = 1500;
// the speakers the talk tab talks to from its own tree: picked and the talk button pressed, double-clicked,
// and double-clicked while the talk runs
const char kFirstSpeaker[] = "S1";
const char kSecondSpeaker[] = "S2";
const char kThirdSpeaker[] = "S3";

using Step = FlowSteps::Step;
using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

class AudioFlow : public ProgramFlow
{
public:
    AudioFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
              QString shots, int holdMs)
        : ProgramFlow(window, QStringLiteral("audioflow"), std::move(log), std::move(done), std::move(shots)),
          m_holdMs(holdMs), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("audio-stuck")))
    {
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
    QString State() const override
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
    JXCDeviceTreeView* TalkTree() const
    {
        auto* panel = TalkChild<DeviceChanWidget>("treeViewDevice");
        return panel ? panel->TreeView() : nullptr;
    }
    // The speaker channel of the talk tree's device with that name; invalid while it has none.
    QModelIndex TalkChannel(const QString& device) const
    {
        if (!TalkTree())
            return QModelIndex();
        QAbstractItemModel* model = TalkTree()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            if (top.data().toString() == device)
                return model->rowCount(top) > 0 ? model->index(0, 0, top) : QModelIndex();
        }
        return QModelIndex();
    }
    QTableView* Table() const { return BroadcastChild<QTableView>("tableView"); }
    // Rows the broadcast list shows (after its filter).
    int ShownRows() const { return Table() ? Table()->model()->rowCount() : -1; }
    // The name cell of a shown row is wide enough for its whole text (the delegate's margin on each side).
    bool NamePaintedWhole(int row) const
    {
        const QModelIndex index = Table()->model()->index(row, BroadcastModel::ColName);
        const QRect cell = Table()->visualRect(index);
        const int margin = Table()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Table()) + 1;
        return cell.isValid() &&
               Table()->fontMetrics().horizontalAdvance(index.data().toString()) + 2 * margin <= cell.width();
    }
    // Clicks the delete icon of a shown row where the delegate paints it.
    void ClickDeleteIcon(int row)
    {
        QTableView* table = Table();
        const QModelIndex index = table->model()->index(row, BroadcastModel::ColOperation);
        table->scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        option.state |= QStyle::State_MouseOver;
        auto* delegate = static_cast<VMSDelegate*>(table->itemDelegate());
        const QList<VMSDelegate::ActionSlot> icons = delegate->ActionRects(option, index);
        m_log(QStringLiteral("audioflow delete-icon found=%1").arg(icons.size()));
        if (!icons.isEmpty())
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, icons.first().rect.center());
    }
    // Clicks the check box the delegate paints in a shown row.
    void ClickRowCheck(int row)
    {
        QTableView* table = Table();
        const QModelIndex index = table->model()->index(row, BroadcastModel::ColCheck);
        table->scrollTo(index);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          VMSDelegate::CheckRect(table->visualRect(index)).center());
    }
    ZODUD::TableHeaderView* Header() const
    {
        return Table() ? qobject_cast<ZODUD::TableHeaderView*>(Table()->horizontalHeader()) : nullptr;
    }
    // Types into a line edit as an operator does: a click, the old text selected and typed over.
    static void Type(QLineEdit* edit, const QString& text)
    {
        ClickCenter(edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    // The device of a shown row's channel (speakers name their channels alike, so the name column alone
    // does not tell the rows apart).
    QString RowDevice(int row) const
    {
        const auto* shown = qobject_cast<QSortFilterProxyModel*>(Table()->model());
        const QModelIndex source = shown ? shown->mapToSource(shown->index(row, 0)) : QModelIndex();
        const auto* listed = dynamic_cast<IVMSDataBC*>(Broadcast()->Model()->GetRowData(source.row()));
        if (!listed || !listed->GetRecord())
            return QString();
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        JXCGetDev(DevicesStatusServices::Server(), listed->GetRecord()->GetRelateDataID(VMS_OBJ_DEV),
                  device.get());
        return device->GetName();
    }
    // The devices of the shown rows, in their order.
    QString Names() const
    {
        QStringList names;
        for (int row = 0; row < ShownRows(); ++row)
            names << RowDevice(row);
        return names.join(QLatin1Char(','));
    }
    bool TalkIdle() const { return ZODUD::VideoGrid::GetTalkState() == ZODUD::VideoGrid::TalkIdle; }
    // What the talk runs with: its device's name and its channel's (speakers name their channels alike).
    QString Talked() const
    {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        JXCGetDev(DevicesStatusServices::Server(), Talk()->State().deviceId, device.get());
        return QStringLiteral("device=[%1] channel=[%2]").arg(device->GetName(), Talk()->State().channelName);
    }
    // The live view's first window and whether it listens: its controller, the shared record, its mark.
    PreviewCell* LiveCell() const
    {
        PagePreview* page = Visible<PagePreview>();
        return page && page->GetVideoPanel() ? page->GetVideoPanel()->LiveCell(0) : nullptr;
    }
    QString Listening() const
    {
        if (!m_listenCell)
            return QStringLiteral("no window");
        IVMSDataPanelGrid* grid = m_listenCell->GetGridData();
        return QStringLiteral("audio=%1 shared=[%2] window=%3 mark=%4")
            .arg(m_listenCell->GetPreviewCtrl()->GetPreviewState()->audio)
            .arg(DAVIrovude::GetListen().first)
            .arg(DAVIrovude::GetListen().second == m_listenCell ? 1 : 0)
            .arg(grid && grid->IsListening() ? 1 : 0);
    }
    QString Button(const char* name, bool talkTab) const
    {
        auto* button = talkTab ? TalkChild<QPushButton>(name) : BroadcastChild<QPushButton>(name);
        return QStringLiteral("checked=%1 tip=[%2]").arg(button->isChecked() ? 1 : 0).arg(button->toolTip());
    }
    // Clicks a slider's groove at a share of its length; the slider goes to the value there.
    static void ClickSlider(QSlider* slider, double share)
    {
        const QPoint at(static_cast<int>(slider->width() * share), slider->height() / 2);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
    }

    void ClickTab(int index)
    {
        QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, Qt::NoModifier,
                          Tabs()->tabBar()->tabRect(index).center());
    }

    // Expands a speaker of the talk tree where its arrow is painted.
    void ExpandSpeaker(const char* name)
    {
        const QModelIndex device = TalkChannel(QLatin1String(name)).parent();
        if (!TalkTree()->isExpanded(device))
            ClickBranch(TalkTree(), device);
    }

    QList<Step> Steps()
    {
        QList<Step> steps;
        steps << Step{QStringLiteral("open"),
                      [this] {
                          return m_window->GetControlPanel() &&
                                 m_window->GetControlPanel()->findChild<NavigationButton*>(
                                     QStringLiteral("pageBroadcastButton"));
                      },
                      [this] {
                          m_window->resize(1600, 900);
                          ClickCenter(m_window->GetControlPanel()->findChild<NavigationButton*>(
                              QStringLiteral("pageBroadcastButton")));
                      }};
        // the devices log in; the talk tree shows each speaker with its channel
        steps << Step{QStringLiteral("talk-tree"),
                      [this] {
                          return Page() && Tabs() && Tabs()->currentIndex() == 0 &&
                                 TalkChannel(QLatin1String(kFirstSpeaker)).isValid();
                      },
                      [this] {
                          ExpandSpeaker(kFirstSpeaker);
                          Shot(QStringLiteral("audio-talk-tree"));
                      }};
        // the first speaker's channel picked in the tree and the talk button pressed
        steps << Step{
            QStringLiteral("pick"),
            [this] { return TalkTree()->isExpanded(TalkChannel(QLatin1String(kFirstSpeaker)).parent()); },
            [this] {
                ClickRow(TalkTree(), TalkChannel(QLatin1String(kFirstSpeaker)));
                ClickCenter(TalkChild<QPushButton>("tbtnTalk"));
            }};
        steps << Step{QStringLiteral("talking"), [this] { return Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow talking %1 tab=%2 tree=%3")
                                    .arg(Talked())
                                    .arg(Tabs()->currentIndex())
                                    .arg(TalkTree()->model()->rowCount()));
                          ClickSlider(TalkChild<QSlider>("sliderEphone"), 0.8);
                          m_log(QStringLiteral("audioflow speaker volume=%1")
                                    .arg(TalkChild<QSlider>("sliderEphone")->value()));
                          Shot(QStringLiteral("audio-talking"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("talk-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(TalkChild<QPushButton>("tbtnTalk")); }};
        // another speaker double-clicked in the tree
        steps << Step{QStringLiteral("talk-stopped"),
                      [this] { return !Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow talk-stopped"));
                          ExpandSpeaker(kSecondSpeaker);
                          ClickRow(TalkTree(), TalkChannel(QLatin1String(kSecondSpeaker)), true);
                      }};
        // a double click on a third speaker moves the talk there
        steps << Step{QStringLiteral("talk-double"), [this] { return Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow talk-double %1 info=[%2]")
                                    .arg(Talked(), TalkChild<QLabel>("labInfo")->text()));
                          m_clock.start();
                      }};
        // held as long as the first, so that the speaker hears the microphone before the talk moves on
        steps << Step{QStringLiteral("talk-double-held"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] {
                          ExpandSpeaker(kThirdSpeaker);
                          ClickRow(TalkTree(), TalkChannel(QLatin1String(kThirdSpeaker)), true);
                      }};
        // the operator mutes the PC's microphone and speaker during the talk
        steps << Step{QStringLiteral("talk-moved"),
                      [this] {
                          return Talk()->State().talking && TalkIdle() &&
                                 Talked().startsWith(
                                     QStringLiteral("device=[%1]").arg(QLatin1String(kThirdSpeaker)));
                      },
                      [this] {
                          m_log(QStringLiteral("audioflow talk-moved %1").arg(Talked()));
                          ClickCenter(TalkChild<QPushButton>("tbtnMphone"));
                          ClickCenter(TalkChild<QPushButton>("tbtnEphone"));
                          m_log(QStringLiteral("audioflow talk-muted mic %1 slider=%2 speaker %3 slider=%4")
                                    .arg(Button("tbtnMphone", true))
                                    .arg(TalkChild<QSlider>("sliderMphone")->isEnabled() ? 1 : 0)
                                    .arg(Button("tbtnEphone", true))
                                    .arg(TalkChild<QSlider>("sliderEphone")->isEnabled() ? 1 : 0));
                          Shot(QStringLiteral("audio-talk-muted"));
                          m_clock.start();
                      }};
        // the microphone back on, its volume set, the talk ended
        steps << Step{QStringLiteral("talk-unmute"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] {
                          ClickCenter(TalkChild<QPushButton>("tbtnMphone"));
                          ClickSlider(TalkChild<QSlider>("sliderMphone"), 0.6);
                          m_log(QStringLiteral("audioflow talk microphone %1 volume=%2")
                                    .arg(Button("tbtnMphone", true))
                                    .arg(TalkChild<QSlider>("sliderMphone")->value()));
                          ClickCenter(TalkChild<QPushButton>("tbtnTalk"));
                      }};
        steps << Step{QStringLiteral("talk-ended"), [this] { return !Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow talk-ended talk %1").arg(Button("tbtnTalk", true)));
                          ClickTab(1);
                      }};
        // the camera, which the talk tree does not list, dragged from the broadcast tree over the talk
        // tab (which opens) and dropped on its picture
        steps << Step{
            QStringLiteral("camera-expand"),
            [this] { return Tabs()->currentIndex() == 1 && Tree() && DevicesWithChannels() == kDevices; },
            [this] {
                // the microphone volume set on the talk tab, as this tab shows it
                m_log(QStringLiteral("audioflow broadcast-mic volume=%1 talk=%2")
                          .arg(BroadcastChild<QSlider>("sliderVolume")->value())
                          .arg(TalkChild<QSlider>("sliderMphone")->value()));
                const QModelIndex camera = DeviceRow(QLatin1String(kCameraName));
                if (!Tree()->isExpanded(camera))
                    ClickBranch(Tree(), camera);
            }};
        steps << Step{QStringLiteral("camera-drag"),
                      [this] {
                          const QModelIndex camera = DeviceRow(QLatin1String(kCameraName));
                          return Tree()->isExpanded(camera) &&
                                 Tree()->visualRect(Tree()->getModel()->index(0, 0, camera)).isValid();
                      },
                      [this] {
                          const QModelIndex channel =
                              Tree()->getModel()->index(0, 0, DeviceRow(QLatin1String(kCameraName)));
                          const QRect row = Tree()->visualRect(channel);
                          QTabBar* tabs = Tabs()->tabBar();
                          const bool dropped = WindowDrag::DragAlong(
                              Tree()->viewport(), QPoint(row.left() + 30, row.center().y()),
                              {{[tabs] { return tabs; }, tabs->tabRect(0).center(), kTabOpenMs},
                               {[this] { return TalkChild<QWidget>("wgtimage"); }, QPoint(), 0}});
                          m_log(QStringLiteral("audioflow camera-dropped released=%1 tab=%2")
                                    .arg(dropped ? 1 : 0)
                                    .arg(Tabs()->currentIndex()));
                      }};
        steps << Step{QStringLiteral("camera-talking"),
                      [this] { return Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow camera-talking %1 info=[%2] tab=%3")
                                    .arg(Talked(), TalkChild<QLabel>("labInfo")->text())
                                    .arg(Tabs()->currentIndex()));
                          Shot(QStringLiteral("audio-camera-talking"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("camera-talk-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(TalkChild<QPushButton>("tbtnTalk")); }};
        steps << Step{QStringLiteral("camera-talk-ended"),
                      [this] { return !Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow camera-talk-ended"));
                          ClickTab(1);
                      }};
        // the tree filtered to the speakers; every speaker's channel ticked where the tree paints its box,
        // then added and broadcast to
        steps << Step{
            QStringLiteral("tick"),
            [this] { return Tabs()->currentIndex() == 1 && Tree() && DevicesWithChannels() == kDevices; },
            [this] {
                Type(BroadcastChild<QLineEdit>("leditTreeFilter"), QStringLiteral("s"));
                const QModelIndex camera = DeviceRow(QLatin1String(kCameraName));
                m_log(QStringLiteral("audioflow tree-filter camera-hidden=%1")
                          .arg(Tree()->isRowHidden(camera.row(), QModelIndex()) ? 1 : 0));
                QStandardItemModel* model = Tree()->getModel();
                for (int row = 0; row < model->rowCount(); ++row) {
                    const QModelIndex device = model->index(row, 0);
                    if (Tree()->isRowHidden(row, QModelIndex()))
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
                          Type(BroadcastChild<QLineEdit>("leditTreeFilter"), QString());
                          const QModelIndex camera = DeviceRow(QLatin1String(kCameraName));
                          m_log(QStringLiteral("audioflow tree-unfiltered camera-hidden=%1")
                                    .arg(Tree()->isRowHidden(camera.row(), QModelIndex()) ? 1 : 0));
                          ClickCenter(BroadcastChild<QPushButton>("btnBroadcast"));
                          m_clock.start();
                      }};
        steps << Step{
            QStringLiteral("answered"),
            [this] { return Broadcast()->State().broadcasting && Pending() == 0; },
            [this] {
                QAbstractItemModel* model = Table()->model();
                for (int row = 0; row < ShownRows(); ++row)
                    m_log(QStringLiteral("audioflow row %1 name=[%2] status=[%3] tip=[%4] whole=%5")
                              .arg(RowDevice(row), model->index(row, BroadcastModel::ColName).data().toString(),
                                   model->index(row, BroadcastModel::ColStatus).data().toString(),
                                   model->index(row, BroadcastModel::ColStatus).data(Qt::ToolTipRole).toString())
                              .arg(NamePaintedWhole(row) ? 1 : 0));
                m_log(QStringLiteral("audioflow broadcasting button=[%1]")
                          .arg(BroadcastChild<QPushButton>("btnBroadcast")->text()));
                Shot(QStringLiteral("audio-broadcast"));
                m_clock.start();
            }};
        // the list filtered by one word, by two, then shown whole; the first speaker's delete icon
        // takes it out of the running broadcast
        steps << Step{
            QStringLiteral("list-filter"), [this] { return m_clock.elapsed() >= m_holdMs; },
            [this] {
                auto* filter = BroadcastChild<QLineEdit>("leditTableFilter");
                // the rows' numbers are the words: the speakers' channels share their name
                for (const QString& text : {QStringLiteral("5"), QStringLiteral("3 4"), QString()}) {
                    Type(filter, text);
                    m_log(QStringLiteral("audioflow list-filter [%1] shown=%2 names=[%3]")
                              .arg(text)
                              .arg(ShownRows())
                              .arg(Names()));
                }
                for (int row = 0; row < ShownRows(); ++row) {
                    if (RowDevice(row) == QLatin1String(kFirstSpeaker)) {
                        ClickDeleteIcon(row);
                        break;
                    }
                }
            }};
        steps << Step{QStringLiteral("deleted-one"), [this] { return ShownRows() == kDevices - 2; },
                      [this] {
                          m_log(QStringLiteral("audioflow removed names=[%1] broadcasting=%2")
                                    .arg(Names())
                                    .arg(Broadcast()->State().broadcasting ? 1 : 0));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("broadcast-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(BroadcastChild<QPushButton>("btnBroadcast")); }};
        // rows ticked in the list and deleted: one, then all through the header's box
        steps << Step{QStringLiteral("broadcast-stopped"),
                      [this] { return !Broadcast()->State().broadcasting; },
                      [this] {
                          m_log(QStringLiteral("audioflow broadcast-stopped button=[%1]")
                                    .arg(BroadcastChild<QPushButton>("btnBroadcast")->text()));
                          ClickRowCheck(ShownRows() - 1);
                          m_log(QStringLiteral("audioflow row-checked header=%1 delete=%2")
                                    .arg(Header()->checkedState())
                                    .arg(BroadcastChild<QPushButton>("btnDel")->isEnabled() ? 1 : 0));
                      }};
        steps << Step{QStringLiteral("delete-checked"),
                      [this] { return BroadcastChild<QPushButton>("btnDel")->isEnabled(); },
                      [this] { ClickCenter(BroadcastChild<QPushButton>("btnDel")); }};
        steps << Step{QStringLiteral("deleted-checked"), [this] { return ShownRows() == kDevices - 3; },
                      [this] {
                          m_log(QStringLiteral("audioflow deleted-checked names=[%1] delete=%2")
                                    .arg(Names())
                                    .arg(BroadcastChild<QPushButton>("btnDel")->isEnabled() ? 1 : 0));
                          QTest::mouseClick(Header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                            Header()->CheckBoxRect().center());
                      }};
        steps << Step{
            QStringLiteral("all-checked"),
            [this] {
                return Header()->checkedState() == 2 && BroadcastChild<QPushButton>("btnDel")->isEnabled();
            },
            [this] {
                m_log(QStringLiteral("audioflow all-checked header=%1").arg(Header()->checkedState()));
                Shot(QStringLiteral("audio-all-checked"));
                ClickCenter(BroadcastChild<QPushButton>("btnDel"));
            }};
        // the microphone's volume and mute from the broadcast tab
        steps << Step{QStringLiteral("emptied"), [this] { return ShownRows() == 0; },
                      [this] {
                          m_log(QStringLiteral("audioflow emptied header=%1 delete=%2")
                                    .arg(Header()->checkedState())
                                    .arg(BroadcastChild<QPushButton>("btnDel")->isEnabled() ? 1 : 0));
                          ClickSlider(BroadcastChild<QSlider>("sliderVolume"), 0.3);
                          m_log(QStringLiteral("audioflow microphone volume=%1")
                                    .arg(BroadcastChild<QSlider>("sliderVolume")->value()));
                          ClickCenter(BroadcastChild<QPushButton>("btnMicrophone"));
                          m_log(QStringLiteral("audioflow microphone-mute %1 slider=%2")
                                    .arg(Button("btnMicrophone", false))
                                    .arg(BroadcastChild<QSlider>("sliderVolume")->isEnabled() ? 1 : 0));
                          Shot(QStringLiteral("audio-stopped"));
                          ClickLiveViewButton(m_window);
                      }};
        // the camera played in the live view and listened to from its window's tool bar
        steps << FirstChannelStep([] {
            PagePreview* page = Visible<PagePreview>();
            return FirstGroupChannel(page).isValid() ? FirstGroupChannel(page).parent() : QModelIndex();
        });
        steps << Step{QStringLiteral("live-playing"),
                      [this] {
                          return LiveCell() && LiveCell()->GetRenderView(0) &&
                                 LiveCell()->GetRenderView(0)->HasPicture();
                      },
                      [this] {
                          m_listenCell = LiveCell();
                          HoverCell(m_window, m_listenCell);
                      }};
        steps << Step{QStringLiteral("listen"), [this] { return ToolButtonReady(m_listenCell, TOOL_AUDIO); },
                      [this] { ClickCenter(PreviewCell::SharedToolBar()->Button(TOOL_AUDIO)); }};
        // listening, the talk tab of the audio page talks to the first speaker: the operator agrees to end
        // the listening, which ends, and the talk starts
        steps << Step{
            QStringLiteral("listening"),
            [this] { return m_listenCell && DAVIrovude::GetListen().second == m_listenCell; },
            [this] {
                m_log(QStringLiteral("audioflow listening %1 button=%2")
                          .arg(Listening())
                          .arg(PreviewCell::SharedToolBar()->Button(TOOL_AUDIO)->isChecked() ? 1 : 0));
                Shot(QStringLiteral("audio-listening"));
                ZODUD::PageTabBar* tabs = m_window->GetTabBar();
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                ClickCenter(m_window->GetControlPanel()->findChild<NavigationButton*>(
                    QStringLiteral("pageBroadcastButton")));
            }};
        steps << Step{QStringLiteral("talk-tab-again"), [this] { return Page() && Tabs(); },
                      [this] { ClickTab(0); }};
        steps << Step{QStringLiteral("talk-over-listening"),
                      [this] {
                          return Tabs()->currentIndex() == 0 &&
                                 TalkChannel(QLatin1String(kFirstSpeaker)).isValid();
                      },
                      [this] {
                          ExpandSpeaker(kFirstSpeaker);
                          ClickRow(TalkTree(), TalkChannel(QLatin1String(kFirstSpeaker)));
                          ClickCenter(TalkChild<QPushButton>("tbtnTalk"));
                      }};
        steps << Step{QStringLiteral("listen-talking"),
                      [this] { return Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow listen-talking %1 %2").arg(Talked(), Listening()));
                          Shot(QStringLiteral("audio-listen-talking"));
                          m_clock.start();
                      }};
        steps << Step{QStringLiteral("listen-talk-stop"), [this] { return m_clock.elapsed() >= m_holdMs; },
                      [this] { ClickCenter(TalkChild<QPushButton>("tbtnTalk")); }};
        steps << Step{QStringLiteral("listen-talk-ended"),
                      [this] { return !Talk()->State().talking && TalkIdle(); },
                      [this] {
                          m_log(QStringLiteral("audioflow done"));
                          m_done();
                      }};
        return steps;
    }

    int m_holdMs;
    FlowSteps* m_steps;
    QPointer<PreviewCell> m_listenCell;
    QElapsedTimer m_clock;
};
} // namespace

void RunAudioFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots, int holdMs)
{
    new AudioFlow(window, log, done, shots, holdMs);
}
