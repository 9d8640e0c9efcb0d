// The best run's ghost: its samples, its file and every way that file can be damaged, the race
// through the real frame listener (recorded, raced at the next start, held by the pause, kept
// only by a new best time), and the splits on the step line.
#include "tests/HeadlessEngine.h"
#include "tests/RulesTestKit.h"
#include "tests/MonotonicClock.h"
#include "tests/ScriptedRandom.h"

#include "flow/StepLine.h"
#include "ghost/GhostFile.h"
#include "ghost/GhostNames.h"
#include "ghost/GhostRace.h"
#include "ghost/GhostRun.h"
#include "ship/Navicella.h"
#include "common/PlayerFile.h"

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The time step handed to world.frame, in seconds. In the race tests flyMission also moves the
// held clock by this much per frame, so 50 frames make one second of play; elsewhere the clock and
// the frame step are moved separately.
constexpr float FRAME = 0.02f;
constexpr const char* GHOST_LOG_PREFIX = "Ghost: ";
// The scripted path covers about 345 units and turns 25 degrees a second. One unit is therefore
// about 3 ms of flight, while a ghost one whole frame late would be 6.9 units off and fail.
constexpr float POSITION_TOLERANCE_UNITS = 1.0f;
constexpr float ANGLE_TOLERANCE_DEGREES = 0.5f;

// A file that is missing or cannot be opened gives an empty string, the same as an empty file. The
// race tests rely on this: an empty ghost() means that no ghost was kept.
std::string bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The angle of the rotation that leads from one orientation to the other. The absolute value is
// needed because q and -q are the same rotation. The cap at 1 keeps rounding from handing acos a
// value that gives NaN. The products are taken in double because acos is steep near 1: an error of
// 6e-8 there would already read as about 0.04 degrees, a fifth of the tightest limit tested.
float degreesBetween(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    const double dot = std::min(1.0, std::fabs(double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z) /
                                          (double(a.Norm()) * b.Norm()));
    return float(2 * std::acos(dot) * 180 / M_PI);
}

// The lines the ghost sends to the engine's log while the object lives.
class GhostLog : public Ogre::LogListener {
public:
    // The log keeps a bare pointer to this object, so the destructor has to take it out again. The
    // log manager must exist by now: build this after an engine is up. It must also stand before
    // the load or Start whose lines are to be counted.
    GhostLog() { Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this); }
    ~GhostLog() override { Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this); }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&, bool&) override
    {
        // rfind with position 0 matches only at the start of the message. Other engine messages
        // are dropped, which lets the tests check an exact number of lines.
        if (message.rfind(GHOST_LOG_PREFIX, 0) == 0) lines.push_back(message);
    }
    std::vector<std::string> lines;
};

// ---- Samples ------------------------------------------------------------------------------

TEST(GhostSample, APoseComesBackWithinAThirdOfAUnitAndAFifthOfADegree)
{
    // The slanted axis spreads the rotation over x, y and z at once, with mixed signs, where the
    // unit axes leave two of them zero.
    const Ogre::Vector3 axes[] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z,
                                  Ogre::Vector3(1, -2, 0.5).normalisedCopy()};
    // The angles surround the places where a quaternion changes character. Between 89 and 91
    // degrees about a unit axis the largest component passes from w to the axis; at 180 w is
    // practically zero, and beyond it w is negative.
    const float angles[] = {0, 30, 89, 91, 179, 180, 270, 359};
    const Ogre::Vector3 places[] = {Ogre::Vector3::ZERO, Ogre::Vector3(10999, -10999, 1.5),
                                    Ogre::Vector3(-3.3f, 4000.7f, -11000)};
    for (const Ogre::Vector3& axis : axes) {
        for (float angle : angles) {
            for (const Ogre::Vector3& place : places) {
                // The two low bits run through the four combinations of the two flags, so a flag
                // that leaked into its neighbour or into the pose would show.
                for (int flags = 0; flags < 4; ++flags) {
                    GhostPose pose;
                    pose.position = place;
                    pose.orientation = Ogre::Quaternion(Ogre::Degree(angle), axis);
                    pose.precision = flags & 1;
                    pose.crateAboard = flags & 2;
                    const GhostPose back = GhostSample::of(pose).pose();
                    const std::string what = "angle " + std::to_string(angle) + " place " + std::to_string(place.x);
                    EXPECT_LT(back.position.distance(place), 0.33f) << what;
                    EXPECT_LT(degreesBetween(back.orientation, pose.orientation), 0.2f) << what;
                    EXPECT_EQ(back.precision, pose.precision) << what;
                    EXPECT_EQ(back.crateAboard, pose.crateAboard) << what;
                }
            }
        }
    }
}

