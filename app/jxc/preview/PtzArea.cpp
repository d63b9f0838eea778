#include "preview/PtzArea.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kUpButton = 30;
} // namespace

PtzArea BuildPtzArea(QWidget* parent)
{
    PtzArea built;
    built.area = new QWidget(parent);
    built.area->setObjectName(QStringLiteral("widget_ptz"));
    built.area->setFixedWidth(PtzArea::kWidth - 2);
    built.layout = new QVBoxLayout(built.area);
    built.layout->setSpacing(0);
    built.layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(built.area);
    bar->setObjectName(QStringLiteral("widget_ptzbutton"));
    bar->setMinimumHeight(PtzArea::kButtonHeight);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 0, 0);
    built.ptzButton = new QPushButton(QCoreApplication::translate("QObject", "K0027_PtzConfig"), bar);
    built.ptzButton->setObjectName(QStringLiteral("btn_ptz"));
    built.ptzButton->setFixedHeight(PtzArea::kButtonHeight);
    built.ptzButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    built.upButton = new QPushButton(bar);
    built.upButton->setObjectName(QStringLiteral("btn_ptz_up"));
    built.upButton->setFixedSize(kUpButton, kUpButton);
    built.upButton->setIconSize(QSize(kUpButton, kUpButton));
    barLayout->addWidget(built.ptzButton);
    barLayout->addWidget(built.upButton);
    built.layout->addWidget(bar);
    built.spacing = new QLabel(built.area);
    built.spacing->setObjectName(QStringLiteral("label_spacing"));
    built.spacing->setFixedHeight(0);
    built.layout->addWidget(built.spacing);
    return built;
}
