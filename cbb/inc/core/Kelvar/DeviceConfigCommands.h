#pragma once

// CGI commands of the device configuration and activation, beside those of ZOZizIRI/CgiCommands.h;
// shared by the configuration widget, the activation and the device simulator. docs/device-protocol.md
// gives each command's content and answer.
constexpr char kCgiGeneralGet[] = "system.general.get";    // name, devicetime, timezone
constexpr char kCgiTimeSet[] = "system.time.set";          // devicetime, timezone
constexpr char kCgiChannelNamesGet[] = "channel.name.get"; // channel list: index, name
constexpr char kCgiChannelNamesSet[] = "channel.name.set"; // channel list: index, name
constexpr char kCgiImageGet[] = "image.config.get";        // channel list: index and the image values
constexpr char kCgiImageSet[] = "image.config.set";        // channel list: index and the image values
constexpr char kCgiNetConfigGet[] = "net.get";             // the network record
constexpr char kCgiNetConfigSet[] = "net.set";             // the network record
constexpr char kCgiActivate[] = "system.activate";         // password: the first administrator password

// Limits the device keeps to.
constexpr int kDeviceChannelNameMax = 32;
constexpr int kDeviceImageValueMax = 100;
constexpr int kDeviceTimezoneMaxMinutes = 14 * 60;
constexpr int kDeviceActivationPasswordMin = 6;
constexpr int kDeviceActivationPasswordMax = 64;
constexpr char kDeviceTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
