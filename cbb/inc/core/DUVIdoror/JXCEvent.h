#pragma once

#include <QByteArray>

#include "DUVIdoror/DUVIdoror.h"

#include <cstdint>

class CPacket;
class IVMSArray;
class IVMSList;
class IVMSData;

// The event store of the local server: the events its devices raised (kept in the data folder's
// events.db) and their handling notes. Every call takes the store handle and a time-out in milliseconds
// and answers 0 or a negative JXC code (JXC_ERR_TIMEOUT when the store did not answer in time).
using JXCEHandle = JXCHandle;

// Longest answer of an event query.
constexpr int kJXCEventQueryMaxRows = 100000;
// Largest event picture the store keeps.
constexpr int kJXCEventPictureMaxBytes = 4 * 1024 * 1024;

// The handle of the server's event store (the server handle itself).
JXCEHandle JXCEVTGetHandle(JXCHandle server);

// Events matching any of the queries (IVMSEventQuery records of the array), oldest first, appended to out.
// The second argument is reserved (0).
int JXCEQueryEvents2(JXCEHandle handle, int reserved, IVMSArray* queries, IVMSList* out, int timeoutMs);
// One page of the same answer: at most limit events after the first offset ones, in the same order.
int JXCEQueryEventsPage(JXCEHandle handle, IVMSArray* queries, int offset, int limit, IVMSList* out,
                        int timeoutMs);
// A handling note of one event (IVMSEventNote; its time is set when stored) or of several events of one
// event device (IVMSEventNote2), stored in one transaction: all or nothing. Each raises the event's note
// count. The note comes with every apostrophe doubled and is kept as typed.
int JXCEAddNote(JXCEHandle handle, uint32_t evtDeviceId, IVMSData* note, int timeoutMs);
int JXCEAddNote2(JXCEHandle handle, uint32_t evtDeviceId, IVMSData* note, int timeoutMs);
// The notes of an event, oldest first: *out receives a new list with one reference.
int JXCEQueryNotes(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, IVMSList** out, int timeoutMs);
// The picture of an event as encoded image data (a picture packet with one reference); *out is null and the
// answer JXC_ERR_NOT_FOUND when the event has none.
int JXCELoadPicture(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, CPacket** out, int timeoutMs);
// Keeps a picture of an event (encoded image data, 1 byte to kJXCEventPictureMaxBytes) in place of any
// it had; JXC_ERR_NOT_FOUND for an event the store does not hold.
int JXCESavePicture(JXCEHandle handle, uint32_t evtDeviceId, uint32_t eventId, const QByteArray& data,
                    int timeoutMs);
// How long the store keeps events: keepDays days (0: no age limit) and at most maxEvents of them (0: no
// count limit), oldest first, with their notes and pictures. Applied on the store's own thread; the call
// does not wait for it.
int JXCESetRetention(JXCEHandle handle, int keepDays, int maxEvents);
