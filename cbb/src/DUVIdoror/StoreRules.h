#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the store knows of record kinds beyond IVMSData: which kinds it keeps, which keys must be unique
// (and the code a duplicate answers) and which records answer a "self" relation query.
namespace StoreRules {
struct UniqueKey
{
    QString key; // prefixed by what it is, so that different rules never collide
    int code = 0;
};

// Kinds the server keeps; status records, probe answers, client rows and lists are not kept.
bool IsStoredKind(uint32_t objectType);
// Categories reported loaded by a full synchronisation, in this order.
const std::vector<uint32_t>& LoadedCategories();
std::vector<UniqueKey> UniqueKeysOf(const IVMSData* record);
// (257, 257, n): devices whose device type is n (50 answers the record servers).
bool MatchesSelfRelation(const IVMSData* record, uint32_t value);

// The default group (769, 99999999) exists from the first start, is never deleted and keeps its stored
// name; its reserved id does not move the group sequence, so new groups keep small ids.
bool IsUndeletable(uint32_t objectType, uint32_t id);
bool AdvancesSequence(uint32_t objectType, uint32_t id);
// Readies a record about to be stored: change items of a group are only carried by the call that sends
// them; items take the group's id; the default group keeps the name it had (previous null on create).
void PrepareForStore(IVMSData* record, const IVMSData* previous);
} // namespace StoreRules
