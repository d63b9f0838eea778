#pragma once

#include "VAZavu/VAZavuLocator.h"
#include "ZOZizIRI/CgiNode.h"

#include <QString>

class CJXFileDesc;
class IFSSearchEvtParam;
struct JXDeviceEventRecord;
class CJXTime;
class IJXFSSearchParam;

// Text work of the record searches: the CGI content of a search, the descriptors of its answer, file
// addresses. No network.
namespace RecordSearchCodec {

constexpr int kPageSize = 500;

// "yyyy-MM-dd hh:mm:ss" of the device clock, and back (false for anything else).
QString CgiTime(const CJXTime& time);
bool ParseCgiTime(const QString& text, CJXTime* time);

// The content of "record.search" for one page. VAZAVU_ERR_ARGUMENT for a media type other than 1 or 2, no
// channel in the stream type's mask, or a missing or reversed period.
int BuildSearch(const IJXFSSearchParam& param, int offset, CgiNode* content);

// The address of a found file: the device's host, port and TLS, "/mode=file&type=TYPE&filename=NAME" (a
// picture's number on the device as "&idx=INDEX" before the name), the credentials of the device address in
// an encoded "/authen=" segment, and a cloud device's "/cloudid=".
QString FileUri(const MediaAddress& device, const QString& type, const QString& name,
                const QString& index = QString());

// One "file" element of an answer into a descriptor; false when it lacks a name or its times are malformed.
bool ReadFile(const CgiNode& file, const MediaAddress& device, int media, CJXFileDesc* desc);

// The content of "event.search" for one page: the mask (or smart code), the source channels and stream, the
// period. VAZAVU_ERR_ARGUMENT for no mask, no channel, or a missing or reversed period.
int BuildEventSearch(const IFSSearchEvtParam& param, int offset, CgiNode* content);
// One "event" element of an answer; false when its time or channel is malformed.
bool ReadEvent(const CgiNode& node, JXDeviceEventRecord* event);

} // namespace RecordSearchCodec
