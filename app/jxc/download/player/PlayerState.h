#pragma once

// States of the local player (bit values).
enum PlayerState : int {
    StateIdle = 0,
    StatePlaying = 1,
    StatePaused = 2,
    StateStopped = 4,
    StateReady = 8,
};
