// Compiles: the model and the atlas kernel see the headers of the model and
// the platform below them.
#include "model/state.h"
#include "platform/short_string.h"
