#pragma once

#include "ZOZizIRI/CgiNode.h"

class CJXCameraAbilityCfg;
class CJXPtzAdvCfg;
class CJXPtzPresetPoint;
class CJXPtzPresetPointCfg;

// PTZ configuration records as CGI content and back (docs/device-protocol.md, "PTZ"). Readers replace the
// lists they read and stop at the limits below; fields missing from the content keep their values.
namespace CgiPtzCodec {
constexpr int kMaxPresets = 255; // preset and tour numbers travel as 8 bits
constexpr int kMaxTourPresets = 64;

// Presets: "maxpresets", "spversion", "preset" (common), "special" and "point" children.
void Write(const CJXPtzPresetPointCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXPtzPresetPointCfg& record);
// The whole configuration: the presets, "tour" children with their "preset" children, the abilities and
// the camera ability words.
void Write(const CJXPtzAdvCfg& record, CgiNode& content);
void Read(const CgiNode& content, CJXPtzAdvCfg& record);
// One preset: "id", "name", "type", "speed", "dwell".
void Write(const CJXPtzPresetPoint& point, CgiNode& node);
void Read(const CgiNode& node, CJXPtzPresetPoint& point);
void Read(const CgiNode& content, CJXCameraAbilityCfg& record);
} // namespace CgiPtzCodec
