#include "settings/config/PreviewPageConfigure.h"

PreviewPageConfigure::PreviewPageConfigure(QWidget* parent) : SysConfig(parent)
{
    RemovePages({RowCommon, RowFileSave, RowVideo, RowEmail, RowToolbar, RowAlarmSound});
    HidePageList();
    // the playback page is the one this frame shows
    OnSwitchPage(RowPlayback);
}
