// Samples fall at fixed play times, between two frames: each is blended from the frames on
// either side of it, so the recording does not depend on the frame rate.
#include "ghost/GhostRace.h"

#include "ship/Navicella.h"
#include "ship/ShipTuning.h"
#include "common/PlayerFile.h"

#include <OgreLogManager.h>
#include <OgreSceneNode.h>

#include <algorithm>

namespace {
void logRace(const std::string& message)
{
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) log->logMessage("Ghost: " + message);
}
}  // namespace

void GhostRace::setUp(Ogre::SceneManager* scene, PlayerFile* keptIn, FileWriter* writer,
                      std::uint64_t courseFingerprint)
{
    sceneMgr = scene;
    playerFile = keptIn;
    fingerprint = courseFingerprint;
    run.reserve();
    isShown = playerFile->values().ghostShown;
    file = std::make_unique<GhostFile>(GhostFile::besidePlayerFile(playerFile->path()), writer);
    // Built before play whether or not there is a ghost to race, hidden until there is: its
    // engines' sparks then take their turn among the effects made with the world, in the same
    // order at every start.
    ghostShip.build(sceneMgr);
    GhostRun read;
    // No best time, no ghost to race, whatever lies in the file.
    if (file->load(fingerprint, playerFile->values().bestSeconds ? playerFile->values().ghostName : std::string(),
                   read) == GhostFile::Found::READY) {
        raceAgainst(std::move(read));
    }
}

void GhostRace::raceAgainst(std::optional<GhostRun> rival)
{
    best = std::move(rival);
    if (!best) ghostShip.hide();
}

void GhostRace::readKey(bool keyDown)
{
    const bool pressed = keyDown && !keyWasDown;
    keyWasDown = keyDown;
    if (!pressed) return;
    isShown = !isShown;
    if (playerFile) playerFile->keepGhostShown(isShown);
}

void GhostRace::watch(const Navicella* watched)
{
    ship = watched;
}

void GhostRace::update(std::uint32_t playMilliseconds, bool rulesRan)
{
    if (!ship) return;
    const FrameFacts& facts = ship->facts();
    const Ogre::SceneNode* shipNode = ship->shipNode;
    if (!finished) {
        GhostPose now;
        now.position = shipNode->getPosition();
        now.orientation = shipNode->getOrientation();
        now.precision = facts.pilotMode == ship::PRECISION_MODE;
        now.crateAboard = facts.carryingCrate;
        record(playMilliseconds, now);
        if (rulesRan && facts.happened.delivered) run.addDelivery(playMilliseconds);
        if (facts.lastMarkerServed) {
            finished = true;
            run.missionMilliseconds = playMilliseconds;
        }
    }
    fly(playMilliseconds, finished);
}

void GhostRace::record(std::uint32_t playMilliseconds, const GhostPose& now)
{
    if (overflowed) return;
    if (!started) {
        started = true;
        lastMilliseconds = 0;
        lastPose = now;
    }
    // The next sample is due at run.samples.size() periods of the play clock.
    for (;;) {
        const std::uint64_t due = std::uint64_t(run.samples.size()) * 1000;
        if (due > std::uint64_t(playMilliseconds) * run.rate) break;
        const double dueMilliseconds = double(due) / run.rate;
        const double span = double(playMilliseconds) - double(lastMilliseconds);
        const float share = span > 0 ? static_cast<float>((dueMilliseconds - lastMilliseconds) / span) : 1.0f;
        if (!run.add(GhostSample::of(GhostRun::blend(lastPose, now, std::clamp(share, 0.0f, 1.0f))))) {
            overflowed = true;
            logRace("this mission is longer than a ghost holds: it will keep none.");
            return;
        }
    }
    lastMilliseconds = playMilliseconds;
    lastPose = now;
}

void GhostRace::fly(std::uint32_t playMilliseconds, bool missionOver)
{
    if (!best) return;
    // The finale is the player's alone.
    if (missionOver) {
        ghostShip.hide();
        return;
    }
    float presence = 1;
    if (playMilliseconds > best->missionMilliseconds) {
        presence = 1 - float(playMilliseconds - best->missionMilliseconds) / float(FADE_MILLISECONDS);
    }
    ghostShip.place(best->poseAt(playMilliseconds), presence, isShown);
}

std::optional<long> GhostRace::split() const
{
    if (!best) return std::nullopt;
    return splitOf(run, *best);
}

std::optional<long> GhostRace::splitOf(const GhostRun& now, const GhostRun& best)
{
    std::uint32_t nowAt = 0, bestAt = 0;
    if (!now.deliveryTime(now.deliveryCount, nowAt) || !best.deliveryTime(now.deliveryCount, bestAt)) {
        return std::nullopt;
    }
    return long(nowAt) - long(bestAt);
}

std::string GhostRace::keepAsBest()
{
    if (!file) return std::string();
    if (!finished || overflowed) {
        logRace(file->path() + " not written: this mission was not recorded whole.");
        return std::string();
    }
    return file->save(run, fingerprint);
}
