#pragma once

#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXBase/CJXTimeout.h"
#include "JXFSBase/IJXEventList.h"
#include "VAZavu/JXPlayer.h"

#include <QList>

#include <cstdint>
#include <cstring>
#include <mutex>

class CJXFileDesc;
class CJXFileDescList;

// One event as the device's event search answers it (28 bytes, copied whole).
using DeviceEventRecord = JXDeviceEventRecord;

// One found event with the group item it belongs to.
struct PlaybackEventItem
{
    PlaybackEventItem(int group, int item, const DeviceEventRecord* event, const CJXString& itemName)
        : groupId(group), itemId(item), name(itemName)
    {
        if (event)
            std::memcpy(&record, event, sizeof(record));
        else
            std::memset(&record, 0, sizeof(record));
    }

    int groupId = 0;
    int itemId = 0;
    DeviceEventRecord record;
    CJXString name;
};

// The player engine's record of one window: the channel it shows (inherited), its player and how it plays.
// Reference counted like every data record; the engine creates and deletes the players it holds.
class VMSDataPBGrid : public IVMSDataPanelGrid
{
public:
    enum PlayState { kIdle = 0, kPlaying = 1, kPaused = 2, kStepping = 4 };

    static VMSDataPBGrid* CreateObject() { return new VMSDataPBGrid(); }

    int GetPlayState() const { return m_playState; }
    void SetPlayState(int state) { m_playState = state; }
    int GetIsLocal() const { return m_isLocal; }
    void SetIsLocal(int local) { m_isLocal = local; }
    // The file now playing; the media thread writes it, the GUI thread reads it, so both go through copies.
    CJXFileDesc GetCurFile() const;
    void SetCurFile(const CJXFileDesc& file);
    // True when file differs from the current file and was taken.
    bool ChangeCurFile(const CJXFileDesc& file);
    JXPLAYER GetPlayer() const { return m_player; }
    void SetPlayer(JXPLAYER player) { m_player = player; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetSpeedLevel() const { return m_speedLevel; }
    void SetSpeedLevel(int level) { m_speedLevel = level; }
    bool IsClipStartSet() const { return m_clipStartSet; }
    void SetClipStartSet(bool set) { m_clipStartSet = set; }
    CJXTime* GetClipStart() { return &m_clipStart; }
    CJXTime* GetClipEnd() { return &m_clipEnd; }
    CJXFileDescList* GetFileList() const { return m_fileList; }
    // The record owns the list from now on; one it held before is deleted.
    void SetFileList(CJXFileDescList* list);
    QList<PlaybackEventItem*>* GetEventList() const { return m_eventList; }
    void SetEventList(QList<PlaybackEventItem*>* list);
    bool IsZoomed() const { return m_zoomed; }
    void SetZoomed(bool zoomed) { m_zoomed = zoomed; }
    CJXTimeout& LoadTimeout() { return m_loadTimeout; }
    int GetCurPos() const { return m_curpos; }
    void SetCurPos(int pos) { m_curpos = pos; }
    int GetCurPosTick() const { return m_curpostick; }
    void SetCurPosTick(int tick) { m_curpostick = tick; }
    int CurPosTickSelfIncrease();

    void Clear() override;
    // Modes 1 and 3 only.
    bool Copy(const IVMSData* source, int mode = 1) override;

protected:
    VMSDataPBGrid();
    ~VMSDataPBGrid() override;

private:
    void DeleteEvents();

    int m_playState = kIdle;
    int m_isLocal = 0;
    mutable std::mutex m_fileLock; // the current file is shared with the media thread
    CJXFileDesc* m_curFile;
    JXPLAYER m_player = nullptr;
    int m_direction = 1;
    int m_speedLevel = 0;
    bool m_clipStartSet = false;
    CJXTime m_clipStart;
    CJXTime m_clipEnd;
    CJXFileDescList* m_fileList = nullptr;
    QList<PlaybackEventItem*>* m_eventList = nullptr;
    bool m_zoomed = false;
    CJXTimeout m_loadTimeout;
    int m_curpos = 0;
    int m_curpostick = 0;
};
