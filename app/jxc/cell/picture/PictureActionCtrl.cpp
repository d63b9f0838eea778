/*
 * Searches devices for pictures, steps through what was found, fetches single pictures and
 * downloads ticked ones. StartSearch sets up m_items and m_lists side by side, so one index names
 * a playback item and its result list in the later calls. The play methods choose a picture
 * through Choose, which passes it to FetchPicture, and the outcome leaves by signals. The items,
 * lists and current picture are shared under m_mutex, while searches and downloads run outside it
 * on copies or on the caller's lists.
 */
#include "cell/picture/PictureActionCtrl.h"

#include "base/DevicesStatusServices.h"
#include "cell/media/DeviceAccess.h"
#include "cell/media/DownloadWrappers.h"
#include "cell/media/MediaLocators.h"
#include "cell/media/SearchWrappers.h"
#include "cell/notice/OperationNotices.h"
#include "cell/picture/PictureStepping.h"
#include "cell/playback/RecordFileFormat.h"
#include "cell/video/CellResult.h"
#include "cell/video/DeviceCheck.h"
#include "cell/video/VideoActionState.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/VMSObjectType.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"

#include <QMetaType>

namespace {
constexpr int kStreamMain = 1;
constexpr int kDownloadMode = 1;
constexpr int kPictureContent = 3;
constexpr int kListFailed = -1;

QByteArray KeyOf(const IVMSDataDEV* device)
{
    return device ? device->GetAccessKey().toUtf8() : QByteArray();
}
} // namespace

PictureListEntry::PictureListEntry(const PictureListEntry& other)
    : index(other.index), files(other.files), channelName(other.channelName)
{
}

// The assigned entry only borrows the list, so it must not be used after the list's owner has
// deleted it.
PictureListEntry& PictureListEntry::operator=(const PictureListEntry& other)
{
    if (this == &other)
        return *this;
    // A list owned until now is freed before its pointer is overwritten, except when both entries
    // point to the same list, which is about to be used again.
    if (ownsList && files != other.files)
        delete files;
    ownsList = 0;
    index = other.index;
    files = other.files;
    channelName = other.channelName;
    return *this;
}

PictureListEntry::PictureListEntry(PictureListEntry&& other) noexcept
    : ownsList(other.ownsList), index(other.index), files(other.files),
      channelName(std::move(other.channelName))
{
    // The source keeps its pointer but gives up ownership; otherwise both destructors would delete
    // the same list.
    other.ownsList = 0;
}

PictureListEntry& PictureListEntry::operator=(PictureListEntry&& other) noexcept
{
    if (this == &other)
        return *this;
    if (ownsList && files != other.files)
        delete files;
    ownsList = other.ownsList;
    index = other.index;
    files = other.files;
    channelName = std::move(other.channelName);
    other.ownsList = 0;
    return *this;
}

PictureListEntry::~PictureListEntry()
{
    if (ownsList)
        delete files;
}

PictureActionCtrl::PictureActionCtrl(QObject* parent) : QObject(parent)
{
    // The static makes the registration happen once per process. Qt needs the type registered to
    // carry a CPacket pointer through a queued signal.
    static const int registered = qRegisterMetaType<CPacket*>("CPacket*");
    Q_UNUSED(registered);
}

PictureActionCtrl::~PictureActionCtrl() = default;

bool PictureActionCtrl::HasItem(int index)
{
    CJXGuard guard(m_mutex);
    return index >= 0 && index < m_items.size();
}

// Returns a copy, so callers can work on without the lock while the items change. An index out of
// range gives a default item instead of failing.
CellPlaybackParam PictureActionCtrl::Item(int index)
{
    CJXGuard guard(m_mutex);
    return index >= 0 && index < m_items.size() ? m_items[index] : CellPlaybackParam();
}

// Takes no lock itself: the caller must hold m_mutex for as long as it uses the pointers, since
// StartSearch and Close delete the lists.
QVector<CJXFileDescList*> PictureActionCtrl::Lists() const
{
    QVector<CJXFileDescList*> lists;
    for (const auto& list : m_lists)
        lists.append(list.get());
    return lists;
}

