/*
 * Supplies a style sheet and its own handle type to QSplitter; the sheet's selectors name QSlider,
 * so it cascades to sliders placed inside and not to the splitter itself.
 */
#include "device/tools/Splitter.h"

#include "device/tools/SplitterHandle.h"

namespace {
// Styles sliders placed inside the splitter.
const char* const kSliderStyle =
    "QSlider::groove:horizontal{border: 1px solid #0000ff;height: 8px;background: qlineargradient(x1 : 0, y1 "
    ": 0, "
    "x2 : 0, y2 : 1, stop : 0 #B1B1B1, stop:1 #c4c4c4);margin: 2px 0;}QSlider::handle:horizontal{background: "
    "qlineargradient(x1 : 0, y1 : 0, x2 : 1, y2 : 1, stop : 0 #b4b4b4, stop:1 #8f8f8f);border: 1px solid "
    "#ff0000;width: 18px;margin: -2px 0;border - radius: 3px;}";
} // namespace

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setStyleSheet(QLatin1String(kSliderStyle));
}

QSplitterHandle* Splitter::createHandle()
{
    // QSplitter asks for a handle through this call, so the default movable one is not created.
    return new SplitterHandle(orientation(), this);
}
