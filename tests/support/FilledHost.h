#pragma once

#include <QHBoxLayout>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <memory>

// A new top-level window of that size that one widget of class W (made with the window as its parent)
// fills but for a margin, shown; true once the window system exposed it.
template <class W> bool ShowFilledHost(std::unique_ptr<QWidget>& host, W*& widget, QSize size, int margin = 0)
{
    host = std::make_unique<QWidget>();
    host->resize(size);
    auto* layout = new QHBoxLayout(host.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    widget = new W(host.get());
    layout->addWidget(widget);
    host->show();
    return QTest::qWaitForWindowExposed(host.get());
}
