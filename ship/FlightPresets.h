// What each piloting mode sets in the ship's flight fields, each value beside the field it sets:
// speeds in units per second, rates in radians per second, steps per frame.
#pragma once

#include "ship/Navicella.h"
#include "ship/ShipTuning.h"

#include <array>

namespace ship {

struct FlightSetting {
    int Navicella::*field;
    int value;
};
using FlightPreset = std::array<FlightSetting, 9>;

inline constexpr FlightPreset NAVIGATOR_PRESET = {{
    {&Navicella::speedStep, 10},
    {&Navicella::maxSpeed, NAVIGATOR_MAX_SPEED},
    {&Navicella::drag, 0},
    {&Navicella::brakeStep, 20},
    {&Navicella::pitchRate, NAVIGATOR_RATE},
    {&Navicella::rollRate, NAVIGATOR_RATE},
    {&Navicella::yawRate, NAVIGATOR_RATE},
    {&Navicella::verticalSpeed, VERTICAL_SPEED},
    {&Navicella::maxReverseSpeed, NAVIGATOR_MAX_REVERSE_SPEED},
}};

inline constexpr FlightPreset PRECISION_PRESET = {{
    {&Navicella::speedStep, 50},
    {&Navicella::maxSpeed, PRECISION_MAX_SPEED},
    {&Navicella::drag, 30},
    {&Navicella::brakeStep, 20},
    {&Navicella::pitchRate, 2},
    {&Navicella::rollRate, 2},
    {&Navicella::yawRate, PRECISION_YAW_RATE},
    {&Navicella::verticalSpeed, VERTICAL_SPEED},
    {&Navicella::maxReverseSpeed, PRECISION_MAX_REVERSE_SPEED},
}};

inline void applyPreset(Navicella& ship, const FlightPreset& preset)
{
    for (const FlightSetting& setting : preset) ship.*setting.field = setting.value;
}

}  // namespace ship
