#pragma once

class CellPanel;

namespace VideoSettings {
// Every playing window of the panel takes the saved video settings again: the display scale, and for
// live windows also the smart overlay and the play mode. Called when the video settings were saved.
void Apply(CellPanel* panel, bool live);
} // namespace VideoSettings
