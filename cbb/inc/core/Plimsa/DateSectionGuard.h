#pragma once

#include <QObject>

namespace ZODUD {
// A click into a date or time field selects the section under the cursor (day, hour, minute ...), so that
// what the operator then types replaces that section instead of being refused or appended. A drag that
// selects text itself is left alone.
class DateSectionGuard : public QObject
{
public:
    // Once per application; the application object calls it.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
} // namespace ZODUD
