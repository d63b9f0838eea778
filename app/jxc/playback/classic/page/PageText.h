/*
 * Header-only constants and a translation lookup, usable by an includer without linking another
 * source file.
 */
#pragma once

#include <QCoreApplication>
#include <QString>

// Texts, icons and filters of the classic playback page.
namespace ClassicPageText {

inline QString Tr(const char* key)
{
    // The context is fixed to "QObject", so a key must be listed there; one without a translation
    // comes back as its own text.
    return QCoreApplication::translate("QObject", key);
}

constexpr const char* kSvgFolder = ":/res/default/image/svg/";
constexpr const char* kOpenFilter = "Record files(*.dav *.mp4 *.avi)";
constexpr const char* kFisheyeOffIcon = ":res/default/image/fisheye/fe_playback_off.png";
constexpr const char* kFisheyeOnIcon = ":res/default/image/fisheye/fe_playback_on.png";
constexpr const char* kRetractIcon = ":res/default/image/btn_gud_retract.bmp";
constexpr const char* kExpandIcon = ":res/default/image/btn_gud_expand.bmp";

} // namespace ClassicPageText
