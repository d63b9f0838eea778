/*
 * Chooses a picture from several lists as if they were one sequence: the lists in index order, the
 * pictures of each in list order. Nothing is remembered between calls; the current picture is
 * given by its address and looked up again for every step. On success the result is 0 and the
 * choice is filled, otherwise the caller's choice stays as it was. A choice points into the lists,
 * so they must outlive its use.
 */
#include "cell/picture/PictureStepping.h"

#include "JXFSBase/CJXFileDescList.h"

namespace PictureStepping {

namespace {

// A null list counts as empty, which lets the callers dereference any list that passes this test.
bool Empty(const CJXFileDescList* list)
{
    return !list || list->IsEmpty();
}

// Where the picture with this address is first found.
bool Locate(const QVector<CJXFileDescList*>& lists, const QString& current, Choice* at)
{
    // An empty address means no current picture, so Next and Prev then end with kNone.
    if (current.isEmpty())
        return false;
    const QByteArray address = current.toUtf8();
    for (int i = 0; i < lists.size(); ++i) {
        if (Empty(lists[i]))
            continue;
        for (const CJXFileDesc* picture : *lists[i]) {
            if (picture->GetUri().IsEqual(address.constData())) {
                *at = {i, picture};
                return true;
            }
        }
    }
    return false;
}

} // namespace

int First(const QVector<CJXFileDescList*>& lists, Choice* out)
{
    for (int i = 0; i < lists.size(); ++i) {
        if (!Empty(lists[i])) {
            *out = {i, lists[i]->GetHead()};
            return 0;
        }
    }
    return kNone;
}

int Next(const QVector<CJXFileDescList*>& lists, const QString& current, Choice* out)
{
    Choice at;
    if (!Locate(lists, current, &at))
        return kNone;
    if (const CJXFileDesc* next = lists[at.list]->GetNext(at.picture)) {
        *out = {at.list, next};
        return 0;
    }
    // Empty lists are skipped: with {a, b}, {} and {c}, the step from b finds no next in list 0,
    // passes list 1 and gives c with index 2.
    for (int i = at.list + 1; i < lists.size(); ++i) {
        if (!Empty(lists[i])) {
            *out = {i, lists[i]->GetHead()};
            return 0;
        }
    }
    return kNone;
}

int Prev(const QVector<CJXFileDescList*>& lists, const QString& current, Choice* out)
{
    Choice at;
    if (!Locate(lists, current, &at))
        return kNone;
    if (const CJXFileDesc* previous = lists[at.list]->GetPrev(at.picture)) {
        *out = {at.list, previous};
        return 0;
    }
    // Going back enters a list at its tail: with {a, b}, {} and {c}, the step from c gives b, not
    // a.
    for (int i = at.list - 1; i >= 0; --i) {
        if (!Empty(lists[i])) {
            *out = {i, lists[i]->GetTail()};
            return 0;
        }
    }
    return kNone;
}

int Pick(const QVector<CJXFileDescList*>& lists, int index, const QString& uri, Choice* out)
{
    // A wrong index has its own code, apart from kNone for an empty list or an address that this
    // list lacks; other lists are not searched.
    if (index < 0 || index >= lists.size())
        return kBadIndex;
    if (Empty(lists[index]))
        return kNone;
    for (const CJXFileDesc* picture : *lists[index]) {
        if (QString::fromUtf8(picture->GetUri().c_str()) == uri) {
            *out = {index, picture};
            return 0;
        }
    }
    return kNone;
}

} // namespace PictureStepping
