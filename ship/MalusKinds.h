// The five maluses, one row each: the kind code their boxes carry, the word in the boxes'
// scene names, the word printed when one is picked up, the HUD message, the ship's flag
// and the routine that starts it, and what it caps and turns. Every use reads this table.
#pragma once

#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/ObjectKind.h"
#include "common/PlayerTexts.h"
#include "common/SceneNames.h"

#include <cstdint>
#include <iterator>

namespace ship {

struct MalusKind {
    std::uint32_t code;
    // Box nodes are "malus_" + this + index, their entities "Ent_malus_" + this + index.
    const char* nameWord;
    // The line the game prints on standard output when a box of this kind is picked up.
    const char* pickupWord;
    const char* message;
    // Its name on the HUD while its countdown runs.
    const char* tag;
    bool Navicella::*inForce;
    void (Navicella::*activate)();
    const MalusValues* values;
};

// The course places its boxes kind by kind in this order, and the order fixes the order of
// the random draws: it is part of every seeded course.
inline constexpr MalusKind MALUS_KINDS[] = {
    {KIND_TURBO, "turbo", "Turbo", text::TURBO_MESSAGE, text::TURBO_TAG, &Navicella::turboOn,
     &Navicella::activateTurbo, &TURBO_VALUES},
    {KIND_SLOWMOTION, "slowmotion", "Slow", text::POWER_LOSS_MESSAGE, text::POWER_LOSS_TAG, &Navicella::powerLossOn,
     &Navicella::activatePowerLoss, &POWER_LOSS_VALUES},
    {KIND_PIG, "pig", "Pig", text::PIG_MESSAGE, text::PIG_TAG, &Navicella::pigOn, &Navicella::activatePig,
     &PIG_VALUES},
    {KIND_INVERTED, "inverted", "Inverted", text::DRUNK_MESSAGE, text::DRUNK_TAG, &Navicella::drunkOn,
     &Navicella::activateDrunk, &DRUNK_VALUES},
    {KIND_INVISIBLE, "invisible", "Invisible", text::BLINDNESS_MESSAGE, text::BLINDNESS_TAG, &Navicella::blindOn,
     &Navicella::activateBlindness, &BLINDNESS_VALUES},
};

constexpr int MALUS_BOX_COUNT = MALUS_BOXES_PER_KIND * static_cast<int>(std::size(MALUS_KINDS));

// The row of a kind code; null for a code that is no malus (a crate, a marker, the default).
constexpr const MalusKind* malusKind(std::uint32_t code)
{
    for (const MalusKind& kind : MALUS_KINDS) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

// What the pickup sphere takes: a crate, or a box of any malus kind, which looks just like one.
constexpr bool isPickable(std::uint32_t code)
{
    return code == KIND_CRATE || malusKind(code) != nullptr;
}

}  // namespace ship
