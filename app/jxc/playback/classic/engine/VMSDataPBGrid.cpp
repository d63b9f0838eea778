/*
 * Holds the play state of one window and settles who frees what. The record owns its current file,
 * its file list and its event list with the items in it; the player is only a pointer it keeps.
 * m_fileLock guards the current file alone. Clear returns the window to idle and frees both lists,
 * while Copy gives the target lists of its own.
 */
#include "playback/classic/engine/VMSDataPBGrid.h"

#include "JXBase/JXPrintf.h"
#include "JXFSBase/CJXFileDescList.h"

VMSDataPBGrid::VMSDataPBGrid() : m_curFile(new CJXFileDesc())
{
    m_loadTimeout.Setup(0);
    // no stream chosen yet
    SetStream(-1);
}

VMSDataPBGrid::~VMSDataPBGrid()
{
    DeleteEvents();
    delete m_eventList;
    delete m_fileList;
    delete m_curFile;
}

CJXFileDesc VMSDataPBGrid::GetCurFile() const
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    return *m_curFile;
}

void VMSDataPBGrid::SetCurFile(const CJXFileDesc& file)
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    *m_curFile = file;
}

bool VMSDataPBGrid::ChangeCurFile(const CJXFileDesc& file)
{
    std::lock_guard<std::mutex> guard(m_fileLock);
    // Only address, name, start and end are compared; a file that differs elsewhere counts as the
    // same and is not stored. Compare and store share one lock, so no other write falls in
    // between.
    const bool same = m_curFile->GetUri() == file.GetUri() &&
                      m_curFile->GetFileName() == file.GetFileName() &&
                      m_curFile->GetTimeS() == file.GetTimeS() && m_curFile->GetTimeE() == file.GetTimeE();
    if (same)
        return false;
    *m_curFile = file;
    return true;
}

void VMSDataPBGrid::SetFileList(CJXFileDescList* list)
{
    // Setting the list already held must not delete it.
    if (m_fileList == list)
        return;
    delete m_fileList;
    m_fileList = list;
}

void VMSDataPBGrid::SetEventList(QList<PlaybackEventItem*>* list)
{
    if (m_eventList == list)
        return;
    DeleteEvents();
    delete m_eventList;
    m_eventList = list;
}

int VMSDataPBGrid::CurPosTickSelfIncrease()
{
    ++m_curpostick;
    JXPrintf("---------->VMSDataPBGrid::CurPosTickSelfIncrease, m_curpostick:%d\n", m_curpostick);
    return 0;
}

void VMSDataPBGrid::DeleteEvents()
{
    if (!m_eventList)
        return;
    qDeleteAll(*m_eventList);
    // qDeleteAll leaves the dead pointers in the list; without this, Copy would append behind
    // them.
    m_eventList->clear();
}

void VMSDataPBGrid::Clear()
{
    m_playState = kIdle;
    m_isLocal = 0;
    {
        std::lock_guard<std::mutex> guard(m_fileLock);
        // Only the address is emptied; the object stays, since GetCurFile needs one to copy.
        m_curFile->SetUri(static_cast<const char*>(nullptr));
    }
    m_player = nullptr;
    m_direction = 1;
    m_speedLevel = 0;
    m_clipStartSet = false;
    m_clipStart.Empty();
    m_clipEnd.Empty();
    delete m_fileList;
    m_fileList = nullptr;
    DeleteEvents();
    delete m_eventList;
    m_eventList = nullptr;
    SetStream(-1);
    // a cleared window shows no channel any more: it no longer keeps the channel's play mark
    SetGroupID(0);
    SetChanID(0);
    SetListening(false);
}

bool VMSDataPBGrid::Copy(const IVMSData* source, int mode)
{
    const auto* other = dynamic_cast<const VMSDataPBGrid*>(source);
    // The base copy runs last, so that a wrong type or mode, or the record itself, is refused
    // before anything changes. Copying onto itself would delete the events it is about to read.
    if (!other || other == this || (mode != 1 && mode != 3) || !IVMSDataPanelGrid::Copy(source, mode))
        return false;
    m_playState = other->m_playState;
    m_direction = other->m_direction;
    m_isLocal = other->m_isLocal;
    m_speedLevel = other->m_speedLevel;
    // The two file locks are taken one after the other, never together, so two records copied into
    // each other can't block.
    SetCurFile(other->GetCurFile());
    m_player = other->m_player;
    m_clipStartSet = other->m_clipStartSet;
    m_clipStart = other->m_clipStart;
    m_clipEnd = other->m_clipEnd;
    if (other->m_fileList) {
        if (!m_fileList)
            m_fileList = new CJXFileDescList();
        m_fileList->CopyFrom(*other->m_fileList);
    } else {
        delete m_fileList;
        m_fileList = nullptr;
    }
    DeleteEvents();
    if (other->m_eventList) {
        if (!m_eventList)
            m_eventList = new QList<PlaybackEventItem*>();
        for (const PlaybackEventItem* item : *other->m_eventList) {
            if (item)
                m_eventList->append(new PlaybackEventItem(*item));
        }
    } else {
        delete m_eventList;
        m_eventList = nullptr;
    }
    return true;
}
