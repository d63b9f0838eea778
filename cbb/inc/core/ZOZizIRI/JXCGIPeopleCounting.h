#pragma once

#include "ZOZizIRI/JXCGIConfig.h"

#include <cstdint>

// People-flow counting of one channel (84 bytes). Texts are ASCII, padded with zero bytes, with no terminator
// required: the report type ("day", "week", "month", "year", "custom"), the time "yyyy-MM-ddt00:00:00z" (for
// a custom range its end, "yyyy-MM-ddt23:59:59z") and, for a custom range only, its start.
struct PeopleFlowCountingRequest
{
    char type[16];
    int32_t channel; // from 1
    char time[32];
    char start[32];
};
static_assert(sizeof(PeopleFlowCountingRequest) == 84, "people counting request layout");

// One bucket of a count: an hour, a weekday (Monday first), a day or a month.
struct PeopleFlowCountingBucket
{
    int32_t reserved;
    int32_t entered;
    int32_t exited;
};

constexpr int kPeopleFlowMaxBuckets = 32;

// The answer (404 bytes): the bucket count at 16 (at most kPeopleFlowMaxBuckets) and the buckets from 20.
struct PeopleFlowCountingResult
{
    uint8_t reserved[16];
    int32_t count;
    PeopleFlowCountingBucket buckets[kPeopleFlowMaxBuckets];
};
static_assert(sizeof(PeopleFlowCountingResult) == 404, "people counting result layout");

// Fills result (zeroed first) with the counts of the request; a device that answers more buckets than the
// record holds has the rest left out.
int JXCGIGetPeopleFlowCounting(JXCGIHANDLE handle, const PeopleFlowCountingRequest* request,
                               PeopleFlowCountingResult* result);