// At ten samples a second ten minutes make 6001 samples. The damage table below shows 11 bytes for
// each (345 - 334), so they take 66011 of the 71680 bytes allowed and leave 5669 for the header,
// the deliveries and the checksum.
TEST(GhostRun, ATenMinuteMissionKeepsInWellUnderAHundredKilobytes)
{
    GhostRun run;
    run.missionMilliseconds = 600000;
    for (std::uint32_t i = 0; i < GhostRun::samplesFor(run.missionMilliseconds, run.rate); ++i) run.add(GhostSample());
    for (int i = 0; i < GhostRun::MAX_DELIVERIES; ++i) run.addDelivery(1000u * std::uint32_t(i));
    EXPECT_GE(run.rate, 10u);
    EXPECT_LT(GhostFile::encode(run, 1).size(), 70u * 1024u);
}

TEST(GhostRun, TheBufferIsMadeBeforePlayAndAddingNeverAllocates)
{
    GhostRun run;
    run.reserve();
    // A vector that grows past its capacity moves its elements, so an unchanged data() after
    // MAX_SAMPLES additions shows that reserve() had made room for all of them. The addition after
    // that must be turned down rather than grow the buffer during play.
    const GhostSample* before = run.samples.data();
    for (unsigned i = 0; i < GhostRun::MAX_SAMPLES; ++i) ASSERT_TRUE(run.add(GhostSample()));
    EXPECT_EQ(run.samples.data(), before) << "the buffer moved: a sample allocated";
    EXPECT_FALSE(run.add(GhostSample())) << "a full buffer takes no more";
}

// The two samples are 100 ms and 21980 units apart. Plain interpolation would put the ghost near x
// = 4396 at 30 ms, in the middle of the world. Instead it must stay by the nearer sample in time:
// the first at 30 ms, the second at 70 ms.
TEST(GhostRun, AWrapBetweenTwoSamplesIsNotFlownAcrossTheWorld)
{
    GhostRun run;
    GhostPose near, far;
    near.position = Ogre::Vector3(10990, 0, 0);
    far.position = Ogre::Vector3(-10990, 0, 0);
    run.add(GhostSample::of(near));
    run.add(GhostSample::of(far));
    EXPECT_NEAR(run.poseAt(30).position.x, 10990, 1);
    EXPECT_NEAR(run.poseAt(70).position.x, -10990, 1);
}

// ---- The split table --------------------------------------------------------------------------

GhostRun deliveringAt(std::vector<std::uint32_t> times)
{
    GhostRun run;
    for (std::uint32_t at : times) run.addDelivery(at);
    return run;
}

