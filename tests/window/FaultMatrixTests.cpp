// Faults and bad input, one scratch run folder each, one table row a case: media names removed,
// media damaged (scripts, texture headers and sounds among them), configuration files broken or
// replaced by folders and devices, no display, saved settings the engine cannot use (on a full
// disk too),
// sessions closed or resized from outside, and the installed launcher in hostile folders. Every
// fatal case must end with exactly the error line on stderr (naming what is wrong), nothing on
// stdout, status 1, within 10 s and with no process left; bad saved settings must still lead to
// a dialog ready to accept, with the refused file kept whole; a close from outside must end as
// its row says; and no row may change or lose a byte of the player's files but as it states.
#include "tests/window/GameSession.h"
#include "tests/window/SmallFileSystem.h"
#include "audio/SoundNames.h"
#include "common/MediaNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using namespace window;

namespace {

constexpr auto FATAL_EXIT_LIMIT = milliseconds(10000);

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What a broken start-up did, watched from launch until it ended or ran out of time.
struct Outcome {
    std::optional<int> status;
    double seconds = 0;
    bool dialogAccepted = false;
    bool gameWindowSeen = false;
};

Outcome runUntilExit(GameSession& session, milliseconds limit)
{
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + limit;
    session.launch();
    while (std::chrono::steady_clock::now() < deadline) {
        outcome.status = session.waitExit(milliseconds(0));
        if (outcome.status) break;
        // Some faults only show once the media load, after the dialog.
        if (!outcome.dialogAccepted && session.waitForDialog(milliseconds(0))) {
            outcome.dialogAccepted = session.acceptDialog();
            continue;
        }
        if (!outcome.gameWindowSeen && outcome.dialogAccepted && session.waitForGameWindow(milliseconds(0)))
            outcome.gameWindowSeen = true;
        sleepFor(milliseconds(50));
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!outcome.status) {
        // Evidence of where it got stuck before the session kills it.
        session.screenShot("stuck");
    }
    return outcome;
}

// A fatal end: status 1, nothing on stdout, exactly the error line on stderr (naming at least
// one of the names, case-insensitive, if any are given), and nothing left running.
void expectErrorLineEnd(GameSession& session, int status, const std::vector<std::string>& names)
{
    const std::string err = session.standardError();
    EXPECT_EQ(status, 1) << "stderr: " << err << "\nOgre.log tail:\n" << session.ogreLogTail();
    EXPECT_EQ(session.standardOutput(), "");
    // Exactly one line: the prefix, the description, a line end.
    EXPECT_EQ(err.rfind(ERROR_PREFIX, 0), 0u) << "stderr: " << err << "\nOgre.log tail:\n"
                                              << session.ogreLogTail();
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "stderr: " << err;
    EXPECT_GT(err.size(), std::string(ERROR_PREFIX).size() + 1) << "no description";
    if (!names.empty()) {
        const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return lower(err).find(lower(n)) != std::string::npos;
        });
        EXPECT_TRUE(named) << "the line does not name " << ::testing::PrintToString(names) << "\nstderr: " << err;
    }
    EXPECT_TRUE(processesWorkingIn(session.folder().path()).empty()) << "a process was left behind";
}

struct FaultCase {
    std::string name;
    // Breaks the scratch folder; false if the thing to break was not found there.
    std::function<bool(const RunFolder&)> breakFolder;
    // The description must name at least one of these (case-insensitive); empty: any.
    std::vector<std::string> named;
    GameSession::Display display = GameSession::Display::Private;
    // Run as a user without root's right to read every file (for the permission cases).
    bool unprivileged = false;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& fault)
{
    return out << fault.name;
}

std::string caseName(const ::testing::TestParamInfo<FaultCase>& info)
{
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

FaultCase removedMediaFile(const std::string& file)
{
    return {"mesh " + file, [file](const RunFolder& f) { return f.removeMediaFile(file); }, {file}};
}

FaultCase removedDefinition(const std::string& keyword, const std::string& name)
{
    return {keyword + " " + name,
            [keyword, name](const RunFolder& f) { return f.removeScriptDefinition(keyword, name); },
            {name}};
}

std::vector<FaultCase> mediaFaults()
{
    std::vector<FaultCase> cases;
    for (const char* mesh : media::MESHES) cases.push_back(removedMediaFile(mesh));
    for (const char* material : media::MATERIALS) cases.push_back(removedDefinition("material", material));
    for (const char* material : media::OWN_MATERIALS) cases.push_back(removedDefinition("material", material));
    for (const char* particles : media::PARTICLE_TEMPLATES)
        cases.push_back(removedDefinition("particle_system", particles));
    for (const char* overlay : media::OVERLAYS) cases.push_back(removedDefinition("overlay", overlay));
    for (const char* element : media::OVERLAY_ELEMENTS)
        cases.push_back(removedDefinition("overlay_element", element));
    for (const char* font : media::FONTS) cases.push_back(removedDefinition("font", font));
    return cases;
}

// Bytes that no configuration reader can make sense of, the same every run.
std::string binaryGarbage()
{
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += char((state >> 16) & 0xff);
    }
    return bytes;
}

bool appendLine(const RunFolder& folder, const std::string& file, const std::string& line)
{
    const std::string text = folder.read(file);
    if (text.empty()) return false;
    folder.write(file, text + (text.back() == '\n' ? "" : "\n") + line + "\n");
    return true;
}

// Puts "<key>=<value>" in place of the file's first line for that key.
bool setOption(const RunFolder& folder, const std::string& file, const std::string& key, const std::string& value)
{
    std::string text = folder.read(file);
    const std::size_t at = text.find(key + "=");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return false;
    text.replace(at, text.find('\n', at) - at, key + "=" + value);
    folder.write(file, text);
    return true;
}

bool replaceLine(const RunFolder& folder, const std::string& file, const std::string& line,
                 const std::string& replacement)
{
    std::string text = folder.read(file);
    const std::size_t at = text.find(line + "\n");
    if (at == std::string::npos) return false;
    text.replace(at, line.size(), replacement);
    folder.write(file, text);
    return true;
}

