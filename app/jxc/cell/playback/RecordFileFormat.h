#pragma once

// File formats of downloads and clips, as the download service numbers them.
enum RecordFileFormat : int {
    kRecordFormatDav = 1,
    kRecordFormatAvi = 2,
    kRecordFormatMp4 = 3,
    kRecordFormatJpg = 4,
};
