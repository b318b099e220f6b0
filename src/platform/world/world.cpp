#include "platform/world/world.h"
