#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstring>

// Decisions about face pictures and their records that the face database page and its dialogs share.
namespace FacePictureRules {
constexpr int kPageSize = 20;
constexpr qint64 kMaxPictureBytes = kJXCGIFacePictureMaxBytes;

// A text field up to its first zero byte (or its whole size), as UTF-8.
QString Text(const char* field, int size);
template <size_t N> QString Text(const char (&field)[N])
{
    return Text(field, static_cast<int>(N));
}
// Writes text as UTF-8 cut to size - 1 bytes, the rest zero.
void SetText(char* field, int size, const QString& text);
template <size_t N> void SetText(char (&field)[N], const QString& text)
{
    SetText(field, static_cast<int>(N), text);
}
// A zeroed record.
FacePictureInfo EmptyRecord();

// Translation keys of the table's cells; empty for a code the table does not know.
QString GenderKey(const QString& code);
QString IdTypeKey(const QString& code);
QString ModelStateKey(int state);
// The thumbnails' state keys (0, 1, 2 only); empty otherwise.
QString ThumbnailStateKey(int state);

// Whether a picture of that many bytes may go to a device.
bool PictureFits(qint64 bytes);
// "640x480"; "0x0" for no picture.
QString Resolution(int width, int height);

// An edit writes back the stored text of a field the operator left as the form first showed it, so that
// values the form cannot show (an unknown gender, an unparseable birthday, a name longer than the field
// takes) survive the edit.
QString KeptText(const QString& stored, const QString& shownAtFill, const QString& nowShown);

// Paging.
int PageCount(int total);
// The page a typed number asks for: -1 when the text is not a number; else cut to 1..pageCount (1 when there
// are no pages).
int TypedPage(const QString& text, int pageCount);
// Header check box of a table: 2 all ticked (and at least one row), 1 some, 0 none.
int HeaderState(int ticked, int rows);

// Export ("FacePicutre.csv").
QString EscapeCsvField(const QString& text);
QStringList ExportTitles();
// The nine values of a picture's line; imageName is the picture's file name in "Image".
QStringList ExportValues(const FacePictureInfo& info, const QString& imageName);
// A file-name segment made of device text: separators, control characters and reserved characters
// replaced, leading dots dropped, at most 120 bytes of UTF-8, "_" when nothing is left.
QString SafeSegment(const QString& text);
// "<name>.jpg", made unique among used (case-insensitively) by appending "_<picture id>".
QString UniqueImageName(const QString& name, int32_t pictureId, QSet<QString>& used);
// What a device change does to the page's device list: operation 0 added, 1 deleted, 2 modified (with its
// earlier record when hasOld); offered: the device may be managed here (ability and rights); listed: the
// list has an item of its id. A modified device that lost the ability keeps its item.
enum class DeviceListChange { Keep, Append, Rename, Remove };
DeviceListChange DeviceChange(int operation, bool hasOld, bool offered, bool listed);
} // namespace FacePictureRules
