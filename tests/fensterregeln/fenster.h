// A window's header that reaches the call log itself.
#pragma once
# include <calllog/protokoll.h>
