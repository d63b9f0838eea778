#pragma once

#include <QDateTime>
#include <QString>

// The plate detail dialog's decisions, apart from widgets: stepping through a panel's results, the texts of
// refused plates, the clip's speeds and span, and the saved picture's name.
namespace LprDetailRules {

// Results a live panel holds: a shown result just pushed out of it keeps this index.
constexpr int kLivePlaces = 4;
constexpr int kClipMarginMs = 5000;

struct Navigation
{
    int index = -1;
    bool previous = false;
    bool next = false;
};

// direction 0 (live panels: Previous asks index + 1, Next index - 1) or 1 (record panel: the reverse);
// shifted: a new result was put in front of the shown one.
Navigation Navigate(int direction, int count, int current, bool shifted);
// The index Previous (forward false) or Next (true) asks for.
int Target(int direction, int current, bool next);

// The text key of a refused plate's code, or the code in decimal.
QString RefusalText(int code);

// Speeds: -4 0.25x, -2 0.5x, 1 1.0x, 2 2.0x, 4 4.0x.
int Faster(int code);
int Slower(int code);
QString SpeedLabel(int code);

// The recording around a capture: 5 s before to 5 s after; invalid times for an invalid capture.
QDateTime ClipStart(const QDateTime& captured);
QDateTime ClipEnd(const QDateTime& captured);

// folder + "/" + channel + "_" + yyyy_MM_dd_hh_mm_ss + "_" + plate + ".jpg"; the device's texts become
// single file-name segments, and the name is empty when it would leave the folder.
QString PictureFileName(const QString& folder, const QString& channel, const QDateTime& captured,
                        const QString& plate);

} // namespace LprDetailRules
