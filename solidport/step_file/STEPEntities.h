#pragma once

// Every entity class of the exchange, in the order their parents need.
#include "solidport/step_file/STEPCurveEntities.h"
#include "solidport/step_file/STEPHeaderEntities.h"
#include "solidport/step_file/STEPSurfaceEntities.h"
#include "solidport/step_file/STEPTopologyEntities.h"
