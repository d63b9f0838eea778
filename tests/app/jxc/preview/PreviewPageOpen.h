#pragma once

#include "preview/PagePreview.h"

#include "support/EventLoopWait.h"

#include "DUVIdoror/DUVIdoror.h"

#include <memory>

// Makes page anew for a screen's page id (the old page goes once the new one is made) with the preview data
// meta (0: the page makes its own), shows it and loads it as the client does; false when it does not become
// ready or get its preview data in time.
inline bool OpenPreviewPage(std::unique_ptr<PagePreview>& page, JXCServer* server, int pageId, int meta,
                            int timeoutMs = 10000)
{
    page = std::make_unique<PagePreview>(pageId);
    page->SetServer(server);
    page->InitData(meta);
    page->resize(1280, 800);
    page->show();
    JXCSyncronizeData(server, -1, true);
    PagePreview* opened = page.get();
    if (!RunEventLoopUntil([opened] { return opened->IsReady(); }, timeoutMs))
        return false;
    opened->OnLoad();
    return RunEventLoopUntil([opened] { return opened->GetPreviewData() != nullptr; }, timeoutMs);
}
