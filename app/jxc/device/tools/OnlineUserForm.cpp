#include "device/tools/OnlineUserForm.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace {
constexpr int kWidth = 349;
constexpr int kHeight = 264;
} // namespace

OnlineUserForm::OnlineUserForm(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("onlineuser"));
    resize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Dialog"));
    m_list->setObjectName(QStringLiteral("listonuser"));
    // The frameless dialog lays out its title bar and content itself, so a second layout cannot go on the
    // dialog: the form's layout goes on its content.
    auto* layout = new QHBoxLayout(GetMainWidget());
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addWidget(m_list);
}
