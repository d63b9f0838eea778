#pragma once

#include <QObject>

namespace ZODUD {
// Names and messages from devices, servers and files reach labels, tool tips and message boxes, and none
// of them may be read as markup: Qt would load the files a picture tag names and size the widget to it.
// The client shows no rich text of its own, so the guard makes every label plain as it is polished,
// before it is sized or painted; tool tips and message boxes are labels too. A label that must show
// markup of the program's own sets the property kRichTextProperty to true.
class PlainTextGuard : public QObject
{
public:
    static constexpr char kRichTextProperty[] = "vmsRichText";

    // Once per application; the application object calls it.
    static void Install();
    static bool IsInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
} // namespace ZODUD