// The configuration file's place taken by a folder, or by a link to a character device: the
// engine's reader would spin on either for ever.
bool folderInstead(const RunFolder& folder, const std::string& file)
{
    folder.remove(file);
    return std::filesystem::create_directory(folder.file(file));
}

bool makeUnreadable(const RunFolder& folder, const std::string& file)
{
    std::error_code error;
    std::filesystem::permissions(folder.file(file), std::filesystem::perms::none, error);
    return !error;
}

bool deviceInstead(const RunFolder& folder, const std::string& file)
{
    folder.remove(file);
    std::error_code error;
    std::filesystem::create_symlink("/dev/zero", folder.file(file), error);
    return !error;
}

bool dropLine(const RunFolder& folder, const std::string& file, const std::string& line)
{
    std::string text = folder.read(file);
    const std::size_t at = text.find(line + "\n");
    if (at == std::string::npos) return false;
    text.erase(at, line.size() + 1);
    folder.write(file, text);
    return true;
}

// The media file of this name under media/, empty if there is none.
std::filesystem::path findMediaFile(const RunFolder& folder, const std::string& fileName)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.file("media")))
        if (entry.is_regular_file() && entry.path().filename() == fileName) return entry.path();
    return {};
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t readLittle(const std::string& bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

void writeLittle(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xff);
}

// The offset and length of the first vertex buffer's data in a mesh file: a vertex buffer
// chunk (id 0x5200: binding and vertex size) holding exactly one data chunk (0x5210).
bool findVertexData(const std::string& mesh, std::size_t& start, std::size_t& length)
{
    constexpr std::size_t CHUNK_HEADER = 6, BUFFER_HEADER = 4;
    for (std::size_t at = 0; at + CHUNK_HEADER * 2 + BUFFER_HEADER <= mesh.size(); ++at) {
        if (readLittle(mesh, at, 2) != 0x5200) continue;
        const std::size_t outer = readLittle(mesh, at + 2, 4);
        const std::size_t inner = at + CHUNK_HEADER + BUFFER_HEADER;
        if (readLittle(mesh, inner, 2) != 0x5210 || readLittle(mesh, inner + 2, 4) != outer - CHUNK_HEADER - BUFFER_HEADER)
            continue;
        start = inner + CHUNK_HEADER;
        length = outer - CHUNK_HEADER * 2 - BUFFER_HEADER;
        return start + length <= mesh.size();
    }
    return false;
}

enum class Damage { CutToHalf, Emptied, Garbage, VertexBytes, HeaderHalved, LastBraceRemoved };

std::string damageName(Damage damage)
{
    switch (damage) {
    case Damage::CutToHalf: return "cut to half";
    case Damage::Emptied: return "emptied";
    case Damage::Garbage: return "garbage";
    case Damage::VertexBytes: return "vertex bytes overwritten";
    case Damage::HeaderHalved: return "header halved";
    case Damage::LastBraceRemoved: return "last closing brace removed";
    }
    return "";
}

bool damageMediaFile(const RunFolder& folder, const std::string& fileName, Damage damage)
{
    const std::filesystem::path path = findMediaFile(folder, fileName);
    if (path.empty()) return false;
    std::string bytes = readFile(path);
    switch (damage) {
    case Damage::CutToHalf: bytes.resize(bytes.size() / 2); break;
    case Damage::Emptied: bytes.clear(); break;
    case Damage::Garbage: bytes = binaryGarbage(); break;
    case Damage::VertexBytes: {
        std::size_t start = 0, length = 0;
        if (!findVertexData(bytes, start, length)) return false;
        // The largest finite floats, over more than one whole vertex in the middle.
        constexpr std::size_t OVERWRITTEN = 64;
        const std::size_t from = start + (length / 2) / 4 * 4;
        for (std::size_t i = from; i < std::min(from + OVERWRITTEN, start + length); ++i) bytes[i] = '\x7f';
        break;
    }
    case Damage::HeaderHalved: {
        // A DDS header claiming half the width and height and one mip level fewer: the pixels
        // it describes are a quarter shorter than the file.
        constexpr std::size_t HEIGHT_AT = 12, WIDTH_AT = 16, PITCH_AT = 20, MIPS_AT = 28;
        for (std::size_t at : {HEIGHT_AT, WIDTH_AT, PITCH_AT}) writeLittle(bytes, at, readLittle(bytes, at, 4) / 2);
        const std::uint32_t mips = readLittle(bytes, MIPS_AT, 4);
        if (mips < 2) return false;
        writeLittle(bytes, MIPS_AT, mips - 1);
        break;
    }
    case Damage::LastBraceRemoved: {
        const std::size_t at = bytes.rfind('}');
        if (at == std::string::npos) return false;
        bytes.erase(at, 1);
        break;
    }
    }
    writeFile(path, bytes);
    return true;
}

FaultCase damagedMediaFile(const std::string& file, Damage damage)
{
    return {"media " + file + " " + damageName(damage),
            [file, damage](const RunFolder& f) { return damageMediaFile(f, file, damage); }, {file}};
}

// Every file of this media folder the run folder ships, whatever its format.
std::vector<std::string> shippedMedia(const std::string& kind)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KORVANE_GAME_DIR) + "/media/" + kind, ignored))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<FaultCase> mediaDamage()
{
    std::vector<FaultCase> cases;
    for (const char* mesh : media::MESHES) {
        for (Damage damage : {Damage::CutToHalf, Damage::VertexBytes}) cases.push_back(damagedMediaFile(mesh, damage));
    }
    for (const std::string& texture : shippedMedia("textures")) {
        for (Damage damage : {Damage::CutToHalf, Damage::Emptied, Damage::Garbage, Damage::HeaderHalved})
            cases.push_back(damagedMediaFile(texture, damage));
    }
    for (const std::string& script : shippedMedia("scripts"))
        cases.push_back(damagedMediaFile(script, Damage::LastBraceRemoved));
    // A texture in a format only the codec plug-in reads, with the plug-in not loaded.
    cases.push_back({"image codec missing for a png texture",
                     [](const RunFolder& f) {
                         const std::filesystem::path script = findMediaFile(f, "Korvane.material");
                         std::string text = readFile(script);
                         const std::size_t at = text.find("texture flare.dds");
                         if (script.empty() || at == std::string::npos) return false;
                         writeFile(script, text.replace(at, 17, "texture flare.png"));
                         writeFile(findMediaFile(f, "flare.dds").parent_path() / "flare.png", "\x89PNG\r\n\x1a\n");
                         return dropLine(f, "plugins.cfg", "Plugin=Codec_STBI");
                     },
                     {"flare.png"}});
    cases.push_back({"textures location missing",
                     [](const RunFolder& f) { return dropLine(f, "resources.cfg", "FileSystem=media/textures"); },
                     {".dds", ".png"}});
    return cases;
}

