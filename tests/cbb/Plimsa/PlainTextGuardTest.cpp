// Names from devices and servers carry markup on purpose: every place that shows them shows the text.
#include "Plimsa/PlainTextGuard.h"

#include "Plimsa/DlgRightBottomMessage.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VMSTreeModel.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "JXBase/RefPtr.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
// Wider than any plain name is drawn; a picture tag taken as markup sizes the widget to 20000.
constexpr int kPlainWidthLimit = 4000;

// Tells whether anybody opened the file since the watch began.
class OpenWatch
{
public:
    explicit OpenWatch(const QString& path)
    {
        // Non-blocking, so that asking for events returns at once when there are none instead of
        // hanging the test.
        m_fd = inotify_init1(IN_NONBLOCK);
        // Only opens after this point are reported, and the file must already exist. SetUp
        // therefore saves the picture first, and that write does not count.
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, path.toLocal8Bit().constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    // To be checked before the watch is relied on: with a bad descriptor the read fails and Opened
    // returns false, just as if nobody had opened the file.
    bool Valid() const { return m_fd >= 0 && m_watch >= 0; }
    bool Opened() const
    {
        char events[4096];
        // Reading takes the events out of the queue, so a second call tells only of opens since
        // the first. With no event waiting, read returns -1 and the answer is false.
        return read(m_fd, events, sizeof(events)) > 0;
    }

private:
    int m_fd = -1;
    // Needs no removal of its own: closing the inotify descriptor drops its watches.
    int m_watch = -1;
};

// Installs the guard and writes a real picture before each test, so that a name taken as markup
// has a file to load and the watch can notice it.
class PlainTextGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZODUD::PlainTextGuard::Install();
        ASSERT_TRUE(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("local.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_picture));
    }

    // A name that loads a local file and one that asks for a picture of 20000 by 20000.
    QStringList HostileNames() const
    {
        return {QStringLiteral("<img src=%1>").arg(m_picture),
                QStringLiteral("<img width=20000 height=20000>")};
    }

    // The label as it is shown: plain, its text whole, sized to the text.
    static void ExpectPlain(const QLabel* label, const QString& name)
    {
        // A fatal failure leaves only this helper, not the calling test. It keeps the lines below
        // from using a null label, so callers may pass the result of a failed search.
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.toStdString();
        // Containing the name is enough, so a widget may put text of its own around it, but a name
        // cut short or stripped of its tags fails.
        EXPECT_TRUE(label->text().contains(name)) << label->text().toStdString();
        EXPECT_LT(label->sizeHint().width(), kPlainWidthLimit) << name.toStdString();
        EXPECT_LT(label->sizeHint().height(), kPlainWidthLimit) << name.toStdString();
    }

    static QLabel* ShownToolTip()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The tool tip's class is private to Qt, so it is recognized by its class name; it
            // derives from QLabel, which makes the cast work.
            if (widget->inherits("QTipLabel") && widget->isVisible())
                return qobject_cast<QLabel*>(widget);
        }
        return nullptr;
    }

    // Sends the event directly instead of hovering and waiting. The handler has run when this
    // returns, so the tip can be looked up right after.
    static void AskToolTip(QWidget* target, const QPoint& at)
    {
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
    }

    QTemporaryDir m_dir;
    QString m_picture;
};
} // namespace

TEST_F(PlainTextGuardTest, LabelsNoticesAndToastsShowAHostileNameAsText)
{
    for (const QString& name : HostileNames()) {
        OpenWatch watch(m_picture);
        ASSERT_TRUE(watch.Valid());
        QWidget window;
        auto* label = new QLabel(name, &window);
        window.show();
        ExpectPlain(label, name);

        ZODUD::ToastLabel* toast = ZODUD::ToastLabel::pop(&window, name);
        ExpectPlain(toast, name);

        DlgRightBottomMessage* corner = DlgRightBottomMessage::GetInstance();
        corner->ShowMessage(QStringLiteral("K2356_Fail"), name);
        QLabel* cornerText = nullptr;
        // Found by its exact text: if no label holds the name unchanged, the pointer stays null
        // and ExpectPlain reports it.
        for (QLabel* text : corner->findChildren<QLabel*>()) {
            if (text->text() == name)
                cornerText = text;
        }
        ExpectPlain(cornerText, name);

        ZODUD::NotifierManager::instance().notify(QStringLiteral("K2356_Fail"), name, 1);
        QLabel* noticed = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* text = widget->findChild<QLabel*>(QStringLiteral("NoticeText"));
            // The text must match too, since the notice of the previous name may still be visible
            // on the second turn.
            if (widget->isVisible() && text && text->text() == name)
                noticed = text;
        }
        ExpectPlain(noticed, name);
        // Lets pending layout and painting run before the watch is read, because a picture could
        // be loaded as late as that.
        QApplication::processEvents();
        EXPECT_FALSE(watch.Opened()) << name.toStdString();
    }
}

TEST_F(PlainTextGuardTest, ToolTipsOfWidgetsAndTreeRowsShowAHostileNameAsText)
{
    for (const QString& name : HostileNames()) {
        OpenWatch watch(m_picture);
        ASSERT_TRUE(watch.Valid());
        QPushButton button(QStringLiteral("tip"));
        button.setToolTip(name);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
        AskToolTip(&button, button.rect().center());
        ExpectPlain(ShownToolTip(), name);

        // A channel tree's row: the record's name is its tool tip.
        VMSTreeModel model;
        model.SetRoot(nullptr, false);
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetID(1);
        group->SetName(name);
        RefPtr<IVMSDataHIR> node(IVMSDataHIR::CreateObject());
        node->SetData(group.get());
        model.AppendNode(QModelIndex(), node.get());
        // Declared after the model, so the view is destroyed before the model it shows.
        QTreeView tree;
        tree.setModel(&model);
        tree.resize(300, 200);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
        // An item view handles tool tips on its viewport, and visualRect gives the row in the
        // viewport's coordinates.
        AskToolTip(tree.viewport(), tree.visualRect(model.index(0, 0)).center());
        ExpectPlain(ShownToolTip(), name);
        QApplication::processEvents();
        EXPECT_FALSE(watch.Opened()) << name.toStdString();
    }
}

TEST_F(PlainTextGuardTest, MessageBoxesShowAHostileMessageAsText)
{
    for (const QString& name : HostileNames()) {
        OpenWatch watch(m_picture);
        ASSERT_TRUE(watch.Valid());
        bool seen = false;
        // The message box blocks its caller, so the check is queued beforehand and runs inside the
        // box's own event loop. The captured locals stay alive meanwhile.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The object name Qt gives to the label that holds a message box's text.
            ExpectPlain(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), name);
            seen = true;
            // Ends the box's loop; without it the call to Warning below would not return.
            box->accept();
        });
        ZODUD::MessageBox::Warning(nullptr, QStringLiteral("K2356_Fail"), name);
        // Shows that the queued check really ran; otherwise a box that never appeared would pass
        // unnoticed.
        EXPECT_TRUE(seen);
        EXPECT_FALSE(watch.Opened()) << name.toStdString();
    }
}
