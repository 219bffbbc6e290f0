/*
 * Defines the shared driver state, initialized statically before any code runs.
 */
#include "driver/driver_state.h"

constinit DriverState Driver;