// Every sound file removed, cut short, emptied or replaced by garbage; and the folder unlisted.
std::vector<FaultCase> soundDamage()
{
    std::vector<FaultCase> cases;
    for (const sound::SoundFile& sound : sound::SOUND_FILES) {
        const std::string file = sound.file;
        cases.push_back({"sound " + file + " missing", [file](const RunFolder& f) { return f.removeMediaFile(file); }, {file}});
        for (Damage damage : {Damage::CutToHalf, Damage::Emptied, Damage::Garbage})
            cases.push_back(damagedMediaFile(file, damage));
    }
    cases.push_back({"sounds location missing",
                     [](const RunFolder& f) { return dropLine(f, "resources.cfg", "FileSystem=media/sounds"); },
                     {".wav"}});
    return cases;
}

std::vector<FaultCase> configurationFaults()
{
    return {
        {"resources.cfg missing", [](const RunFolder& f) { return f.remove("resources.cfg"); },
         {"resources.cfg"}},
        {"resources.cfg empty", [](const RunFolder& f) { f.write("resources.cfg", ""); return true; }, {}},
        {"resources.cfg binary garbage",
         [](const RunFolder& f) { f.write("resources.cfg", binaryGarbage()); return true; }, {}},
        {"resources.cfg unknown archive type",
         [](const RunFolder& f) { return appendLine(f, "resources.cfg", "Bogus=media/models"); },
         {"Bogus"}},
        {"resources.cfg missing location",
         [](const RunFolder& f) { return appendLine(f, "resources.cfg", "FileSystem=media/no-such-folder"); },
         {"media/no-such-folder"}},
        {"resources.cfg zip that is not a zip",
         [](const RunFolder& f) {
             f.write("media/broken.zip", "this is a text file, not a zip archive\n");
             return appendLine(f, "resources.cfg", "Zip=media/broken.zip");
         },
         {"broken.zip"}},
        {"plugins.cfg missing", [](const RunFolder& f) { return f.remove("plugins.cfg"); },
         {"plugins.cfg", "render system", "RenderSystem"}},
        {"plugins.cfg unknown plugin",
         [](const RunFolder& f) { return appendLine(f, "plugins.cfg", "Plugin=Plugin_DoesNotExist"); },
         {"Plugin_DoesNotExist"}},
        {"plugins.cfg no render system",
         [](const RunFolder& f) { return dropLine(f, "plugins.cfg", "Plugin=RenderSystem_GL"); },
         {"render system", "RenderSystem"}},
        {"no display", [](const RunFolder&) { return true; }, {"display"}, GameSession::Display::None},
        // Without a display the faults found before the window still come first, in the start-up's
        // own order: the render system (the one thing that needs a display as it loads) is left
        // out, so that what the plug-ins and the resource locations lack is what ends the game.
        {"no display and no render system",
         [](const RunFolder& f) { return dropLine(f, "plugins.cfg", "Plugin=RenderSystem_GL"); },
         {"render system", "RenderSystem"}, GameSession::Display::None},
        {"no display and an unknown archive type",
         [](const RunFolder& f) {
             return dropLine(f, "plugins.cfg", "Plugin=RenderSystem_GL") &&
                    appendLine(f, "resources.cfg", "Bogus=media/models");
         },
         {"Bogus"}, GameSession::Display::None},
        {"resources.cfg a folder", [](const RunFolder& f) { return folderInstead(f, "resources.cfg"); },
         {"resources.cfg"}},
        {"resources.cfg a device", [](const RunFolder& f) { return deviceInstead(f, "resources.cfg"); },
         {"resources.cfg"}},
        {"plugins.cfg a folder", [](const RunFolder& f) { return folderInstead(f, "plugins.cfg"); },
         {"plugins.cfg"}},
        {"plugins.cfg a device", [](const RunFolder& f) { return deviceInstead(f, "plugins.cfg"); },
         {"plugins.cfg"}},
        {"resource location a link loop",
         [](const RunFolder& f) {
             std::error_code error;
             std::filesystem::create_symlink("loop", f.file("media/loop"), error);
             return !error && appendLine(f, "resources.cfg", "FileSystem=media/loop");
         },
         {"media/loop"}},
        {"resource location name too long",
         [](const RunFolder& f) {
             return appendLine(f, "resources.cfg", "FileSystem=media/" + std::string(300, 'n'));
         },
         {"resource location"}},
        {"resources.cfg unreadable", [](const RunFolder& f) { return makeUnreadable(f, "resources.cfg"); },
         {"resources.cfg"}, GameSession::Display::Private, true},
        {"plugins.cfg unreadable", [](const RunFolder& f) { return makeUnreadable(f, "plugins.cfg"); },
         {"plugins.cfg"}, GameSession::Display::Private, true},
        {"plugins.cfg only the GLES2 render system",
         [](const RunFolder& f) {
             return replaceLine(f, "plugins.cfg", "Plugin=RenderSystem_GL", "Plugin=RenderSystem_GLES2");
         },
         {"OpenGL Rendering Subsystem"}},
        {"plugins.cfg only the GL3+ render system",
         [](const RunFolder& f) {
             return replaceLine(f, "plugins.cfg", "Plugin=RenderSystem_GL", "Plugin=RenderSystem_GL3Plus");
         },
         {"OpenGL Rendering Subsystem"}},
    };
}

