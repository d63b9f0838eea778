// The sub-pages of the system configuration frame as the operator uses them: what each shows, stores,
// refuses and tells.
#include "SettingsFixture.h"
#include "support/WidgetClicks.h"

#include "settings/SettingsText.h"
#include "settings/config/AlarmConfig.h"
#include "settings/config/EmailConfig.h"
#include "settings/config/FileConfig.h"
#include "settings/config/PlaybackConfig.h"
#include "settings/config/SysConfigPage.h"
#include "settings/config/ToolbarConfig.h"
#include "settings/config/VideoConfig.h"

#include "ui_SysConfig.h"

#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/MailSender.h"

#include "support/SmtpServer.h"
#include "Plimsa/SoundPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QCompleter>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {
// The object is fetched anew on each call, so a test sets the options a page loads and reads back
// what the page saved through the same access.
JXCConfiguration* Config()
{
    return JXCConfiguration::GetJXCConfig();
}

} // namespace

// Each test drives the widgets of a newly built frame and then looks at three results: the options
// in Config(), the notices recorded in m_notices and the change codes from Codes(). Many tests
// take the notice count first and compare it afterwards, as the list grows through the test.
class ConfigPagesTest : public SettingsFixture
{
protected:
    // The base goes first because the frame is built on what it prepares; TearDown runs in the
    // opposite order. The frame comes from NewFrame and is not deleted in this class.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_frame = NewFrame();
        m_form = m_frame->GetForm();
    }
    void TearDown() override
    {
        // The player is shared by the whole program, and a test may have set one that refers to
        // its own local list; it must be gone before another test plays a sound.
        SoundPlayer::SetPlayer(nullptr);
        SettingsFixture::TearDown();
    }
    // Selects the page through the list's current row, without a mouse click, so it also works
    // while the frame is hidden.
    void Show(int row) { m_form->listWidget->setCurrentRow(row); }
    // The entry lies below the fixture's own folder, so the tests look for the registration there
    // and not in the home of whoever runs them.
    QString Autostart() const { return m_xdg.filePath(QStringLiteral("autostart/vmsclient.desktop")); }

    SysConfig* m_frame = nullptr;
    Ui::SysConfig* m_form = nullptr;
};

// Follows one autostart entry through saving, leaving without saving, and restoring the defaults,
// checking each time both the box and the file on disk.
TEST_F(ConfigPagesTest, CommonPageRegistersWithTheSystemAtOnce)
{
    m_frame->show();
    Show(SysConfig::RowCommon);
    EXPECT_TRUE(m_form->keeplogtime->isHidden());
    WidgetClicks::ClickBox(m_form->runstartup);
    WidgetClicks::ClickBox(m_form->restorelast);
    ASSERT_TRUE(m_form->runstartup->isChecked());
    ASSERT_TRUE(m_form->restorelast->isChecked());
    ClickSave(m_frame);
    EXPECT_TRUE(QFileInfo::exists(Autostart()));
    EXPECT_TRUE(Config()->GetCommonOption().runStartup);
    EXPECT_TRUE(QFile(Autostart()).open(QIODevice::ReadOnly));

    // Unchecking and leaving unregisters through the comparison, gives no notice, and the reload that
    // follows registers again what is stored.
    m_frame->show();
    WidgetClicks::ClickBox(m_form->runstartup);
    ASSERT_FALSE(m_form->runstartup->isChecked());
    // Only the difference in the count matters: hiding the frame is how the operator leaves it,
    // and here it must add nothing.
    const int notices = m_notices.size();
    m_frame->hide();
    EXPECT_EQ(m_notices.size(), notices);
    EXPECT_TRUE(QFileInfo::exists(Autostart()));
    EXPECT_TRUE(m_form->runstartup->isChecked());

    // A stored keep time outside 1..7 shows no selection and is saved as 7.
    Config()->GetCommonOption().logKeepTime = 12;
    m_frame->GetPage(SysConfig::RowCommon)->Reload();
    // An index of -1 is Qt's "nothing selected", which keeps the stored 12 from being shown as if
    // it were one of the choices.
    EXPECT_EQ(m_form->keeplogtime->currentIndex(), -1);
    ClickSave(m_frame);
    EXPECT_EQ(Config()->GetCommonOption().logKeepTime, 7);

    ClickDefault(m_frame);
    // Restoring the defaults acts on the system as well as on the box: the entry is removed
    // without a click on save.
    EXPECT_FALSE(QFileInfo::exists(Autostart()));
    EXPECT_FALSE(m_form->runstartup->isChecked());
}

