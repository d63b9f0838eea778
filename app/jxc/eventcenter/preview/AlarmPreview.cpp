/*
 * Plays the channels of an alarm's preview list in a small corner window. Preview has the plan
 * compare the list with the channels remembered in m_shown, sets the grid, opens the windows the
 * plan names and then remembers the new channels for the next call. StopAll empties that memory
 * along with the windows, for closing and destruction alike.
 */
#include "eventcenter/preview/AlarmPreview.h"

#include "base/DataServer.h"
#include "eventcenter/preview/AlarmChannel.h"
#include "eventcenter/preview/AlarmPreviewPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kMainStream = 1;
} // namespace

AlarmPreview::AlarmPreview(QWidget* parent) : AlarmPreview(nullptr, parent) {}

AlarmPreview::AlarmPreview(JXCServer* server, QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_server(DataServer(server))
{
    setObjectName(QStringLiteral("CAlarmPreiviewWindow"));
    auto* main = new QWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new AlarmPreviewPanel(main);
    layout->addWidget(m_panel);
    SetMainWidget(main);
    m_panel->SetGridLayout(2, 2);
    // Bars are kept by window index, so all four are set once and hold through later layout
    // changes.
    for (int window = 0; window < AlarmPreviewPlan::kMaxWindows; ++window)
        m_panel->SetFullScreenAble(window, false);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::X11BypassWindowManagerHint |
                   Qt::WindowStaysOnTopHint);
    resize(kWidth, kHeight);
    // flush with the right and bottom edges of the primary screen's free area, wherever that area starts
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect's right() and bottom() are the last pixels inside, hence the + 1: on a free area
        // of 1920 by 1080 at 0,0 the window goes to 1520,780 and ends at pixel 1919,1079.
        move(area.right() + 1 - kWidth, area.bottom() + 1 - kHeight);
    }
}

AlarmPreview::~AlarmPreview()
{
    StopAll();
}

void AlarmPreview::Preview(const QString& list, const QString& title)
{
    SetTitle(title);
    const AlarmPreviewPlan plan = AlarmPreviewPlan::Make(list, m_shown);
    m_panel->SetGridLayout(plan.gridSize, plan.gridSize);
    for (const AlarmPreviewPlan::Start& start : plan.starts)
        OpenAlarmChannel(m_server, m_panel, start.channel.first, start.channel.second, kMainStream,
                         start.window);
    m_shown = plan.shown;
}

void AlarmPreview::StopAll()
{
    // Without this the same list after a close would find its channels still noted as shown and
    // start nothing.
    m_shown.clear();
    if (m_panel)
        m_panel->CloseAllCells();
}

void AlarmPreview::OnClose()
{
    StopAll();
    hide();
}
