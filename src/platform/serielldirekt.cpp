// The port linked in, for the tests.
#include "platform/serielleleitung.h"

Twert<std::shared_ptr<Tserielleleitung>> serielleleitung(Tleitungsmelder melder)
{
    return std::shared_ptr<Tserielleleitung>(qtserielleleitung(std::move(melder)));
}