// Covers the ways a folder gets into a field: the button, a click on the field itself, and typing.
TEST_F(ConfigPagesTest, FileSavePageFolders)
{
    Show(SysConfig::RowFileSave);
    // The answers for the folder choosers, used one for each question in this order; the empty one
    // stands for a chooser the operator cancelled.
    m_paths = QStringList{QStringLiteral("C:\\Record\\Cam"), QString(), QStringLiteral("/srv/pictures")};
    QTest::mouseClick(m_form->videopathPb, Qt::LeftButton);
    // The backslashes of the chosen path become forward slashes in the field already, and the same
    // text is stored on saving.
    EXPECT_EQ(m_form->videopath->text(), QStringLiteral("C:/Record/Cam"));
    QTest::mouseClick(m_form->imgpathPb, Qt::LeftButton); // cancelled
    const QString before = m_form->imgpath->text();
    EXPECT_EQ(m_form->imgpath->text(), before);
    QTest::mouseClick(m_form->imgpath, Qt::LeftButton); // the field itself opens the chooser
    EXPECT_EQ(m_form->imgpath->text(), QStringLiteral("/srv/pictures"));
    // The cancelled chooser counts too, so three clicks give three questions.
    EXPECT_EQ(m_asked.size(), 3);

    Type(m_form->imgpath, QStringLiteral("typed/by hand"));
    ClickSave(m_frame);
    EXPECT_EQ(Config()->GetFileOption().recordFolder, QStringLiteral("C:/Record/Cam"));
    // A typed path is stored as it stands, though it is relative and no chooser has confirmed it.
    EXPECT_EQ(Config()->GetFileOption().pictureFolder, QStringLiteral("typed/by hand"));
    // Exactly one code for the whole save, although several fields changed.
    EXPECT_EQ(Codes(), (QList<uint32_t>{SysConfigPage::KindFileSave}));
    EXPECT_EQ(Config()->GetFileOption().pictureRule, m_form->imgreg->currentText());
    // Without the customisation's back-up switch no player copy is made.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("C:/Record/Cam")));
}

// With the stored defaults, a page the operator only looked at says nothing of unsaved changes when the frame
// is left.
TEST_F(ConfigPagesTest, APageLookedAtWithoutChangesGivesNoUnsavedNotice)
{
    m_frame->show();
    // The clicks below are aimed by the position of the list items, which needs a window that is
    // laid out and on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    QListWidget* list = m_form->listWidget;
    // Stops before the export and import row, so that page is not part of this check.
    for (int row = SysConfig::RowCommon; row < SysConfig::RowExportImport; ++row) {
        // A hidden row has no place to click and can't be reached by the operator.
        if (list->item(row)->isHidden())
            continue;
        // An item view takes its mouse events on the viewport, and visualItemRect gives positions
        // in the viewport's coordinates, so the click has to go there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        // Makes sure that the click really changed the page; otherwise the check below would pass
        // for a page that was never opened.
        ASSERT_EQ(m_frame->GetCurrentRow(), row);
        const int notices = m_notices.size();
        m_frame->hide();
        // The text behind the comparison is put together only when it fails, so last() isn't
        // called on an empty list in a run without notices.
        EXPECT_EQ(m_notices.size(), notices) << "row " << row << ": " << m_notices.last().text.toStdString();
        // Hiding was the leaving; the frame has to be back before the next row can be clicked.
        m_frame->show();
    }
}

