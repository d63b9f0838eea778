/*
 * Runs plate searches and picture fetches over a CGI session and holds their C records between the
 * calls. Search fills the result, Pictures then asks for a range of it, and TakePictures moves the
 * texts out slot by slot. Each call opens its session and closes it on every return after that.
 * The picture texts are C memory owned here until taken or freed.
 */
#include "lpr/passrecords/LprRecordCgiContext.h"

#include "lpr/PlateCgiSession.h"
#include "lpr/passrecords/LprRecordRules.h"

#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

LprRecordCgiContext::LprRecordCgiContext()
    : m_request(new PlateInfoRequest), m_result(new PlateInfoResult), m_pictures(new PlatePictureSet)
{
    // Reset frees the picture pointers first, so they must be null beforehand; new leaves plain
    // fields uninitialised.
    std::memset(m_pictures.get(), 0, sizeof(PlatePictureSet));
    Reset();
}

LprRecordCgiContext::~LprRecordCgiContext()
{
    JXCGIFreePlatePictures(m_pictures.get());
}

void LprRecordCgiContext::Reset()
{
    // Freed before the zeroing below, which would otherwise lose the pointers and leak the texts.
    JXCGIFreePlatePictures(m_pictures.get());
    std::memset(m_request.get(), 0, sizeof(PlateInfoRequest));
    std::memset(m_result.get(), 0, sizeof(PlateInfoResult));
    std::memset(m_pictures.get(), 0, sizeof(PlatePictureSet));
}

void LprRecordCgiContext::ForgetPictures()
{
    JXCGIFreePlatePictures(m_pictures.get());
    std::memset(m_pictures.get(), 0, sizeof(PlatePictureSet));
}

int LprRecordCgiContext::Search(const LprSearchConditions& conditions)
{
    // The former result goes before the session is tried, so after a failed opening ResultCount is
    // 0 and no old rows remain.
    Reset();
    m_request->wanted = conditions.maximum;
    m_request->channel = conditions.channel;
    JXCGISetField(m_request->begin, sizeof(m_request->begin),
                  LprRecordRules::DeviceTime(conditions.begin).toUtf8());
    JXCGISetField(m_request->end, sizeof(m_request->end),
                  LprRecordRules::DeviceTime(conditions.end).toUtf8());
    JXCGISetField(m_request->number, sizeof(m_request->number), conditions.plate.toUtf8(), 1);
    JXCGISetField(m_request->listType, sizeof(m_request->listType), conditions.listType.toUtf8());
    const int opened = OpenCgiSession(conditions.deviceId);
    if (opened != 0)
        return opened;
    const int result =
        JXCGIGetPlateInfo(m_session->handle, m_request.get(), m_result.get(), kPlateInfoTimeoutMs);
    CloseCgiSession();
    return result;
}

int LprRecordCgiContext::Pictures(int deviceId, int first, int count)
{
    // An empty page is a success and needs no session.
    if (count <= 0)
        return 0;
    m_pictures->first = first;
    m_pictures->count = count;
    const int opened = OpenCgiSession(deviceId);
    if (opened != 0)
        return opened;
    // The last search's result goes along with the range, so Pictures depends on a Search before
    // it.
    const int result = JXCGIGetPlatePic(m_session->handle, m_result.get(), m_pictures.get());
    CloseCgiSession();
    return result;
}

int LprRecordCgiContext::OpenCgiSession(int deviceId)
{
    // The constructor does the opening and leaves its code in result; a failed session is dropped
    // at once, so m_session is set only while a call uses it.
    m_session = std::make_unique<PlateCgiSession>(deviceId);
    const int result = m_session->result;
    if (result != 0)
        CloseCgiSession();
    return result;
}

void LprRecordCgiContext::CloseCgiSession()
{
    m_session.reset();
}

int LprRecordCgiContext::ResultCount() const
{
    // The count is limited to the array's size, so a loop up to it stays inside items even if the
    // reported number is negative or too large.
    return std::max(0, std::min(m_result->count, static_cast<int32_t>(kPlateInfoMax)));
}

int LprRecordCgiContext::RecordChannel(int index) const
{
    // Like the text getters below, this does not check the index: it must be from 0 to below
    // ResultCount.
    return m_result->items[index].channel;
}

QString LprRecordCgiContext::RecordTime(int index) const
{
    return QString::fromUtf8(JXCGIFieldText(m_result->items[index].time));
}

QString LprRecordCgiContext::RecordPlate(int index) const
{
    return QString::fromUtf8(JXCGIFieldText(m_result->items[index].number));
}

QString LprRecordCgiContext::RecordList(int index) const
{
    return QString::fromUtf8(JXCGIFieldText(m_result->items[index].text));
}

int LprRecordCgiContext::PictureCount() const
{
    return std::max(0, std::min(m_pictures->count, static_cast<int32_t>(kPlateInfoMax)));
}

int LprRecordCgiContext::PictureFirst() const
{
    return m_pictures->first;
}

void LprRecordCgiContext::TakePictures(int slot, QByteArray* scene, QByteArray* vehicle, QByteArray* plate)
{
    // A slot out of range leaves the three outputs untouched.
    if (slot < 0 || slot >= kPlateInfoMax)
        return;
    // Addresses of the pointer fields, not their values, so that the loop can null each one in the
    // set.
    char** held[] = {&m_pictures->scene[slot], &m_pictures->vehicle[slot], &m_pictures->plate[slot]};
    QByteArray* out[] = {scene, vehicle, plate};
    for (int i = 0; i < 3; ++i) {
        *out[i] = *held[i] ? QByteArray(*held[i]) : QByteArray();
        // The QByteArray has its own copy by now. The field is nulled after the free, or the next
        // JXCGIFreePlatePictures would free the same text again.
        std::free(*held[i]);
        *held[i] = nullptr;
    }
}
