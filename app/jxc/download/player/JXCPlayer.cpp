/*
 * Wraps one PlayerWidget in a resizable frameless window and passes files, key, title and the play
 * request on to it, returning its result codes. The window's own title is set only when the widget
 * signals that playback started.
 */
#include "download/player/JXCPlayer.h"

#include "download/player/PlayerWidget.h"

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
} // namespace

JXCPlayer::JXCPlayer(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_player(new PlayerWidget(1, this))
{
    SetMainWidget(m_player, true);
    SetDefaultButton(NoButton);
    resize(kWidth, kHeight);
    SetResizable(true);
    setContentsMargins(0, 0, 0, 0);
    connect(m_player, &PlayerWidget::OnSignalStarted, this, &JXCPlayer::OnStart);
}

int JXCPlayer::SetFileList(const CJXFileDescList* files)
{
    return m_player->SetFileList(files);
}

int JXCPlayer::AddFile(CJXFileDesc* file)
{
    return m_player->AddFile(file);
}

int JXCPlayer::AddRecordFile(IVMSData* file)
{
    return m_player->AddRecordFile(file);
}

void JXCPlayer::SetKey(const char* key)
{
    m_player->SetKey(key);
}

void JXCPlayer::SetTitle(const QString& title)
{
    m_player->SetTitle(title);
}

int JXCPlayer::StartPlay()
{
    return m_player->StartPlay();
}

void JXCPlayer::OnStart()
{
    // The base class must be named: a plain SetTitle would call the one above and hand the title
    // back to the widget.
    ZODUD::FramelessForm::SetTitle(m_player->GetTitle());
}

void JXCPlayer::OnSigFullScreen(bool isfull)
{
    if (isfull)
        hide();
    else
        show();
}
