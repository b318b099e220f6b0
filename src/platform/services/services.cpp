#include "platform/services/services.h"
