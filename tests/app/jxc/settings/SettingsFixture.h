#pragma once

#include "base/FileChoosers.h"
#include "settings/config/SysConfig.h"

#include "support/TempDataDir.h"

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

class IJXCallback;
class QLineEdit;

// A fresh data folder and desktop configuration folder, the operator's rights, answers for file dialogs
// and message boxes, and a record of the notices and settings-changed codes of one test.
class SettingsFixture : public ::testing::Test
{
protected:
    struct Notice
    {
        QString title;
        QString text;
        int level;
    };

    void SetUp() override;
    void TearDown() override;

    // Rights and user type of the operator (default: every right, type 0).
    void SetUser(const std::set<int>& rights, int type = 0);
    SysConfig* NewFrame();
    // The frame's "Save" and "Default" buttons pressed by the mouse.
    static void ClickSave(SysConfig* frame);
    static void ClickDefault(SysConfig* frame);
    // Types text into a line edit by keys, in place of what it held.
    static void Type(QLineEdit* edit, const QString& text);
    // The page of a row of the frame, as its class.
    template <class Page> Page* PageOf(SysConfig* frame, int row)
    {
        return static_cast<Page*>(frame->GetPage(row));
    }
    bool Noticed(const QString& text) const;
    // Codes of the settings-changed signal seen so far.
    QList<uint32_t> Codes() const { return m_codes; }
    QString DataFile(const char* name) const { return m_data.filePath(QLatin1String(name)); }

    TempDataDir m_data;
    QTemporaryDir m_xdg;
    QByteArray m_previousXdg;
    std::vector<std::unique_ptr<SysConfig>> m_frames;
    // Paths the choosers answer in turn (empty: cancelled), and what they were asked.
    QStringList m_paths;
    QList<FileChoosers::Ask> m_asked;
    QStringList m_askedStarts;
    // Message box answers in turn ("yes", "no"; yes when none left) and their texts.
    QStringList m_answers;
    QStringList m_messages;
    QList<Notice> m_notices;
    QList<uint32_t> m_codes;
    IJXCallback* m_listener = nullptr;
    std::unique_ptr<QObject> m_context;
};