RefPtr<IVMSDataDEV> PictureActionCtrl::GetDevice(int index)
{
    const CellPlaybackParam item = Item(index);
    JXCHandle server = DevicesStatusServices::Server();
    if (!server || item.deviceId == 0)
        return RefPtr<IVMSDataDEV>();
    return RefPtr<IVMSDataDEV>(
        static_cast<IVMSDataDEV*>(JXCGetVMSObject(server, VMS_OBJ_DEV, item.deviceId)));
}

RefPtr<IVMSDataCHN> PictureActionCtrl::GetChannel(int index)
{
    const CellPlaybackParam item = Item(index);
    RefPtr<IVMSDataCHN> channel = GetOwnerChannel(item);
    if (!channel && item.channelId != 0) {
        // a group item id that names no channel: the device's channel at the index
        ChannelRef byIndex = item;
        byIndex.channelId = 0;
        channel = GetOwnerChannel(byIndex);
    }
    // the next lookup goes by id
    if (channel) {
        CJXGuard guard(m_mutex);
        // The lookup ran without the lock, so the items may have become fewer meanwhile and the
        // size is tested again.
        if (index < m_items.size())
            m_items[index].channelId = channel->GetID();
    }
    return channel;
}

RefPtr<IVMSDataGRP> PictureActionCtrl::GetGroup(int index)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return RefPtr<IVMSDataGRP>();
    return RefPtr<IVMSDataGRP>(
        static_cast<IVMSDataGRP*>(JXCGetVMSObject(server, VMS_OBJ_GRP, Item(index).groupId)));
}

QString PictureActionCtrl::GetItemName(int index)
{
    if (!HasItem(index))
        return QString();
    // the group's item of the entry's device and channel, as a video cell names its channel
    return GroupItemName(GetGroup(index).get(), Item(index));
}

// Checks the device first and the channel second, and reports just the first problem found, with
// the item's name.
bool PictureActionCtrl::CheckDeviceState(int index)
{
    const auto fail = [this, index](int code) {
        emit sigErrorReported(code, GetItemName(index));
        return false;
    };
    if (const int problem = CheckDeviceRecord(GetDevice(index).get()))
        return fail(problem);
    if (!GetChannel(index))
        return fail(DEVICE_CHECK_NO_CHANNEL);
    return true;
}

// The return value is CELL_OK whatever the searches give; failures of single items arrive through
// sigErrorReported. The searches run one after another in the calling thread.
int PictureActionCtrl::StartSearch(const QVector<CellPlaybackParam>& items)
{
    {
        CJXGuard guard(m_mutex);
        m_lists.clear();
        m_items = items;
        // Each item gets its empty list before the first search, so an item that fails its check
        // keeps an empty list and the later indexes do not shift.
        for (int i = 0; i < items.size(); ++i)
            m_lists.push_back(std::make_unique<CJXFileDescList>(1));
    }
    for (int i = 0; i < items.size(); ++i) {
        if (CheckDeviceState(i))
            SearchItem(i);
    }
    return CELL_OK;
}

