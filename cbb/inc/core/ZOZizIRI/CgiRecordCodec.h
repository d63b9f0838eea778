#pragma once

#include "ZOZizIRI/CgiNode.h"

class CJXAbilityFunctionOption;
class CJXChannelsName;
class CJXCloudUpgradeInfo;
class CJXHDDCfg;
class CJXHttpsCfg;
class CJXNetCfg;
class CJXOnlineUserCfg;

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
} // namespace CgiRecordCodec