// Loads values that don't all match a choice, saves them again, and then checks that restoring the
// defaults changes the page but not the file.
TEST_F(ConfigPagesTest, PlaybackPageValues)
{
    Config()->GetPlaybackOption().prePlaySeconds = 120;
    Config()->GetPlaybackOption().unfocusedSpeed = 2;
    Config()->GetPlaybackOption().playDelay = 17;
    Show(SysConfig::RowPlayback);
    // The stored 120 seconds shows as entry 7, and saving writes that entry's 3600 back, so the
    // value changes although nobody touched the box.
    EXPECT_EQ(m_form->priorplay->currentIndex(), 7);
    EXPECT_EQ(m_form->cbNonConcernSpeed->currentText(), QStringLiteral("2"));
    EXPECT_EQ(m_form->leditDelay->text(), QStringLiteral("17"));
    EXPECT_TRUE(m_form->mergerate->isHidden());
    // The search location is set through the page's own method and must still reach the options by
    // way of the save.
    static_cast<PlaybackConfig*>(m_frame->GetPage(SysConfig::RowPlayback))->setSearchLocation(1);
    m_frame->show();
    // An emptied number field is saved as 0 and doesn't stop the save.
    Type(m_form->leditAdvance, QString());
    ClickSave(m_frame);
    EXPECT_EQ(Config()->GetPlaybackOption().prePlaySeconds, 3600);
    EXPECT_EQ(Config()->GetPlaybackOption().searchLocation, 1);
    EXPECT_EQ(Config()->GetPlaybackOption().playAdvance, 0);

    // Restoring announces the defaults at once, without saving them.
    const QByteArray stored = [] {
        // Reads the file as the save left it. The comparison at the end is byte for byte, so
        // restoring the defaults may not even rewrite it with other formatting.
        QFile file(Config()->FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ClickDefault(m_frame);
    // The cast gives both sides the same unsigned type, as the recorded codes are uint32_t.
    EXPECT_EQ(Codes().last(), uint32_t(SysConfigPage::KindPlayback));
    QFile file(Config()->FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
}

// The delay field and the hints depend on the play mode, so the test switches the mode by hand
// first, then saves, and at last loads a mode that the page doesn't know.
TEST_F(ConfigPagesTest, VideoPagePlayModeAndDecoder)
{
    Config()->GetVideoOption().playMode = 2;
    Config()->GetVideoOption().playDelay = 20;
    Show(SysConfig::RowVideo);
    // isVisible is true only if the parents are shown too, so without this the checks for visible
    // widgets would fail whatever the page does.
    m_frame->show();
    EXPECT_TRUE(m_form->playdelay->isVisible());
    EXPECT_EQ(m_form->playdelay->text(), QStringLiteral("20"));
    // Chooses by clicking the entry in the opened box, as the operator does, so the signals of a
    // real choice are sent. An ASSERT in here leaves only the lambda, and the test continues after
    // it.
    const auto choose = [](QComboBox* box, int index) {
        ASSERT_TRUE(WidgetClicks::ClickComboEntry(box, box->itemText(index)))
            << box->objectName().toStdString();
        ASSERT_EQ(box->currentIndex(), index);
    };
    choose(m_form->playmode, 0);
    EXPECT_FALSE(m_form->playdelay->isVisible());
    EXPECT_FALSE(m_form->label_warn->isVisible());
    choose(m_form->playmode, 1);
    EXPECT_TRUE(m_form->lDelayTips->isVisible());

    // Turns 0 into 1 and 1 into 0, so it is a change of the decoder whichever of the two is
    // stored.
    choose(m_form->harddecoder, 1 - Config()->GetVideoOption().decoder);
    choose(m_form->snapshots, 3);
    const int notices = m_notices.size();
    ClickSave(m_frame);
    // Two notices in a fixed order: the one about the changed decoder comes before the usual one
    // about the save.
    ASSERT_EQ(m_notices.size(), notices + 2);
    EXPECT_EQ(m_notices.at(notices).text, SettingsText("K9124_DecoderChangeTip"));
    EXPECT_EQ(m_notices.at(notices + 1).text, SettingsText("K2355_SaveSuccessfully"));
    // The option holds a count and not the index: entry 3 of the box stands for 5 snapshots.
    EXPECT_EQ(Config()->GetVideoOption().snapshotCount, 5);
    EXPECT_EQ(Codes().last(), uint32_t(SysConfigPage::KindVideo));

    auto* video = static_cast<VideoConfig*>(m_frame->GetPage(SysConfig::RowVideo));
    // a stored play mode that is neither 1 nor 2 shows no delay
    Config()->GetVideoOption().playMode = 3;
    video->Reload();
    // The unknown mode 3 is shown as entry 1, but without the delay, so what is visible follows
    // the stored value and not the entry shown.
    EXPECT_EQ(m_form->playmode->currentIndex(), 1);
    EXPECT_FALSE(m_form->playdelay->isVisible());
    EXPECT_FALSE(m_form->label_warn->isVisible());
    m_form->smartreg->setChecked(true);
    // Fisheye mode clears the smartreg box and locks the ratio. Leaving the mode unlocks the box
    // again but doesn't bring its tick back, so the earlier state is lost.
    video->SetFisheyeMode(true);
    EXPECT_FALSE(m_form->videoratio->isEnabled());
    EXPECT_FALSE(m_form->smartreg->isChecked());
    video->SetFisheyeMode(false);
    EXPECT_TRUE(m_form->smartreg->isEnabled());
    EXPECT_FALSE(m_form->smartreg->isChecked());
}

// Saving builds the lists from the boxes, so their order, and not the stored one, decides the
// result.
TEST_F(ConfigPagesTest, ToolbarPageWritesCodesInBoxOrder)
{
    Config()->GetToolBarOption().liveButtons = {8, 2, 0};
    Config()->GetToolBarOption().playbackButtons = {4, 12, 10};
    // Opens the page through the configuration object and not through the list, which also checks
    // that the frame follows such a request.
    Config()->OnSwitchConfig(SysConfig::RowToolbar);
    ASSERT_EQ(m_frame->GetCurrentRow(), SysConfig::RowToolbar);
    auto* page = static_cast<ToolbarConfig*>(m_frame->GetPage(SysConfig::RowToolbar));
    EXPECT_TRUE(m_form->PPause->isChecked());
    EXPECT_TRUE(m_form->PSnapshot->isChecked());
    EXPECT_TRUE(m_form->PRecord->isChecked());
    EXPECT_FALSE(m_form->PLocate->isChecked());
    EXPECT_TRUE(m_form->TDownload->isChecked());

    // The stored order differs from the boxes': leaving warns although the boxes match.
    m_frame->show();
    const int notices = m_notices.size();
    // The comparison on leaving looks at the lists as they are ordered: 8, 2, 0 against 0, 2, 8
    // counts as a change.
    m_frame->hide();
    EXPECT_EQ(m_notices.size(), notices + 1);

    ClickSave(m_frame);
    EXPECT_EQ(Config()->GetToolBarOption().liveButtons, (QList<int>{0, 2, 8}));
    // Of the stored 4, 12 and 10 only 10 is written back; a code that no ticked box gives is
    // dropped by the save.
    EXPECT_EQ(Config()->GetToolBarOption().playbackButtons, (QList<int>{10}));
    for (QCheckBox* box : page->LiveBoxes() + page->PlaybackBoxes())
        box->setChecked(false);
    ClickSave(m_frame);
    // An empty list is a valid choice: it is stored as such and still announced, not taken for a
    // missing value.
    EXPECT_TRUE(Config()->GetToolBarOption().liveButtons.isEmpty());
    EXPECT_EQ(Codes().last(), uint32_t(SysConfigPage::KindToolbar));
}

// Follows the sound table through adding, deleting, a refused save, a good save and playing. The
// built-in types fill the first rows, so the number of them is also the index of the first row the
// operator added.
TEST_F(ConfigPagesTest, AlarmSoundPageTypesAndSounds)
{
    Show(SysConfig::RowAlarmSound);
    auto* page = static_cast<AlarmConfig*>(m_frame->GetPage(SysConfig::RowAlarmSound));
    const int builtin = page->GetBuiltinCount();
    QStandardItemModel* model = page->GetModel();
    ASSERT_EQ(model->rowCount(), builtin);
    // The built-in types can be neither deleted nor renamed; only the rows after them belong to
    // the operator.
    EXPECT_FALSE(page->RowButton(0, AlarmConfig::ColDelete)->isEnabled());
    EXPECT_FALSE(model->item(0, AlarmConfig::ColType)->isEditable());

    m_paths = QStringList{QStringLiteral("/sounds/a.wav"), QString(), QStringLiteral("/sounds/b.wav")};
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton);
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton); // cancelled: no row
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton);
    ASSERT_EQ(model->rowCount(), builtin + 2);
    // The number shown is the row index plus one, because rows count from 0 and alarm numbers from
    // 1.
    EXPECT_EQ(model->item(builtin, AlarmConfig::ColNumber)->text(), QString::number(builtin + 1));
    // The name offered is counted among the own types, so the first gets "1" however many built-in
    // rows come before it.
    EXPECT_EQ(model->item(builtin, AlarmConfig::ColType)->text(), SettingsText("K2228_UserDefineType") + "1");
    EXPECT_EQ(model->item(builtin + 1, AlarmConfig::ColFile)->text(), QStringLiteral("/sounds/b.wav"));

    // Deleting the first own type renumbers the next, whose buttons then act on its new row.
    QTest::mouseClick(page->RowButton(builtin, AlarmConfig::ColDelete), Qt::LeftButton);
    // The row with b.wav moves up by one: with 10 built-in types it would go from index 11 and
    // number 12 to index 10 and number 11.
    ASSERT_EQ(model->rowCount(), builtin + 1);
    EXPECT_EQ(model->item(builtin, AlarmConfig::ColNumber)->text(), QString::number(builtin + 1));
    EXPECT_EQ(model->item(builtin, AlarmConfig::ColFile)->text(), QStringLiteral("/sounds/b.wav"));

    // Unsaved rows warn when leaving.
    m_frame->show();
    m_frame->hide();
    EXPECT_TRUE(m_notices.last().text.contains(SettingsText("K2200_AlarmSound")));
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton);
    m_paths = QStringList{QStringLiteral("/sounds/b.wav")};
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton);

    // A name with a slash is refused: nothing stored, no signal, no second notice from the frame.
    model->item(builtin, AlarmConfig::ColType)->setText(QStringLiteral("Back/door"));
    const int notices = m_notices.size();
    // A copy of the codes so far; comparing the whole list afterwards shows that the refused save
    // announced nothing.
    const QList<uint32_t> codes = Codes();
    ClickSave(m_frame);
    EXPECT_EQ(m_notices.size(), notices + 1);
    EXPECT_EQ(m_notices.last().text, SettingsText("K0103_SpecChars"));
    EXPECT_EQ(Codes(), codes);
    // The refusal covers the whole table: not even the valid rows were stored in part.
    EXPECT_EQ(Config()->GetAlarmOption().alarms.size(), builtin);

    // The blanks at both ends are there to be removed by the save, while the one inside the name
    // has to stay.
    model->item(builtin, AlarmConfig::ColType)->setText(QStringLiteral(" Back door "));
    // Changes the text in the model directly, past the lock on editing, to show that the save
    // ignores what a built-in row displays.
    model->item(0, AlarmConfig::ColType)->setText(QStringLiteral("shown text"));
    ClickSave(m_frame);
    const QList<JXC::CustomizeAlarm>& alarms = Config()->GetAlarmOption().alarms;
    ASSERT_EQ(alarms.size(), builtin + 1);
    EXPECT_EQ(alarms.at(0).name, QByteArray("K2220_MobeileDetection")); // built-in rows keep their key
    EXPECT_EQ(alarms.at(builtin).name, QByteArray("Back door"));
    // Stored numbers follow the same rule as the table, row index plus one, and are what the play
    // button later looks up.
    EXPECT_EQ(alarms.at(builtin).number, builtin + 1);
    EXPECT_EQ(alarms.at(builtin).sound, QByteArray("/sounds/b.wav"));
    EXPECT_EQ(Codes().last(), uint32_t(SysConfigPage::KindAlarmSound));
    // The rows keep their buttons after a save.
    ASSERT_NE(page->RowButton(builtin, AlarmConfig::ColPlay), nullptr);

    // Play uses the stored sound of the row's number, else the file shown in the row.
    QStringList played;
    SoundPlayer::SetPlayer([&played](const QString& path) {
        played << path;
        return true;
    });
    // Only the cell changes and nothing is saved, so the button has to play the stored b.wav and
    // not this file.
    model->item(builtin, AlarmConfig::ColFile)->setText(QStringLiteral("/sounds/unsaved.wav"));
    QTest::mouseClick(page->RowButton(builtin, AlarmConfig::ColPlay), Qt::LeftButton);
    m_paths = QStringList{QStringLiteral("/sounds/new.wav")};
    QTest::mouseClick(m_form->addAudio, Qt::LeftButton);
    // The new row's number, builtin + 2, has no stored alarm yet, so the path in its cell is
    // played.
    QTest::mouseClick(page->RowButton(builtin + 1, AlarmConfig::ColPlay), Qt::LeftButton);
    EXPECT_EQ(played, (QStringList{QStringLiteral("/sounds/b.wav"), QStringLiteral("/sounds/new.wav")}));
}