int PictureActionCtrl::SearchItem(int index)
{
    if (!HasItem(index))
        return CELL_ERR_ARGUMENT;
    const CellPlaybackParam item = Item(index);
    const RefPtr<IVMSDataDEV> device = GetDevice(index);
    const RefPtr<IVMSDataCHN> channel = GetChannel(index);
    int rc = CELL_OK;
    CJXFileDescList found(1);
    if (!device || !channel || item.channelIndex == 0) {
        rc = CELL_ERR_ARGUMENT;
    } else if (!(item.sourceFlags & RECORD_SOURCE_DEVICE)) {
        rc = CELL_ERR_UNSUPPORTED;
    } else {
        RecordPlayRequest request;
        request.sources = static_cast<uint8_t>(item.sourceFlags);
        request.mediaType = RECORD_MEDIA_PICTURES;
        request.channel = static_cast<int>(item.channelIndex);
        // The request counts streams differently from the item: the item's 1 becomes 0, and any
        // other value becomes 1.
        request.streamType = item.streamType == kStreamMain ? 0 : 1;
        request.timeStart = item.begin;
        request.timeEnd = item.end;
        FillDeviceAccess(*device, &request);
        int failure = CELL_OK;
        rc = SearchRecords(request, &found, &failure);
        // a search the device did not answer is a failure, not "no picture"; its refusal of the request
        // (-11) would read as "no picture" too
        if (rc == CELL_ERR_NOT_FOUND && failure != CELL_OK)
            rc = failure == CELL_ERR_NOT_FOUND ? CELL_ERR_FAILED : failure;
    }
    int count = 0;
    {
        CJXGuard guard(m_mutex);
        // Close or a new StartSearch may have changed the lists during the search, so the index is
        // tested again under the lock before the result is stored.
        if (index < static_cast<int>(m_lists.size())) {
            m_lists[static_cast<size_t>(index)]->CopyFrom(found);
            count = found.GetCount();
        }
    }
    if (rc == CELL_OK && count > 0)
        return CELL_OK;
    emit sigErrorReported(rc, GetItemName(index));
    return rc;
}

// The step receives the lists and the current picture's address and fills in the choice. When it
// fails, the current picture stays as it was and nothing is fetched.
int PictureActionCtrl::Choose(const Step& step)
{
    CJXFileDesc chosen;
    int list = -1;
    {
        // the choice is made under the lock; the fetch, a network call, after it
        CJXGuard guard(m_mutex);
        PictureStepping::Choice choice;
        const int rc = step(Lists(), QString::fromUtf8(m_current.GetUri().ToByteArray()), &choice);
        if (rc != CELL_OK)
            return rc;
        // The position moves before the fetch, so after a failed download the next step continues
        // from the picture chosen here.
        m_current = *choice.picture;
        // The fetch works on this copy because m_current may change once the lock is released.
        chosen = m_current;
        list = choice.list;
    }
    return FetchPicture(list, &chosen);
}

int PictureActionCtrl::PlayFirstPicture()
{
    // First needs no current picture, so the lambda drops that argument to fit the common step
    // form.
    return Choose([](const QVector<CJXFileDescList*>& lists, const QString&,
                     PictureStepping::Choice* choice) { return PictureStepping::First(lists, choice); });
}

int PictureActionCtrl::PlayNextPicture()
{
    return Choose(&PictureStepping::Next);
}

int PictureActionCtrl::PlayPrevPicture()
{
    return Choose(&PictureStepping::Prev);
}

int PictureActionCtrl::PlayPicture(int index, const QString& uri)
{
    return Choose([index, uri](const QVector<CJXFileDescList*>& lists, const QString&,
                               PictureStepping::Choice* choice) {
        return PictureStepping::Pick(lists, index, uri, choice);
    });
}

// Apart from the first argument check, which returns silently, each outcome is told by
// sigPacketAlready: a result code and the packet, null when nothing could be asked for.
int PictureActionCtrl::FetchPicture(int index, const CJXFileDesc* picture)
{
    if (!HasItem(index) || !picture)
        return CELL_ERR_ARGUMENT;
    const CellPlaybackParam item = Item(index);
    const RefPtr<IVMSDataDEV> device = GetDevice(index);
    int rc = CELL_OK;
    if (!device || !GetChannel(index) || item.channelIndex == 0)
        rc = CELL_ERR_ARGUMENT;
    else if (!(item.sourceFlags & RECORD_SOURCE_DEVICE))
        rc = CELL_ERR_UNSUPPORTED;
    if (rc != CELL_OK) {
        emit sigPacketAlready(rc, nullptr);
        return rc;
    }
    PictureDownloadRequest request;
    // The request holds only a pointer to this copy, which therefore has to live until
    // DownloadPicture returns.
    const CJXFileDesc copy(*picture);
    request.file = &copy;
    request.key1 = request.key2 = request.key3 = KeyOf(device.get());
    CPacket* packet = nullptr;
    rc = DownloadPicture(request, &packet);
    // nothing received in time is no picture: the cell keeps what it shows
    if (rc == CELL_OK && !packet)
        rc = CELL_ERR_NOT_FOUND;
    // The packet goes out with the signal and is not released here.
    emit sigPacketAlready(rc, packet);
    if (rc != CELL_OK)
        return rc;
    // The address follows the packet and is sent on success only, so a receiver does not mark a
    // picture that did not arrive.
    emit sigPlayFileDesc(index, QString::fromUtf8(copy.GetUri().ToByteArray()));
    return CELL_OK;
}

