#pragma once

// A notice of the live page: its title and text keys translated, level 0 a success, 1 a failure.
void ShowLiveNotice(const char* titleKey, const char* textKey, int level);
