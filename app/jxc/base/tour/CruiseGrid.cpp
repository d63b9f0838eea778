/*
 * Rotates one window through a ring of channels. Step decides whether it is time to change, frees
 * the window, takes the front channel and arms the time-out with that channel's interval;
 * CruizeNew then builds a grid record and hands it to the panel. A channel that was accepted
 * returns to the back of the ring, and one that was refused drops out. Owner and panel are
 * borrowed pointers, so they must outlive their use here.
 */
#include "base/tour/CruiseGrid.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCruiseChan.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Dovrel/VMSUrlText.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kMsPerSecond = 1000;

QString Hex(const void* address)
{
    return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(address), 0, 16);
}
} // namespace

CruiseGrid::CruiseGrid()
{
    m_timeout.Setup(kFirstTimeoutMs);
}

CruiseGrid::~CruiseGrid() = default;

void CruiseGrid::SetClock(Clock clock)
{
    m_timeout.SetClock(std::move(clock));
    m_timeout.Setup(kFirstTimeoutMs);
}

void CruiseGrid::AddChannel(IVMSDataCruiseChan* channel)
{
    if (channel)
        m_ring.push_back(RefPtr<IVMSDataCruiseChan>::Share(channel));
}

bool CruiseGrid::IsPlaying() const
{
    // a window the page stopped since no longer plays what it was handed
    if (m_playing && m_panel && m_panel->holdsChannel && !m_panel->holdsChannel(m_window))
        return false;
    return m_playing;
}

const IVMSDataCruiseChan* CruiseGrid::CurrentChannel() const
{
    if (m_ring.empty())
        return nullptr;
    // Starting a channel moves it to the back: a ring A, B, C becomes B, C, A while A plays, so
    // the back is the current one. When nothing plays, the front is next.
    return m_playing ? m_ring.back().get() : m_ring.front().get();
}

void CruiseGrid::StopPlay()
{
    // Without an owner the playing flag stays as it was.
    if (!m_owner)
        return;
    if (m_owner->stopGridPlay)
        m_owner->stopGridPlay(m_window);
    m_playing = false;
}

void CruiseGrid::Step(Ring* ring, bool force, bool ignoreFailed)
{
    Ring& channels = ring ? *ring : m_ring;
    if (channels.empty()) {
        StopPlay();
        return;
    }
    const bool failed = m_panel && m_panel->gridError && m_panel->gridError(m_window);
    // An error in the window cuts the wait short only when the caller asks for it with
    // ignoreFailed.
    if (!force && !m_timeout.Check() && !(ignoreFailed && failed))
        return;
    StopPlay();
    // This reference keeps the channel alive once pop_front has dropped the ring's own.
    RefPtr<IVMSDataCruiseChan> channel = channels.front();
    channels.pop_front();
    // An interval of 15 arms 15000 ms, and a negative one counts as 0. It is armed before the
    // channel is tried, so a refused channel's interval applies to the next step as well.
    m_timeout.Setup(static_cast<uint32_t>(std::max(0, channel->GetTimeInterval())) * kMsPerSecond);
    qDebug().noquote() << "~~~~cruize node" << Hex(channel.get()) << " channel==>" << Hex(channel.get());
    // a channel that cannot be shown has left this tour's rotation
    if (CruizeNew(channel.get()))
        channels.push_back(channel);
}

bool CruiseGrid::CruizeNew(IVMSDataCruiseChan* channel)
{
    qDebug().noquote() << "CruiseGrid::CruizeNew"
                       << ">>>>>>>>>1";
    if (m_window < 0 || !channel || channel->GetUrl().isEmpty())
        return false;
    JXCServer* server = DataServer(m_owner && m_owner->server ? m_owner->server() : nullptr);
    RefPtr<IVMSData> record(JXCGetVMSObject(server, VMS_OBJ_DEV, channel->GetDevID()));
    // The cast gives null both for a missing record and for one of another type. The device
    // pointer borrows from the record, which therefore has to live until the end of the method.
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
    if (!device)
        return false;
    // Without an owner or this callback, no channel is refused here.
    if (m_owner && m_owner->mayShow && !m_owner->mayShow(*channel))
        return false;
    const int stream = channel->GetStreamType();
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetIndex(m_window);
    grid->SetChanIndex(channel->GetChnIndex());
    grid->SetDevID(device->GetID());
    grid->SetStream(stream);
    // Must be set before the address is chosen, because the cloud tunnel address below is
    // requested for this real stream.
    grid->SetRealStream(m_panel && m_panel->gridStream ? m_panel->gridStream(m_window, stream) : stream);
    grid->SetChanID(channel->GetChnID());
    grid->SetEnabled(device->IsEnabled());
    grid->SetIsCruiseShowLogo(m_showLogo);
    QString url;
    if (device->IsCloudTunnel())
        device->GetStreamURL(url, channel->GetChnIndex(), grid->GetRealStream(), true);
    else
        url = channel->GetUrl();
    grid->SetStreamURL(url);
    grid->SetAccessKey(device->GetAccessKey());
    // the address carries the device's password: the log gets it without
    VMSDBG_Printf_f(kLogMask, 2, "CruiseGrid::CruizeNew", "cruise grid cloud=%d,url=%s\n",
                    device->GetCloud() != 0 ? 1 : 0, VMSUrlText::WithoutUser(url).toUtf8().constData());
    // Talk addresses are optional: one is asked for index 0 as the device's, one for the channel's
    // own index, and a failed request leaves its field unset.
    QString talk;
    if (device->GetTalkURL(talk, 0))
        grid->SetTalkURLDev(talk);
    if (device->GetTalkURL(talk, channel->GetChnIndex()))
        grid->SetTalkURLChn(talk);
    grid->SetGroupID(channel->GetGroupID());
    // the window takes the record and, when the device is enabled, plays the record's stream address with
    // its key (play status 2); a disabled device's window shows the record without video and still holds
    // the channel
    if (!m_panel || !m_panel->setGridData || !m_panel->setGridData(m_window, grid.get()))
        return false;
    // Set only after the panel has accepted the record, so a refusal leaves the flag as StopPlay
    // left it.
    m_playing = true;
    return true;
}
