#pragma once

#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QTest>

// The local player window on files, as the download window opens it (file mode), shown; true once the
// window system exposed it.
inline bool ShowFilePlayer(JXCPlayer& player, CJXFileDescList* files)
{
    player.GetPlayerWidget()->SetPlayerMode(1);
    player.SetFileList(files);
    player.show();
    return QTest::qWaitForWindowExposed(&player);
}
