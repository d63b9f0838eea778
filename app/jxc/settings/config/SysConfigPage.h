#pragma once

#include <QObject>

#include <cstdint>

class IJXCallback;
class SysConfig;

namespace JXC {
class OptionBlock;
}
namespace Ui {
class SysConfig;
}

// The shown name of an entry of the alarm sound list: a built-in type's translation, any other name as it
// stands.
QString AlarmSoundDisplayName(const QString& name);

// A sub-page of the system configuration frame: a controller (not a widget) that edits one option block of
// the configuration object through widgets of the frame's form. Every live page is listed process-wide so
// that frames open at once stay in step, and a save tells the rest of the client through the settings-
// changed signal, with the page's kind as its code.
class SysConfigPage : public QObject
{
    Q_OBJECT
public:
    // Kinds, also the codes of the settings-changed signal; they differ from the frame's list rows.
    enum Kind {
        KindEmail = 0,
        KindFileSave = 1,
        KindPlayback = 2,
        KindVideo = 3,
        KindCommon = 4,
        KindToolbar = 5,
        KindAlarmSound = 6,
        KindExportImport = 7,
    };
    // Save answers: 0 saved, -1 failed (the frame reports it), below -1 the page told the user itself.
    static constexpr int kSaved = 0;
    static constexpr int kSaveFailed = -1;
    static constexpr int kSaveRefused = -2;

    SysConfigPage(int kind, SysConfig* owner);
    ~SysConfigPage() override;

    int GetKind() const { return m_kind; }
    SysConfig* Owner() const { return m_owner; }
    Ui::SysConfig* Form() const;
    JXC::OptionBlock* Option() const { return m_option; }

    // Listeners of the settings-changed signal: (code = kind, sender null, two null pointers), on the GUI
    // thread, after the block was saved and the sibling pages refilled.
    static int Attach(IJXCallback* listener);
    static int Detach(IJXCallback* listener);
    template <class Handler> static int Attach(IJXCallback* listener, Handler) { return Attach(listener); }
    template <class Handler> static int Detach(IJXCallback* listener, Handler) { return Detach(listener); }
    // Takes the page out of the live list; a page not in it leaves the list as it is.
    static void Unregister(SysConfigPage* page);
    static QList<SysConfigPage*> LivePages();

    // The configuration object was switched or reloaded: show the stored options again.
    virtual void OnConfigChanged(int code);
    // Shows the stored block (entering the page, after the frame hides).
    virtual void Reload() {}
    virtual int Save() { return kSaveFailed; }
    // Sets the block back to its defaults in memory and shows them.
    virtual void Restore() {}
    // With warn, tells the operator when the widgets differ from the stored block.
    virtual void CheckUnsaved(bool warn) {}
    // Fill the widgets from block (null: the page's own) / read the widgets into block.
    virtual void OptionToUI(JXC::OptionBlock* block) {}
    virtual void UIToOption(JXC::OptionBlock* block) {}
    // Refills every other live page of this kind from this page's block.
    virtual void SyncSiblings();
    // Commits the settings-changed signal with this page's kind.
    virtual void NotifyChanged();

protected:
    void SetOption(JXC::OptionBlock* option) { m_option = option; }
    template <class Block> Block* BlockOf(JXC::OptionBlock* block) const
    {
        return static_cast<Block*>(block ? block : m_option);
    }
    // The usual save: widgets into the block, the block's save, siblings, signal; the block's answer.
    int SaveSequence();
    // "Changes will be lost" notice naming the page.
    static void NotifyUnsaved(const char* titleKey);

private:
    const int m_kind;
    SysConfig* const m_owner;
    JXC::OptionBlock* m_option = nullptr;
};