TEST(GhostSplits, EachDeliveryAgainstTheBestRunAtTheSameNumberOfDeliveries)
{
    // Only the latest delivery counts, set against the best run's delivery of the same number.
    // With {10000, 17400} the second is compared with 20000: -2600 ms, shown as −3 s. A third at
    // 31600 against 30000 is +1600 ms, shown as +2 s, and 400 ms rounds to ±0. A fourth delivery
    // has no partner in the best run, so the text is empty.
    const GhostRun best = deliveringAt({10000, 20000, 30000});
    const struct {
        const char* name;
        std::vector<std::uint32_t> now;
        std::string line;
    } cases[] = {
        {"first delivery, ahead", {7000}, "  −3 s"},
        {"ahead, rounded", {10000, 17400}, "  −3 s"},
        {"behind", {10000, 22000}, "  +2 s"},
        {"behind, rounded up", {10000, 20000, 31600}, "  +2 s"},
        {"level", {10000, 20400}, "  ±0 s"},
        {"none before a delivery", {}, ""},
        {"more deliveries than the best run had", {10000, 20000, 30000, 40000}, ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(StepLine::splitText(GhostRace::splitOf(deliveringAt(row.now), best)), row.line) << row.name;
    }
    EXPECT_EQ(StepLine::splitText(std::nullopt), "") << "no ghost, no split";
}

// ---- The file and its damage table ----------------------------------------------------------

// A scratch folder with the records and a whole ghost of course 42 that they name.
class GhostFileTest : public ::testing::Test {
protected:
    static constexpr std::uint64_t COURSE = 42;

    GhostFileTest()
    {
        // Loading reports through the engine's log, and GhostLog needs the log manager, so the
        // engine is brought up before anything else.
        HeadlessEngine::instance();
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the name, hence the clearing of the folder before it is made.
        scratch = fs::temp_directory_path() / ("korvane-ghost-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        ghostPath = (scratch / GhostFile::FILE_NAME).string();
        // 2500 ms at ten samples a second gives 26 samples, at 0, 100 and so on to 2500 ms: one
        // more than the number of intervals. The sizes and counts in the damage table rest on this
        // run.
        run.missionMilliseconds = 2500;
        for (std::uint32_t i = 0; i < GhostRun::samplesFor(run.missionMilliseconds, run.rate); ++i) {
            GhostPose pose;
            pose.position = Ogre::Vector3(100.0f * float(i), 5, -7);
            run.add(GhostSample::of(pose));
        }
        run.addDelivery(1200);
        run.addDelivery(2500);
        // Kept in memory only. Each test puts its own file at ghostPath, or none, so the fixture
        // starts with no ghost on the disk.
        wholeGhost = GhostFile::encode(run, COURSE);
        // The name is worked out from the encoded bytes, so the records point at this very content
        // and not just at a file of the right name.
        records = "[Records]\nBestTimeSeconds = 2\nBestTimeDate = 2026-01-02\nFinishedMissions = 3\n"
                  "BestTimeGhost = " + GhostFile::nameOf(wholeGhost) + "\n";
        writeBytes(scratch / PlayerFile::FILE_NAME, records);
    }
    ~GhostFileTest() override
    {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of a destructor.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    fs::path scratch;
    std::string ghostPath;
    GhostRun run;
    std::string wholeGhost;
    std::string records;
};

// save returns the name that the records must carry, and load needs that same name to accept the
// file. The name expected here comes from the fixture's own encoding, so saving must write the
// same bytes for the same run and course.
TEST_F(GhostFileTest, AWholeGhostComesBackAsItWasWritten)
{
    GhostFile file(ghostPath);
    const std::string name = file.save(run, COURSE);
    EXPECT_EQ(name, GhostFile::nameOf(wholeGhost));
    GhostRun read;
    GhostLog log;
    ASSERT_EQ(file.load(COURSE, name, read), GhostFile::Found::READY);
    EXPECT_EQ(read.samples, run.samples);
    EXPECT_EQ(read.missionMilliseconds, run.missionMilliseconds);
    EXPECT_EQ(read.deliveryCount, 2);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Ghost: " + ghostPath + " read: the best run, 26 samples.");
}

// A sound file with the wrong name is treated unlike a damaged one: it is NOT_NAMED, it stays in
// place with its bytes unchanged, and a later save overwrites it. An empty name stands for records
// that name no ghost; the other name is simply one that does not match.
TEST_F(GhostFileTest, AGhostTheRecordsDoNotNameIsNotShownAndIsReplacedByTheNextBest)
{
    writeBytes(ghostPath, wholeGhost);
    GhostFile file(ghostPath);
    GhostRun read;
    GhostLog log;
    EXPECT_EQ(file.load(COURSE, "", read), GhostFile::Found::NOT_NAMED);
    EXPECT_EQ(file.load(COURSE, "0123456789abcdef", read), GhostFile::Found::NOT_NAMED);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Ghost: " + ghostPath +
                                " is not the best time's ghost (the records name none): not shown, and the next "
                                "best time replaces it.");
    EXPECT_EQ(bytesOf(ghostPath), wholeGhost) << "left where it is";
    // A shorter run gives bytes that differ from wholeGhost, so the last check can tell a replaced
    // file from one left alone. The samples are cut to 11 to fit the new 1000 ms, since a ghost
    // whose samples do not span its time is refused on loading.
    run.missionMilliseconds = 1000;
    run.samples.resize(GhostRun::samplesFor(1000, run.rate));
    run.deliveryCount = 1;
    EXPECT_FALSE(file.save(run, COURSE).empty());
    EXPECT_EQ(bytesOf(ghostPath), GhostFile::encode(run, COURSE));
}

// Takes the bytes by value, so the caller's whole ghost stays as it is. The length does not
// change, and the position must lie inside the string.
std::string withByte(std::string bytes, std::size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// One damaged ghost: how it is put in place, and the reason its log line gives.
struct GhostDamage {
    const char* name;
    std::function<void(const std::string& path, const std::string& whole)> make;
    std::string reason;
    // False for the folder, the pipe and the link, which have no bytes of their own to compare.
    // Reading the pipe with bytesOf would also wait for a writer that does not come.
    bool regularFile = true;  // compared byte for byte once kept aside
};

// The fixture is built anew for each row of the table, so every damage starts from a clean folder
// and the same whole ghost.
class GhostDamageTest : public GhostFileTest, public ::testing::WithParamInterface<GhostDamage> {};

TEST_P(GhostDamageTest, NoGhostOneLineKeptAsideRecordsUntouchedAndTheNextWriteWorks)
{
    const GhostDamage& damage = GetParam();
    damage.make(ghostPath, wholeGhost);
    // Read before load, because load moves the file to its .bad name.
    const std::string damagedBytes = damage.regularFile ? bytesOf(ghostPath) : std::string();
    GhostFile file(ghostPath);
    GhostRun read;
    GhostLog log;
    // The name given is the right one for the whole ghost, so the refusal has to come from the
    // file itself.
    EXPECT_EQ(file.load(COURSE, GhostFile::nameOf(wholeGhost), read), GhostFile::Found::REFUSED);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Ghost: " + ghostPath + " refused (" + damage.reason + "): kept as " + ghostPath +
                                ".bad; no ghost.");
    const std::string kept = ghostPath + ".bad";
    struct stat status {};
    // lstat looks at the entry itself: for the link row it finds the link that was moved aside,
    // not the file behind it. symlink_status below does the same for the old path, where even a
    // dangling link would count as still there.
    ASSERT_EQ(::lstat(kept.c_str(), &status), 0) << "nothing kept aside";
    if (damage.regularFile) {
        EXPECT_EQ(bytesOf(kept), damagedBytes) << "the kept copy is not the damaged file";
    }
    EXPECT_EQ(bytesOf(scratch / PlayerFile::FILE_NAME), records) << "the records were touched";
    EXPECT_FALSE(fs::exists(fs::symlink_status(ghostPath)));
    // With the damaged entry out of the way the path is free again, even where it had been a
    // folder or a pipe. The same run must then give the same name and bytes as before the damage.
    EXPECT_EQ(file.save(run, COURSE), GhostFile::nameOf(wholeGhost)) << "the next write failed";
    EXPECT_EQ(bytesOf(ghostPath), wholeGhost);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, GhostDamageTest,
    ::testing::Values(
        GhostDamage{"empty", [](const std::string& p, const std::string&) { writeBytes(p, ""); },
                    "it is cut short: 0 bytes, less than a header"},
        GhostDamage{"cut_short", [](const std::string& p, const std::string& w) { writeBytes(p, w.substr(0, w.size() - 20)); },
                    "it is cut short: 314 bytes where its 26 samples make 334"},
        GhostDamage{"padded", [](const std::string& p, const std::string& w) { writeBytes(p, w + "\n"); },
                    "it is longer than its header says: 335 bytes where its 26 samples make 334"},
        GhostDamage{"wrong_magic", [](const std::string& p, const std::string& w) { writeBytes(p, withByte(w, 0, 'X')); },
                    "it does not start as a ghost file"},
        GhostDamage{"wrong_version", [](const std::string& p, const std::string& w) { writeBytes(p, withByte(w, 8, 2)); },
                    "its format version 2 is not this game's (1)"},
        GhostDamage{"sample_count_off_by_one",
                    [](const std::string& p, const std::string& w) { writeBytes(p, withByte(w, 24, 27)); },
                    "it is cut short: 334 bytes where its 27 samples make 345"},
        GhostDamage{"huge_sample_count",
                    [](const std::string& p, const std::string& w) { writeBytes(p, withByte(w, 27, 0x7f)); },
                    "its header counts 2130706458 samples and 2 deliveries, more than a ghost holds"},
        GhostDamage{"bad_checksum",
                    [](const std::string& p, const std::string& w) { writeBytes(p, withByte(w, 100, char(w[100] ^ 1))); },
                    "its checksum is wrong"},
        GhostDamage{"another_course",
                    [](const std::string& p, const std::string&) {
                        // encode gives this ghost a matching checksum, so it passes as undamaged;
                        // what refuses it is course 43 where 42 is loaded.
                        GhostRun other;
                        other.add(GhostSample());
                        writeBytes(p, GhostFile::encode(other, 43));
                    },
                    "it was flown on another course"},
        GhostDamage{"samples_short_of_the_time",
                    [](const std::string& p, const std::string&) {
                        // Right course and right checksum, but 5000 ms would need 51 samples at
                        // ten a second and there is only one. The header agrees with the file's
                        // length here, so only the comparison with the mission time can catch it.
                        GhostRun other;
                        other.missionMilliseconds = 5000;
                        other.add(GhostSample());
                        writeBytes(p, GhostFile::encode(other, 42));
                    },
                    "its 1 samples do not span its mission time of 5000 ms"},
        GhostDamage{"huge_file",
                    [](const std::string& p, const std::string& w) {
                        // A whole ghost followed by MAX_BYTES zeros is over the limit by the
                        // ghost's own length. The reason expected is the size limit and not the
                        // mismatch with the header, so the limit has to be checked first.
                        writeBytes(p, w + std::string(GhostFile::MAX_BYTES, '\0'));
                    },
                    "it is too large"},
        GhostDamage{"folder", [](const std::string& p, const std::string&) { fs::create_directory(p); },
                    "it is not a regular file", false},
        GhostDamage{"pipe", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0600); },
                    "it is not a regular file", false},
        GhostDamage{"link",
                    [](const std::string& p, const std::string& w) {
                        // The link leads to a whole, valid ghost, so following it would load
                        // without complaint. Being a link is the only ground for refusal.
                        writeBytes(p + ".elsewhere", w);
                        fs::create_symlink(p + ".elsewhere", p);
                    },
                    "it is a link", false}),
    [](const ::testing::TestParamInfo<GhostDamage>& info) { return std::string(info.param.name); });

