#pragma once

struct RecordDownloadRequest;

namespace RecordDownloads {
// Queues the request's files with the download service (a clip as one task, else one task per file) and
// starts the download unless one runs: whether it runs. The shell answers AppRequests with it. GUI thread.
bool Queue(const RecordDownloadRequest& request);
} // namespace RecordDownloads
