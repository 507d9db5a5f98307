#pragma once
#include <optional>
#include <string>

#include "tools/replay/ReplayScript.h"

class ScriptedSession;

// Plays a script against the program on the scripted platform and writes the frames it
// asks for as PNG files into `outDir`. False (with `error` set) when a frame could not
// be written; a script that quits early simply ends. `seed`, when given, replaces the
// script's own seed.
bool runReplay(const ReplayScript& script, const std::string& outDir, std::optional<unsigned> seed,
               std::string* error);

// Plays the script's events against a session that has started up, then lets the last
// events take effect for one step. False (with `error` set) as for runReplay.
bool playReplay(ScriptedSession& session, const ReplayScript& script, const std::string& outDir,
                std::string* error);

// Applies one event to a running session; shots are written into `outDir`.
bool applyReplayEvent(ScriptedSession& session, const ReplayEvent& event, const std::string& outDir,
                      std::string* error);
