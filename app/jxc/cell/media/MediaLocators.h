#pragma once

#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QString>

class CJXFileDescList;
class IVMSDataCHN;
class IVMSDataDEV;

// The text locators the cell framework hands the media library: where a download, clip, snapshot or
// local recording is written, which local files it can play, the smart metadata stream of a channel and
// the cloud authentication of found record files.

// Where a download or a clip goes.
struct DownloadLocatorRequest
{
    int mode = 0;       // 2 a clip cut from several files, anything else a plain download
    int content = 0;    // 0, 1 or 2 records, 3 pictures
    int format = 3;     // 1 dav, 2 avi, 3 mp4, 4 jpg
    QString deviceName; // the cloud identifier for a cloud device
    QString channelName;
    QString baseFolder; // the configured download or picture folder; empty: the data folder's defaults
};

// The smart metadata stream of a channel, with the credentials of its live address beside it.
struct SmartStreamRequest
{
    QByteArray url;
    QByteArray user;
    QByteArray password;
    IJXCallback* observer = nullptr;
    JXStreamFunc observerFunction = nullptr;
};

// "filew://local/type=rec|pic&format=..[&merge=true]&pathname=<folder>"; the folder is created. 0 or -4
// for an unknown format.
int BuildDownloadLocator(const DownloadLocatorRequest& request, QString* out);
// The folder a download locator names (without creating it).
QString DownloadFolder(const DownloadLocatorRequest& request);
// "mp4", "dav", "avi" and "jxfs", in any case.
bool IsPlayableRecordSuffix(const QString& suffix);
// The read locator of a local record file: "filer://local/type=rec&format=<suffix>&filename=<path>".
QByteArray LocalFileReadLocator(const QString& filePath);
// The live address of a device channel and stream (1 main, 2 sub, 3 third), credentials inside. Cloud
// devices and channels of the device protocol (which carry no address of their own) get the device's;
// channels with an address of their own (RTSP) get it with the device's user and password. 0, -4 when no
// address can be made, -9 for an empty one.
int BuildLiveAddress(const IVMSDataDEV* device, const IVMSDataCHN* channel, int stream, QString* out);
// "tovi://<host>:<port>/mode=smart&idc=<channel>" from a live address; user and password go beside it.
// -1 empty address, -10 another protocol, -4 an unreadable channel.
int BuildSmartStreamUrl(const QString& liveAddress, SmartStreamRequest* out);
// Puts (or renews) "/authen=<user>&<password>" before "/cloudid=" in a cloud file address; both values
// percent-encoded. Addresses without "/cloudid=", or with their authentication after it, stay as they are.
QString AddCloudAuthentication(const QString& address, const QString& user, const QString& password);
// The same for the address of every file of a list. 0, or -4 for a null list.
int AddCloudAuthentication(CJXFileDescList* files, const QString& user, const QString& password);
