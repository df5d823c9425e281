#pragma once

// The program's entry: builds the start record from the arguments, moves to
// the program's folder when the data is not in the current one, and runs the
// game main with the record.

#include "engine/sources/win32/application/app_start_info.h"

using GameMainFunction = int (*)(AppStartInfo& startInfo);

int WinMain(int argc, char** argv, GameMainFunction gameMain);

// The arguments after the program name, joined by single blanks; a single
// instance; no parent window.
AppStartInfo MakeAppStartInfo(int argc, char** argv);

// When the current folder holds neither "data" nor "resources.dat", makes the
// program's folder the current one, so a start from elsewhere still finds the
// data folders or the pack beside the program.
void ChooseStartFolder();