// What stands at a path: a file's bytes, or the kind of thing it is.
std::string contentsAt(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(status)) return "<nothing>";
    if (std::filesystem::is_symlink(status)) return "<link to " + std::filesystem::read_symlink(path, error).string() + ">";
    if (std::filesystem::is_directory(status)) {
        std::string listing = "<folder:";
        for (const auto& entry : std::filesystem::directory_iterator(path, error))
            listing += " " + entry.path().filename().string() + "=" + contentsAt(entry.path());
        return listing + ">";
    }
    if (!std::filesystem::is_regular_file(status)) return "<special file>";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<unreadable file>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the player's beside the game (the settings, their refused copies, the
// player's own file), with what each holds.
std::map<std::string, std::string> playersFiles(const RunFolder& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ogre.cfg", 0) == 0 || name.rfind("player.cfg", 0) == 0) files[name] = contentsAt(entry.path());
    }
    return files;
}

class FatalFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FatalFault, EndsWithTheErrorLineAndStatusOne)
{
    const FaultCase& fault = GetParam();
    RunFolder folder(currentTestName(),
                     fault.unprivileged ? RunFolder::Reach::AnyUser : RunFolder::Reach::Harness);
    ASSERT_TRUE(fault.breakFolder(folder)) << "nothing to break for '" << fault.name
                                           << "': the run folder does not have it";
    const auto playersBefore = playersFiles(folder);
    GameSession session(folder, fault.display);
    ASSERT_TRUE(session.serverReady());
    if (fault.unprivileged) session.launchUnprivileged();

    const Outcome outcome = runUntilExit(session, FATAL_EXIT_LIMIT);
    ASSERT_TRUE(outcome.status.has_value())
        << "still running after 10 s (dialog accepted: " << outcome.dialogAccepted
        << ", game window drawn: " << outcome.gameWindowSeen << ")\nstderr: " << session.standardError()
        << "\nOgre.log tail:\n" << session.ogreLogTail();

    EXPECT_LE(outcome.seconds, 10.0);
    expectErrorLineEnd(session, *outcome.status, fault.named);
    // Accepting the defaults saves them as they stood: nothing of the player's changes.
    EXPECT_EQ(playersFiles(folder), playersBefore) << "the player's files changed";
}

INSTANTIATE_TEST_SUITE_P(MediaRemoved, FatalFault, ::testing::ValuesIn(mediaFaults()), caseName);
INSTANTIATE_TEST_SUITE_P(MediaDamaged, FatalFault, ::testing::ValuesIn(mediaDamage()), caseName);
INSTANTIATE_TEST_SUITE_P(SoundDamaged, FatalFault, ::testing::ValuesIn(soundDamage()), caseName);
INSTANTIATE_TEST_SUITE_P(Configuration, FatalFault, ::testing::ValuesIn(configurationFaults()), caseName);

// ogre.cfg faults are not fatal: the player must still reach a dialog that is ready to
// accept, with settings that make a window on the screen; saved settings that had to be
// refused or corrected are kept aside byte for byte (as ogre.cfg.bad, or under a free name
// beside it), never lost, and nothing else the player has there changes.
enum class SavedAfter { Chosen, AsBefore, Absent };

struct SettingsCase {
    std::string name;
    std::function<void(const RunFolder&)> breakFolder;
    bool acceptAndPlay;  // otherwise the dialog is cancelled
    // Where the player's ogre.cfg must be found whole afterwards; empty: not kept aside.
    std::string keptAs;
    bool unprivileged = false;
    // What ogre.cfg holds at the end: the choice made in the dialog, the bytes it had, or
    // nothing. By default the choice after Accept, nothing after a kept file and Cancel, and
    // the bytes it had otherwise.
    std::optional<SavedAfter> savedAfter = std::nullopt;
    // The window the dialog's settings make, when the row pins it.
    std::optional<std::pair<int, int>> windowSize = std::nullopt;
    // Runs the game from a small full file system mounted over the run folder.
    bool fullDisk = false;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c)
{
    return out << c.name;
}

