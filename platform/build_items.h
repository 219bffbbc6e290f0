// The items that the DOS and the OS/2 build each fix when they are built,
// shared by every platform that acts as one of them.
#pragma once

#include <stdint.h>

// The program identification.
constexpr char kDosIdentification[] = "Vesk! Quib! [DOS] 1.5";
constexpr char kOs2Identification[] = "Vesk! Quib! [OS2] 1.5";

// The DOS build's screen row count (its screen writer shows nothing).
constexpr uint16_t kDosScreenRows = 25;
