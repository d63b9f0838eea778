#include "cloud/CloudAccountDialog.h"

#include "base/PlaceholderNote.h"

#include <QCoreApplication>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 420;
} // namespace

CloudAccountDialog::CloudAccountDialog(QWidget* parent) : ZODUD::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("CloudAccountDialog"));
    const QString title = QCoreApplication::translate("CloudAccountDialog", "K0440_Cloud");
    SetTitle(title);
    SetMainWidget(new PlaceholderNote(title));
    SetDefaultButton(CancelButton);
    resize(kWidth, kHeight);
}
