#pragma once

#include "VAZavu/JXPlayer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class CJXFileDescList;
class IVMSDataCHN;
class IVMSDataDEV;

// The text locators the cell framework hands the media library: where a download, clip, snapshot or
// local recording is written, which local files it can play, the smart metadata stream of a channel and
// the cloud authentication of found record files.

// The write form of a local file's locator, its items in this order: "filew://local/", "type=rec" or
// "type=pic", the format item, "&merge=true" for a clip of several files, "&time=<seconds>" for a local
// recording, "&pathname=<folder>", and "&filename=<name>" for snapshots and local recordings (a download
// ends after the folder). Values go in as they are: names from outside are made safe before.
struct LocalMediaLocator
{
    bool picture = false;
    QByteArray format; // "dav", "avi", "mp4", "jpg" or "bmp"
    bool merge = false;
    int seconds = -1; // length of one file of a live stream's local recording; -1 (any other) leaves it out
    QString folder;
    QString fileName; // empty leaves the item out

    QByteArray Write() const;
    // The read form of a local record file: "filer://local/type=rec&format=<suffix>&filename=<path>", the
    // suffix in lower case.
    static QByteArray Read(const QString& filePath);
    // The format item's value of a record format number (1 dav, 2 avi, 3 mp4, 4 jpg); empty for others.
    static QByteArray FormatName(int format);
};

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
// "tovi://<host>:<port>/mode=smart&idc=<channel>": a channel's smart metadata stream, without credentials.
QByteArray SmartStreamUrl(const QString& host, int port, int channel);
// The smart stream of a live address; user and password go beside it.
// -1 empty address, -10 another protocol, -4 an unreadable channel.
int BuildSmartStreamUrl(const QString& liveAddress, SmartStreamRequest* out);
// The authentication segment of a cloud file address's suffix, "/authen=<user>&<password>", both values
// percent-encoded so that neither can end the segment.
QString CloudUrlSuffix(const QString& user, const QString& password);
// The record search's channel mask words for a channel (from 1): bit (n - 1) mod 64 of word (n - 1) / 64
// (the first word up to channel 64, the second to 128, then 192 and 256); all zero outside 1-256.
std::array<uint64_t, 4> RecordChannelMasks(int channel);

// Puts (or renews) the authentication segment before "/cloudid=" in a cloud file address. Addresses without
// "/cloudid=", or with their authentication after it, stay as they are.
QString AddCloudAuthentication(const QString& address, const QString& user, const QString& password);
// The same for the address of every file of a list. 0, or -4 for a null list.
int AddCloudAuthentication(CJXFileDescList* files, const QString& user, const QString& password);
