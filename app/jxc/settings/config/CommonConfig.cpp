/*
 * Carries the client's start and exit options between the live common block and the form. The
 * constructor registers that block, and the other methods reach it by passing null. Starting with
 * the system is special: both filling the form and reading it also pass the choice on to the
 * system, so even a comparison acts outside the form.
 */
#include "settings/config/CommonConfig.h"

#include "settings/config/ConfigOptionRules.h"

#include "ui_SysConfig.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"

CommonConfig::CommonConfig(int kind, SysConfig* owner) : OptionBlockPage(kind, owner, "K2002_Base")
{
    SetOption(&JXCConfiguration::GetJXCConfig()->GetCommonOption());
    // Hidden, yet still filled and read: a stored time outside 1..7 selects nothing here and is
    // written back as 7.
    Form()->keeplogtime->hide();
    Form()->lLogExistTime->hide();
    Form()->restorelast->setChecked(false);
    Form()->cbxpreview->hide();
}

void CommonConfig::OptionToUI(JXC::OptionBlock* block)
{
    const auto* option = BlockOf<JXC::CommonOption>(block);
    Form()->keeplogtime->setCurrentIndex(ConfigOptionRules::IndexOfLogKeep(option->logKeepTime));
    Form()->restorelast->setChecked(option->restoreLast);
    Form()->runstartup->setChecked(option->runStartup);
    Form()->openfullscreen->setChecked(option->openFullScreen);
    // The box shows whether the client is really registered with the system.
    DAVIrovude::AutoRunWithSystem(option->runStartup);
    Form()->runstartup->setChecked(DAVIrovude::AutoRunWithSystem());
    Form()->verifypwd->setChecked(option->verifyPassword);
}

void CommonConfig::UIToOption(JXC::OptionBlock* block)
{
    auto* option = BlockOf<JXC::CommonOption>(block);
    option->logKeepTime = ConfigOptionRules::LogKeepOfIndex(Form()->keeplogtime->currentIndex());
    option->restoreLast = Form()->restorelast->isChecked();
    option->runStartup = Form()->runstartup->isChecked();
    option->openFullScreen = Form()->openfullscreen->isChecked();
    DAVIrovude::AutoRunWithSystem(option->runStartup);
    option->verifyPassword = Form()->verifypwd->isChecked();
}

bool CommonConfig::ShownDiffers()
{
    JXC::CommonOption shown;
    UIToOption(&shown);
    const auto* stored = BlockOf<JXC::CommonOption>(nullptr);
    // runStartup is left out on purpose of comparing: UIToOption has already applied the box to
    // the system, even though it only filled a scratch block.
    return shown.logKeepTime != stored->logKeepTime || shown.restoreLast != stored->restoreLast ||
           shown.openFullScreen != stored->openFullScreen || shown.verifyPassword != stored->verifyPassword;
}

void CommonConfig::OnFullscreenPreview()
{
    if (auto* option = BlockOf<JXC::CommonOption>(nullptr))
        option->openFullScreen = Form()->openfullscreen->isChecked();
}
