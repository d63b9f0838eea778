#pragma once

#include "Plimsa/FrameLessDialog.h"

class CJXFileDesc;
class CJXFileDescList;
class IVMSData;
class PlayerWidget;

// The local player window: a frameless modal window of 800 by 600 that hosts one PlayerWidget. Closing it
// destroys the player.
class JXCPlayer : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit JXCPlayer(QWidget* parent = nullptr);

    PlayerWidget* GetPlayerWidget() const { return m_player; }
    int SetFileList(const CJXFileDescList* files);
    int AddFile(CJXFileDesc* file);
    // Appends a record file of a record server (an IJXRFileInfoAV).
    int AddRecordFile(IVMSData* file);
    // The same, under the name the record-server pages use.
    int AddRecordServerFile(IVMSData* file) { return AddRecordFile(file); }
    void SetKey(const char* key);
    void SetTitle(const QString& title);
    int StartPlay();

public slots:
    void OnStart();
    void OnSigFullScreen(bool isfull);

private:
    PlayerWidget* m_player;
};
