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
} // namespace StoreRules
