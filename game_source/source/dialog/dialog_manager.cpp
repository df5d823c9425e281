#include "game_source/source/dialog/dialog_manager.h"

cDialogManager::cDialogManager() = default;

cDialogManager::~cDialogManager() = default;
