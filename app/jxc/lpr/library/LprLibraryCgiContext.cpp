/*
 * Runs the CGI calls of the plate library page and keeps their request and answer records between
 * calls. SetOperation selects an operation and zero-fills its records, the caller or FillImport
 * fills the request, and RunPlateOperation sends it, if wanted with a fresh query behind it. Every
 * device call goes through Call, which opens and closes a session of its own. The library listing
 * has separate records, so plate operations leave it alone.
 */
#include "lpr/library/LprLibraryCgiContext.h"

#include "lpr/library/LprPlateEditRequest.h"

#include "ZOZizIRI/JXCGIFields.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstring>

// Counts the calls made on the GUI thread, where they would block the window. It is atomic because
// contexts may run on several threads.
std::atomic<int> LprLibraryCgiContext::s_guiCalls{0};

namespace {
template <class T> void Zero(const std::unique_ptr<T>& record)
{
    std::memset(record.get(), 0, sizeof(T));
}

template <size_t N> void Set(char (&field)[N], const QString& text)
{
    JXCGISetField(field, text.toUtf8());
}

template <size_t N> QString Text(const char (&field)[N])
{
    return QString::fromUtf8(JXCGIFieldText(field));
}
} // namespace

LprLibraryCgiContext::LprLibraryCgiContext()
    : m_libRequest(new PlateLibRequest), m_libResult(new PlateLibResult),
      m_queryRequest(new PlateQueryRequest), m_queryResult(new PlateQueryResult),
      m_addRequest(new PlateAddRequest), m_addResult(new PlateAddResult),
      m_deleteRequest(new PlateDeleteRequest), m_updateRequest(new PlateUpdateRequest)
{
    // SetOperation does not touch the two library records, so they are cleared separately.
    Zero(m_libRequest);
    Zero(m_libResult);
    SetOperation(kNoOperation);
}

LprLibraryCgiContext::~LprLibraryCgiContext() = default;

// Without an address it answers kNoDevice and opens nothing. Otherwise it returns the code of the
// failed opening or that of the call itself. The handle is deleted on both paths and is valid only
// inside the callback.
int LprLibraryCgiContext::Call(const std::function<int(JXCGIHANDLE)>& call)
{
    if (m_url.isEmpty())
        return kNoDevice;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        ++s_guiCalls;
    JXCGIHANDLE handle = nullptr;
    const int created = JXCGIConfigCreate(&handle, m_url.constData());
    // a session that did not open is not called with
    if (created != 0) {
        JXCGIConfigDelete(handle);
        return created;
    }
    const int result = call(handle);
    JXCGIConfigDelete(handle);
    return result;
}

// Opens one session for the listing and one more per library for its plate count: three libraries
// take four sessions. It overwrites the query records and, if there is any library, leaves kQuery
// as the operation.
int LprLibraryCgiContext::ListLibraries()
{
    Zero(m_libRequest);
    Zero(m_libResult);
    m_libRequest->operation = kPlateLibList;
    const int listed = Call([this](JXCGIHANDLE handle) {
        return JXCGIOptPlateLib(handle, m_libRequest.get(), m_libResult.get());
    });
    if (listed != 0)
        return listed;
    // The clamped count is stored back, so later loops over the entries, as in RemoveLibrary, can
    // rely on it: -1 becomes 0.
    m_libResult->count = std::max(0, std::min(m_libResult->count, static_cast<int32_t>(kPlateLibMax)));
    for (int i = 0; i < m_libResult->count; ++i) {
        PlateLibEntry& entry = m_libResult->entries[i];
        SetOperation(kQuery);
        // A library whose query fails is listed with 0 plates; the listing as a whole still
        // succeeds.
        entry.plates = Query(entry.id) == 0 ? m_queryResult->count : 0;
    }
    return 0;
}

int LprLibraryCgiContext::LibraryCall(int operation, int id, const QString& name)
{
    Zero(m_libRequest);
    m_libRequest->operation = operation;
    m_libRequest->id = id;
    Set(m_libRequest->name, name);
    // the result keeps the last listing: a change answers into a zero-filled record of its own
    auto answer = std::make_unique<PlateLibResult>();
    std::memset(answer.get(), 0, sizeof(PlateLibResult));
    return Call([this, &answer](JXCGIHANDLE handle) {
        return JXCGIOptPlateLib(handle, m_libRequest.get(), answer.get());
    });
}

// Removes the entry from the kept listing only and calls no device. An unknown id changes nothing.
void LprLibraryCgiContext::RemoveLibrary(int id)
{
    PlateLibResult& libraries = *m_libResult;
    for (int i = 0; i < libraries.count; ++i) {
        if (libraries.entries[i].id != id)
            continue;
        // With four entries and a match at index 1, 4 - 1 - 1 = 2 entries move down, the count
        // becomes 3 and the freed slot 3 is zeroed. A match in the last place moves nothing.
        std::memmove(&libraries.entries[i], &libraries.entries[i + 1],
                     sizeof(PlateLibEntry) * static_cast<size_t>(libraries.count - i - 1));
        --libraries.count;
        std::memset(&libraries.entries[libraries.count], 0, sizeof(PlateLibEntry));
        return;
    }
}