void PictureActionCtrl::Close()
{
    {
        CJXGuard guard(m_mutex);
        m_lists.clear();
        m_items.clear();
        m_current = CJXFileDesc();
    }
    // Emitted after the lock is released, so a slot may call back into this object without meeting
    // a held mutex.
    emit sigCloseWnd();
}

// The entries borrow the lists of the last search and are valid only until the next StartSearch or
// Close. An item without a channel is left out, so position and index can differ: with lists 0, 1
// and 2 and no channel for 1, the entries carry indexes 0 and 2.
int PictureActionCtrl::GetDownloadItems(QVector<PictureListEntry>* items)
{
    if (!items)
        return CELL_ERR_ARGUMENT;
    const int count = ListCount();
    for (int i = 0; i < count; ++i) {
        // Looked up before the lock below, because GetChannel takes the mutex itself.
        const RefPtr<IVMSDataCHN> channel = GetChannel(i);
        if (!channel)
            continue;
        PictureListEntry entry;
        entry.index = i;
        {
            CJXGuard guard(m_mutex);
            // The lists may have been cleared since they were counted; then no later index can
            // exist either.
            if (i >= static_cast<int>(m_lists.size()))
                break;
            entry.files = m_lists[static_cast<size_t>(i)].get();
        }
        entry.channelName = channel->GetChnName();
        items->append(entry);
    }
    return CELL_OK;
}

int PictureActionCtrl::GetDownloadLocator(QString* locator)
{
    DownloadLocatorRequest where;
    where.mode = kDownloadMode;
    where.content = kPictureContent;
    where.format = kRecordFormatJpg;
    where.baseFolder = JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder;
    return BuildDownloadLocator(where, locator);
}

int PictureActionCtrl::DownloadItems(const QVector<PictureListEntry>& items, const QString& locator)
{
    for (const PictureListEntry& entry : items) {
        // A failed list does not stop the others. The report carries the general code -1 instead
        // of the one DownloadList returned.
        if (DownloadList(entry.index, entry.files, locator) != CELL_OK)
            emit sigErrorReported(kListFailed, GetItemName(entry.index));
    }
    return CELL_OK;
}

// The files come from the caller, so a ticked subset can be passed; the index serves to find the
// device, its key and the item's source flags.
int PictureActionCtrl::DownloadList(int index, const CJXFileDescList* files, const QString& locator)
{
    if (!HasItem(index) || !files)
        return CELL_ERR_ARGUMENT;
    const CellPlaybackParam item = Item(index);
    const RefPtr<IVMSDataDEV> device = GetDevice(index);
    if (!device || !GetChannel(index) || item.channelIndex == 0)
        return CELL_ERR_ARGUMENT;
    if (!(item.sourceFlags & RECORD_SOURCE_DEVICE))
        return CELL_ERR_UNSUPPORTED;
    RecordDownloadRequest request;
    request.locator = locator;
    request.files = files;
    request.key1 = request.key2 = request.key3 = KeyOf(device.get());
    return DownloadRecordFile(request);
}

int PictureActionCtrl::ListCount()
{
    CJXGuard guard(m_mutex);
    return static_cast<int>(m_lists.size());
}

// An index without a list counts as zero pictures, so callers need not check the range first.
int PictureActionCtrl::PictureCount(int index)
{
    CJXGuard guard(m_mutex);
    return index >= 0 && index < static_cast<int>(m_lists.size())
               ? m_lists[static_cast<size_t>(index)]->GetCount()
               : 0;
}

QString PictureActionCtrl::CurrentUri()
{
    CJXGuard guard(m_mutex);
    return QString::fromUtf8(m_current.GetUri().ToByteArray());
}
