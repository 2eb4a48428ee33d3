// The windows linked into the program that uses them: the tests and benchmarks.
#include "ui/zusatz.h"

Tzusatzfenster& zusatzfenster()
{
    static Tzusatz zusatz;
    return zusatz;
}
