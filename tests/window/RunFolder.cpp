// Copies the run folder (the executable, the three configuration files and the media) and
// edits the copy; the player's own ogre.cfg is never used: every test starts from the default.
#include "tests/window/RunFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace window {
namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An opening brace ends a name as a blank does, so "material Hull{" gives "Hull". A colon does
// not: "Hull:Base" is one name, while "Hull : Base" gives "Hull".
bool isNameChar(char c)
{
    return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '{');
}

// The offset of "<keyword> <name>" at the start of a line, outside comments; npos if absent.
std::size_t findDefinition(const std::string& text, const std::string& keyword, const std::string& name)
{
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) lineEnd = text.size();
        // On a blank line the search stops at the newline itself, so the offset equals lineEnd and
        // the line is passed over. A line starting with "//" fails the keyword comparison below.
        std::size_t at = text.find_first_not_of(" \t", lineStart);
        if (at < lineEnd && text.compare(at, keyword.size(), keyword) == 0) {
            std::size_t cursor = at + keyword.size();
            const std::size_t nameAt = text.find_first_not_of(" \t", cursor);
            // At least one blank must follow the keyword, so "materials X" does not match
            // "material", and the name must stand on the same line.
            if (nameAt > cursor && nameAt < lineEnd) {
                std::size_t nameEnd = nameAt;
                while (nameEnd < lineEnd && isNameChar(text[nameEnd])) ++nameEnd;
                // The whole word is compared: looking for "Ship" passes over "ShipHull", whose run
                // of name characters is eight long.
                if (text.compare(nameAt, nameEnd - nameAt, name) == 0 && nameEnd - nameAt == name.size())
                    return at;
            }
        }
        lineStart = lineEnd + 1;
    }
    return std::string::npos;
}

// One past the brace that closes the first block opened after start; npos if unbalanced.
std::size_t blockEnd(const std::string& text, std::size_t start)
{
    int depth = 0;
    bool opened = false;
    for (std::size_t i = start; i < text.size(); ++i) {
        // Braces inside comments and quoted strings must not be counted. Each skip leaves i on the
        // last character skipped (the newline or the closing quote), and the loop's own step moves
        // past it.
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) return std::string::npos;
            continue;
        }
        if (text[i] == '"') {
            i = text.find('"', i + 1);
            if (i == std::string::npos) return std::string::npos;
            continue;
        }
        if (text[i] == '{') {
            ++depth;
            opened = true;
        } else if (text[i] == '}') {
            // For "X { a { } }" the depth goes 1, 2, 1, 0, and the offset after the last brace is
            // returned.
            if (--depth == 0 && opened) return i + 1;
        }
    }
    return std::string::npos;
}

std::string scriptTypeOf(const std::string& keyword)
{
    if (keyword == "material") return ".material";
    if (keyword == "particle_system") return ".particle";
    if (keyword == "font") return ".fontdef";
    // A keyword not named above is looked for in the overlay scripts.
    return ".overlay";
}


// Every folder on the way to the path (those that exist) lets other users pass.
bool reachableByEveryone(const fs::path& path)
{
    for (fs::path folder = fs::absolute(path); !folder.empty(); folder = folder.parent_path()) {
        struct stat status;
        // Passing through a folder needs its search bit for others. A folder that does not exist
        // yet fails stat and does not count against the path.
        if (stat(folder.c_str(), &status) == 0 && !(status.st_mode & S_IXOTH)) return false;
        // The root is its own parent, so without this stop the loop would never end.
        if (folder == folder.root_path()) break;
    }
    return true;
}

}  // namespace

