#include "config/switch.h"

// Placeholder until the debug switch is read.
String255 GetSwitch(char) { return String255(); }
