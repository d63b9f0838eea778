/*
 * Gives each settings test a private world and puts the shared one back afterwards. SetUp() resets
 * the configuration and the user's rights, then replaces the file choosers and message boxes with
 * functions that answer from queues, so no dialog waits for an operator. What the code under test
 * asks, announces or signals is collected in lists that the tests read. TearDown() goes the other
 * way, starting with the frames, so that they are destroyed while the replacements and the
 * listener still exist.
 */
#include "SettingsFixture.h"

#include "settings/config/SysConfigPage.h"
#include "ui_SysConfig.h"

#include "JXBase/IJXCallback.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VMSTranslator.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Texts as the program shows them: the key texts' translator, as the application installs it.
class TranslatorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_translator.LoadLanguage(QStringLiteral("en"));
        QCoreApplication::installTranslator(&m_translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

private:
    VMSTranslator m_translator;
};
// The variable exists for its initializer, which registers the environment before main() runs the
// tests. GoogleTest owns the object from then on, so it must not be deleted here.
const auto* const kTranslatorEnvironment = ::testing::AddGlobalTestEnvironment(new TranslatorEnvironment);
} // namespace

void SettingsFixture::SetUp()
{
    m_previousXdg = qgetenv("XDG_CONFIG_HOME");
    // The start-with-the-system entry goes to this test's own desktop configuration.
    qputenv("XDG_CONFIG_HOME", m_xdg.path().toUtf8());
    JXCConfiguration::Teardown();
    SetUser({0, 1, 2, 6, 8, 9, 10, 11, 14, 15, 16, 17, 18});
    FileChoosers::SetChooser(
        [this](FileChoosers::Ask ask, const QString&, const QString& start, const QString&) {
            m_asked << ask;
            m_askedStarts << start;
            // An empty queue gives an empty path, which the caller sees as a cancelled dialog.
            return m_paths.isEmpty() ? QString() : m_paths.takeFirst();
        });
    ZODUD::MessageBox::SetAnswerer(
        [this](QMessageBox::Icon, const QString&, const QString& text, int buttons) {
            m_messages << text;
            const QString answer = m_answers.isEmpty() ? QStringLiteral("yes") : m_answers.takeFirst();
            // The answer must be a button the box offers: "no" falls back to Cancel where there is
            // no No button, and "yes" to Ok.
            if (answer == QLatin1String("no"))
                return (buttons & QMessageBox::No) ? int(QMessageBox::No) : int(QMessageBox::Cancel);
            return (buttons & QMessageBox::Yes) ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
        });
    // The notifier is a singleton that outlives the test. Its connection hangs on this object, so
    // deleting the object in TearDown() cuts the link before the captured fixture is gone.
    m_context = std::make_unique<QObject>();
    QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                     m_context.get(), [this](const QString& title, const QString& text, int level) {
                         m_notices.append({title, text, level});
                     });
    m_listener = IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) -> long {
        m_codes.append(code);
        return 0;
    });
    SysConfigPage::Attach(m_listener);
}

void SettingsFixture::TearDown()
{
    m_frames.clear();
    // The listener is detached before its reference is released, so the page class never holds a
    // pointer to a released object.
    SysConfigPage::Detach(m_listener);
    m_listener->Release();
    m_context.reset();
    ZODUD::MessageBox::SetAnswerer(nullptr);
    FileChoosers::SetChooser(nullptr);
    JXCConfiguration::Teardown();
    qputenv("XDG_CONFIG_HOME", m_previousXdg);
}

void SettingsFixture::SetUser(const std::set<int>& rights, int type)
{
    // A right is held when its number is a key of the map; the list of actions behind it stays
    // empty.
    QMap<int, QList<__AolAct>> map;
    for (int right : rights)
        map.insert(right, {});
    ZODUD::VMSPermWidget::ApplyUserAOL(map, type);
}

SysConfig* SettingsFixture::NewFrame()
{
    m_frames.push_back(std::make_unique<SysConfig>());
    return m_frames.back().get();
}

void SettingsFixture::ClickSave(SysConfig* frame)
{
    QTest::mouseClick(frame->GetForm()->btnSave, Qt::LeftButton);
}

void SettingsFixture::Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void SettingsFixture::ClickDefault(SysConfig* frame)
{
    QTest::mouseClick(frame->GetForm()->btnDefault, Qt::LeftButton);
}

bool SettingsFixture::Noticed(const QString& text) const
{
    for (const Notice& notice : m_notices) {
        if (notice.text.contains(text))
            return true;
    }
    return false;
}
