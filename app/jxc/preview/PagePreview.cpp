#include "preview/PagePreview.h"

#include "shell/controlpanel/PlaceholderNote.h"

#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kLogLevel = 2;
} // namespace

PagePreview::PagePreview(int id, QWidget* parent, Qt::WindowFlags flags)
    : ZODUD::PageBase(id, parent, flags),
      JXCDispatcher(QStringLiteral("PagePreview"),
                    {VMS_CAT_VIEW, VMS_CAT_DEVICE, VMS_CAT_GROUP, VMS_CAT_CHANNEL, VMS_CAT_CRUISE}, Main)
{
    setObjectName(QStringLiteral("PagePreview"));
    PlaceholderNote::Install(this, "K0032_MainView");
}

int PagePreview::InitData(int meta)
{
    VMSDBG_Printf_f(kLogMask, kLogLevel, "PagePreview::InitData", "!!page preview init meata=%d,addr=%p",
                    meta, static_cast<void*>(this));
    m_meta = meta;
    return 0;
}

void PagePreview::OnReconnect(uint nDevId) {}

void PagePreview::OnDevLogin(uint nDevId) {}

void PagePreview::OnChannelStatusChanged(void* list)
{
    emit sigGroupTreeFlush();
}
