#pragma once

#include "JXBase/RefPtr.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class IVMSArray;
class IVMSEvent;

// The decisions of the event search page, without widgets: what the criteria panel asks the event store,
// why a search is refused, and the texts of the back-up file.
namespace EventSearchRules {
// Answers of a search; other values are the store's own codes.
enum SearchCode : int {
    SearchOk = 0,
    SearchNoChannel = -1,
    SearchNoUrgency = -2,
    SearchNoDevice = -3,
    SearchBadTimeRange = -4,
    SearchAllRefused = -5,
    SearchSomeRefused = -6,
};

// The handling-status box: all, unhandled, handled.
enum HandleIndex : int { HandleAll = 0, HandleUnhandled = 1, HandleHandled = 2 };

// One checked item of the channel tree, as the GUI thread read it.
struct CheckedItem
{
    uint32_t objectType = 0;
    uint32_t itemId = 0;
    uint32_t groupId = 0;
    uint32_t deviceId = 0;
    int channelIndex = 0;
    bool allowed = false; // the operator's right on the item
};

// What the criteria panel holds when the operator presses Search.
struct Criteria
{
    QDateTime start;
    QDateTime end;
    std::vector<uint32_t> types;
    int handleIndex = HandleAll;
    bool urgent = true;
    bool important = true;
    bool normal = true;
    std::vector<CheckedItem> items;
};

// The queries of a search, one per device in ascending GUID order, or the code that refuses it.
struct Plan
{
    int code = SearchOk;
    int refused = 0;
    RefPtr<IVMSArray> queries;
};

// Source number of a tree item (770 video item, 771 and 772 alarm inputs); false for other kinds.
bool SourceNumber(uint32_t objectType, int channelIndex, uint32_t* source);
// The access-right kind of an item: 0 video, 1 alarm input.
int AccessKind(uint32_t objectType);
// -1 all, 0 unhandled, 1 handled; -2 (leave unset) for an index outside the box.
int HandleStatus(int handleIndex);
// Urgency mask bits: 1 urgent, 2 important, 4 normal.
int PriorityMask(bool urgent, bool important, bool normal);
// Plans a search: checked items, rights, devices, time range, in this order. guidOf gives a device's GUID
// text (empty when the device does not exist or has none).
Plan PlanSearch(const Criteria& criteria, const std::function<QString(uint32_t deviceId)>& guidOf);
// The code the page answers once the store answered storeCode.
int FinalCode(const Plan& plan, int storeCode);
// The translated message of a refusal or store error.
QString SearchErrorText(int code);

// A text as an XML element name: characters a name cannot hold become "_", and a name that cannot start
// with its first character gets a "_" in front.
QString XmlElementName(const QString& text);
} // namespace EventSearchRules
