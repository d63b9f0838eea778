/*
 * Drives the activation dialog through its own widgets and checks the strength meter, the confirm
 * checks, the rule text and the key filter, then activates a simulated device and logs in to it.
 * Message boxes go to an answerer installed for each test, which records their text in m_boxes.
 * Confirm is the shared path: it fills both fields, clicks the button and turns the outcome into
 * one string, to be compared with a translated key, the rule text or "accepted".
 */
#include "device/maintenance/CDlgActive.h"

#include "support/DevsimLauncher.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSTranslator.h"
#include "VAZavu/JXDevice.h"
#include "VAZavu/VAZavuError.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class CDlgActiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda writes to this fixture's m_boxes and answers Ok at once, so a refused
        // password does not stop the test at a modal box.
        ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
            m_boxes << text;
            return int(QMessageBox::Ok);
        });
    }
    // The installed lambda holds the fixture's address, so it is replaced before the fixture is
    // destroyed.
    void TearDown() override { ZODUD::MessageBox::SetAnswerer(nullptr); }

    static QLineEdit* Edit(CDlgActive& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(QLatin1String(name));
    }
    // The message box shown by confirming, or "accepted".
    QString Confirm(CDlgActive& dialog, const QString& password, const QString& confirm)
    {
        // One test confirms several times; a box left from an earlier click would be returned as
        // the answer to this one.
        m_boxes.clear();
        Edit(dialog, "editPassword")->setText(password);
        Edit(dialog, "editPasswordConfirm")->setText(confirm);
        QTest::mouseClick(dialog.GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
        if (!m_boxes.isEmpty())
            return m_boxes.last();
        // "?" means that no box appeared and yet the dialog does not hold the typed password, so a
        // click that did nothing cannot pass for an acceptance.
        return dialog.GetPassword() == password ? QStringLiteral("accepted") : QStringLiteral("?");
    }

    QStringList m_boxes;
};

QString Key(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}
} // namespace

TEST_F(CDlgActiveTest, StrengthMeterFollowsLengthAndKinds)
{
    struct Case
    {
        const char* password;
        const char* level;
        const char* rgb;
    };
    // Length and kinds count together: two kinds give L at 8 characters (abcd1234) but M at 13
    // (abcdefghijkl1), while 13 characters of a single kind stay at L. Three kinds at 8 characters
    // give M, four give H.
    const Case cases[] = {
        {"", "", "170,170,170"},           {"abc12", "L", "255,0,0"},
        {"abc123", "L", "255,0,0"},        {"abcd1234", "L", "255,0,0"},
        {"abcd123X", "M", "144,144,8"},    {"abc12X_!", "H", "8,128,8"},
        {"abcdefghijklm", "L", "255,0,0"}, {"abcdefghijkl1", "M", "144,144,8"},
        {"abcdefghijK1!", "H", "8,128,8"},
    };
    CDlgActive dialog;
    auto* level = dialog.findChild<QLabel*>(QStringLiteral("active_staticlevel"));
    auto* first = dialog.findChild<QLabel*>(QStringLiteral("active_level1"));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(first, nullptr);
    for (const Case& c : cases) {
        // QLineEdit reports a change only when the text differs, so a placeholder goes in first.
        // Without it the empty first case would not touch the meter at all.
        Edit(dialog, "editPassword")->setText(QStringLiteral("x"));
        Edit(dialog, "editPassword")->setText(QLatin1String(c.password));
        EXPECT_EQ(level->text(), QLatin1String(c.level)) << c.password;
        EXPECT_EQ(first->styleSheet(), QStringLiteral("QLabel#active_level1{background:rgb(%1);}").arg(c.rgb))
            << c.password;
    }
}

