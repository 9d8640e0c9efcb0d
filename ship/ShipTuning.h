// The ship's tuning: the flight presets of both modes, the malus values, and the names of
// what the ship builds. Speeds in units per second, rates in radians per second, steps per frame.
#pragma once

#include <OgreVector.h>

namespace ship {

struct FlightValues {
    int speedStep;
    int maxSpeed;
    int drag;
    int brakeStep;
    int pitchRate;
    int rollRate;
    int yawRate;
    int verticalSpeed;
    int maxReverseSpeed;
};

constexpr FlightValues NAVIGATOR_PRESET = {10, 1200, 0, 20, 2, 2, 2, 200, 200};
constexpr FlightValues PRECISION_PRESET = {50, 100, 30, 20, 2, 2, 2, 200, 100};
constexpr int REVERSE_STEP = 10;

constexpr int PICKUP_RADIUS_UNITS = 300;
constexpr int DELIVERY_RANGE_UNITS = 1000;

constexpr int NAVIGATOR_MODE = 0;
constexpr int PRECISION_MODE = 1;

// World cube half-size: leaving through a face brings the ship back through the opposite one.
constexpr float WORLD_HALF_SIZE = 11000.0f;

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

const Ogre::Vector3 SIGHT_OFFSET(0, 0, 100);
const Ogre::Vector3 CAMERA_OFFSET(0, 50, -150);
const Ogre::Vector3 GHOST_OFFSET(0, -90, 40);
constexpr float GHOST_START_SCALE = 10.0f;
const Ogre::Vector3 TURBO_DX_OFFSET(20, -2, -110);
const Ogre::Vector3 TURBO_SX_OFFSET(-20, -2, -110);
constexpr float TRAIL_X = 30.0f;
constexpr float TRAIL_Y = 22.0f;
constexpr float TRAIL_Z[4] = {-140.0f, -144.0f, -146.0f, -142.0f};

constexpr const char* PIG_NODE = "maiale";
constexpr const char* PIG_ENTITY = "PigEntity";
constexpr const char* GHOST_CRATE_ENTITY = "Cassa_Fantasma";
constexpr const char* GHOST_FIRE = "cassa";
constexpr const char* PICK_FIRE = "cassa2";
constexpr const char* TRAILS_SX[4] = {"motoresx1", "motoresx2", "motoresx3", "motoresx4"};
constexpr const char* TRAILS_DX[4] = {"motoredx1", "motoredx2", "motoredx3", "motoredx4"};
constexpr const char* TURBO_SX = "turbosx";
constexpr const char* TURBO_DX = "turbodx";

constexpr const char* MISSION_BANNER = "Mission Accomplished!!!";
constexpr const char* CREDITS_LINE = "Korvane By Quillon&Ferrasel";
constexpr const char* COUNTDOWN_PREFIX = "Tempo Rimanente: ";

}  // namespace ship
