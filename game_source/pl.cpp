#include <cstdio>

const char* BuildDateTime();

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::printf("Version: %s\n", BuildDateTime());
    return 0;
}