RunFolder::RunFolder(const std::string& testName, Reach reach)
{
    output = std::string(KORVANE_TEST_OUTPUT_DIR) + "/" + testName;
    if (reach == Reach::AnyUser && !reachableByEveryone(KORVANE_TEST_OUTPUT_DIR)) {
        std::error_code ignored;
        const fs::path shared = fs::temp_directory_path(ignored) / "korvane-window-tests";
        fs::create_directories(shared, ignored);
        // Set explicitly because the process's umask may have taken bits away when the folder was
        // created.
        fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec, ignored);
        output = (shared / testName).string();
    }
    game = output + "/game";
    std::error_code ignored;
    // What an earlier run left must go first: copy_file without options refuses a target that
    // already exists.
    fs::remove_all(output, ignored);
    fs::create_directories(game);
    const fs::path source(KORVANE_GAME_DIR);
    for (const char* name : {"korvane", "plugins.cfg", "resources.cfg", "ogre.cfg.default"}) {
        fs::copy_file(source / name, fs::path(game) / name);
    }
    fs::copy(source / "media", fs::path(game) / "media", fs::copy_options::recursive);
    fs::copy_file(source / "ogre.cfg.default", fs::path(game) / "ogre.cfg");
}

RunFolder::~RunFolder()
{
    // Only inside a test can its verdict be read; KORVANE_KEEP_TEST_OUTPUT=1 keeps every folder.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* keep = std::getenv("KORVANE_KEEP_TEST_OUTPUT");
    // The verdict is the one reached so far, so a failure reported after this object is destroyed
    // no longer keeps the folder.
    if (!test || ::testing::Test::HasFailure() || (keep && std::string(keep) == "1")) return;
    // The overload that reports through an error code is used because an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(output, ignored);
}

void RunFolder::write(const std::string& relative, const std::string& bytes) const
{
    std::ofstream out(file(relative), std::ios::binary | std::ios::trunc);
    out << bytes;
    // A missing parent folder ends here too, as opening the stream does not create it.
    if (!out) throw std::runtime_error("cannot write " + file(relative));
}

std::string RunFolder::read(const std::string& relative) const
{
    return slurp(file(relative));
}

void RunFolder::giveTo(unsigned uid, unsigned gid) const
{
    // Links are changed themselves, never what they point at.
    lchown(output.c_str(), uid, gid);
    // The walk below lists what is in the folder but not the folder itself. Other things beside it
    // in the output folder keep their owner.
    lchown(game.c_str(), uid, gid);
    std::error_code ignored;
    for (auto entry = fs::recursive_directory_iterator(game, ignored); entry != fs::recursive_directory_iterator();
         entry.increment(ignored))
        lchown(entry->path().c_str(), uid, gid);
}

bool RunFolder::remove(const std::string& relative) const
{
    std::error_code ignored;
    // False means that nothing was removed, whether the file was absent or could not be deleted.
    return fs::remove(file(relative), ignored);
}

bool RunFolder::removeMediaFile(const std::string& fileName) const
{
    // The matches are gathered before the first removal, so the tree does not change under the
    // iterator. Files of the same name in different subfolders all go.
    std::vector<fs::path> matches;
    for (const auto& entry : fs::recursive_directory_iterator(file("media")))
        if (entry.is_regular_file() && entry.path().filename() == fileName) matches.push_back(entry.path());
    for (const auto& match : matches) fs::remove(match);
    return !matches.empty();
}

bool RunFolder::removeScriptDefinition(const std::string& keyword, const std::string& name) const
{
    bool removed = false;
    for (const auto& entry : fs::recursive_directory_iterator(file("media"))) {
        if (!entry.is_regular_file()) continue;
        // Each kind lives in its own script type; "material X" is also a panel's property line.
        if (entry.path().extension().string() != scriptTypeOf(keyword)) continue;
        std::string text = slurp(entry.path());
        bool changed = false;
        // Each removal shifts the offsets after it, so the search starts again from the top, until
        // no definition of that name is left.
        for (;;) {
            const std::size_t start = findDefinition(text, keyword, name);
            if (start == std::string::npos) break;
            const std::size_t end = blockEnd(text, start);
            // A definition whose braces do not balance stays as it is, but earlier removals in the
            // same file are still saved.
            if (end == std::string::npos) break;
            text.erase(start, end - start);
            changed = true;
        }
        // Scripts without the definition are not rewritten. One changed file is enough for the
        // result to be true.
        if (changed) {
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
            removed = true;
        }
    }
    return removed;
}

}  // namespace window
