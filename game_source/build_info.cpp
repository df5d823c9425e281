// Compiled again right before each link of the program (game_source/CMakeLists.txt),
// so the date is the link's.
const char* BuildDateTime()
{
    return __DATE__ " " __TIME__;
}
