#pragma once

#include "JXBase/RefPtr.h"
#include "VAZavu/VAZavuSmart.h"

#include <QMap>
#include <QObject>
#include <QString>

struct PreviewParam;
struct SmartStreamRequest;
class IJXCallback;

// The smart metadata streams of one live cell panel: one stream per device channel however many of its
// cells show that channel with the smart overlay, opened with the first of them and closed with the last.
// The frames go from the media library straight to the panel's observer, on the library's thread. GUI
// thread only.
class SmartActionCtrl : public QObject
{
    Q_OBJECT

public:
    explicit SmartActionCtrl(QObject* parent = nullptr);
    // Streams still open are stopped: none outlives its panel.
    ~SmartActionCtrl() override;

    // Every stream opened later is attached to it.
    void SetCallback(IJXCallback* callback);
    // The channel's live address: 0, -4 without device or channel record (or an address that cannot be
    // built), -9 for an empty one.
    int GetStreamUrl(const PreviewParam* channel, QString* url);
    // Opens the channel's stream or counts one more user of it. 0, the live address's failure, -4 when
    // the live address is no device address, -12 when no stream can be made.
    int AttachSmart(const PreviewParam* channel);
    // Counts one user less; the last one closes the stream. 0 also for a channel without a stream. A
    // channel whose device record went is found under the address it was opened under.
    int DetachSmart(const PreviewParam* channel);
    // Users of the stream at that smart address, 0 when none is open.
    int UseCount(const QString& smartAddress) const;
    // Stops every stream at once (an embedding page that goes first); the callback is called no more.
    void DetachAll();

private:
    struct SmartStreamEntry
    {
        VAZAVUSMART stream = nullptr;
        int count = 0;
    };
    // The smart address of the channel (empty when its live address is no device address).
    int SmartAddress(const PreviewParam* channel, QString* key, SmartStreamRequest* request);

    RefPtr<IJXCallback> m_callback;
    QMap<QString, SmartStreamEntry> m_streams;
    // The smart address each channel (device id, channel id, index) was opened under.
    QMap<QString, QString> m_channelKeys;
};
