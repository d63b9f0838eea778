#pragma once

#include "lpr/records/IVMSDataPLIB.h"

#include "Dovrel/IVMSData.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What a library plate and a row of an import file both hold: the plate number, its owner and the period
// it is valid in.
class PlateEntryRecord : public IVMSData
{
public:
    QString GetPlateNumber() const { return m_number; }
    void SetPlateNumber(const QString& number) { m_number = number; }
    QString GetOwner() const { return m_owner; }
    void SetOwner(const QString& owner) { m_owner = owner; }
    // "yyyy-MM-dd HH:mm:ss"; "-" or empty without a time limit.
    QString GetStart() const { return m_start; }
    void SetStart(const QString& start) { m_start = start; }
    QString GetEnd() const { return m_end; }
    void SetEnd(const QString& end) { m_end = end; }

protected:
    PlateEntryRecord() : IVMSData(kPlateRecordType) {}
    ~PlateEntryRecord() override = default;
    void CopyEntry(const PlateEntryRecord& other);

private:
    QString m_number;
    QString m_owner;
    QString m_start;
    QString m_end;
};

// One plate of a plate library on a device; the base id is its sequence number in the device's list.
class IVMSDataVLM : public PlateEntryRecord
{
public:
    IVMSDataVLM() = default;

    int GetPlateId() const { return m_plateId; }
    void SetPlateId(int id) { m_plateId = id; }
    // "active", "expired", anything else: to be activated.
    QString GetStatus() const { return m_status; }
    void SetStatus(const QString& status) { m_status = status; }
    // "true" or "false".
    QString GetTimeLimit() const { return m_timeLimit; }
    void SetTimeLimit(const QString& limit) { m_timeLimit = limit; }

protected:
    ~IVMSDataVLM() override = default;

private:
    int m_plateId = 0;
    QString m_status;
    QString m_timeLimit;
};

// Check code of an import row whose line holds more filled cells than the file's header (a comma in a text
// that is not quoted): the client's own, apart from the codes a device answers.
constexpr int kPlateCellsOverHeader = -20;

// One row of a plate import file; the base id is the 1-based number of a row sent to the device.
class IVMSDataIMP : public PlateEntryRecord
{
public:
    IVMSDataIMP() = default;

    bool GetTimeLimit() const { return m_timeLimit; }
    void SetTimeLimit(bool limit) { m_timeLimit = limit; }
    // 0 passed, -1 no plate number, -2 a time that does not read, kPlateCellsOverHeader a line whose cells
    // moved; -11 and -14 as the device would answer them.
    int GetCheckCode() const { return m_checkCode; }
    void SetCheckCode(int code) { m_checkCode = code; }
    // The check code of a row that failed the checks, else the device's code for the row.
    int GetResultCode() const { return m_resultCode; }
    void SetResultCode(int code) { m_resultCode = code; }
    // The text key of the result code, or the code in decimal (0 included).
    QString GetErrorText() const;

    // The operation mode the base copy is always made in.
    static constexpr int kBaseCopyMode = 1;
    // From another import row: the four texts and the result code; then the base copy in mode 1.
    bool Copy(const IVMSData* source, int mode = 1) override;

protected:
    ~IVMSDataIMP() override = default;

private:
    bool m_timeLimit = true;
    int m_checkCode = 0;
    int m_resultCode = 0;
};

// One captured plate of a pass or alarm record search; the base id is its 1-based row in the result.
class IVMSDataPTR : public IVMSData
{
public:
    IVMSDataPTR() : IVMSData(kPlateRecordType) {}

    QString GetChannelName() const { return m_channel; }
    void SetChannelName(const QString& name) { m_channel = name; }
    QString GetCaptureTime() const { return m_captureTime; }
    void SetCaptureTime(const QString& time) { m_captureTime = time; }
    // The whole capture moment as the device gave it: the shown text may be a time of day alone.
    QDateTime GetCaptureMoment() const { return m_captureMoment; }
    void SetCaptureMoment(const QDateTime& moment) { m_captureMoment = moment; }
    QString GetPlateNumber() const { return m_number; }
    void SetPlateNumber(const QString& number) { m_number = number; }
    QString GetFurtherText() const { return m_further; }
    void SetFurtherText(const QString& text) { m_further = text; }
    // The three pictures as the device's Base64 text of a JPEG (empty: none).
    void SetPictures(const QByteArray& first, const QByteArray& second, const QByteArray& third);
    QByteArray GetPicture(int index) const;
    bool HasPictures() const { return m_hasPictures; }

    void Clear() override;

protected:
    ~IVMSDataPTR() override;

private:
    QString m_channel;
    QString m_captureTime;
    QDateTime m_captureMoment;
    QString m_number;
    QString m_further;
    QByteArray m_pictures[3];
    bool m_hasPictures = false;
};

// A row of the monitor task page: a task (source 1) with its linked libraries, or a library (source 0).
class IVMSDataMTK : public IVMSData
{
public:
    enum Source { kLibraryRow = 0, kTaskRow = 1 };

    IVMSDataMTK() : IVMSData(kPlateRecordType) {}

    int GetItemId() const { return m_itemId; }
    void SetItemId(int id) { m_itemId = id; }
    int GetSource() const { return m_source; }
    void SetSource(int source) { m_source = source; }
    QStringList GetLibraries() const { return m_libraries; }
    // A task's device text, split at ",".
    void SetLibraries(const QString& joined);
    void SetLibraryName(const QString& name) { m_libraries = QStringList{name}; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The device's enabled text: false when empty, "0" or "false" in any case.
    static bool ReadEnabled(const QString& text);

protected:
    ~IVMSDataMTK() override = default;

private:
    int m_itemId = 0;
    int m_source = kLibraryRow;
    QStringList m_libraries;
    bool m_enabled = false;
};
