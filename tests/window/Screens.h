// Where the overlays put things, in fractions of the window (the overlay scripts use
// relative metrics), and the checks a screenshot of each screen must pass.
#pragma once

#include "tests/window/Image.h"

namespace window::screens {

// Korvane_Timer: the clock's plate in the top left corner, and its caption inside it.
constexpr Region CLOCK_PLATE{0.015f, 0.02f, 0.215f, 0.08f};
constexpr Region CLOCK_TEXT{0.025f, 0.03f, 0.21f, 0.075f};
// Korvane_Overlay: the message line high in the middle and the countdown under it, each on
// its band.
constexpr Region MESSAGE_LINE{0.05f, 0.13f, 0.95f, 0.225f};
constexpr Region COUNTDOWN_LINE{0.05f, 0.225f, 0.95f, 0.285f};
// The title screen's panel and the game's name at its top.
constexpr Region TITLE_PANEL{0.1f, 0.2f, 0.9f, 0.8f};
constexpr Region TITLE_NAME{0.3f, 0.24f, 0.7f, 0.41f};
// The controls screen's panel. Its lines give text-like pixels in the thousands at 1024 x 768.
constexpr Region CONTROLS_PANEL{0.15f, 0.17f, 0.85f, 0.83f};
constexpr int CONTROLS_TEXT_MIN = 8000;
// Everything below the clock: what the 3-D scene fills.
constexpr Region SCENE{0.0f, 0.12f, 1.0f, 1.0f};
// The scene below the message lines and above the ring: stars and crates, no HUD text and no
// engine trails, so it changes only when the camera moves.
constexpr Region SKY{0.0f, 0.29f, 1.0f, 0.34f};

// A caption showing another number: one changed digit alone changes more pixels than this.
constexpr int CAPTION_CHANGE_MIN = 40;
// A still scene: stars and crates stay put, only a few particles flicker.
constexpr double STILL_SCENE_CHANGE_MAX = 0.01;

}  // namespace window::screens

namespace window::screens {

// The clock plate's top rule: a line of light blue. The plate is as wide as the clock's caption,
// so only as far across as the shortest caption ("Secondi: 0") reaches.
constexpr Region CLOCK_PLATE_RULE{0.02f, 0.01f, 0.12f, 0.035f};
// Inside the plate, below the rule and clear of the caption's left end.
constexpr Region CLOCK_PLATE_INSIDE{0.02f, 0.03f, 0.12f, 0.075f};

inline bool isRuleBlue(Rgb c)
{
    return c.b >= 110 && c.b > c.r + 40;
}

// The plate's dark navy: the nebula behind it is purple to red, never bluer than red.
inline bool isPlateNavy(Rgb c)
{
    return c.b >= c.r && c.luminance() < 70;
}

}  // namespace window::screens