// Must come before the request is filled, since it wipes the records of that operation; those of
// the others keep their content. kNoOperation takes the default branch and wipes all plate
// records.
void LprLibraryCgiContext::SetOperation(int operation)
{
    m_operation = operation;
    m_previous = kNoOperation;
    switch (operation) {
    case kQuery:
        Zero(m_queryRequest);
        Zero(m_queryResult);
        break;
    case kAdd:
    case kImport:
        Zero(m_addRequest);
        Zero(m_addResult);
        break;
    case kDelete:
        Zero(m_deleteRequest);
        break;
    case kUpdate:
        Zero(m_updateRequest);
        break;
    default:
        Zero(m_queryRequest);
        Zero(m_queryResult);
        Zero(m_addRequest);
        Zero(m_addResult);
        Zero(m_deleteRequest);
        Zero(m_updateRequest);
        break;
    }
}

int LprLibraryCgiContext::Query(int library)
{
    m_queryRequest->library = library;
    return Call([this](JXCGIHANDLE handle) {
        return JXCGIGetPlate(handle, m_queryRequest.get(), m_queryResult.get(), kPlateQueryTimeoutMs);
    });
}

// Returns the change's code if it failed, otherwise that of the following query. After a failed
// change m_operation still names it. Once the query follows, m_operation is kQuery and m_previous
// holds the finished change, so an error then belongs to the query. The next change needs
// SetOperation again.
int LprLibraryCgiContext::RunPlateOperation(bool thenQuery, int library)
{
    int result = 0;
    switch (m_operation) {
    case kQuery:
        result = Query(m_queryRequest->library);
        break;
    case kAdd:
    case kImport:
        result = Call([this](JXCGIHANDLE handle) {
            return JXCGIAddPlate(handle, m_addRequest.get(), m_addResult.get(), kPlateQueryTimeoutMs);
        });
        break;
    case kDelete:
        result = Call([this](JXCGIHANDLE handle) {
            return JXCGIDelPlate(handle, m_deleteRequest.get(), kPlateQueryTimeoutMs);
        });
        break;
    case kUpdate:
        result = Call([this](JXCGIHANDLE handle) {
            return JXCGIUptPlate(handle, m_updateRequest.get(), kPlateQueryTimeoutMs);
        });
        break;
    default:
        return 0;
    }
    if (result != 0 || !thenQuery)
        return result;
    const int done = m_operation;
    // the add's answer stays for the report: the query zero-fills only its own records
    m_operation = kQuery;
    Zero(m_queryRequest);
    Zero(m_queryResult);
    m_previous = done;
    return Query(library);
}

void LprLibraryCgiContext::FillImport(int library)
{
    SetOperation(kImport);
    m_previous = kNoOperation;
    m_addRequest->library = library;
    int number = 0;
    for (const RefPtr<IVMSDataIMP>& row : m_importRows) {
        // Rows with a negative check code and rows beyond kPlateMax are left out and keep the ID
        // they had.
        if (row->GetCheckCode() < 0 || number >= kPlateMax)
            continue;
        // Row and entry share a number that starts at 1 and has no gaps. Of three rows with the
        // second one rejected, the first gets 1 and the third gets 2, in entries 0 and 1.
        row->SetID(static_cast<uint32_t>(++number));
        PlateEntry& entry = m_addRequest->entries[number - 1];
        entry.sequence = number;
        Set(entry.timeLimit, row->GetTimeLimit() ? QStringLiteral("true") : QStringLiteral("false"));
        // Without a limit, begin and end stay empty from the zero fill in SetOperation.
        if (row->GetTimeLimit()) {
            Set(entry.begin, row->GetStart());
            Set(entry.end, row->GetEnd());
        }
        Set(entry.number, row->GetPlateNumber());
        Set(entry.owner, row->GetOwner());
    }
    m_addRequest->count = number;
}

void LprLibraryCgiContext::FillEntry(PlateEntry& entry, const LprPlateEditRequest& request)
{
    // The entry may hold an earlier plate; without the wipe its period would remain when the new
    // one has no limit.
    std::memset(&entry, 0, sizeof(entry));
    entry.key = request.plateId;
    entry.sequence = request.sequence;
    Set(entry.timeLimit, request.timeLimit);
    if (request.HasTimeLimit()) {
        Set(entry.begin, request.start);
        Set(entry.end, request.end);
    }
    Set(entry.number, request.number.toUpper());
    Set(entry.owner, request.owner);
}

// Copies the fixed-size fields into a new record that no longer depends on the entry. Nothing here
// keeps the pointer, so it is the caller's to manage.
IVMSDataVLM* LprLibraryCgiContext::MakePlate(const PlateEntry& entry)
{
    auto* plate = new IVMSDataVLM();
    plate->SetPlateId(entry.key);
    plate->SetID(static_cast<uint32_t>(entry.sequence));
    plate->SetTimeLimit(Text(entry.timeLimit));
    plate->SetStatus(Text(entry.status));
    plate->SetStart(Text(entry.begin));
    plate->SetEnd(Text(entry.end));
    plate->SetPlateNumber(Text(entry.number));
    plate->SetOwner(Text(entry.owner));
    return plate;
}