// The normal state of a new player: the result is NONE rather than REFUSED, one line is logged and
// nothing is set aside as .bad.
TEST_F(GhostFileTest, AMissingGhostIsNoDamage)
{
    GhostFile file(ghostPath);
    GhostRun read;
    GhostLog log;
    EXPECT_EQ(file.load(COURSE, GhostFile::nameOf(wholeGhost), read), GhostFile::Found::NONE);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "Ghost: " + ghostPath + " not found: no ghost yet.");
    EXPECT_FALSE(fs::exists(ghostPath + ".bad"));
}

// ---- The race through the real frame listener --------------------------------------------------

// Every world of these tests is built on the same course, as every start of the game is.
float courseDraw(int n)
{
    // Depends on n alone, so worlds that make the same draws get the same course; otherwise a
    // recorded ghost would be refused as flown on another one. The values stay between 0.05 and
    // 0.95, clear of both ends of the range 0 to 1.
    return 0.5f + 0.45f * std::sin(float(n) * 1.7f);
}

// Where the scripted mission flies at each play time: a straight line at a steady turn.
GhostPose scriptedPose(double seconds)
{
    // A pure function of play time, so recording and checking can ask for the same moment
    // separately. After 12 s the ship is at (4600, -200, 5040), far from the edge where positions
    // wrap. Between two samples it moves about 34.5 units and turns 2.5 degrees, far beyond the
    // tolerances, so a ghost that jumped from sample to sample would fail.
    GhostPose pose;
    pose.position = Ogre::Vector3(1000, -2000, 6000) + Ogre::Vector3(300, 150, -80) * float(seconds);
    pose.orientation = Ogre::Quaternion(Ogre::Degree(float(25 * seconds)), Ogre::Vector3(1, 2, 0.5).normalisedCopy());
    return pose;
}

