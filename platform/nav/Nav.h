// Every navigation and interactive-house component, for registration and for code that uses several.
#pragma once

#include "platform/nav/Door.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/Pickup.h"
#include "platform/nav/Spline.h"
#include "platform/nav/SplineFollower.h"
