// Compiles: the model sees its own headers and the platform's below it.
#include "model/state.h"
#include "platform/short_string.h"
