#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// How the download service names and addresses its files.
namespace DownloadNaming {

// The suffix of the record naming rule: the span in whole seconds as "1H30M", "2M5S", "45S"; "1S" for 0,
// nothing for a negative span.
QString DurationText(qint64 milliseconds);
// The extension of a download format, empty for an unknown one.
QString FormatExtension(int format);

struct NameParts
{
    QString guid;
    int channel = 0; // from 0
    int stream = 0;  // 0 main
    QDateTime start;
    qint64 spanMs = 0; // first file's start to the last file's end
    int format = 0;
};
// The record naming rule filled in: GUID (":" as "-"), CHN, STREAM, YYYYMMDD, HHMMSS, then "-", the
// duration, "." and the extension.
QString SaveName(const QString& rule, const NameParts& parts);
// The n-th repeat of a source: "(n)" before the last four characters (".mp4").
QString NumberedName(const QString& name, int n);
// A save name held in 255 bytes: the stem is shortened, the extension kept.
QByteArray FitSaveName(const QString& name);
// The name numbered n (0: unnumbered) held in 255 bytes: the stem gives way so that "(n)" stays.
QByteArray FitNumberedName(const QString& name, int n);
// The first of the name numbered from n on that no task bears yet: the save name is the task's only key.
QByteArray FreeSaveName(const QString& name, int n, const std::function<bool(const QByteArray&)>& taken);

// A cloud or sub-device address with its credential part put in front of "/cloudid=": inserted when the
// address has none, replaced when it stands before "/cloudid=", left alone when it stands after it.
QByteArray WithCredentials(const QByteArray& address, const QByteArray& credentials);
// "/authen=USER&PASSWORD", or "/authen=USER" without a password.
QByteArray CredentialPart(const QString& user, const QString& password);

} // namespace DownloadNaming