class GhostRaceTest : public ::testing::Test {
protected:
    // While held, the clock moves only by advance(), so the real time the frames take does not
    // enter the play time. The hold reaches beyond this object, so the destructor lifts it for the
    // tests that follow.
    GhostRaceTest() { monotonic_clock::hold(true); }
    ~GhostRaceTest() override { monotonic_clock::hold(false); }

    // A start of the game with these files beside its player's file (none when empty).
    struct Start {
        // Declared before world, so it is in place when the world draws its course and is
        // destroyed after it. Swapping the two members would build the world without the scripted
        // draws.
        ScriptedRandom course{courseDraw};
        World world;
        PFrameListener* listener = nullptr;

        // The order matters. The world exists first because it supplies the path of the player's
        // file; the files are then written and the player's file read again, and only after that
        // does the listener start, so that it finds the records and the ghost. EXPECT is used
        // because ASSERT returns a value-less result that a constructor cannot give.
        Start(const std::string& records, const std::string& ghost)
        {
            if (!records.empty()) writeBytes(world.playerFilePath(), records);
            if (!ghost.empty()) writeBytes(ghostPath(), ghost);
            world.reloadPlayerFile();
            listener = &world.startListener();
            EXPECT_TRUE(world.enterPlay());
        }
        std::string ghostPath() const { return GhostFile::besidePlayerFile(world.playerFilePath()); }
        Ogre::SceneNode* ghostNode() { return world.sceneMgr()->getSceneNode(ghost::SHIP_NODE); }
        bool ghostInSight() { return ghostNode()->getAttachedObject(0)->isVisible(); }
        // Flies the scripted path for `seconds` of play, then the last delivery.
        void flyMission(double seconds)
        {
            Navicella& ship = *world.ship();
            // Rounded because seconds / FRAME is not exact in floating point; 12 s gives 600
            // frames.
            const int frames = int(std::lround(seconds / FRAME));
            for (int i = 1; i <= frames; ++i) {
                // The clock and the pose are set before the frame runs, so what the frame records
                // at play time i * FRAME is the scripted pose for that same time.
                monotonic_clock::advance(FRAME);
                const GhostPose pose = scriptedPose(i * double(FRAME));
                ship.shipNode->setPosition(pose.position);
                ship.shipNode->setOrientation(pose.orientation);
                ASSERT_TRUE(world.frame(FRAME));
            }
            // The clock does not move for this closing frame, so the mission time is the one asked
            // for and not a frame longer.
            world.endLastDelivery();
            ASSERT_TRUE(world.frame(FRAME));
            ASSERT_TRUE(listener->missionAccomplished);
        }
        // The files as the game left them, once its writer has put them on the disk.
        std::string records()
        {
            // Waits for the writer first; read any earlier, the file could still be the one from
            // before the mission.
            world.finishWrites();
            return bytesOf(world.playerFilePath());
        }
        std::string ghost()
        {
            world.finishWrites();
            return bytesOf(ghostPath());
        }
    };

