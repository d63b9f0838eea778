/*
 * Keeps at most one alarm window at a time, which Create makes and Instance looks up. The pointer
 * to it does not own the window; the parent does, or the end of the event loop when there is no
 * parent.
 */
#include "eventcenter/AlarmPopup.h"

#include "shell/controlpanel/PlaceholderNote.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
constexpr char kTitleKey[] = "K9361_Popup_Popup";
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// The QPointer turns null when the window is destroyed, so Instance never returns a dangling
// pointer and Create can then make a new one.
QPointer<AlarmPopup>& Single()
{
    static QPointer<AlarmPopup> popup;
    return popup;
}
} // namespace

AlarmPopup::AlarmPopup(QWidget* parent) : ZODUD::FramelessForm(parent)
{
    setObjectName(QStringLiteral("AlarmPopup"));
    const QString title = QCoreApplication::translate("AlarmPopup", kTitleKey);
    SetTitle(title);
    SetMainWidget(new PlaceholderNote(title));
    resize(kWidth, kHeight);
}

void AlarmPopup::Create(QWidget* parent)
{
    if (Single())
        return;
    auto* popup = new AlarmPopup(parent);
    Single() = popup;
    // Without a parent nothing else owns it: it goes with the event loop.
    if (!parent)
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, popup, &QObject::deleteLater);
}

AlarmPopup* AlarmPopup::Instance()
{
    return Single();
}
