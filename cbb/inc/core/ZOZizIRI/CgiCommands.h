#pragma once

// Command names of the device CGI, shared by the client libraries and the device simulator.
// docs/device-protocol.md gives each command's content and answer.

// Identity and status.
constexpr char kCgiSystemGeneral[] = "system.general.get";
constexpr char kCgiIotQrCode[] = "system.iot.qrcode";
constexpr char kCgiExistKey[] = "system.key.get";
constexpr char kCgiIotStatus[] = "system.iot.status";
constexpr char kCgiRecordStatus[] = "record.status.get";
constexpr char kCgiAlarmDisarmSet[] = "alarm.disarm.set";
constexpr char kCgiAlarmDisarmNumber[] = "alarm.disarm.number";

// Recordings: days of a month, record, picture and event search, smart search of a drawn area, abilities.
constexpr char kCgiRecordDays[] = "record.days";
constexpr char kCgiRecordSearch[] = "record.search";
constexpr char kCgiSmartSearch[] = "smart.search";
constexpr char kCgiEventSearch[] = "event.search";
constexpr char kCgiAbility[] = "ability.get";

// People-flow counting of a channel over a day, week, month, year or range of days.
constexpr char kCgiPeopleCounting[] = "count.people";

// Plate libraries, their plates, the pass and alarm records of the plates read and the monitor tasks of a
// channel; face pictures of a face database.
constexpr char kCgiPlateLib[] = "plate.library";
constexpr char kCgiPlateGet[] = "plate.get";
constexpr char kCgiPlateAdd[] = "plate.add";
constexpr char kCgiPlateDelete[] = "plate.delete";
constexpr char kCgiPlateUpdate[] = "plate.update";
constexpr char kCgiPlateRecordSearch[] = "plate.record.search";
constexpr char kCgiPlateRecordPicture[] = "plate.record.picture";
constexpr char kCgiMonitorTask[] = "plate.monitor.task";
constexpr char kCgiFacePictureAdd[] = "face.picture.add";

// Pan-tilt heads: a move or stop of a channel's head, and a zoom onto a box drawn on the picture.
constexpr char kCgiPtzControl[] = "ptz.control";
constexpr char kCgiPtzLocate3D[] = "ptz.locate3d";
// PTZ configuration (control codes in the comments), coaxial commands and the presets of IoT devices.
constexpr char kCgiPtzConfigGet[] = "ptz.config.get";       // 174
constexpr char kCgiPtzPresetsGet[] = "ptz.preset.get";      // 125
constexpr char kCgiPtzTourSet[] = "ptz.tour.set";           // 175
constexpr char kCgiPtzPresetSet[] = "ptz.preset.set";       // 0xAF0001
constexpr char kCgiPtzPresetDelete[] = "ptz.preset.delete"; // 0xAF0002
constexpr char kCgiCameraAbility[] = "camera.ability.get";  // 195
constexpr char kCgiCoaxControl[] = "ptz.coax";              // 178
constexpr char kCgiIotPresetList[] = "ptz.iot.preset.list";
constexpr char kCgiIotPresetAdd[] = "ptz.iot.preset.add";
constexpr char kCgiIotPresetDelete[] = "ptz.iot.preset.delete";
constexpr char kCgiIotPresetGoto[] = "ptz.iot.preset.goto";
// Pass-through data of a playing IoT stream: channel (from 0), data (hex of the block).
constexpr char kCgiPtzTransparent[] = "ptz.transparent";

// Channel controls: warning light, whistle, image stitching, alarm outputs.
constexpr char kCgiLightWhistleGet[] = "image.light.get";      // channel (from 0)
constexpr char kCgiLightSet[] = "image.light.set";             // channel, state (absent: toggle)
constexpr char kCgiWhistleSet[] = "image.whistle.set";         // channel, state (absent: toggle)
constexpr char kCgiStitchingGet[] = "image.stitching.get";     // channel
constexpr char kCgiStitchingSet[] = "image.stitching.set";     // channel, enabled, distance
constexpr char kCgiAlarmOutAbility[] = "alarm.output.ability"; // output
constexpr char kCgiAlarmOutStatus[] = "alarm.output.status";   // output
constexpr char kCgiAlarmOutSet[] = "alarm.output.set";         // output, value, state
constexpr char kCgiUserRights[] = "user.rights.get";           // user: that user's rights by name

// Decoders and their video wall: the display, the wall grid, outputs on wall windows, the split of a wall
// window into panes and the cameras the panes pull.
constexpr char kCgiWallDisplay[] = "wall.display.get";
constexpr char kCgiWallConfigGet[] = "wall.config.get";
constexpr char kCgiWallConfigSet[] = "wall.config.set";   // rows, columns
constexpr char kCgiWallOutputBind[] = "wall.output.bind"; // output, window
constexpr char kCgiWallUnbind[] = "wall.unbind";          // window
constexpr char kCgiWallWindows[] = "wall.window.get";
constexpr char kCgiWallMode[] = "wall.mode.set";              // window, mode
constexpr char kCgiWallPaneBind[] = "wall.pane.bind";         // window, pane, the camera
constexpr char kCgiWallPaneClear[] = "wall.pane.clear";       // type, window, pane
constexpr char kCgiWallPaneDecoding[] = "wall.pane.decoding"; // window, pane, on

// Device control codes.
constexpr char kCgiNetGet[] = "net.get";                              // 7
constexpr char kCgiNetSet[] = "net.set";                              // 8
constexpr char kCgiFunctionOptions[] = "ability.function.get";        // 49
constexpr char kCgiDisks[] = "hdd.get";                               // 57
constexpr char kCgiCommit[] = "system.commit";                        // 120
constexpr char kCgiHttps[] = "https.get";                             // 121
constexpr char kCgiOnlineUsers[] = "user.online.get";                 // 126
constexpr char kCgiCloudUpgradeQuery[] = "upgrade.cloud.query";       // 131
constexpr char kCgiCloudUpgradeProgress[] = "upgrade.cloud.progress"; // 132
constexpr char kCgiCloudUpgradeStart[] = "upgrade.cloud.start";       // 133
constexpr char kCgiLocalUpgradeStop[] = "upgrade.local.stop";         // 184
constexpr char kCgiChannelNames[] = "channel.name.get";               // 196
constexpr char kCgiRecordScheduleGet[] = "record.schedule.get";       // 99
constexpr char kCgiRecordScheduleSet[] = "record.schedule.set";       // 100
constexpr char kCgiCameraImageGet[] = "camera.image.get";             // 105
constexpr char kCgiSmartLightSet[] = "camera.smartlight.set";         // 0x6A000F
constexpr char kCgiAutoFocusSet[] = "camera.autofocus.set";           // 0x6A0011
constexpr char kCgiLocalUpgradeProgress[] = "upgrade.local.progress"; // 0x180001, after the upload

// Paths beside the CGI on a device's web ports.
constexpr char kCgiPath[] = "/wmkcgi/";
constexpr char kUpgradePath[] = "/wmkupgrade";
constexpr char kLivePath[] = "/wmkmedia/live";
constexpr char kRecordPath[] = "/wmkmedia/record";   // a record file or a time range, as MPEG-TS
constexpr char kPicturePath[] = "/wmkmedia/picture"; // a stored picture, as JPEG
constexpr char kSmartPath[] = "/wmkmedia/smart";
constexpr char kTalkPath[] = "/wmkmedia/talk";
constexpr char kBroadcastPath[] = "/wmkmedia/broadcast";
constexpr char kEventPath[] = "/wmkmedia/events"; // the device's events, long-polled
constexpr char kControlPath[] = "/wmkctl/";
