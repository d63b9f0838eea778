/*
 * Puts a live-view widget in a window and carries out the requests the widget signals. A dropped
 * message reaches Open as JSON, and its source type picks the path: a group or a list of items
 * goes to OpenItems, a saved view to OpenView, which calls OpenItems once per grid. Opening,
 * closing and stream changes end in calls on the widget's display panel, which holds the record of
 * each cell, so the window keeps no copy of them. A timer rebuilds the status text from the same
 * panel and signals it when it differs from the last one.
 */
#include "LightViewWindow.h"

#include "preview/light/LightCellPanel.h"
#include "preview/light/PreviewWidgetInteli.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/panel/CellState.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/IVMSDataPanelVIEW.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
// The status is polled, so a change that comes and goes between two ticks is not reported.
constexpr int kStatusMs = 200;
} // namespace

LightViewWindow::LightViewWindow(JXCServer* server, QWidget* parent)
    : QWidget(parent), m_server(server), m_widget(new PreviewWidgetInteli(this, 1))
{
    setWindowTitle(QStringLiteral("Lighter live view"));
    m_widget->SetServer(server);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    connect(m_widget, &GroupPanelWidget::SignalDataDroped, this, &LightViewWindow::Open);
    // This signal names the cell to close, while SignalCloseWnd below carries none and so acts on
    // the cell selected when it fires.
    connect(m_widget, &GroupPanelWidget::SignalCloseWnd2, this, [this](ZODUD::VideoGrid* cell) {
        m_widget->GetDisplayPanel()->CloseWindow(PreviewCell::Of(cell));
    });
    connect(m_widget, &GroupPanelWidget::SignalRestartWnd, m_widget, &GroupPanelWidget::RestartWindow);
    connect(m_widget, &PreviewWidgetInteli::signalSwitchStream, this, &LightViewWindow::SwitchStream);
    // the menu's close entries are the owner's to carry out
    connect(m_widget, &GroupPanelWidget::SignalCloseWnd, this, [this] {
        LightCellPanel* panel = m_widget->GetDisplayPanel();
        panel->CloseWindow(panel->GetSelectedCell());
    });
    auto* status = new QTimer(this);
    // The lambda is mutable so that it keeps the last text between ticks. It starts empty and the
    // status text never is, so the first tick signals.
    connect(status, &QTimer::timeout, this, [this, last = QString()]() mutable {
        const QString text = StatusText();
        if (text != last)
            emit sigStatusChanged(last = text);
    });
    status->start(kStatusMs);
}

QString LightViewWindow::StatusText() const
{
    QStringList windows;
    QStringList playing;
    LightCellPanel* panel = m_widget->GetDisplayPanel();
    for (int i = 0; i < panel->GetCellCount(); ++i) {
        PreviewCell* cell = panel->LiveCell(i);
        const PreviewParam record = panel->GetRecord(i);
        // A cell can be missing or have no channel, and is then left out of both lists. A cell
        // with a channel that is not working yet appears under windows only.
        if (!cell || !PreviewCellRules::HasChannel(record))
            continue;
        windows << QStringLiteral("%1=%2").arg(i).arg(record.channelIndex);
        if (cell->TestState(CELL_STATE_WORKING))
            playing << QString::number(i);
    }
    return QStringLiteral("windows=[%1] playing=[%2] selected=%3")
        .arg(windows.join(QLatin1Char(' ')), playing.join(QLatin1Char(' ')))
        .arg(panel->GetSelectedIndex());
}

void LightViewWindow::Open(int index, const QString& text)
{
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    if (message->LoadJsonString(text.toUtf8()) != 0 || !message->IsValid())
        return;
    QStringList ids;
    for (uint32_t id : message->GetIDs())
        ids << QString::number(id);
    // Set once the message has parsed but before anything is looked up, so it also records a
    // message whose group or view cannot be fetched.
    m_lastMessage = QStringLiteral("%1:%2").arg(message->GetSoruceType()).arg(ids.join(QLatin1Char(',')));
    switch (message->GetSoruceType()) {
    case PreviewDragDropMSg::Group: {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(m_server, message->GetIDs().first(), group.get()) != 0)
            return;
        // Gathers the ids in the group's own order, which becomes the window order in OpenItems.
        QList<uint32_t> items;
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            items << group->GetVideoItemByIndex(i)->GetID();
        OpenItems(group->GetID(), items, index);
        return;
    }
    case PreviewDragDropMSg::VideoItems:
        OpenItems(message->GetGroupId(), message->GetIDs(), index);
        return;
    case PreviewDragDropMSg::SavedView:
        OpenView(message->GetIDs().first());
        return;
    default:
        return;
    }
}

void LightViewWindow::OpenItems(uint32_t groupId, const QList<uint32_t>& items, int index)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(m_server, groupId, group.get()) != 0)
        return;
    LightCellPanel* panel = m_widget->GetDisplayPanel();
    int window = index;
    for (uint32_t id : items) {
        const IVMSDataGRPVideoItem* item = group->GetVideoItem(id);
        // An unknown id is skipped without using up a window: from index 8, ids A, missing, B land
        // in windows 8 and 9. Past the last cell the remaining ids open nothing.
        if (!item || window >= CellPanel::kMaxCells)
            continue;
        PreviewParam param;
        param.groupId = groupId;
        param.deviceId = item->GetDevId();
        param.channelId = item->GetID();
        param.channelIndex = static_cast<uint32_t>(item->GetChnIndex());
        panel->OpenWindow(window++, param);
    }
}

void LightViewWindow::OpenView(uint32_t viewId)
{
    RefPtr<IVMSData> stored(JXCGetVMSObject(m_server, VMS_OBJ_PANEL_VIEW, viewId));
    // The cast gives null both for a null object and for one of another type, so one check covers
    // the two.
    const auto* view = dynamic_cast<const IVMSDataPanelVIEW*>(stored.get());
    if (!view)
        return;
    // Each grid opens at the index stored in the view, so the window the view was dropped on plays
    // no part.
    for (int i = 0; i < view->GetGridsCount(); ++i) {
        const IVMSDataPanelGrid* grid = view->GetGridByListIndex(i);
        OpenItems(grid->GetGroupID(), {grid->GetChanID()}, grid->GetIndex());
    }
}

void LightViewWindow::SwitchStream(uint stream)
{
    LightCellPanel* panel = m_widget->GetDisplayPanel();
    const int index = panel->GetSelectedIndex();
    // Starts from the cell's current record so that group, device and channel stay as they are,
    // then opens the same window again with only the stream changed.
    PreviewParam param = panel->GetRecord(index);
    if (!PreviewCellRules::HasChannel(param))
        return;
    param.stream = stream;
    panel->OpenWindow(index, param);
}
