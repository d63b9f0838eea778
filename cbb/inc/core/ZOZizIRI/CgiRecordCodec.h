#pragma once

#include "ZOZizIRI/CgiNode.h"

class CJXAbilityFunctionOption;
class CJXAlarmScheduleCfg;
class CJXCameraImageCfg;
class CJXCameraImageChnCfg;
class CJXChannelsName;
class CJXCloudUpgradeInfo;
class CJXHDDCfg;
class CJXHttpsCfg;
class CJXNetCfg;
class CJXOnlineUserCfg;
class CJXRecordCfg;

// Configuration records as CGI content and back. Writers add children to content; readers take what the
// content holds, keep defaults for missing fields and stop at the list limits below.
namespace CgiRecordCodec {
constexpr int kMaxListItems = 1024;

void Write(const CJXNetCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXNetCfg& record);
void Write(const CJXAbilityFunctionOption& record, CgiNode& content);
void Read(const CgiNode& content, CJXAbilityFunctionOption& record);
void Write(const CJXHDDCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXHDDCfg& record);
void Write(const CJXHttpsCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXHttpsCfg& record);
void Write(const CJXOnlineUserCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXOnlineUserCfg& record);
void Write(const CJXCloudUpgradeInfo& record, CgiNode& content);
void Read(const CgiNode& content, CJXCloudUpgradeInfo& record);
void Write(const CJXChannelsName& record, CgiNode& content);
void Read(const CgiNode& content, CJXChannelsName& record);
// A weekly schedule: "day" children ("index" 0 Sunday .. 6) of "period" children ("begin" and "end" as
// "hh:mm:ss", "flags" the record kind bits). Reading replaces the schedule; a period with a time that is not
// a time of day is skipped.
void Write(const CJXAlarmScheduleCfg& schedule, CgiNode& content);
void Read(const CgiNode& content, CJXAlarmScheduleCfg& schedule);
// The related channel's schedule, with "channel" from 1. Reading fills the channel the content names (from 1)
// and answers false when it names none.
void Write(const CJXRecordCfg& record, CgiNode& content);
bool Read(const CgiNode& content, CJXRecordCfg& record);
// A channel's image settings, with "channel" from 1, the day period as "daybegin"/"dayend" ("hh:mm:ss")
// and one "scene" child per image mode and scene ("functions", and "smartlight" with "mode", "modes" and
// "abilities"; lists as comma-separated numbers). Reading replaces the channel's scenes.
void Write(const CJXCameraImageChnCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXCameraImageChnCfg& record);
// Fills the channel the content names (from 1); false when it names none.
bool Read(const CgiNode& content, CJXCameraImageCfg& record);
} // namespace CgiRecordCodec
