#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FaceSearchLibrary;
class QUrlQuery;
class RecordSchedule;
class SmartPicture;

// The faces a device's smart stream captured, kept for its recording days, and the searches over them
// (devsim --face-search N): every N seconds of a channel's recordings one face was captured, of a person
// (1-8) that the channel, day and second decide, so the same device always holds the same faces. Searches go
// by time and channels, by attributes, or by sample pictures: a sample is known by the person mark that the
// device's own face pictures carry, and matches that person's faces with a similarity derived from the face.
// The device's face library "Staff" (persons 1-4, three pictures each) gives the samples. Main thread.
class FaceSearchService
{
public:
    static constexpr int kPersons = 8;
    static constexpr int kMaxSamples = 5;
    static constexpr int kMaxSampleBytes = 131072;
    static constexpr int kMaxPage = 50;
    static constexpr int kMaxResults = 100000;
    static constexpr int kKeptSearches = 8;
    static constexpr int kLibraryId = 1;
    static constexpr int kPicturesPerPerson = 3;
    static constexpr int kLibraryPersons = 4;
    // A face lies this far inside its recording at least, so that the recording around it can be played.
    static constexpr qint64 kMarginMs = 10000;

    // One kept face.
    struct Face
    {
        int channel = 0; // from 1
        qint64 ms = 0;   // naive local milliseconds
        int person = 0;
        int similarity = 0; // hundredths of a percent, searches by sample only
        int sample = 0;     // index of the sample that matched
    };

    // Attributes of a person: age in years, gender 1 male 2 female, glasses 1 wearing 2 not.
    struct Attributes
    {
        int age = 0;
        int gender = 0;
        int glasses = 0;
    };

    // claimTotal >= 0 makes a hostile device: searches claim that many faces, ignore the asked maximum and
    // fill every page asked for; lyingPictures: its face pictures claim 22000 x 22000.
    FaceSearchService(const RecordSchedule& schedule, std::function<qint64()> nowMs, int everySec,
                      int recordDays, int claimTotal = -1, bool lyingPictures = false);
    ~FaceSearchService();

    bool Enabled() const { return m_everySec > 0; }
    static bool IsFaceSearchCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // "faces?idc=C&from=yyyy-MM-ddTHH:mm:ss&to=...[&person=P]": one line per kept face of channel C in the
    // range, "yyyy-MM-dd HH:mm:ss P", in time order; 400 for a channel the device lacks or bad times.
    // "faces?databases=...": the face databases (FaceSearchLibrary::Control).
    QByteArray Control(const QUrlQuery& query, int* status);

    static Attributes PersonAttributes(int person);
    static QString PersonName(int person);
    // Similarity in hundredths of a percent of a face to a sample of a person (0: a sample nobody is).
    static int Similarity(const Face& face, int samplePerson);
    // The person a picture of this device shows, from its mark; 0 for any other picture.
    static int PersonOf(const QByteArray& jpeg);
    // Age in years to the age ranges of searches (1-12; 0 below 0).
    static int AgeRange(int age);

    // Every kept face of the channels in [fromMs, toMs], in time order.
    std::vector<Face> Faces(const std::vector<int>& channels, qint64 fromMs, qint64 toMs) const;

private:
    struct Search
    {
        int kind = 0;
        std::vector<Face> faces;
    };

    CgiAnswer Start(const CgiNode& content);
    CgiAnswer Page(const CgiNode& content);
    CgiAnswer Databases() const;
    CgiAnswer DatabasePictures(const CgiNode& content) const;
    CgiAnswer DatabasePicture(const CgiNode& content);
    CgiAnswer Scene(const CgiNode& content);
    QByteArray FacePicture(int person, int variant);

    const RecordSchedule& m_schedule;
    std::function<qint64()> m_nowMs;
    int m_everySec;
    int m_recordDays;
    int m_claimTotal;
    bool m_lyingPictures;
    int m_nextSearch = 1;
    QMap<int, Search> m_searches;
    QHash<int, QByteArray> m_pictures; // person * 16 + variant
    std::unique_ptr<SmartPicture> m_picture;
    std::unique_ptr<FaceSearchLibrary> m_library;
};
