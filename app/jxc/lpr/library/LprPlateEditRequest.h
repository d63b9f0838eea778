#pragma once

#include "JXBase/IJXRef.h"

#include <QObject>
#include <QString>

// One plate as the edit dialog hands it to the library page (the receiver copies it during the commit).
class LprPlateEditRequest : public IJXRef, public CJXObject
{
public:
    int plateId = 0;   // the device's key of the plate; 0 when adding
    int sequence = 0;  // 1 when committed
    QString number;    // upper case
    QString oldNumber; // the number before a modification
    QString owner;
    QString start; // "yyyy-MM-dd HH:mm:ss"; empty without a time limit
    QString end;
    QString timeLimit; // "true" / "false"
    QString further;

    bool HasTimeLimit() const { return timeLimit == QLatin1String("true"); }
    void Reset()
    {
        sequence = 0;
        number.clear();
        owner.clear();
        start.clear();
        end.clear();
        timeLimit.clear();
        further.clear();
    }
};

// The file the import dialog hands to the library page: the dialog that shows the outcome and the path.
// A commit carries only reference-counted objects (`IJXSignal::Commit` takes `IJXRef*` for both
// pointers), which neither a dialog nor a text is, so the two travel together as the first pointer and
// the second stays empty.
class LprImportCommit : public IJXRef, public CJXObject
{
public:
    QObject* dialog = nullptr;
    QString path;
};
