#pragma once

// States of a download task, shared by the download service and the download window.
enum DownloadTaskState : int {
    TaskWaiting = 0,      // listed by the window, waiting for its turn
    TaskDownloading = 1,  // a download runs
    TaskStopped = 2,      // stopped and closed (finished, failed or cleared)
    TaskStartFailed = 3,  // the download could not be opened or started
    TaskAdded = 4,        // queued by a page, not yet listed
    TaskAddedStarted = 5, // started by a page before the window listed it
};

// File formats of the download tasks.
enum DownloadFileFormat : int {
    DownloadFormatDav = 1,
    DownloadFormatAvi = 2,
    DownloadFormatMp4 = 3,
    DownloadFormatJpg = 4, // a picture
};
