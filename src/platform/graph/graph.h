// The graphics library of the emulated PC, all in one include.
#pragma once

#include "platform/graph/drawing.h"
#include "platform/graph/flood_fill.h"
#include "platform/graph/image.h"
#include "platform/graph/modes.h"
#include "platform/graph/settings.h"
#include "platform/graph/text.h"
