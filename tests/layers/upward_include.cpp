// Does not compile: the model and the atlas kernel lie below the views and do
// not see their headers (the upward_include_check tests).
#include "views/layouts.h"
