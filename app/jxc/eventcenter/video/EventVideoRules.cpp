#include "eventcenter/video/EventVideoRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <memory>
#include <vector>

namespace EventVideoRules {
namespace {
constexpr int64_t kShortestMs = 1000;
} // namespace

void SearchRange(const CJXTime& start, const CJXTime& end, CJXTime* from, CJXTime* to)
{
    CJXTime s = start;
    CJXTime e = end;
    s.SetMS(0);
    e.SetMS(0);
    if (CJXTime::GetTimeSpan(e, s) < kShortestMs)
        e.AddMS(kShortestMs);
    if (from)
        *from = s;
    if (to)
        *to = e;
}

void CutToRange(CJXFileDescList* files, const CJXTime& from, const CJXTime& to)
{
    if (!files)
        return;
    std::vector<std::unique_ptr<CJXFileDesc>> kept;
    for (const CJXFileDesc* file : *files) {
        const int64_t begin = file->GetTimeS().GetTicks();
        const int64_t end = file->GetTimeE().GetTicks();
        const int64_t cutBegin = std::max(begin, from.GetTicks());
        const int64_t cutEnd = std::min(end, to.GetTicks());
        if (cutEnd <= cutBegin)
            continue;
        auto cut = std::make_unique<CJXFileDesc>(*file);
        if (end > begin)
            cut->SetLength(file->GetLength() * uint64_t(cutEnd - cutBegin) / uint64_t(end - begin));
        CJXTime t;
        t.SetTicks(cutBegin);
        cut->SetTimeS(t);
        t.SetTicks(cutEnd);
        cut->SetTimeE(t);
        kept.push_back(std::move(cut));
    }
    files->RemoveAll();
    for (auto& file : kept)
        files->Add(file.release());
}

QString PlaybackTitle(const QString& channel, const QString& device, uint32_t source, const QString& typeName,
                      const CJXTime& from, const CJXTime& to)
{
    return QStringLiteral("%1_%2_%3 %4 ").arg(channel, device).arg(source).arg(typeName) +
           QString::asprintf("(%02d:%02d:%02d - %02d:%02d:%02d)", from.GetHour(), from.GetMinute(),
                             from.GetSecond(), to.GetHour(), to.GetMinute(), to.GetSecond());
}
} // namespace EventVideoRules
