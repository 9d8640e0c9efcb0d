// Every text the player reads on the HUD, in the words the game has always used: the malus
// and mode messages, the mission's end, and the prefixes of the two running counts; then the
// instruments' words and the player's records.
#pragma once

namespace text {

constexpr const char* TURBO_MESSAGE = "TURBO!";
constexpr const char* DRUNK_MESSAGE = "DRUNK MODE!";
constexpr const char* PIG_MESSAGE = "SEI STATO MAIALATO!";
constexpr const char* POWER_LOSS_MESSAGE = "POWER LOSS!";
constexpr const char* BLINDNESS_MESSAGE = "CRAZY BLINDNESS!";

// The malus in force, named under the clock while its countdown runs.
constexpr const char* TURBO_TAG = "Malus: Turbo";
constexpr const char* DRUNK_TAG = "Malus: Drunk";
constexpr const char* PIG_TAG = "Malus: Pig";
constexpr const char* POWER_LOSS_TAG = "Malus: Power loss";
constexpr const char* BLINDNESS_TAG = "Malus: Blindness";

constexpr const char* PRECISION_MODE_MESSAGE = "Precision Mode";
constexpr const char* NAVIGATOR_MODE_MESSAGE = "Navigator Mode";

constexpr const char* MISSION_BANNER = "Mission Accomplished!!!";
constexpr const char* CREDITS_LINE = "Korvane By Quillon&Ferrasel";

// The pause panel's hint, around the pause key's name; after a reason when the game paused
// itself.
constexpr const char* PAUSE_HINT_PREFIX = "Press ";
constexpr const char* PAUSE_HINT_SUFFIX = " to play on";
constexpr const char* PAD_REMOVED_REASON = "Gamepad removed. ";

// Followed by the whole seconds left of a malus.
constexpr const char* COUNTDOWN_PREFIX = "Tempo Rimanente: ";
// Followed by the whole seconds since play began.
constexpr const char* CLOCK_PREFIX = "Secondi: ";

// The instruments: the piloting mode's tag, the markers still open, and the compass's line
// about its target (kind and distance, then what the ship could do with it now).
constexpr const char* PRECISION_MODE_TAG = "PRECISION";
constexpr const char* NAVIGATOR_MODE_TAG = "NAVIGATOR";
constexpr const char* MARKERS_LEFT_PREFIX = "Markers: ";
constexpr const char* MARKER_TARGET_PREFIX = "MARKER ";
constexpr const char* BOX_TARGET_PREFIX = "BOX ";
constexpr const char* IN_REACH_SUFFIX = "  IN REACH";
constexpr const char* ON_TARGET_SUFFIX = "  ON TARGET";
constexpr const char* BEHIND_PREFIX = "BEHIND  ";
// Beside the distance when the target lies more above or below the ship than ahead or aside.
constexpr const char* ABOVE_SUFFIX = "  ABOVE";
constexpr const char* BELOW_SUFFIX = "  BELOW";

// The step line: a word for each step done, or for a delivery that could not be made.
constexpr const char* CRATE_ABOARD_STEP = "CRATE ABOARD";
// Followed by the markers still open and the end of the line.
constexpr const char* DELIVERED_STEP_PREFIX = "DELIVERED — ";
constexpr const char* DELIVERED_STEP_SUFFIX = " LEFT";
constexpr const char* NOTHING_ABOARD_STEP = "PICK UP A CRATE";
constexpr const char* NO_MARKER_STEP = "NO MARKER AHEAD";
// After a delivery's line, racing a ghost: the time won (minus) or lost (plus) against the best
// run at the same number of deliveries, in whole seconds.
constexpr const char* SPLIT_SEPARATOR = "  ";
constexpr const char* SPLIT_AHEAD_SIGN = "−";
constexpr const char* SPLIT_BEHIND_SIGN = "+";
constexpr const char* SPLIT_LEVEL_SIGN = "±";

// The player's records: the title's best time (or the lack of one), and under the finale's
// credits this mission's time, as a new best or beside the best. Times are whole seconds.
constexpr const char* BEST_TIME_PREFIX = "Best time: ";
constexpr const char* NO_BEST_TIME = "No best time yet";
constexpr const char* NEW_BEST_TIME_PREFIX = "New best time: ";
constexpr const char* MISSION_TIME_PREFIX = "Time: ";
constexpr const char* BESIDE_BEST_PREFIX = " (best ";
constexpr const char* BESIDE_BEST_SUFFIX = ")";
constexpr const char* SECONDS_SUFFIX = " s";

// M's panel.
constexpr const char* SOUND_OFF = "SOUND OFF";
constexpr const char* SOUND_ON = "SOUND ON";

}  // namespace text
