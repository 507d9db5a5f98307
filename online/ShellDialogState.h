#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The shell's dialog requests, set during a pass and acted on by the after-command
// checks; each flag is cleared once its dialog has been dealt with.
struct ShellDialogState {
    bool infoPending = false;
    std::optional<std::string> infoHead;  // caption of the info text dialog when set
    std::optional<std::string> infoBody;  // its text when set
    bool recordPending = false;
    bool loginPending = false;
    // The current-question play time when the best record was made (milliseconds).
    uint32_t recordPlayTime = 0;
};
