#pragma once

#include "cell/picture/PictureStepping.h"
#include "cell/playback/CellPlaybackParam.h"

#include "JXBase/CJXMutex.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "VAZavu/CPacket.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class CJXFileDescList;
class IVMSDataCHN;
class IVMSDataDEV;
class IVMSDataGRP;

// One channel's found pictures as handed out for downloads: the index of its search entry, the list (the
// controller's own; owned here only when ownsList is set: the entry then deletes it) and the channel's
// name. A copy borrows the list (its flag is clear); a move takes the ownership along.
struct PictureListEntry
{
    int ownsList = 0;
    int index = 0;
    CJXFileDescList* files = nullptr;
    QString channelName;

    PictureListEntry() = default;
    PictureListEntry(const PictureListEntry& other);
    PictureListEntry& operator=(const PictureListEntry& other);
    PictureListEntry(PictureListEntry&& other) noexcept;
    PictureListEntry& operator=(PictureListEntry&& other) noexcept;
    ~PictureListEntry();
};

// The device work of a picture cell: searches the pictures several channels captured in a period (one file
// list per channel), steps through them in one order (first, next, previous, or one picked by its address),
// fetches the chosen picture whole from its device and downloads chosen pictures to a local folder. It opens
// no player. Results are 0, -4 (bad index, missing device, channel or channel index), -10 (the device is
// not a source), -11 (no picture that way), or the library's code.
//
// The searches, choices and downloads block: the cell runs them in its tasks. The lists and the current
// picture are guarded, so that Close and the download list on the GUI thread never meet a task that
// replaces them.
class PictureActionCtrl : public QObject
{
    Q_OBJECT

public:
    explicit PictureActionCtrl(QObject* parent = nullptr);
    ~PictureActionCtrl() override;

    // Replaces the search and searches every channel in order (a failing one is reported, the others go
    // on). 0.
    int StartSearch(const QVector<CellPlaybackParam>& items);
    int PlayFirstPicture();
    int PlayNextPicture();
    int PlayPrevPicture();
    // The first picture of list index with that address.
    int PlayPicture(int index, const QString& uri);
    // Forgets searches and the current picture; sigCloseWnd.
    void Close();
    // One entry per channel of the search whose channel exists, with the controller's list (valid until
    // the next search or close). 0.
    int GetDownloadItems(QVector<PictureListEntry>* items);
    // "filew://local/type=pic&format=jpg&pathname=<picture folder>/Download"; the folder is made. 0 or -4.
    int GetDownloadLocator(QString* locator);
    // Every entry's pictures into the locator's folder; a failing list is reported (-1 and the channel's
    // name) and the others go on. 0.
    int DownloadItems(const QVector<PictureListEntry>& items, const QString& locator);

    int SearchItem(int index);
    // Fetches the picture of list index: sigPacketAlready, then sigPlayFileDesc when it came.
    int FetchPicture(int index, const CJXFileDesc* picture);
    int DownloadList(int index, const CJXFileDescList* files, const QString& locator);
    // Device present, online, password unchanged, channel present; a failure is reported.
    bool CheckDeviceState(int index);
    RefPtr<IVMSDataDEV> GetDevice(int index);
    RefPtr<IVMSDataCHN> GetChannel(int index);
    RefPtr<IVMSDataGRP> GetGroup(int index);
    QString GetItemName(int index);

    int ListCount();
    int PictureCount(int index);
    QString CurrentUri();

signals:
    void sigCloseWnd();
    void sigPlayFileDesc(int index, QString fileUrl);
    // The receiver owns the packet (null when none came).
    void sigPacketAlready(int status, CPacket* packet);
    void sigErrorReported(int err, QString name);

private:
    // A stepping of PictureStepping: the lists, the current picture's address, the choice.
    using Step =
        std::function<int(const QVector<CJXFileDescList*>&, const QString&, PictureStepping::Choice*)>;
    // Makes the step's choice current and fetches it.
    int Choose(const Step& step);
    CellPlaybackParam Item(int index);
    bool HasItem(int index);
    QVector<CJXFileDescList*> Lists() const;

    CJXMutex m_mutex; // the search list, the file lists and the current picture
    QVector<CellPlaybackParam> m_items;
    CJXFileDesc m_current;
    std::vector<std::unique_ptr<CJXFileDescList>> m_lists;
};

// The packet of sigPacketAlready travels in queued connections.
Q_DECLARE_METATYPE(CPacket*)