    // A new player's first mission of this many seconds: the records and the ghost it leaves.
    struct Kept {
        std::string records;
        std::string ghost;
    };
    // The files are read while the world still lives, and it is gone on return, so the next Start
    // is a separate game that shares only these bytes.
    Kept firstMission(double seconds)
    {
        Start first("", "");
        first.flyMission(seconds);
        return {first.records(), first.ghost()};
    }
};

TEST_F(GhostRaceTest, TheNextStartRacesTheRecordedRunInStepWithThePlayClockAndThePauseHoldsIt)
{
    std::string records, ghost;
    {
        Start first("", "");
        ASSERT_TRUE(first.world.frame(FRAME));
        EXPECT_FALSE(first.ghostInSight()) << "a ghost with nothing to race";
        first.flyMission(12);
        records = first.records();
        ghost = first.ghost();
        ASSERT_FALSE(ghost.empty()) << "the new best kept no ghost";
        EXPECT_NE(records.find("BestTimeGhost = " + GhostFile::nameOf(ghost) + "\n"), std::string::npos) << records;
    }
    Start second(records, ghost);
    ASSERT_TRUE(second.listener->ghost.racing());
    Ogre::SceneNode* node = second.ghostNode();
    EXPECT_TRUE(node->getAttachedObject(0)->isVisible());
    double now = 0;
    for (int i = 0; i < 20; ++i) {
        // On samples and between them.
        const double at = 0.25 + 0.55 * i + (i % 2 ? 0.04 : 0.0);
        // The stops run 0.25, 0.84, 1.35 and so on to 10.74 s, inside the 12 s recorded. Each is
        // one frame of 0.02 s whatever the clock has jumped, so a ghost moved by frame time
        // instead of the play clock would fall behind at once.
        monotonic_clock::advance(at - now);
        now = at;
        ASSERT_TRUE(second.world.frame(FRAME));
        const GhostPose expected = scriptedPose(at);
        EXPECT_LT(node->getPosition().distance(expected.position), POSITION_TOLERANCE_UNITS) << "at " << at;
        EXPECT_LT(degreesBetween(node->getOrientation(), expected.orientation), ANGLE_TOLERANCE_DEGREES) << "at " << at;
    }
    // The pause holds it, however long it lasts.
    const Ogre::Vector3 held = node->getPosition();
    // The first press pauses and the second resumes. Each needs a frame with the key up, since a
    // key held down counts as one press. The clock moves only by the 30 s inside the pause, so the
    // play time is still `now` afterwards and the ghost is checked against that pose.
    for (int press = 0; press < 2; ++press) {
        second.world.keyboard.hold(OIS::KC_P);
        ASSERT_TRUE(second.world.frame(FRAME));
        second.world.keyboard.release(OIS::KC_P);
        ASSERT_TRUE(second.world.frame(FRAME));
        if (press == 0) {
            monotonic_clock::advance(30);
            ASSERT_TRUE(second.world.frame(FRAME));
            EXPECT_EQ(node->getPosition(), held) << "the ghost flew on in the pause";
        }
    }
    ASSERT_FALSE(second.listener->pause.paused());
    EXPECT_LT(node->getPosition().distance(scriptedPose(now).position), POSITION_TOLERANCE_UNITS)
        << "after the pause the ghost goes on from where it was";
    // Past the end of its mission it fades out, and then it is gone.
    monotonic_clock::advance(12 - now + 0.5);
    // Play time is now 12.5 s, half a second past the end of the recorded mission and still within
    // the fade. Another full FADE_MILLISECONDS takes it beyond the end of the fade.
    ASSERT_TRUE(second.world.frame(FRAME));
    EXPECT_TRUE(second.ghostNode()->getAttachedObject(0)->isVisible()) << "fading, not gone at once";
    monotonic_clock::advance(GhostRace::FADE_MILLISECONDS / 1000.0);
    ASSERT_TRUE(second.world.frame(FRAME));
    EXPECT_FALSE(second.ghostNode()->getAttachedObject(0)->isVisible());
}

