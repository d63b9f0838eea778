#pragma once

#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"

#include <QList>

#include <cstdint>
#include <map>
#include <memory>

namespace MediaSearch {
// One chosen channel of a picture search (the cell framework has a ChannelRef of its own).
struct ChannelRef
{
    uint32_t deviceId = 0;
    uint32_t channel = 0; // from 1; 1 to 256 are searchable

    bool operator==(const ChannelRef& other) const
    {
        return deviceId == other.deviceId && channel == other.channel;
    }
};
} // namespace MediaSearch

// What to search: the chosen channels by the group they were picked from, and one set of parameters.
struct MediaSearchRequest
{
    std::map<uint32_t, QList<MediaSearch::ChannelRef>> groups;
    IJXFSSearchParam param{1};
};

// The file list of every device asked in the last search, by device id.
using MediaSearchResults = std::map<uint32_t, std::shared_ptr<CJXFileDescList>>;

// A deep copy: the lists hold their own descriptors.
inline MediaSearchResults CopyResults(const MediaSearchResults& from)
{
    MediaSearchResults to;
    for (const auto& entry : from) {
        auto list = std::make_shared<CJXFileDescList>(1);
        if (entry.second)
            list->CopyFrom(*entry.second);
        to[entry.first] = list;
    }
    return to;
}
