// The pad's layout a player of flight games expects: the left stick turns (and pitches in
// Navigator mode), the triggers thrust and brake, the shoulders rise and sink, A switches the
// mode, X picks up, B delivers, Start pauses, Back mutes.
#include "flow/GamePads.h"

#include <OgreLogManager.h>

#include <SDL.h>

#include <cmath>

namespace {

constexpr float AXIS_FULL = 32767.0f;

struct PadButton {
    SDL_GameControllerButton button;
    Action actions[2];
};

// A button may hold one action in each mode.
constexpr PadButton PAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, {Action::SWITCH_MODE, Action::SWITCH_MODE}},
    {SDL_CONTROLLER_BUTTON_X, {Action::PICK_UP, Action::PICK_UP}},
    {SDL_CONTROLLER_BUTTON_B, {Action::DELIVER, Action::DELIVER}},
    {SDL_CONTROLLER_BUTTON_START, {Action::PAUSE, Action::PAUSE}},
    {SDL_CONTROLLER_BUTTON_BACK, {Action::MUTE, Action::MUTE}},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {Action::RISE, Action::RISE}},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {Action::SINK, Action::SINK}},
};

// One direction of an axis: the actions it holds as it goes that way (the Navigator one, the
// Precision one).
struct PadAxis {
    SDL_GameControllerAxis axis;
    float direction;
    Action actions[2];
};

// SDL's sticks read negative to the left and forward; its triggers from 0 at rest.
constexpr PadAxis PAD_AXES[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, -1, {Action::ROLL_LEFT, Action::TURN_LEFT}},
    {SDL_CONTROLLER_AXIS_LEFTX, 1, {Action::ROLL_RIGHT, Action::TURN_RIGHT}},
    // As in a cockpit: the stick forward lowers the nose, pulled back lifts it.
    {SDL_CONTROLLER_AXIS_LEFTY, -1, {Action::NOSE_DOWN, Action::NOSE_DOWN}},
    {SDL_CONTROLLER_AXIS_LEFTY, 1, {Action::NOSE_UP, Action::NOSE_UP}},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, {Action::THRUST, Action::FORWARD}},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1, {Action::BRAKE, Action::REVERSE}},
};

void logPads(const std::string& message)
{
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) log->logMessage("Gamepads: " + message);
}

// How far past the dead zone a reading goes, 0 to 1, in the one direction.
float travel(Sint16 raw, float direction, float deadZone)
{
    const float along = direction * static_cast<float>(raw) / AXIS_FULL;
    if (along <= deadZone) return 0;
    return std::min(1.0f, (along - deadZone) / (1.0f - deadZone));
}

}  // namespace

GamePads::GamePads()
{
    // The game's own handlers stay: SDL must not take SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // No SDL window ever has the focus: pads are read whichever window has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        logPads(std::string("none can be read here (") + SDL_GetError() + "); the keyboard and the mouse play.");
        return;
    }
    started = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) take(i);
    // Those are taken: their arrival events would open them again.
    SDL_FlushEvent(SDL_CONTROLLERDEVICEADDED);
}

GamePads::~GamePads()
{
    for (const auto& [id, pad] : open) SDL_GameControllerClose(pad);
    if (started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GamePads::take(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (open.count(id)) {
        SDL_GameControllerClose(pad);
        return;
    }
    open[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    logPads(std::string(name ? name : "a pad") + " connected.");
}

void GamePads::read(ActionState& actions, const PadSettings& settings)
{
    lost = false;
    if (!started) return;
    SDL_GameControllerUpdate();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED) > 0) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) take(event.cdevice.which);
        if (event.type != SDL_CONTROLLERDEVICEREMOVED) continue;
        const auto gone = open.find(event.cdevice.which);
        if (gone == open.end()) continue;
        SDL_GameControllerClose(gone->second);
        open.erase(gone);
        lost = true;
        logPads("a pad was removed.");
    }
    // Everything else SDL queued (each axis move, each button) is read from the pads' state.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (const auto& [id, pad] : open) readPad(pad, actions, settings);
}

void GamePads::readPad(SDL_GameController* pad, ActionState& actions, const PadSettings& settings) const
{
    for (const PadButton& button : PAD_BUTTONS) {
        if (!SDL_GameControllerGetButton(pad, button.button)) continue;
        actions.press(button.actions[0], 1);
        actions.press(button.actions[1], 1);
    }
    for (const PadAxis& axis : PAD_AXES) {
        float direction = axis.direction;
        if (settings.invertPitch && axis.axis == SDL_CONTROLLER_AXIS_LEFTY) direction = -direction;
        const float howFar = travel(SDL_GameControllerGetAxis(pad, axis.axis), direction, settings.deadZone);
        if (howFar <= 0) continue;
        actions.press(axis.actions[0], howFar);
        actions.press(axis.actions[1], howFar);
    }
}
