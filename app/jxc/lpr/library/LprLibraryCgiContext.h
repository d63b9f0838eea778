#pragma once

#include "lpr/records/PlateRecords.h"

#include "JXBase/RefPtr.h"
#include "ZOZizIRI/JXCGIPlate.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class LprPlateEditRequest;

// The plate library page's device side: the library and plate records, allocated once at full size, and
// the calls that use them, one CGI session per call on the device address set before the task. The calls
// block: they run on the busy runner, one at a time; the records are filled before and read after on the
// GUI thread.
class LprLibraryCgiContext
{
public:
    enum PlateOperation { kNoOperation = -1, kQuery = 0, kAdd = 1, kDelete = 2, kUpdate = 3, kImport = 4 };
    static constexpr int kNoDevice = -1;

    LprLibraryCgiContext();
    ~LprLibraryCgiContext();

    // The CGI address of the device the next task calls (empty: none, the task answers kNoDevice).
    void SetUrl(const QByteArray& url) { m_url = url; }
    bool HasDevice() const { return !m_url.isEmpty(); }

    // Libraries: the list with each library's plate count (a failed count leaves 0).
    int ListLibraries();
    // Add (name), delete (id) or rename (id, name); the answer is the device's.
    int LibraryCall(int operation, int id, const QString& name);
    const PlateLibResult& Libraries() const { return *m_libResult; }
    // Takes a deleted library out of the listing (the later ones move up).
    void RemoveLibrary(int id);

    // Plates: setting an operation zero-fills the records it uses and forgets the previous one.
    void SetOperation(int operation);
    int GetOperation() const { return m_operation; }
    int GetPrevious() const { return m_previous; }
    PlateQueryRequest& QueryRequest() { return *m_queryRequest; }
    const PlateQueryResult& QueryResult() const { return *m_queryResult; }
    PlateAddRequest& AddRequest() { return *m_addRequest; }
    const PlateAddResult& AddResult() const { return *m_addResult; }
    PlateDeleteRequest& DeleteRequest() { return *m_deleteRequest; }
    PlateUpdateRequest& UpdateRequest() { return *m_updateRequest; }
    QVector<RefPtr<IVMSDataIMP>>& ImportRows() { return m_importRows; }

    // Runs the pending operation on the library; with thenQuery a change is followed by a fresh query of
    // the library (the pending operation becomes the query, the change the previous one).
    int RunPlateOperation(bool thenQuery, int library);
    // The import rows that can be sent go into the add request, numbered 1, 2, 3 ... in file order.
    void FillImport(int library);

    // Record fillers: the edit dialog's plate into an entry (times only with a time limit).
    static void FillEntry(PlateEntry& entry, const LprPlateEditRequest& request);
    // A queried entry as a table row.
    static IVMSDataVLM* MakePlate(const PlateEntry& entry);

    // Device calls that ran on the GUI thread (none should).
    static int CallsOnGuiThread() { return s_guiCalls.load(); }

private:
    int Call(const std::function<int(JXCGIHANDLE)>& call);
    int Query(int library);

    QByteArray m_url;
    int m_operation = kNoOperation;
    int m_previous = kNoOperation;
    std::unique_ptr<PlateLibRequest> m_libRequest;
    std::unique_ptr<PlateLibResult> m_libResult;
    std::unique_ptr<PlateQueryRequest> m_queryRequest;
    std::unique_ptr<PlateQueryResult> m_queryResult;
    std::unique_ptr<PlateAddRequest> m_addRequest;
    std::unique_ptr<PlateAddResult> m_addResult;
    std::unique_ptr<PlateDeleteRequest> m_deleteRequest;
    std::unique_ptr<PlateUpdateRequest> m_updateRequest;
    QVector<RefPtr<IVMSDataIMP>> m_importRows;
    static std::atomic<int> s_guiCalls;
};