bool permissionsLetOwnerWrite(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::is_regular_file(status) &&
           (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

// The run folder as a full disk: a small file system mounted over it, holding the game's
// configuration files and links to its program and media, the rest filled up once the row has
// broken what it breaks.
void putGameOnSmallFileSystem(const RunFolder& folder)
{
    const std::filesystem::path game(KORVANE_GAME_DIR);
    const std::filesystem::path small(folder.path());
    for (const char* name : {"korvane", "media"}) std::filesystem::create_symlink(game / name, small / name);
    for (const char* name : {"plugins.cfg", "resources.cfg", "ogre.cfg.default"})
        std::filesystem::copy_file(game / name, small / name);
    std::filesystem::copy_file(game / "ogre.cfg.default", small / "ogre.cfg");
}

class SettingsFault : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFault, StillOpensTheDialog)
{
    const SettingsCase& fault = GetParam();
    if (fault.fullDisk && geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
    RunFolder folder(currentTestName(),
                     fault.unprivileged ? RunFolder::Reach::AnyUser : RunFolder::Reach::Harness);
    std::optional<SmallFileSystem> disk;
    if (fault.fullDisk) {
        disk.emplace(folder.path());
        if (!disk->mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk->failure;
        putGameOnSmallFileSystem(folder);
    }
    fault.breakFolder(folder);
    if (disk) {
        ASSERT_NO_FATAL_FAILURE(disk->fill());
    }
    const auto before = playersFiles(folder);
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    if (fault.unprivileged) session.launchUnprivileged();
    session.launch();
    ASSERT_NE(session.waitForDialog(), 0u)
        << "no dialog; status " << ::testing::PrintToString(session.waitExit(milliseconds(0)))
        << "\nstderr: " << session.standardError() << "\nOgre.log tail:\n" << session.ogreLogTail();
    session.screenShot("dialog");
    if (fault.acceptAndPlay) {
        ASSERT_TRUE(session.acceptDialog()) << "the dialog did not take Accept\n" << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
        int width = 0, height = 0;
        ASSERT_TRUE(session.windowSize(width, height));
        // Wholly on the private server's 1280 x 1024 screen, and big enough to play in.
        EXPECT_LE(width, 1280);
        EXPECT_LE(height, 1024);
        EXPECT_GE(width, 640);
        EXPECT_GE(height, 480);
        if (fault.windowSize) {
            EXPECT_EQ(std::make_pair(width, height), *fault.windowSize);
        }
        session.holdEscapeUntilExit();
    } else {
        ASSERT_TRUE(session.cancelDialog());
    }
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));

    // The player's files: the refused one kept whole where the row says, every other one as
    // it was (an older refused copy its owner may write excepted: the new one takes its place).
    const auto after = playersFiles(folder);
    const auto at = [](const std::map<std::string, std::string>& files, const std::string& name) {
        const auto found = files.find(name);
        return found == files.end() ? std::string("<nothing>") : found->second;
    };
    if (!fault.keptAs.empty()) {
        EXPECT_EQ(at(after, fault.keptAs), at(before, "ogre.cfg")) << "the refused settings are not kept whole as "
                                                                    << fault.keptAs << "\n" << session.ogreLogTail();
        if (!fault.fullDisk) {
            EXPECT_NE(session.ogreLog().find("kept as " + fault.keptAs + ".\n"), std::string::npos)
                << "Ogre.log does not say so";
        }
    } else {
        for (const auto& [name, contents] : after)
            EXPECT_TRUE(name == "ogre.cfg" || before.count(name)) << name << " was made, holding: " << contents;
    }
    for (const auto& [name, contents] : before) {
        if (name == "ogre.cfg" || name == fault.keptAs) continue;
        EXPECT_EQ(at(after, name), contents) << name << " changed";
    }
    if (!fault.keptAs.empty() && before.count(fault.keptAs) && !permissionsLetOwnerWrite(folder.file(fault.keptAs)))
        ADD_FAILURE() << fault.keptAs << " stood there before and could not be replaced";
    const SavedAfter expected = fault.savedAfter.value_or(fault.acceptAndPlay ? SavedAfter::Chosen
                                                          : fault.keptAs.empty() ? SavedAfter::AsBefore
                                                                                 : SavedAfter::Absent);
    switch (expected) {
    case SavedAfter::Chosen:
        EXPECT_EQ(at(after, "ogre.cfg").rfind("Render System=OpenGL Rendering Subsystem\n\n[OpenGL Rendering Subsystem]\n", 0), 0u)
            << at(after, "ogre.cfg");
        break;
    case SavedAfter::AsBefore: EXPECT_EQ(at(after, "ogre.cfg"), at(before, "ogre.cfg")); break;
    case SavedAfter::Absent: EXPECT_EQ(at(after, "ogre.cfg"), "<nothing>"); break;
    }
}

SettingsCase videoMode(const std::string& name, const std::string& value)
{
    return {"video_mode_" + name,
            [value](const RunFolder& f) { setOption(f, "ogre.cfg", "Video Mode", value); }, true, "ogre.cfg.bad"};
}

// The saved settings with this option's line taken out, or only its first half.
void withoutOption(const RunFolder& f, const std::string& key)
{
    std::string text = f.read("ogre.cfg");
    const std::size_t at = text.find(key + "=");
    text.erase(at, text.find('\n', at) + 1 - at);
    f.write("ogre.cfg", text);
}

std::vector<SettingsCase> settingsFaults()
{
    const auto refusedWith = [](const std::string& defaults) {
        return [defaults](const RunFolder& f) {
            f.write("ogre.cfg", binaryGarbage());
            if (defaults.empty()) f.remove("ogre.cfg.default");
            else f.write("ogre.cfg.default", defaults);
        };
    };
    const std::pair<int, int> defaultWindow{1024, 768};
    return {
        {"missing", [](const RunFolder& f) { f.remove("ogre.cfg"); }, false, "", false, SavedAfter::Absent},
        {"binary_garbage", [](const RunFolder& f) { f.write("ogre.cfg", binaryGarbage()); }, true, "ogre.cfg.bad"},
        {"spaces_around_equals",
         [](const RunFolder& f) {
             f.write("ogre.cfg", "Render System = OpenGL Rendering Subsystem\n\n"
                                 "[OpenGL Rendering Subsystem]\nFull Screen = No\n");
         },
         true, "ogre.cfg.bad"},
        {"unknown_option", [](const RunFolder& f) { appendLine(f, "ogre.cfg", "Colour Depth=32"); }, true, "ogre.cfg.bad"},
        {"render_system_not_loaded",
         [](const RunFolder& f) {
             f.write("ogre.cfg", "Render System=Direct3D9 Rendering Subsystem\n\n"
                                 "[Direct3D9 Rendering Subsystem]\nFull Screen=No\n");
         },
         true, "ogre.cfg.bad"},
        {"a_folder", [](const RunFolder& f) { folderInstead(f, "ogre.cfg"); }, true, "ogre.cfg.bad"},
        {"a_device", [](const RunFolder& f) { deviceInstead(f, "ogre.cfg"); }, true, "ogre.cfg.bad"},
        {"linked_to_itself",
         [](const RunFolder& f) {
             f.remove("ogre.cfg");
             std::filesystem::create_symlink("ogre.cfg", f.file("ogre.cfg"));
         },
         true, "ogre.cfg.bad"},
        {"unreadable", [](const RunFolder& f) { makeUnreadable(f, "ogre.cfg"); }, true, "ogre.cfg.bad", true},
        {"refused_and_defaults_missing", refusedWith(""), true, "ogre.cfg.bad"},
        {"refused_and_defaults_garbage", refusedWith(binaryGarbage()), true, "ogre.cfg.bad"},
        {"refused_and_defaults_unreadable",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             makeUnreadable(f, "ogre.cfg.default");
         },
         true, "ogre.cfg.bad", true},
        {"refused_and_defaults_a_folder",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             folderInstead(f, "ogre.cfg.default");
         },
         true, "ogre.cfg.bad"},
        {"missing_and_defaults_bad_video_mode",
         [](const RunFolder& f) {
             f.remove("ogre.cfg");
             setOption(f, "ogre.cfg.default", "Video Mode", "0 x 0");
         },
         true, ""},
        {"refused_and_defaults_bad_video_mode",
         [](const RunFolder& f) {
             setOption(f, "ogre.cfg", "Video Mode", "800x600");
             setOption(f, "ogre.cfg.default", "Video Mode", "800x600");
         },
         true, "ogre.cfg.bad"},
        videoMode("no_spaces", "800x600"),
        videoMode("zero", "0 x 0"),
        videoMode("text", "large"),
        videoMode("empty", ""),
        videoMode("negative", "-800 x 600"),
        videoMode("huge", "100000 x 100000"),
        videoMode("larger_than_the_screen", "1600 x 1200"),
        videoMode("too_small", "100 x 80"),
        {"video_mode_second_conflicting_line",
         [](const RunFolder& f) { appendLine(f, "ogre.cfg", "Video Mode=0 x 0"); }, true, "ogre.cfg.bad"},
        // Every texture ships in a format the engine reads itself, and the dialog's own logo
        // does without the codec.
        {"image_codec_not_loaded", [](const RunFolder& f) { dropLine(f, "plugins.cfg", "Plugin=Codec_STBI"); },
         true, ""},
        {"option_value_not_offered", [](const RunFolder& f) { setOption(f, "ogre.cfg", "FSAA", "64"); }, true,
         "ogre.cfg.bad"},
        // Where the refused file is kept when ogre.cfg.bad holds something that must stay.
        {"refused_and_the_kept_name_a_folder",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             std::filesystem::create_directory(f.file("ogre.cfg.bad"));
             f.write("ogre.cfg.bad/notes", "the player's own\n");
         },
         true, "ogre.cfg.bad.1"},
        {"refused_and_the_kept_name_a_read_only_file",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             f.write("ogre.cfg.bad", "an older refused copy\n");
             std::filesystem::permissions(f.file("ogre.cfg.bad"),
                                          std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
         },
         true, "ogre.cfg.bad.1", true},
        {"refused_and_an_older_copy_replaced",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             f.write("ogre.cfg.bad", "an older refused copy\n");
         },
         true, "ogre.cfg.bad"},
        {"refused_and_cancelled_with_the_kept_name_a_folder",
         [](const RunFolder& f) {
             f.write("ogre.cfg", binaryGarbage());
             std::filesystem::create_directory(f.file("ogre.cfg.bad"));
         },
         false, "ogre.cfg.bad.1"},
        // Values the engine drops or rewrites while it restores them.
        {"nul_byte_in_a_value",
         [](const RunFolder& f) { setOption(f, "ogre.cfg", "FSAA", std::string("0") + '\0' + "junk"); }, true,
         "ogre.cfg.bad"},
        {"nul_byte_in_the_middle_of_the_file",
         [](const RunFolder& f) {
             std::string text = f.read("ogre.cfg");
             text.insert(text.size() / 2, 1, '\0');
             f.write("ogre.cfg", text);
         },
         true, "ogre.cfg.bad"},
        {"full_screen_at_a_size_the_display_lacks",
         [](const RunFolder& f) {
             setOption(f, "ogre.cfg", "Full Screen", "Yes");
             setOption(f, "ogre.cfg", "Video Mode", "800 x 600");
         },
         true, "ogre.cfg.bad"},
        {"display_frequency_the_window_cannot_use",
         [](const RunFolder& f) { setOption(f, "ogre.cfg", "Display Frequency", "75 Hz"); }, true, "ogre.cfg.bad"},
        // A partial file: what it lacks comes from the defaults, not from the engine.
        {"cut_in_half",
         [](const RunFolder& f) {
             const std::string text = f.read("ogre.cfg");
             f.write("ogre.cfg", text.substr(0, text.size() / 2));
         },
         true, "ogre.cfg.bad", false, std::nullopt, defaultWindow},
        {"no_video_mode_line", [](const RunFolder& f) { withoutOption(f, "Video Mode"); }, true, "ogre.cfg.bad",
         false, std::nullopt, defaultWindow},
        {"no_render_system_section",
         [](const RunFolder& f) { f.write("ogre.cfg", "Render System=OpenGL Rendering Subsystem\n"); }, true,
         "ogre.cfg.bad", false, std::nullopt, defaultWindow},
        // The run folder on a full disk: the refused file is still kept whole, and a choice
        // that cannot be written leaves the old file as it was.
        {"full_disk_refused_and_accepted", [](const RunFolder& f) { f.write("ogre.cfg", "Video Mode=large\n"); },
         true, "ogre.cfg.bad", false, SavedAfter::Absent, std::nullopt, true},
        {"full_disk_accepted",
         [](const RunFolder& f) { setOption(f, "ogre.cfg", "Video Mode", "800 x 600"); }, true, "", false,
         SavedAfter::AsBefore, std::pair<int, int>{800, 600}, true},
    };
}

