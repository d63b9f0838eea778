#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

struct PlateCgiSession;

struct PlateInfoRequest;
struct PlateInfoResult;
struct PlatePictureSet;

// The conditions of one search, read from the form on the GUI thread before the search starts.
struct LprSearchConditions
{
    int deviceId = -1;
    int channel = -1; // the first checked channel
    QDateTime begin;
    QDateTime end;
    QString plate;
    QString listType; // "All", "Allowlist", "Blocklist"
    int maximum = 0;
};

// The record pages' device side: the search request and its result, and the pictures of a page of it.
// Search and Pictures block; they run on the busy runner, one at a time, each with its own CGI session.
class LprRecordCgiContext
{
public:
    LprRecordCgiContext();
    ~LprRecordCgiContext();

    // Zeroes the three records (and releases the pictures).
    void Reset();
    int Search(const LprSearchConditions& conditions);
    // The pictures of count records from first of the last result.
    int Pictures(int deviceId, int first, int count);
    // A failed picture fetch forgets only the pictures: the result stays good for the next page.
    void ForgetPictures();

    int ResultCount() const;
    int RecordChannel(int index) const;
    QString RecordTime(int index) const; // the device's text
    QString RecordPlate(int index) const;
    QString RecordList(int index) const;
    int PictureCount() const;
    int PictureFirst() const;
    // Takes the three pictures (Base64 text) of the result's record j, fetched by Pictures, and empties
    // its slot.
    void TakePictures(int slot, QByteArray* scene, QByteArray* vehicle, QByteArray* plate);

private:
    // A session on the device's CGI address for one call (0, or the code of the failed opening); the call
    // closes it.
    int OpenCgiSession(int deviceId);
    void CloseCgiSession();

    std::unique_ptr<PlateCgiSession> m_session;
    std::unique_ptr<PlateInfoRequest> m_request;
    std::unique_ptr<PlateInfoResult> m_result;
    std::unique_ptr<PlatePictureSet> m_pictures;
};
