#pragma once

#include <QByteArray>
#include <QString>

// Media addresses and local file locators understood by the media library.

// A live or record address of a device ("tovi://user:pwd@host:port/mode=real&idc=1&ids=1/tls=1"), a
// record file on a device or record server
// ("tovi://host:port/mode=file&type=rec&filename=NAME/authen=USER&PWD") or a camera ("rtsp://..."). User and
// password are percent-decoded; they come from the user information or, when it has none, from the "/authen="
// segment.
struct MediaAddress
{
    QString scheme; // lower case: "tovi", "rtsp"
    QString user;
    QString password;
    QString host;
    int port = 0;
    QString mode;    // "real", "smart", "file"
    int channel = 1; // idc, from 1
    int stream = 1;  // ids: 1 main, 2 sub, 3 third
    bool tls = false;
    QString fileType;    // record files ("mode=file"): "rec" or "pic"
    QString fileName;    // record files: the device's file name
    QString cloudId;     // "/cloudid=": a cloud device behind the endpoint host:port, reached by a tunnel
    QByteArray original; // the address as given (may hold credentials: never log it)
    bool recordServer = false; // given as "vmsr://": a record server, reached as a device ("tovi")
    bool ipsChannel = false;   // a "/ips" segment: the channel is an IP-speaker channel (talk)
};

// A write ("filew://local/...") or read ("filer://local/...") locator of a local file.
struct LocalLocator
{
    bool write = false;
    QString type;   // "rec" or "pic"
    QString format; // lower case: "dav", "avi", "mp4", "jpg", "bmp", "jxfs"
    bool merge = false;
    int packSeconds = 0; // "time": length of one record file, 0 for one file
    QString pathname;    // folder (write form)
    QString filename;    // file name (write form, reduced to a safe base name) or full path (read form)
};

constexpr int kTsDefaultPort = 80;
constexpr int kTsDefaultTlsPort = 443;
constexpr int kRtspDefaultPort = 554;

// The write locator of downloaded files, "filew://local/type=rec|pic&format=F&pathname=FOLDER", for the
// client's format codes 1 dav, 2 avi, 3 mp4 and 4 jpg; another code writes no format.
QString BuildWriteLocator(bool picture, int format, const QString& folder);

// 0, JXPLAYER_ERR_ARGUMENT for a malformed address, JXPLAYER_ERR_UNSUPPORTED for another scheme.
int ParseMediaAddress(const QByteArray& url, MediaAddress* out);
// 0 or JXPLAYER_ERR_ARGUMENT.
int ParseLocalLocator(const QByteArray& locator, LocalLocator* out);

// The HTTP(S) address of a device live stream, without credentials (they travel in a header).
QString BuildLiveHttpUrl(const MediaAddress& address);
// The same address with another stream number ("ids").
QByteArray ReplaceStreamNumber(const QByteArray& url, int stream);
// The address with user and password masked, for logs and titles.
QString RedactAddress(const QString& url);

// A file name from outside reduced to a safe base name: no separators, "..", control characters, "&" or
// "="; empty when nothing usable is left.
QString SanitizeFileName(const QString& name);
// The full path of pathname/filename (with the suffix of format when the name has none); empty when the
// folder is not an absolute path, holds "..", or the name is empty after sanitising.
QString LocalLocatorFilePath(const LocalLocator& locator);
// The first path from *index on that names no existing file: "name.jpg" for 0, then "name_1.jpg",
// "name_2.jpg", ...; *index moves past the path given, so that saved files never overwrite each other.
QString UnusedFilePath(const QString& path, int* index);