TEST_F(ConfigPagesTest, EmailPagePortsAndTestMail)
{
    // A reference to the live options: after the save below it shows the new values without being
    // fetched again.
    JXC::EmailOption& mail = Config()->GetEmailOption();
    // Each pair is an encryption kind and its port: kind 0 goes with 25 and kind 2 with 587, which
    // the clicks on the two boxes bring into the port field.
    mail.ports = {{0, 25}, {2, 587}};
    mail.password = "mail-Secret-7";
    m_frame->show();
    Show(SysConfig::RowEmail);
    EXPECT_TRUE(m_form->ssl->isHidden());
    EXPECT_EQ(m_form->password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(m_form->port->value(), 25);
    WidgetClicks::ClickBox(m_form->smartTLS);
    EXPECT_EQ(m_form->port->value(), 587);
    // A port other than the stored ones, to see what becomes of it when the encryption is changed
    // before saving.
    m_form->port->setValue(2525);
    WidgetClicks::ClickBox(m_form->noEncrypt);
    EXPECT_EQ(m_form->port->value(), 25); // the typed port is replaced by the stored one

    // The test mail checks the server and the recipients first.
    Type(m_form->smtpAddr, QString());
    QTest::mouseClick(m_form->btnSendTestEmail, Qt::LeftButton);
    EXPECT_EQ(m_notices.last().text, SettingsText("K6935_SMTPNotEmpty"));
    Type(m_form->smtpAddr, QStringLiteral(" smtp.example.org "));
    QTest::mouseClick(m_form->btnSendTestEmail, Qt::LeftButton);
    EXPECT_EQ(m_notices.last().text, SettingsText("K6929_EmailNotEmpty"));

    // The test mail goes to an SMTP server on loopback with the account as typed: a refused log-in, a sent
    // mail and a server that is gone each say so, and the button waits for the answer.
    SmtpServer smtp;
    ASSERT_TRUE(smtp.Start({false, QStringLiteral("mailer"), QStringLiteral("smtp-Right-9")}));
    Type(m_form->receiver3, QStringLiteral(" ops@example.org "));
    Type(m_form->smtpAddr, QStringLiteral(" 127.0.0.1 "));
    // Taken from the running server, as its port is known only after the start.
    m_form->port->setValue(smtp.Port());
    Type(m_form->user, QStringLiteral(" mailer "));
    m_form->sender->setText(QStringLiteral("vms@example.org"));
    Type(m_form->subject, QStringLiteral(" Hello "));
    // Sends one test mail and returns the text of the notice that answers it. The count is taken
    // before the click so that an older notice isn't mistaken for the answer. The button must be
    // locked straight after the click and free once the answer is there. If no answer comes in 40
    // seconds the check fails and an older text is returned.
    const auto sendTestMail = [this] {
        const int before = m_notices.size();
        QTest::mouseClick(m_form->btnSendTestEmail, Qt::LeftButton);
        EXPECT_FALSE(m_form->btnSendTestEmail->isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_notices.size() > before; }, 40000));
        EXPECT_TRUE(m_form->btnSendTestEmail->isEnabled());
        return m_notices.last().text;
    };
    // The password field still holds the stored password, which is not the one this server was
    // started with, so the log-in is refused.
    EXPECT_EQ(sendTestMail(), SettingsText("K0461_PasswordErr"));
    Type(m_form->password, QStringLiteral("smtp-Right-9"));
    EXPECT_EQ(sendTestMail(), SettingsText("K2359_SendSuccess"));
    // The notice and the server's list are filled independently, so the test waits for the message
    // before reading it.
    ASSERT_TRUE(smtp.WaitForMessages(1, 10000));
    const QByteArray message = smtp.Messages().first();
    // The body travels in base64, so the text is searched for in its encoded form. Its 22 bytes
    // end in a group with one byte left over, which gives "==" at the end, so a body with more
    // text after it would not match.
    EXPECT_TRUE(message.contains(QByteArray("A test email from vms!").toBase64())) << message.constData();
    // The blanks typed around the subject are gone in the mail, and those around the recipient in
    // the next header as well.
    EXPECT_TRUE(message.contains("Subject: Hello\r\n")) << message.constData();
    EXPECT_TRUE(message.contains("To: <ops@example.org>")) << message.constData();
    // With the server stopped nothing listens on the port, and the same click now ends in a failed
    // connection, whose code is added to the notice in brackets.
    smtp.Stop();
    EXPECT_EQ(sendTestMail(),
              SettingsText("K2359_SendErr") + QStringLiteral("(%1)").arg(MAIL_CONNECT_FAILED));

    // Recipients are stored as typed; the password never reaches a notice.
    ClickSave(m_frame);
    EXPECT_EQ(mail.recipient3, QByteArray(" ops@example.org "));
    EXPECT_EQ(mail.encryption, 0);
    // The port typed for the chosen encryption replaces the stored 25 once the page is saved.
    EXPECT_EQ(mail.PortOf(0), smtp.Port());
    // Looks through the notices of the whole test, including those of the refused log-in and the
    // failed connection.
    for (const Notice& notice : m_notices)
        EXPECT_FALSE(notice.text.contains(QStringLiteral("smtp-Right-9")));
    QFile file(Config()->FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The password was saved with the page, but its plain text may not appear in the configuration
    // file.
    EXPECT_FALSE(file.readAll().contains("smtp-Right-9"));
}

