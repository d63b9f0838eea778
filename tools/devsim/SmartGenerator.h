#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QTimer;
class PlateService;
class PlateRecordService;
class SmartPicture;

// What the device's face comparison found for a face it saw: the person's record of the face database the
// channel's comparison task links, with the similarity and the database's stored picture.
struct SmartFaceMatch
{
    QString name;
    QString library;
    int similarity = 0; // tenths of a percent
    QByteArray stored;  // the database's picture of the person (JPEG)
};

// One detection asked for through the control path: its kind and, where given, what it shows.
struct SmartRaise
{
    int kind = 2;
    int count = 1;
    QByteArray plate; // plate text; empty: the next of the device's own
    int person = 0;   // face identity 1-8; 0: the next of the device's own
    QString text0;    // picture information texts; null: the device's own
    QString text32;
    bool scene = true;   // false: the frame carries no scene picture, only the object's own
    int similarity = -1; // a face's similarity to its match in tenths of a percent; -1: the device's own
    // A face compared when it was asked for (the answer and the frame agree): matched says whether it is
    // known, match what with. Otherwise the comparison runs when the frame is made.
    bool compared = false;
    bool matched = false;
    SmartFaceMatch match;
};
Q_DECLARE_METATYPE(SmartRaise)

// Makes the detection frames of a device's smart streams on a thread of its own: each frame holds one
// detected object with the scene (the channel's test picture at that moment) and the object's crop as
// JPEG, its attributes and picture information. Channels with readers get frames at the device's rate;
// more come on demand. Frames go out through frameReady, in order per channel.
class SmartGenerator : public QObject
{
    Q_OBJECT
public:
    // Face identities: 1-4 are in the device's face library "Staff", 5-8 are strangers.
    static constexpr int kPersons = 8;
    static constexpr int kKnownPersons = 4;
    static constexpr int kMaxBurst = 50; // frames one tick of a late timer may catch up

    struct Setup
    {
        int channels = 1;
        int rate = 0;              // detections a second per watched channel
        QList<int> kinds{0, 2, 3}; // the kinds the rate cycles through
        QString model;             // the first picture information text
        // The face comparison of a channel: true with the match for a face (identity 1-8) of a person a
        // database linked to the channel knows; called on the generator's thread. Empty: no comparison.
        std::function<bool(int channel, int person, SmartFaceMatch* match)> compare;
        // A plate camera's libraries: the lists a plate is on, and where each plate read is filed with its
        // pictures (null: every fifth plate of the device's own is on the "Blocklist").
        PlateService* plates = nullptr;
        bool lyingPictures = false; // every picture claims 22000 x 22000 in a few hundred bytes
        PlateRecordService* plateRecords = nullptr;
    };

    explicit SmartGenerator(const Setup& setup);
    ~SmartGenerator() override;

    // The header line, the JSON document and the pictures of one frame (section 1.2 of the protocol).
    static QByteArray Pack(const QByteArray& json, const QByteArray& pictures);

public slots:
    void SetActive(int channel, bool active);
    void Raise(int channel, const SmartRaise& raise);

signals:
    void frameReady(int channel, const QByteArray& frame, int objects);

private:
    void Tick();
    QByteArray Make(int channel, int kind, const SmartRaise& raise);
    int NextKind(int channel);

    Setup m_setup;
    std::unique_ptr<SmartPicture> m_picture;
    QTimer* m_timer;
    QElapsedTimer m_clock;
    // per channel (index channel - 1): watched, frames made at the rate since it was watched, when that
    // began, running object number, position in the kind cycle, plate and person counters
    QVector<bool> m_active;
    QVector<qint64> m_made;
    QVector<qint64> m_since;
    QVector<quint32> m_objectIds;
    QVector<int> m_kindCursor;
    QVector<int> m_plates;
    QVector<int> m_persons;
};
