#pragma once

#include "JXBase/RefPtr.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <memory>

class IJXCallback;
class IJXRef;
class IVMSDataDEV;
class IVMSDataDEVSrh;
class QAbstractButton;
class QTimer;
class SearchDataModel;
struct JXCServer;

namespace ZODUD {
class BusyLoading;
}

// The local-network search of the device page: starts the client library's probe, takes its answers on
// the GUI thread, drops answers that already have a row, links answers to stored devices and ends the
// search on the probe's end or after 20 seconds.
class DeviceLanSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSearchTimeoutMs = 20000;
    static const QString kProtocolTovi;
    static const QString kProtocolOnvif;

    explicit DeviceLanSearch(SearchDataModel* model, QObject* parent = nullptr);
    ~DeviceLanSearch() override;

    // The server searched and queried; the application's when none was set.
    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* GetServer() const;
    // The widget covered by the spinner while searching and the button disabled meanwhile (both optional).
    void SetWidgets(QWidget* cover, QAbstractButton* searchButton);
    void SetTimeoutMs(int ms);

    // Starts a search for the protocol names ("tovi", "onvif"). An empty list shows the failure notice
    // and searches nothing; the rows stay. Answers the probe's result, or -1 for the empty list.
    int Start(const QStringList& protocols);
    bool IsSearching() const { return m_searching; }

    // Where the probe's answers go (library thread): poster(target, code, value, record) posts them to
    // target, whose GUI thread hands them to OnSearchResult (the device page). Until a target is set, and
    // after null, nothing is posted. The target must clear itself before it goes.
    using Poster = int (*)(void* target, uint32_t code, intptr_t value, IJXRef* record);
    void SetProbeTarget(QObject* target, Poster poster);
    // GUI thread: one answer of the probe (null: the probe ended; a list; one searched device).
    void OnSearchResult(IJXRef* answer);

    // Row of the model with the same MAC, or the same first address and port; -1 when none.
    int FindSearchRow(const IVMSDataDEVSrh* answer) const;
    // A device was stored or changed: rows of the same MAC, or the same address and port, link to it.
    void OnDeviceStored(const IVMSDataDEV* device);
    // A device was deleted: rows linked to it lose the link.
    void OnDeviceRemoved(uint32_t deviceId);

public slots:
    // Ends the search (probe end, time-out, or the page going): detaches, stops spinner and timer.
    void OnSearchFinished();

signals:
    void SigSearchStarted();
    void SigSearchFinished();
    // Rows were added or changed (for the page's count label).
    void SigRowsChanged();

private:
    struct Sink;
    void AddAnswer(IVMSDataDEVSrh* answer);
    void LinkStoredDevice(IVMSDataDEVSrh* answer);
    void Detach();

    SearchDataModel* m_model;
    JXCServer* m_server = nullptr;
    QPointer<QWidget> m_cover;
    QPointer<QAbstractButton> m_button;
    QPointer<ZODUD::BusyLoading> m_spinner;
    QTimer* m_timer;
    std::shared_ptr<Sink> m_sink;
    RefPtr<IJXCallback> m_callback;
    JXCServer* m_attachedTo = nullptr;
    bool m_searching = false;
};
