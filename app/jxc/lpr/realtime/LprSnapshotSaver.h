#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace ZODUD {
class VideoPanelGrid;
}

// Snapshots of every playing video window (`ZODUD::VideoGrid`) of a list of panel windows into the day's
// licence-plate folder, "<picture folder>/smartSnapshot/licensePlate/yyyy-MM-dd/", named as live snapshots
// are ("D<device>-CH<nn>-S<stream>-<time>"): numbers only, nothing a device names. Windows that are no video
// windows, that play nothing, or lack their channel or player are skipped. The notifier then says where
// the pictures went, or that none was taken. GUI thread; each snapshot writes one picture file.
namespace LprSnapshotSaver {
// The locator the media library takes is at most this long (bytes, with its end).
constexpr int kLocatorBytes = 512;
// Answers the day's folder, with its closing "/".
QString FolderFor(const QDate& day);
} // namespace LprSnapshotSaver

// Answers the pictures written.
QStringList SaveLicensePlateSnapshots(const QList<ZODUD::VideoPanelGrid*>& grids);