INSTANTIATE_TEST_SUITE_P(OgreCfg, SettingsFault, ::testing::ValuesIn(settingsFaults()),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// Ways a session is ended from outside, at the dialog or in the game, and how each must end.
struct ClosingCase {
    std::string name;
    bool inGame;  // otherwise at the dialog
    std::function<void(GameSession&, unsigned long dialog)> close;
    bool errorLine;  // the one error line and status 1; otherwise a quiet end with status 0
};

std::ostream& operator<<(std::ostream& out, const ClosingCase& c)
{
    return out << c.name;
}

class ClosedFromOutside : public ::testing::TestWithParam<ClosingCase> {};

// Whether the process ignores the broken-pipe signal, from the kernel's own account of it. A
// server that goes away ends a client by that signal when the client's next use of the
// connection happens to be a write: a race no test can force, so the disposition is checked.
bool ignoresBrokenPipes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigIgn:", 0) == 0) {
            const std::uint64_t ignored = std::stoull(line.substr(7), nullptr, 16);
            return (ignored >> (SIGPIPE - 1)) & 1;
        }
    }
    return false;
}

TEST_P(ClosedFromOutside, EndsAsItShould)
{
    const ClosingCase& closing = GetParam();
    RunFolder folder(currentTestName());
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    // Nobody has made the close-request atom: the game must not depend on anyone having done so.
    ASSERT_FALSE(session.atomExists("WM_DELETE_WINDOW"));
    session.launch();
    const unsigned long dialog = session.waitForDialog();
    ASSERT_NE(dialog, 0u) << session.ogreLogTail();
    if (closing.inGame) {
        ASSERT_TRUE(session.acceptDialog()) << session.ogreLogTail();
        ASSERT_NE(session.waitForGameWindow(), 0u) << session.ogreLogTail();
    }
    EXPECT_TRUE(ignoresBrokenPipes(session.pid())) << "a lost server could end it by a broken pipe";
    closing.close(session, dialog);
    if (!closing.errorLine) {
        ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
        return;
    }
    const auto status = session.waitExit(EXIT_TIMEOUT);
    ASSERT_TRUE(status.has_value()) << session.ogreLogTail();
    expectErrorLineEnd(session, *status, {});
}

