/*
 * Hands out one shared record, created on the first call.
 */
#include "game_source/source/player_control/player_control.h"

PlayerControl& CurrentPlayerControl()
{
    static PlayerControl control;
    return control;
}