TEST_F(CDlgActiveTest, ConfirmChecksInOrder)
{
    CDlgActive plain;
    // the title's key has its English text
    EXPECT_EQ(plain.GetTitle(), QCoreApplication::translate("CDlgActive", "titles.activate"));
    // Loaded but not installed as a translator, so the file's wording is checked without changing
    // the texts that the confirm checks below compare.
    VMSTranslator english;
    ASSERT_TRUE(english.LoadFile(QStringLiteral(VMS_SOURCE_DIR_DEFAULT "/res/lang/en.lang")));
    EXPECT_EQ(english.translate("CDlgActive", "titles.activate"), QStringLiteral("Activate the device"));
    const QWidget* fields = plain.findChild<QWidget*>(QStringLiteral("layoutWidget"));
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->geometry(), QRect(20, 50, 491, 263));
    // Both fields match here, so the length of five is what is refused. The next line has a long
    // enough password and a shorter confirmation, which counts as a mismatch.
    EXPECT_EQ(Confirm(plain, "abc12", "abc12"), Key("K8576_PasswordShot"));
    EXPECT_EQ(Confirm(plain, "abc123", "abc12"), Key("K0056_PasswordIsNotMatched"));
    // A confirmation that differs in letter case alone has its own key, the one ending in "!".
    EXPECT_EQ(Confirm(plain, "abc123", "ABC123"), Key("K0056_PasswordIsNotMatched!"));
    EXPECT_EQ(Confirm(plain, "abcdefghijklm", "abcdefghijklm"), Key("K8577_PasswdIllegal"));
    EXPECT_EQ(Confirm(plain, "abc123", "abc123"), QStringLiteral("accepted"));

    CDlgActive ruled;
    CDlgActive::PasswordRule rule;
    rule.flags = 1;
    rule.minLength = 8;
    rule.minKinds = 3;
    ruled.SetPasswordRule(rule);
    EXPECT_FALSE(ruled.GetRuleText().isEmpty());
    // With a rule set, the refusal shows the rule text. abcd1234 has the eight characters but two
    // kinds of the three required; the X in the next line adds the third.
    EXPECT_EQ(Confirm(ruled, "abcd1234", "abcd1234"), ruled.GetRuleText());
    EXPECT_EQ(Confirm(ruled, "abcd123X", "abcd123X"), QStringLiteral("accepted"));

    CDlgActive single;
    rule.minLength = 6;
    rule.minKinds = 1;
    single.SetPasswordRule(rule);
    // A rule that asks for one kind does not loosen the dialog's own check: eight small letters
    // satisfy minLength 6 and minKinds 1 and are still refused, with the fixed key and not the
    // rule text.
    EXPECT_EQ(Confirm(single, "abcdefgh", "abcdefgh"), Key("K8577_PasswdIllegal"));
}

TEST_F(CDlgActiveTest, RuleTextCarriesTheNumbers)
{
    VMSTranslator translator;
    translator.Insert(QStringLiteral("K6174_PasswordRule"),
                      QStringLiteral("At least 2 kinds and 6 characters."));
    QCoreApplication::installTranslator(&translator);
    CDlgActive dialog;
    CDlgActive::PasswordRule rule;
    rule.flags = 1;
    rule.minLength = 10;
    rule.minKinds = 3;
    dialog.SetPasswordRule(rule);
    // Removed before the text is read, so the sentence must have been built by SetPasswordRule.
    // Its 2 and 6 have become the rule's 3 and 10.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(dialog.GetRuleText(), QStringLiteral("At least 3 kinds and 10 characters."));
}

TEST_F(CDlgActiveTest, SpaceCannotBeTyped)
{
    CDlgActive dialog;
    // Sent as key presses because setText would bypass the handling of typed keys.
    QTest::keyClicks(Edit(dialog, "editPassword"), QStringLiteral("ab cd!"));
    EXPECT_EQ(Edit(dialog, "editPassword")->text(), QStringLiteral("abcd!"));
}

TEST_F(CDlgActiveTest, ActivationSetsThePasswordOnANewDevice)
{
    DevsimLauncher devsim({QStringLiteral("--inactive")});
    ASSERT_TRUE(devsim.Start()) << qPrintable(devsim.Error());
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetProtocal(QStringLiteral("tovi"));
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetIPPort(static_cast<uint16_t>(devsim.httpPort()));
    device->SetUser(QStringLiteral("admin"));
    // The URL is rebuilt after the address, port, user or password has been set and before the
    // next Open.
    device->UpdateDeviceURL();
    EXPECT_EQ(device->Open(nullptr, nullptr), nullptr);
    EXPECT_EQ(device->GetLastOpenError(), VAZAVU_ERR_NOT_ACTIVATED);

    CDlgActive dialog;
    EXPECT_EQ(Confirm(dialog, "Sim@first1", "Sim@first1"), QStringLiteral("accepted"));
    EXPECT_EQ(dialog.result(), 1);
    const QString cgi = devsim.CgiUrl(false, QStringLiteral("admin"), QString());
    // ActivateDevice is static and gets the password as an argument; the dialog's part ends with
    // supplying one that passed its checks.
    ASSERT_EQ(CDlgActive::ActivateDevice(cgi, dialog.GetPassword()), 0);

    device->SetPwd(dialog.GetPassword());
    device->UpdateDeviceURL();
    JXDEVICE handle = device->Open(nullptr, nullptr);
    ASSERT_NE(handle, nullptr) << device->GetLastOpenError();
    device->Close(handle);
    // Activation happens once.
    EXPECT_NE(CDlgActive::ActivateDevice(cgi, QStringLiteral("Other@pass2")), 0);
    // The second activation was refused, so its password must not open the device either.
    device->SetPwd(QStringLiteral("Other@pass2"));
    device->UpdateDeviceURL();
    EXPECT_EQ(device->Open(nullptr, nullptr), nullptr);
}
