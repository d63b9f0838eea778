#pragma once

#include "Plimsa/FrameLessDialog.h"

class QTextBrowser;

// The client's own guide, shipped in the resource bundle: a description of its areas, shown in a
// browser that follows only the guide's own links.
class HelpDocument : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr char kIndex[] = "qrc:/res/help/index.html";

    explicit HelpDocument(QWidget* parent = nullptr);
    QTextBrowser* GetBrowser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
