#pragma once

#include <QString>

#include <functional>

class VMSMainWindow;

// The operator makes an alarm rule in the real client, by mouse: in the system configuration a WAV is
// chosen for the first alarm sound and the e-mail settings are typed in (server 127.0.0.1 at smtpport=<port>,
// STARTTLS when smtptls=1, user and password when smtpuser=/smtppass= are given); on the event rules page
// the default group's first channel is pressed, its motion rule checked, the linkage editor opened and sound,
// e-mail with snapshot and alarm output 1 chosen, applied and saved ("rulesflow armed": the test raises
// motion then). The alarm plays the sound through the client's sound seam (here a clip that logs) and the
// mail leaves ("rulesflow mail result=<code>"). Sounds come from rulesdir=<folder>/alarm.wav.
void RunRulesFlow(VMSMainWindow* window, const std::function<QString(const QString&)>& option,
                  const std::function<void(const QString&)>& log, const std::function<void()>& done,
                  const QString& shots);
