/*
 * Sets up the Qt form of a page that also registers as a dispatcher for device data events.
 */
#include "face/database/FaceList.h"

#include "ui_FaceList.h"

namespace {
constexpr int kCategoryDevices = 1;
}

FaceList::FaceList(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("FaceList"), {kCategoryDevices}, Main),
      m_ui(new Ui::FaceListClass)
{
    m_ui->setupUi(this);
}

FaceList::~FaceList()
{
    delete m_ui;
}
