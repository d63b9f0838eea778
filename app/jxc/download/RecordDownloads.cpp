#include "download/RecordDownloads.h"

#include "base/AppRequests.h"
#include "download/DownloadRecManager.h"

#include "JXFSBase/CJXFileDescList.h"

namespace RecordDownloads {

bool Queue(const RecordDownloadRequest& request)
{
    if (!request.files)
        return false;
    DownloadRecManager* service = DownloadRecManager::GetInstance();
    if (request.clip) {
        // one task for the whole clip
        service->AddTask(request.files, request.deviceId, request.channel, request.format, 1);
    } else {
        // one task per file
        for (const CJXFileDesc* file : *request.files) {
            CJXFileDescList one(1);
            one.AddCopy(*file);
            service->AddTask(&one, request.deviceId, request.channel, request.format, 0);
        }
    }
    const QByteArray target = request.locator.toUtf8();
    const QByteArray key = request.key.toUtf8();
    // while a download runs the new tasks wait: the download window starts them in turn
    return service->IsDownloading() || service->StartDown(request.deviceId, request.channel,
                                                          target.constData(), key.constData(), "") == 0;
}

} // namespace RecordDownloads
