#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

// The decisions of the search panel that need no widget: event styles, types and their masks, target
// codes, the result filter pattern, download folders and locators, the Persian year range.
namespace RecordSearchRules {

enum EventStyle { kMotion = 0, kSmart = 5, kAlarmIn = 6, kDiagnosis = 7, kAudio = 8, kAnr = 9 };

// (value, translation key) of the event styles in their list order.
QList<QPair<int, QString>> EventStyles();
// Translation keys of a style's event types (value = position); empty for styles without types.
QStringList EventTypeKeys(int style);
// The event type mask handed to the search engine; 0 for an unknown pair.
uint32_t EventTypeMask(int style, int type);
// Target codes the engine filters smart events by (style 5 with types 0 to 4), else empty.
QList<int> TargetCodes(int style, int type);
bool HasTargetFilter(int style, int type);
bool HasSmartTargetFilter(int style, int type);

// The group tree holds both kinds of items and shows one: alarm inputs for the alarm-input events, video
// channels otherwise (the tree's item masks).
constexpr int kTreeVideoItems = 16;
constexpr int kTreeAlarmInItems = 32;
constexpr int kTreeItemTypes = kTreeVideoItems | kTreeAlarmInItems;
int TreeItemFilter(bool eventMode, int style);

enum TargetKind { kOtherTarget = 0, kPedestrian = 1, kVehicle = 2, kBicycle = 3 };
TargetKind TargetKindOf(int code);
// Whether an event row of this target code stays shown with the three target boxes.
bool TargetShown(int code, bool peds, bool vehicles, bool bicycles);

// ".*w1.*|.*w2.*" of the words of the text; empty for blanks only.
QString FilterKeies(const QString& text);

// Folder of downloads: kinds 0-2 records, 3 pictures. The root is the option's folder (or the default
// root) + "/Download"; device label and channel name are made safe for one folder level each.
QString DownloadFolder(int kind, const QString& recordFolder, const QString& pictureFolder,
                       const QString& defaultRoot, const QString& deviceLabel, const QString& channelName);
// One folder level of a device or channel name: no separators, no "..".
QString SafeFolderName(const QString& name);
// The device's level of a download folder: its cloud ID for a cloud device reached through the cloud (log-in
// type not 4), else its name.
QString DeviceLabel(uint32_t cloud, int cloudLoginType, const QString& cloudId, const QString& name);
// "filew://local/type=rec&format=mp4&pathname=..." (format 0: no format part).
QString WriterLocator(int kind, int format, const QString& folder);
// Download format of the radio buttons (mp4 3, dav 1, avi 2, none 0); 4 for pictures, 0 above.
int DownloadFormat(int kind, bool mp4, bool dav, bool avi);

// The Persian year accepted by the calendar inputs.
int ClampPersianYear(int year);
constexpr int kPersianYearMin = 1379;
constexpr int kPersianYearMax = 1416;

// "Grid%1" or "Grid%1(name)".
QString WindowLabel(int window, const QString& channelName);

} // namespace RecordSearchRules
