#pragma once

// What the program's entry hands to the game main and to the window.

#include <string>

struct AppStartInfo
{
    // The module instance; nothing here needs one, so it stays null.
    void* instance = nullptr;
    // How the window is first shown (1: normally).
    int showCommand = 1;
    // Always null: the application is a top-level window.
    void* parentWindow = nullptr;
    // The program's arguments joined by single blanks (options are found by
    // plain substring search).
    std::string commandLine;
    bool singleInstance = false;
};
