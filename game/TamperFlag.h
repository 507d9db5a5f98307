#pragma once

// The process-wide tamper flag: false at start, raised by a GuardedInt whose cells no
// longer match, cleared at every new question (GameBase::resetForNewQuestion). The
// statistics report carries it.
bool tamperFlag();
void raiseTamperFlag();
void clearTamperFlag();