TEST_F(GhostRaceTest, ASlowerMissionKeepsTheOldGhostAndAFasterOneReplacesIt)
{
    // The half seconds show that the records hold whole seconds, cut and not rounded: the 5.5 s
    // mission below is stored as 5.
    auto [records, ghost] = firstMission(8.5);
    {
        Start slower(records, ghost);
        slower.flyMission(10.5);
        EXPECT_EQ(slower.ghost(), ghost) << "a slower mission replaced the ghost";
        EXPECT_NE(slower.records().find("BestTimeGhost = " + GhostFile::nameOf(ghost) + "\n"), std::string::npos);
        // The next start gets the records as the slower mission left them, as a player's next game
        // would.
        records = slower.records();
    }
    Start faster(records, ghost);
    faster.flyMission(5.5);
    EXPECT_NE(faster.ghost(), ghost) << "a faster mission kept the old ghost";
    EXPECT_NE(faster.records().find("BestTimeSeconds = 5\n"), std::string::npos) << faster.records();
    EXPECT_NE(faster.records().find("BestTimeGhost = " + GhostFile::nameOf(faster.ghost()) + "\n"), std::string::npos)
        << faster.records();
}

TEST_F(GhostRaceTest, AGhostWhoseRecordWasDeletedIsDroppedAndTheNextBestWritesANewOne)
{
    const std::string ghost = firstMission(6).ghost;
    // Placed after firstMission, which has brought the engine up and whose own lines must not be
    // counted, and before the Start that loads the ghost.
    GhostLog log;
    Start again("", ghost);
    EXPECT_FALSE(again.listener->ghost.racing());
    monotonic_clock::advance(1);
    ASSERT_TRUE(again.world.frame(FRAME));
    EXPECT_FALSE(again.ghostInSight());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("is not the best time's ghost"), std::string::npos) << log.lines[0];
    // Slower than the 6 s run that left the old ghost, yet it is the best time because the records
    // are gone. The old ghost's time must not count.
    again.flyMission(7);
    EXPECT_NE(again.ghost(), ghost);
    EXPECT_NE(again.records().find("BestTimeGhost = " + GhostFile::nameOf(again.ghost()) + "\n"), std::string::npos);
}

TEST_F(GhostRaceTest, ItsKeyHidesAndShowsItAndTheChoiceIsKept)
{
    auto [records, ghost] = firstMission(4);
    {
        Start hiding(records, ghost);
        monotonic_clock::advance(1);
        ASSERT_TRUE(hiding.world.frame(FRAME));
        EXPECT_TRUE(hiding.ghostNode()->getAttachedObject(0)->isVisible());
        hiding.world.keyboard.hold(OIS::KC_V);
        ASSERT_TRUE(hiding.world.frame(FRAME));
        // Were the key read as a toggle on each frame, two frames of holding would hide the ghost
        // and show it again, and the check below would fail.
        ASSERT_TRUE(hiding.world.frame(FRAME)) << "a hold is one press";
        hiding.world.keyboard.release(OIS::KC_V);
        ASSERT_TRUE(hiding.world.frame(FRAME));
        EXPECT_FALSE(hiding.ghostNode()->getAttachedObject(0)->isVisible());
        records = hiding.records();
        EXPECT_NE(records.find("[Ghost]\nShown = No\n"), std::string::npos) << records;
    }
    // A new world that shares only the files, so a hidden ghost here means the choice was read
    // from the player's file. The press that follows shows that the ghost was loaded all the same
    // and can be brought back.
    Start hidden(records, ghost);
    monotonic_clock::advance(1);
    ASSERT_TRUE(hidden.world.frame(FRAME));
    EXPECT_FALSE(hidden.ghostNode()->getAttachedObject(0)->isVisible()) << "the choice was not kept";
    hidden.world.keyboard.hold(OIS::KC_V);
    ASSERT_TRUE(hidden.world.frame(FRAME));
    hidden.world.keyboard.release(OIS::KC_V);
    ASSERT_TRUE(hidden.world.frame(FRAME));
    EXPECT_TRUE(hidden.ghostNode()->getAttachedObject(0)->isVisible());
}

