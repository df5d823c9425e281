/*
 * Reorders text in one pass, gathering a run of one direction and appending it to the output when
 * the direction changes.
 */
#include "engine/source/directx/text/right_to_left.h"

bool IsRightToLeftUnit(char16_t unit)
{
    return (unit >= 0x0590 && unit <= 0x05FF) || (unit >= 0xFB1D && unit <= 0xFB40);
}

std::u16string ReorderRightToLeft(std::u16string_view text)
{
    std::u16string output;
    output.reserve(text.size());
    std::u16string run;
    bool rightToLeft = false;
    for (const char16_t unit : text)
    {
        if (unit != u' ')
        {
            const bool unitRightToLeft = IsRightToLeftUnit(unit);
            if (unitRightToLeft != rightToLeft)
            {
                output += run;
                run.clear();
                rightToLeft = unitRightToLeft;
            }
        }
        if (rightToLeft)
        {
            // Inserting at the front reverses the run. With A and B as Hebrew letters, "x AB y"
            // becomes "x  BAy": the blank after B joins their run and ends up before them.
            run.insert(run.begin(), unit);
        }
        else
        {
            run += unit;
        }
    }
    output += run;
    return output;
}
