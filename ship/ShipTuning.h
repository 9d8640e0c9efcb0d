// The ship's tuning: the flight presets of both modes, the malus values, the timers and the
// places of what the ship carries. Speeds in units per second, rates in radians per second,
// steps per frame.
#pragma once

#include "common/EngineMounts.h"

#include <OgreVector.h>

namespace ship {

// The two modes' flight presets are in ship/FlightPresets.h, beside the ship's fields they set.
// Their caps and rates that the maluses also write (those that leave them as they are repeat
// them), and that the engine's note is tuned to, stand here.
constexpr int NAVIGATOR_MAX_SPEED = 1200;
constexpr int NAVIGATOR_MAX_REVERSE_SPEED = 200;
constexpr int NAVIGATOR_RATE = 2;
constexpr int PRECISION_MAX_SPEED = 100;
constexpr int PRECISION_MAX_REVERSE_SPEED = 100;
constexpr int PRECISION_YAW_RATE = 2;
constexpr int VERTICAL_SPEED = 200;

// Not part of a preset: the reverse thrust step, in units per second per frame.
constexpr int REVERSE_STEP = 10;

constexpr int PICKUP_RADIUS_UNITS = 300;
constexpr int DELIVERY_RANGE_UNITS = 1000;

constexpr int NAVIGATOR_MODE = 0;
constexpr int PRECISION_MODE = 1;

// World cube half-size: leaving through a face brings the ship back through the opposite one.
constexpr float WORLD_HALF_SIZE = 11000.0f;

// What a malus caps and turns while it lasts, per piloting mode. Navigator writes all three
// rates; Precision writes the yaw rate only, plus the vertical speed.
struct MalusValues {
    int navigatorMaxSpeed;
    int navigatorMaxReverseSpeed;
    int navigatorRate;
    int precisionMaxSpeed;
    int precisionMaxReverseSpeed;
    int precisionYawRate;
    int precisionVerticalSpeed;
};

// Inline, so that every file that points at them points at the same object.
// The modes' own caps and rates: the pig and blindness leave the flight as it is.
inline constexpr MalusValues MODES_OWN_VALUES = {
    .navigatorMaxSpeed = NAVIGATOR_MAX_SPEED,
    .navigatorMaxReverseSpeed = NAVIGATOR_MAX_REVERSE_SPEED,
    .navigatorRate = NAVIGATOR_RATE,
    .precisionMaxSpeed = PRECISION_MAX_SPEED,
    .precisionMaxReverseSpeed = PRECISION_MAX_REVERSE_SPEED,
    .precisionYawRate = PRECISION_YAW_RATE,
    .precisionVerticalSpeed = VERTICAL_SPEED,
};
inline constexpr MalusValues TURBO_VALUES = {
    .navigatorMaxSpeed = 2000,
    .navigatorMaxReverseSpeed = 600,
    .navigatorRate = 4,
    .precisionMaxSpeed = 400,
    .precisionMaxReverseSpeed = 300,
    .precisionYawRate = 4,
    .precisionVerticalSpeed = 400,
};
// Negative rates are the whole of the drunk malus: every steering key turns the other way.
inline constexpr MalusValues DRUNK_VALUES = {
    .navigatorMaxSpeed = NAVIGATOR_MAX_SPEED,
    .navigatorMaxReverseSpeed = NAVIGATOR_MAX_REVERSE_SPEED,
    .navigatorRate = -NAVIGATOR_RATE,
    .precisionMaxSpeed = PRECISION_MAX_SPEED,
    .precisionMaxReverseSpeed = PRECISION_MAX_REVERSE_SPEED,
    .precisionYawRate = -PRECISION_YAW_RATE,
    .precisionVerticalSpeed = VERTICAL_SPEED,
};
inline constexpr MalusValues PIG_VALUES = MODES_OWN_VALUES;
inline constexpr MalusValues POWER_LOSS_VALUES = {
    .navigatorMaxSpeed = 400,
    .navigatorMaxReverseSpeed = 100,
    .navigatorRate = 1,
    .precisionMaxSpeed = 50,
    .precisionMaxReverseSpeed = 50,
    .precisionYawRate = 1,
    .precisionVerticalSpeed = 50,
};
inline constexpr MalusValues BLINDNESS_VALUES = MODES_OWN_VALUES;

// Blindness rolls the ship over about its nose, and it stays rolled when the malus ends.
constexpr float BLINDNESS_ROLL_DEGREES = 180.0f;

// A full malus is 100 units of malus time, taken off at 10 a second: ten seconds.
constexpr float MALUS_TIME_FULL = 100.0f;
constexpr float MALUS_TIME_PER_SECOND = 10.0f;
constexpr float MALUS_MESSAGE_SECONDS = 10.0f;
constexpr float MODE_MESSAGE_SECONDS = 2.0f;
constexpr float MODE_SWITCH_COOLDOWN_SECONDS = 2.0f;
constexpr float PICKUP_RETRY_SECONDS = 3.0f;
constexpr float BANNER_SECONDS = 4.0f;

// Absorption and delivery animations run per frame: 5% of scale a frame, done below 10.
constexpr float SHRINK_PER_FRAME = 0.95f;
constexpr float GROW_PER_FRAME = 1.05f;
constexpr float ANIMATION_END_SCALE = 10.0f;

// At or beyond this roll, in degrees, the ship counts as upside down when its pitch is levelled.
constexpr double UPSIDE_DOWN_DEGREES = 176.0;

// The two nodes the chase camera is pulled toward: the point it looks at, ahead of the
// nose, and the spot it looks from, behind and above the ship.
const Ogre::Vector3 SIGHT_OFFSET(0, 0, 100);
const Ogre::Vector3 CAMERA_NODE_OFFSET(0, 50, -150);
const Ogre::Vector3 GHOST_OFFSET(0, -90, 40);
constexpr float GHOST_START_SCALE = 10.0f;
const Ogre::Vector3 TURBO_DX_OFFSET(20, -2, -110);
const Ogre::Vector3 TURBO_SX_OFFSET(-20, -2, -110);
// Each engine burns this many trails, their emitters staggered behind the nozzle so the
// sprites of neighbouring trails do not start in one spot.
constexpr int TRAILS_PER_SIDE = 4;
constexpr float TRAIL_BEHIND_NOZZLE_UNITS[TRAILS_PER_SIDE] = {0.0f, 4.0f, 6.0f, 2.0f};
// Power loss leaves only the first trail of each side burning.
constexpr int TRAILS_BURNING_IN_POWER_LOSS = 1;
// Where a trail node sits on the ship: side +1 is the left engine at +x (the "sx" trails, as
// the nose points along +Z), side -1 the right one (the "dx" trails).
inline Ogre::Vector3 trailPosition(int side, int trail)
{
    return Ogre::Vector3(side * hull::ENGINE_SIDE_X_UNITS, hull::ENGINE_HEIGHT_Y_UNITS,
                         hull::ENGINE_NOZZLE_Z_UNITS - TRAIL_BEHIND_NOZZLE_UNITS[trail]);
}

}  // namespace ship
