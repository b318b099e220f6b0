#pragma once
// The engine core: objects, transforms, behaviours, scenes, time, sequences, random numbers,
// input and the log.
#include "platform/core/calendar.h"
#include "platform/core/clock.h"
#include "platform/core/cue.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scheduler.h"
#include "platform/core/sequence.h"