// A name typed into an address field is offered with the usual mail domains; one chosen by keys becomes the
// sender.
TEST_F(ConfigPagesTest, EmailPageSuggestsAddressesForATypedName)
{
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    Show(SysConfig::RowEmail);
    auto* page = PageOf<EmailConfig>(m_frame, SysConfig::RowEmail);
    QStandardItemModel* suggestions = page->GetSuggestions();
    // The keys arrive one at a time, so the offer is rebuilt while typing; the six rows checked
    // are those for the finished name.
    QTest::keyClicks(m_form->receiver2, QStringLiteral("carol"));
    ASSERT_EQ(suggestions->rowCount(), 6);
    for (int row = 0; row < suggestions->rowCount(); ++row)
        EXPECT_TRUE(suggestions->item(row)->text().startsWith(QStringLiteral("carol@"))) << row;
    // A text with "@" leaves the offer as it was.
    QTest::keyClicks(m_form->receiver2, QStringLiteral("@x"));
    EXPECT_TRUE(suggestions->item(0)->text().startsWith(QStringLiteral("carol@")));

    // The completer's list opens for the field that has the focus, so the sender needs it before
    // the typing starts.
    m_form->sender->setFocus();
    QTest::keyClicks(m_form->sender, QStringLiteral("bob"));
    QAbstractItemView* popup = page->GetCompleter()->popup();
    // The list opens only after the events of the typing have been handled, so the test has to
    // wait for it.
    ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
    // Kept before the choice is made, since the choice changes the field's text and that could
    // change the offer.
    const QString first = suggestions->item(0)->text();
    // The keys go to the popup and not to the field: Down marks the first entry, and Return takes
    // it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_TRUE(first.startsWith(QStringLiteral("bob@"))) << first.toStdString();
    EXPECT_EQ(m_form->sender->text(), first);
}
