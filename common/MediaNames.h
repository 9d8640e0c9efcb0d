// The media contract: every mesh, material, particle template, overlay and overlay
// element the game names. The media tool, the scripts and the media test check against this list.
#pragma once

#include <array>

namespace media {

constexpr const char* CRATE_MESH = "cassa.mesh";
constexpr const char* RING_MESH = "anello.mesh";
constexpr const char* MARKER_MESH = "redsphere.mesh";
constexpr const char* STARGATE1_MESH = "stargate1.mesh";
constexpr const char* STARGATE2_MESH = "stargate2.mesh";
constexpr const char* PORTAL_MESH = "portale.mesh";
constexpr const char* BACKDROP_MESH = "background.mesh";
constexpr const char* SHIP_MESH = "SFighter.mesh";
constexpr const char* PIG_MESH = "maiale.mesh";

// Materials the game sets by name; the other meshes bring their own.
constexpr const char* METAL_MATERIAL = "phong1";
constexpr const char* CRATE_MATERIAL = "cassa/cassa";
constexpr const char* VISITED_MATERIAL = "green";
constexpr const char* PORTAL_MATERIAL = "Examples/TextureEffect3";

constexpr const char* TRAIL_TEMPLATE = "scia";
constexpr const char* FIRE_TEMPLATE = "ringFire2";
constexpr const char* VICTORY_TEMPLATE = "win";

constexpr const char* HUD_OVERLAY = "Korvane_Overlay";
constexpr const char* CLOCK_OVERLAY = "Korvane_Timer";
constexpr const char* TITLE_OVERLAY = "Korvane_GUI";
constexpr const char* CONTROLS_OVERLAY = "Korvane_GUIControls";

constexpr const char* MESSAGE_ELEMENT = "MalusPanel";
constexpr const char* COUNTDOWN_ELEMENT = "MalusTimer";
constexpr const char* CLOCK_ELEMENT = "Timer";
// The player's records: the best time on the title, this mission's time under the credits.
constexpr const char* BEST_TIME_ELEMENT = "KorvaneTitle/Best";
constexpr const char* MISSION_TIME_ELEMENT = "MissionTime";
// A HUD text may sit on a backing panel named after it with this suffix; the panel shows only
// while the text is not empty.
constexpr const char* BACKING_SUFFIX = "/Backing";

// The play instruments beside the HUD above: compass, aim mark, mode tag, markers left, pause.
constexpr const char* INSTRUMENT_OVERLAY = "Korvane_Instruments";
constexpr const char* PAUSE_OVERLAY = "Korvane_Pause";
// M's panel, shown for a moment when the sound goes off or on.
constexpr const char* SOUND_OVERLAY = "Korvane_Sound";
constexpr const char* SOUND_PANEL_ELEMENT = "KorvaneSound/Panel";
constexpr const char* SOUND_CAPTION_ELEMENT = "KorvaneSound/Caption";
constexpr const char* COMPASS_BRACKET_ELEMENT = "KorvaneCompass/Bracket";
// Largest first: the first pip sits at the screen's edge.
constexpr std::array<const char*, 3> COMPASS_PIP_ELEMENTS = {"KorvaneCompass/Pip0",
    "KorvaneCompass/Pip1", "KorvaneCompass/Pip2"};
constexpr const char* COMPASS_LABEL_PLATE_ELEMENT = "KorvaneCompass/LabelPlate";
constexpr const char* COMPASS_LABEL_ELEMENT = "KorvaneCompass/Label";
constexpr const char* AIM_ELEMENT = "KorvaneCompass/Aim";
constexpr const char* STATUS_PLATE_ELEMENT = "KorvaneStatus/Plate";
constexpr const char* MODE_ELEMENT = "KorvaneStatus/Mode";
constexpr const char* MARKERS_ELEMENT = "KorvaneStatus/Markers";
// The malus in force, on a backing of its own (BACKING_SUFFIX) under the clock.
constexpr const char* MALUS_TAG_ELEMENT = "KorvaneMalus/Tag";
constexpr const char* MALUS_TAG_PLATE_ELEMENT = "KorvaneMalus/Tag/Backing";
// The step line and the clock, each on a backing of its own (BACKING_SUFFIX).
constexpr const char* STEP_ELEMENT = "KorvaneStep/Line";
constexpr const char* STEP_PLATE_ELEMENT = "KorvaneStep/Line/Backing";
constexpr const char* CLOCK_PLATE_ELEMENT = "Timer/Backing";
constexpr const char* PAUSE_PANEL_ELEMENT = "KorvanePause/Panel";
constexpr const char* PAUSE_CAPTION_ELEMENT = "KorvanePause/Caption";
constexpr const char* PAUSE_HINT_ELEMENT = "KorvanePause/Hint";
constexpr const char* INSTRUMENT_DIM_MATERIAL = "KorvaneInstruments/Dim";
constexpr const char* INSTRUMENT_LIT_MATERIAL = "KorvaneInstruments/Lit";
constexpr const char* INSTRUMENT_BACKING_MATERIAL = "KorvaneInstruments/Backing";
constexpr std::array<const char*, 3> INSTRUMENT_MATERIALS = {INSTRUMENT_DIM_MATERIAL,
    INSTRUMENT_LIT_MATERIAL, INSTRUMENT_BACKING_MATERIAL};

constexpr std::array<const char*, 9> MESHES = {CRATE_MESH, RING_MESH, MARKER_MESH,
    STARGATE1_MESH, STARGATE2_MESH, PORTAL_MESH, BACKDROP_MESH, SHIP_MESH, PIG_MESH};
// The parts (submeshes) each mesh is built of: a mesh with fewer was cut short.
struct MeshParts {
    const char* mesh;
    unsigned submeshes;
};
constexpr std::array<MeshParts, 9> MESH_PARTS = {{{CRATE_MESH, 1}, {RING_MESH, 1}, {MARKER_MESH, 1},
    {STARGATE1_MESH, 1}, {STARGATE2_MESH, 1}, {PORTAL_MESH, 1}, {BACKDROP_MESH, 6}, {SHIP_MESH, 4},
    {PIG_MESH, 3}}};
// The backdrop is a sphere made of a cube's six faces, one part each, facing out along these
// axes in this order: the game leaves out the parts the camera cannot see.
constexpr int BACKDROP_FACES = 6;
constexpr std::array<std::array<float, 3>, BACKDROP_FACES> BACKDROP_FACE_AXES = {{
    {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
constexpr std::array<const char*, 4> MATERIALS = {METAL_MATERIAL, CRATE_MATERIAL,
    VISITED_MATERIAL, PORTAL_MATERIAL};
constexpr std::array<const char*, 3> PARTICLE_TEMPLATES = {TRAIL_TEMPLATE, FIRE_TEMPLATE,
    VICTORY_TEMPLATE};
constexpr std::array<const char*, 7> OVERLAYS = {HUD_OVERLAY, CLOCK_OVERLAY, TITLE_OVERLAY,
    CONTROLS_OVERLAY, INSTRUMENT_OVERLAY, PAUSE_OVERLAY, SOUND_OVERLAY};
constexpr std::array<const char*, 6> OVERLAY_ELEMENTS = {MESSAGE_ELEMENT, COUNTDOWN_ELEMENT,
    CLOCK_ELEMENT, BEST_TIME_ELEMENT, MISSION_TIME_ELEMENT, SOUND_CAPTION_ELEMENT};
// The instruments' elements the game moves or writes into, and the plates the HUD's layout
// places and sizes.
constexpr std::array<const char*, 16> INSTRUMENT_ELEMENTS = {COMPASS_BRACKET_ELEMENT,
    COMPASS_PIP_ELEMENTS[0], COMPASS_PIP_ELEMENTS[1], COMPASS_PIP_ELEMENTS[2],
    COMPASS_LABEL_PLATE_ELEMENT, COMPASS_LABEL_ELEMENT, AIM_ELEMENT, STATUS_PLATE_ELEMENT, MODE_ELEMENT,
    MARKERS_ELEMENT, MALUS_TAG_ELEMENT, MALUS_TAG_PLATE_ELEMENT, STEP_ELEMENT, STEP_PLATE_ELEMENT, CLOCK_PLATE_ELEMENT, PAUSE_PANEL_ELEMENT};

}  // namespace media

// ---- Media-own names (kept by the media set; the game never sets these itself) ----
namespace media {

// Materials the meshes carry themselves.
constexpr const char* MARKER_OWN_MATERIAL = "Korvane/MarkerRed";
constexpr const char* BACKDROP_OWN_MATERIAL = "Korvane/Starfield";
constexpr const char* SHIP_HULL_MATERIAL = "SFighter/Hull";
constexpr const char* SHIP_TRIM_MATERIAL = "SFighter/Trim";
constexpr const char* SHIP_ENGINE_MATERIAL = "SFighter/Engine";
constexpr const char* SHIP_CANOPY_MATERIAL = "SFighter/Canopy";
constexpr const char* PIG_SKIN_MATERIAL = "Maiale/Skin";
constexpr const char* PIG_SNOUT_MATERIAL = "Maiale/Snout";
constexpr const char* PIG_DARK_MATERIAL = "Maiale/Dark";
// Materials of the particle templates and the screen panels.
constexpr const char* TRAIL_PARTICLE_MATERIAL = "Korvane/Flare";
constexpr const char* FIRE_PARTICLE_MATERIAL = "Korvane/Fire";
constexpr const char* SPARK_PARTICLE_MATERIAL = "Korvane/Spark";
constexpr const char* SCREEN_PANEL_MATERIAL = "Korvane/ScreenPanel";
constexpr const char* SCREEN_RULE_MATERIAL = "Korvane/ScreenRule";

// The textures the media tool paints, which the scripts and the meshes name; the build reads
// this list (and the meshes above) for what the tool makes.
constexpr const char* CRATE_TEXTURE = "crate_planks.dds";
constexpr const char* HULL_TEXTURE = "hull_panels.dds";
constexpr const char* METAL_TEXTURE = "metal_sheen.dds";
constexpr const char* PIG_SKIN_TEXTURE = "pig_skin.dds";
constexpr const char* STAR_TEXTURE = "star_tile.dds";
constexpr const char* PORTAL_TEXTURE = "portal_swirl.dds";
constexpr const char* FLARE_TEXTURE = "flare.dds";
constexpr const char* FLAME_TEXTURE = "flame.dds";
constexpr const char* SPARK_TEXTURE = "spark.dds";
constexpr const char* SCREEN_PANEL_TEXTURE = "screen_panel.dds";
constexpr const char* MARKER_PULSE_TEXTURE = "marker_pulse.dds";
constexpr const char* MARKER_BANDS_TEXTURE = "marker_bands.dds";
constexpr const char* MESSAGE_BACKING_TEXTURE = "message_backing.dds";
constexpr std::array<const char*, 13> TEXTURES = {CRATE_TEXTURE, HULL_TEXTURE, METAL_TEXTURE,
    PIG_SKIN_TEXTURE, STAR_TEXTURE, PORTAL_TEXTURE, FLARE_TEXTURE, FLAME_TEXTURE, SPARK_TEXTURE,
    SCREEN_PANEL_TEXTURE, MARKER_PULSE_TEXTURE, MARKER_BANDS_TEXTURE, MESSAGE_BACKING_TEXTURE};

// TrueType fonts of the overlays.
constexpr const char* TITLE_FONT = "KorvaneTitle";
constexpr const char* TEXT_FONT = "KorvaneText";

constexpr std::array<const char*, 14> OWN_MATERIALS = {MARKER_OWN_MATERIAL, BACKDROP_OWN_MATERIAL,
    SHIP_HULL_MATERIAL, SHIP_TRIM_MATERIAL, SHIP_ENGINE_MATERIAL, SHIP_CANOPY_MATERIAL, PIG_SKIN_MATERIAL,
    PIG_SNOUT_MATERIAL, PIG_DARK_MATERIAL, TRAIL_PARTICLE_MATERIAL, FIRE_PARTICLE_MATERIAL,
    SPARK_PARTICLE_MATERIAL, SCREEN_PANEL_MATERIAL, SCREEN_RULE_MATERIAL};
constexpr std::array<const char*, 2> FONTS = {TITLE_FONT, TEXT_FONT};

}  // namespace media
