// Checks the data set in a runtime folder (the folder that holds data/,
// localization/ and splash/):
//   datacheck <folder>
// Prints "OK <n> checks", or each problem; the exit status is 1 on a problem.

#include <cstdio>

#include "tools/datacheck/data_check.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: datacheck <runtime folder>\n");
        return 2;
    }
    RegisterDataCheckTypes();
    const DataCheckResult result = CheckDataSet(argv[1]);
    for (const std::string& problem : result.problems)
    {
        std::printf("%s\n", problem.c_str());
    }
    if (!result.problems.empty())
    {
        std::printf("%zu problems in %d checks\n", result.problems.size(), result.checks);
        return 1;
    }
    std::printf("OK %d checks\n", result.checks);
    return 0;
}
