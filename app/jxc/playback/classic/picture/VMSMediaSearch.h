#pragma once

#include "playback/classic/picture/MediaSearchTypes.h"

#include <QObject>

// One search of stored media over many channels of many devices: the chosen channels are folded into one
// channel mask per device and each device is asked once. Search runs off the GUI thread (the search
// panel's busy runner); the caller fills the request before and reads the results after it.
class VMSMediaSearch : public QObject
{
    Q_OBJECT

public:
    explicit VMSMediaSearch(QObject* parent = nullptr);

    MediaSearchRequest& GetRequest() { return m_request; }
    MediaSearchResults& GetResults() { return m_results; }
    // type is only logged. Answers how many devices were asked.
    virtual int Search(int type);

signals:
    // A device that is refused (a disabled cloud device), once per device.
    void SignalNotify(QString text);

private:
    MediaSearchRequest m_request;
    MediaSearchResults m_results;
};
