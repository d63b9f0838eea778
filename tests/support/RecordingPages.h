#pragma once

#include "support/TempDataDir.h"

#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPermWidget.h"

// What the pages that download recordings need in a test: the administrator's rights, busy work run at once,
// and recordings kept in the data folder's "records".
inline void PrepareRecordingPages(const TempDataDir& dir)
{
    ZODUD::VMSPermWidget::ApplyUserAOL({}, USER_TYPE_SUPER);
    ZODUD::BusyLoading::SetSynchronous(true);
    if (JXCConfiguration* config = JXCConfiguration::GetJXCConfig())
        config->GetFileOption().recordFolder = dir.filePath(QStringLiteral("records"));
}
