#pragma once

// CGI commands of a record server (docs/device-protocol.md, section 10). A record server speaks the
// device transport: envelopes on /wmkcgi/, record files on /wmkmedia/record.
constexpr char kRecChannelSync[] = "recorder.channel.sync"; // the whole list of channels to record
constexpr char kRecChannelGet[] = "recorder.channel.get";   // the recorded channels and their streams
constexpr char kRecCuidGet[] = "recorder.cuid.get";         // the CUIDs the server knows
constexpr char kRecDiskGet[] = "recorder.disk.get";         // the disks
constexpr char kRecBlockGet[] = "recorder.block.get";       // the storage blocks of one disk
constexpr char kRecDiskFormat[] = "recorder.disk.format";   // formats one disk
constexpr char kRecFileSearch[] = "recorder.file.search";   // record files of a period