INSTANTIATE_TEST_SUITE_P(
    Session, ClosedFromOutside,
    ::testing::Values(
        ClosingCase{"dialog_close_request", false,
                    [](GameSession& s, unsigned long dialog) { s.requestDialogClose(dialog); }, false},
        ClosingCase{"dialog_window_destroyed", false,
                    [](GameSession& s, unsigned long dialog) { s.destroyDialog(dialog); }, false},
        ClosingCase{"dialog_client_killed", false,
                    [](GameSession& s, unsigned long dialog) { s.killDialogClient(dialog); }, false},
        ClosingCase{"x_server_gone_at_the_dialog", false, [](GameSession& s, unsigned long) { s.stopServer(); },
                    true},
        ClosingCase{"game_window_close_request_on_a_fresh_server", true,
                    [](GameSession& s, unsigned long) { s.requestClose(); }, false},
        ClosingCase{"game_window_destroyed_by_another_client", true,
                    [](GameSession& s, unsigned long) { s.destroyGameWindow(); }, true},
        ClosingCase{"x_server_gone_in_the_game", true, [](GameSession& s, unsigned long) { s.stopServer(); },
                    true}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

}  // namespace

// The game's window resized from outside, by another client, to sizes no renderer can draw
// into: the game puts it back within the screen, says so in Ogre.log and plays on.
namespace {

struct ResizeCase {
    std::string name;
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const ResizeCase& c)
{
    return out << c.name;
}

class ResizedFromOutside : public ::testing::TestWithParam<ResizeCase> {};

constexpr milliseconds RESIZE_LIMIT(30000);

TEST_P(ResizedFromOutside, PlaysOnWithinTheScreen)
{
    constexpr int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 1024;
    const ResizeCase& resize = GetParam();
    RunFolder folder(currentTestName());
    const std::string settings = folder.read("ogre.cfg");
    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    session.launch();
    ASSERT_TRUE(session.startToTitle()) << session.ogreLogTail();
    session.resize(resize.width, resize.height);
    // As long as the first frames may take on a busy machine (the sanitized game's among them).
    const auto deadline = std::chrono::steady_clock::now() + RESIZE_LIMIT;
    int width = 0, height = 0;
    bool keptWithin = false;
    while (!keptWithin && std::chrono::steady_clock::now() < deadline && !session.waitExit(milliseconds(0))) {
        keptWithin = session.windowSize(width, height) && width <= SCREEN_WIDTH && height <= SCREEN_HEIGHT &&
                     session.ogreLog().find("Window: resized to " + std::to_string(resize.width) + " x " +
                                            std::to_string(resize.height)) != std::string::npos;
        if (!keptWithin) sleepFor(milliseconds(50));
    }
    ASSERT_TRUE(keptWithin) << "window " << width << " x " << height << ", status "
                            << ::testing::PrintToString(session.waitExit(milliseconds(0))) << "\nstderr: "
                            << session.standardError() << "\nOgre.log tail:\n" << session.ogreLogTail();
    EXPECT_EQ(width, std::min(resize.width, SCREEN_WIDTH));
    EXPECT_EQ(height, std::min(resize.height, SCREEN_HEIGHT));
    // The line is written as the frame is about to be drawn; the game must have drawn it and
    // still read the keyboard in the frames after.
    session.holdEscapeUntilExit();
    ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
    EXPECT_EQ(folder.read("ogre.cfg"), settings) << "the player's settings changed";
}

INSTANTIATE_TEST_SUITE_P(Window, ResizedFromOutside,
                         ::testing::Values(ResizeCase{"largest_the_server_allows", 32767, 32767},
                                           ResizeCase{"far_too_wide", 32767, 600},
                                           ResizeCase{"far_too_tall", 800, 32767},
                                           ResizeCase{"just_over_the_screen", 1281, 1025}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

}  // namespace

// The installed launcher against hostile folders and environments: each row ends with the one
// error line naming the folder it cannot use, or falls back and opens the dialog.
namespace {

constexpr milliseconds INSTALL_LIMIT(180000);

enum class LauncherEnd { ErrorLine, Dialog };

struct LauncherSetting {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
    // Where the game then lives, for a row that opens the dialog; the path the error line must
    // name, for one that ends with it.
    std::string folder;
};

struct LauncherCase {
    std::string name;
    // Prepares the install tree and the test's scratch folder, and says how the launcher runs.
    std::function<LauncherSetting(const std::string& install, const std::string& scratch)> prepare;
    LauncherEnd end;
    bool unprivileged = false;
    // The player's folder on a small file system, filled up once the row has prepared it.
    bool fullDisk = false;
};

std::ostream& operator<<(std::ostream& out, const LauncherCase& c)
{
    return out << c.name;
}

// Every file under the folder with its bytes: what a failed start must leave as it was.
std::map<std::string, std::string> filesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file()) files[it->path().string()] = readFile(it->path());
    return files;
}

class LauncherFault : public ::testing::TestWithParam<LauncherCase> {};

std::string homeOfUnprivilegedUser()
{
    const passwd* user = getpwnam("nobody");
    return user ? user->pw_dir : "";
}

TEST_P(LauncherFault, FallsBackOrEndsWithTheErrorLine)
{
    const LauncherCase& fault = GetParam();
    if (fault.unprivileged && geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    RunFolder folder(currentTestName(), fault.unprivileged ? RunFolder::Reach::AnyUser : RunFolder::Reach::Harness);
    const std::string install = folder.outputDir() + "/root/usr";
    const std::string scratch = folder.outputDir() + "/player";
    std::filesystem::create_directories(scratch);
    ASSERT_EQ(runTool({"sh", "-c", "cmake --install '" + std::string(KORVANE_BUILD_DIR) + "' --prefix '" + install +
                                       "' > '" + folder.outputDir() + "/install.txt' 2>&1"},
                      {}, INSTALL_LIMIT),
              0)
        << readFile(folder.outputDir() + "/install.txt");
    std::optional<SmallFileSystem> disk;
    if (fault.fullDisk) {
        if (geteuid() != 0) GTEST_SKIP() << "mounting the small file system needs root";
        disk.emplace(scratch);
        if (!disk->mounted) GTEST_SKIP() << "no tmpfs can be mounted here: " << disk->failure;
    }
    const LauncherSetting setting = fault.prepare(install, scratch);
    if (disk) {
        ASSERT_NO_FATAL_FAILURE(disk->fill());
    }
    const auto before = filesUnder(scratch);

    GameSession session(folder);
    ASSERT_TRUE(session.serverReady());
    if (fault.unprivileged) session.launchUnprivileged();
    session.launchCommand({install + "/games/korvane"}, setting.set, setting.unset,
                          fault.end == LauncherEnd::Dialog ? setting.folder : folder.path());
    if (fault.end == LauncherEnd::Dialog) {
        ASSERT_NE(session.waitForDialog(), 0u) << "stderr: " << session.standardError();
        ASSERT_TRUE(session.cancelDialog());
        ASSERT_NO_FATAL_FAILURE(expectQuietNormalEnd(session));
        EXPECT_TRUE(std::filesystem::is_regular_file(setting.folder + "/Ogre.log"));
        EXPECT_TRUE(std::filesystem::is_regular_file(setting.folder + "/plugins.cfg"));
        return;
    }
    const auto status = session.waitExit(FATAL_EXIT_LIMIT);
    ASSERT_TRUE(status.has_value()) << "still running; stderr: " << session.standardError();
    expectErrorLineEnd(session, *status, {"'" + setting.folder + "'"});
    EXPECT_EQ(filesUnder(scratch), before) << "a failed start changed the player's files";
}

std::vector<LauncherCase> launcherFaults()
{
    return {
        {"xdg_config_home_a_regular_file",
         [](const std::string&, const std::string& scratch) {
             writeFile(scratch + "/config", "not a folder\n");
             return LauncherSetting{{{"XDG_CONFIG_HOME", scratch + "/config"}, {"HOME", scratch}}, {},
                                    scratch + "/config/korvane"};
         },
         LauncherEnd::ErrorLine},
        {"xdg_config_home_a_folder_nobody_may_write",
         [](const std::string&, const std::string& scratch) {
             std::filesystem::create_directories(scratch + "/config");
             std::filesystem::permissions(scratch + "/config",
                                          std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                              std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
             return LauncherSetting{{{"XDG_CONFIG_HOME", scratch + "/config"}, {"HOME", scratch}}, {},
                                    scratch + "/config/korvane"};
         },
         LauncherEnd::ErrorLine, true},
        {"player_folder_one_it_may_not_write",
         [](const std::string&, const std::string& scratch) {
             std::filesystem::create_directories(scratch + "/config/korvane");
             std::filesystem::permissions(scratch + "/config/korvane",
                                          std::filesystem::perms::owner_all | std::filesystem::perms::others_read |
                                              std::filesystem::perms::others_exec);
             return LauncherSetting{{{"XDG_CONFIG_HOME", scratch + "/config"}, {"HOME", scratch}}, {},
                                    scratch + "/config/korvane"};
         },
         LauncherEnd::ErrorLine, true},
        {"home_unset_and_the_accounts_home_missing",
         [](const std::string&, const std::string&) {
             return LauncherSetting{{}, {"HOME", "XDG_CONFIG_HOME"}, homeOfUnprivilegedUser() + "/.config/korvane"};
         },
         LauncherEnd::ErrorLine, true},
        {"home_unset_with_xdg_config_home",
         [](const std::string&, const std::string& scratch) {
             return LauncherSetting{{{"XDG_CONFIG_HOME", scratch + "/config"}}, {"HOME"}, scratch + "/config/korvane"};
         },
         LauncherEnd::Dialog},
        {"xdg_config_home_relative_is_ignored",
         [](const std::string&, const std::string& scratch) {
             return LauncherSetting{{{"XDG_CONFIG_HOME", "relative"}, {"HOME", scratch}}, {},
                                    scratch + "/.config/korvane"};
         },
         LauncherEnd::Dialog},
        {"installed_defaults_deleted",
         [](const std::string& install, const std::string& scratch) {
             std::filesystem::remove(install + "/share/games/korvane/ogre.cfg.default");
             return LauncherSetting{{{"HOME", scratch}}, {"XDG_CONFIG_HOME"}, scratch + "/.config/korvane"};
         },
         LauncherEnd::Dialog},
        {"player_folder_on_a_full_disk",
         [](const std::string&, const std::string& scratch) {
             std::filesystem::create_directories(scratch + "/config/korvane");
             writeFile(scratch + "/config/korvane/ogre.cfg", "the player's own settings\n");
             return LauncherSetting{{{"XDG_CONFIG_HOME", scratch + "/config"}, {"HOME", scratch}}, {},
                                    scratch + "/config/korvane"};
         },
         LauncherEnd::ErrorLine, false, true},
        {"installed_plugin_list_deleted",
         [](const std::string& install, const std::string& scratch) {
             std::filesystem::remove(install + "/share/games/korvane/plugins.cfg");
             return LauncherSetting{{{"HOME", scratch}}, {"XDG_CONFIG_HOME"},
                                    install + "/share/games/korvane/plugins.cfg"};
         },
         LauncherEnd::ErrorLine},
    };
}

INSTANTIATE_TEST_SUITE_P(Launcher, LauncherFault, ::testing::ValuesIn(launcherFaults()),
                         [](const ::testing::TestParamInfo<LauncherCase>& info) { return info.param.name; });

}  // namespace
