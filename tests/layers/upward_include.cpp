// Does not compile: the model lies below the views and does not see their
// headers (the upward_include_fails test).
#include "views/layouts.h"
