/*
 * Holds process-wide state; gGame is null until set, readable across threads.
 */
#include "game_source/source/game/game.h"

std::atomic<cGame*> gGame{nullptr};
bool gSystemCursor = false;