TEST_F(GhostRaceTest, NothingOfTheRulesSeesIt)
{
    auto [records, ghost] = firstMission(3);
    Start second(records, ghost);
    Ogre::SceneNode* node = second.ghostNode();
    for (unsigned i = 0; i < node->numAttachedObjects(); ++i) {
        // An Ogre scene query picks an object when its flags and the query's mask share a bit.
        // With flags of 0 no mask can match, so queries pass the ghost by.
        EXPECT_EQ(node->getAttachedObject(i)->getQueryFlags(), 0u) << node->getAttachedObject(i)->getName();
    }
    // Flags belong to each object and are not inherited from the node, so the objects on the child
    // nodes have to be checked as well.
    auto children = node->getChildren();
    for (Ogre::Node* child : children) {
        auto* flameNode = static_cast<Ogre::SceneNode*>(child);
        for (unsigned i = 0; i < flameNode->numAttachedObjects(); ++i) {
            EXPECT_EQ(flameNode->getAttachedObject(i)->getQueryFlags(), 0u);
        }
    }
}

TEST_F(GhostRaceTest, ABestTimeWhoseGhostCannotBeWrittenNeverRacesTheOldOne)
{
    auto [records, ghost] = firstMission(6.5);
    {
        Start faster(records, ghost);
        // Whatever holds the temporary name and cannot be taken away stops the ghost's write.
        fs::create_directory(faster.ghostPath() + ".tmp");
        // The entry inside is what makes the folder stay: an empty folder could be removed with a
        // plain remove, one with contents cannot.
        fs::create_directory(faster.ghostPath() + ".tmp/in-the-way");
        faster.flyMission(4.5);
        EXPECT_EQ(faster.ghost(), ghost) << "the old ghost is not whole";
        EXPECT_NE(faster.records().find("BestTimeSeconds = 4\n"), std::string::npos) << "the best time was lost";
        // The best time is saved although its ghost is not, so the records must let go of the old
        // name. If they kept it, the next start would race the 6.5 s run as though it were the 4.5
        // s best.
        EXPECT_EQ(faster.records().find("BestTimeGhost = " + GhostFile::nameOf(ghost)), std::string::npos)
            << "the new best time still names the old run's ghost";
        records = faster.records();
    }
    GhostLog log;
    Start next(records, ghost);
    EXPECT_FALSE(next.listener->ghost.racing()) << "the old run's ghost raced against the new best time";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("is not the best time's ghost"), std::string::npos) << log.lines[0];
    // The new world has its own folder contents without the obstacle, and 3.5 s beats the stored
    // 4, so a ghost is written again and named.
    next.flyMission(3.5);
    EXPECT_NE(next.ghost(), ghost) << "the next best time kept no ghost";
    EXPECT_NE(next.records().find("BestTimeGhost = " + GhostFile::nameOf(next.ghost())), std::string::npos);
}

// A real delivery through the listener, racing a best run whose first delivery came at a given
// play time: the step line ends with the split.
class GhostSplitLineTest : public rulestest::RulesTest {
protected:
    GhostSplitLineTest() { monotonic_clock::hold(true); }
    ~GhostSplitLineTest() override { monotonic_clock::hold(false); }

    std::string deliveredAfter(double seconds, std::uint32_t bestFirstDelivery)
    {
        // The best run is handed over directly, without a file, and before play begins. It needs
        // only one delivery time, as the split compares first delivery with first delivery.
        PFrameListener& listener = world.startListener();
        GhostRun best = GhostRun::holding(GhostPose(), 20000);
        best.addDelivery(bestFirstDelivery);
        listener.ghost.raceAgainst(std::move(best));
        EXPECT_TRUE(world.enterPlay());
        carryCrate();
        // The clock is held, so the delivery made in the single frame below falls at exactly this
        // play time.
        monotonic_clock::advance(seconds);
        aimAt(3, 500);
        world.mouse.hold(OIS::MB_Right);
        // Keeps what the frame prints out of the test's output. The capture must be ended by
        // GetCapturedStdout even though the text is dropped, because googletest allows only one at
        // a time.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(world.frame(rulestest::FRAME));
        testing::internal::GetCapturedStdout();
        world.mouse.release(OIS::MB_Right);
        return captionOf(media::STEP_ELEMENT);
    }
};

TEST_F(GhostSplitLineTest, AheadOfTheBestRun)
{
    // Delivered at 10 s against 13 s: three seconds ahead, shown with a minus sign.
    EXPECT_EQ(deliveredAfter(10, 13000), "DELIVERED — 22 LEFT  −3 s");
}

TEST_F(GhostSplitLineTest, BehindTheBestRun)
{
    // Delivered at 10 s against 8 s: two seconds behind, shown with a plus sign.
    EXPECT_EQ(deliveredAfter(10, 8000), "DELIVERED — 22 LEFT  +2 s");
}

}  // namespace
