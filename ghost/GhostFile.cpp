// The ghost file's bytes, little-endian whatever the machine, and its strict reading.
#include "ghost/GhostFile.h"

#include "ghost/Checksum.h"
#include "common/FileWriter.h"
#include "common/PlainFileRead.h"

#include <OgreLogManager.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace {
constexpr char MAGIC[8] = {'K', 'O', 'R', 'V', 'G', 'H', 'S', 'T'};
// magic, version, rate, fingerprint, mission time, sample count, delivery count, a spare field
constexpr std::size_t HEADER_BYTES = 8 + 2 + 2 + 8 + 4 + 4 + 2 + 2;
constexpr std::size_t DELIVERY_BYTES = 4;
// Three 16-bit coordinates, the packed orientation and a byte of flags: 11 bytes a sample.
constexpr std::size_t SAMPLE_BYTES = 3 * 2 + 4 + 1;
constexpr std::size_t CHECKSUM_BYTES = 8;
// Sample rates a ghost may be played at.
constexpr std::uint32_t MIN_RATE = 1;
constexpr std::uint32_t MAX_RATE = 100;

std::uint64_t checksumOf(const char* bytes, std::size_t size)
{
    return ghost::checksum(bytes, size);
}

std::string hexOf(std::uint64_t value)
{
    // Sixteen digits and the closing zero. Leading zeros are kept, so every name has the same
    // length and two names can be compared as plain text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Shifting takes the lowest byte first on any machine: 0x0102 in two bytes goes out as 02 01. Bits
// above the given width are dropped.
void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian fields in order from a buffer known to be long enough.
struct Reader {
    // Only a reference: the string must outlive the reader.
    const std::string& bytes;
    std::size_t at = 0;
    std::uint64_t take(int count)
    {
        std::uint64_t value = 0;
        // The cast to unsigned char matters where char is signed: a byte of 0x80 or more would
        // otherwise extend its sign over all the higher bits of the value.
        for (int i = 0; i < count; ++i) value |= std::uint64_t(static_cast<unsigned char>(bytes[at++])) << (8 * i);
        return value;
    }
};

// The exact size of a file with these counts: 2 deliveries and 100 samples make 32 + 8 + 1100 + 8
// = 1148 bytes. Writing reserves by it and reading demands it, so a change to the layout must
// reach these constants too.
std::size_t bytesFor(std::size_t deliveries, std::size_t samples)
{
    return HEADER_BYTES + deliveries * DELIVERY_BYTES + samples * SAMPLE_BYTES + CHECKSUM_BYTES;
}

void logGhost(const std::string& message)
{
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) log->logMessage("Ghost: " + message);
}

void logWritten(const std::string& path, const std::string& samples, bool written, const std::string& reason)
{
    if (written) {
        logGhost(path + " written: " + samples + " samples.");
    } else {
        logGhost(path + " not written (" + reason + "); the old file is kept.");
    }
}

// The file's bytes, or why they cannot be had: a link in its place is refused unread, as is
// anything but a plain file, and nothing is read past the largest ghost.
std::string readGhost(const std::string& path, std::string& bytes)
{
    // lstat looks at the link itself, where stat would follow it. If it fails, the read below
    // gives the reason.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) return "it is a link";
    return readPlainFile(path, GhostFile::MAX_BYTES, bytes);
}
}  // namespace

const std::size_t GhostFile::MAX_BYTES = bytesFor(GhostRun::MAX_DELIVERIES, GhostRun::MAX_SAMPLES);

std::string GhostFile::besidePlayerFile(const std::string& playerFilePath)
{
    // The folder is kept with its slash; a path without one gives the bare file name, in the
    // working folder.
    const std::string::size_type slash = playerFilePath.rfind('/');
    if (slash == std::string::npos) return FILE_NAME;
    return playerFilePath.substr(0, slash + 1) + FILE_NAME;
}

GhostFile::GhostFile(std::string path, FileWriter* writer) : file(std::move(path)), writer(writer) {}

// The fields go out in the order problemWith takes them back; change one only with the other, and
// with the format version.
std::string GhostFile::encode(const GhostRun& run, std::uint64_t courseFingerprint)
{
    std::string out;
    out.reserve(bytesFor(static_cast<std::size_t>(run.deliveryCount), run.samples.size()));
    out.append(MAGIC, sizeof MAGIC);
    put(out, FORMAT_VERSION, 2);
    put(out, run.rate, 2);
    put(out, courseFingerprint, 8);
    put(out, run.missionMilliseconds, 4);
    put(out, run.samples.size(), 4);
    put(out, static_cast<std::uint64_t>(run.deliveryCount), 2);
    put(out, 0, 2);
    for (int i = 0; i < run.deliveryCount; ++i) put(out, run.deliveries[static_cast<std::size_t>(i)], 4);
    for (const GhostSample& sample : run.samples) {
        // A negative coordinate travels as its two's complement bits: −2 is stored as FE FF, and
        // the cast on reading brings it back.
        for (std::int16_t coordinate : sample.position) put(out, static_cast<std::uint16_t>(coordinate), 2);
        put(out, sample.orientation, 4);
        put(out, sample.flags, 1);
    }
    // Last, since it covers every byte before it.
    put(out, checksumOf(out.data(), out.size()), 8);
    return out;
}

// A run's name is the checksum stored in its last eight bytes, as hex. It is read, not computed
// again, so it vouches for nothing until problemWith has passed the bytes.
std::string GhostFile::nameOf(const std::string& bytes)
{
    if (bytes.size() < CHECKSUM_BYTES) return std::string();
    Reader reader{bytes, bytes.size() - CHECKSUM_BYTES};
    return hexOf(reader.take(8));
}

// Returns an empty string for a good file, otherwise the reason against it; the caller's run is
// written only once everything has passed.
std::string GhostFile::problemWith(const std::string& bytes, std::uint64_t courseFingerprint, GhostRun& into)
{
    // Must come first: the header's fields are taken without a bounds check.
    if (bytes.size() < HEADER_BYTES + CHECKSUM_BYTES) {
        return "it is cut short: " + std::to_string(bytes.size()) + " bytes, less than a header";
    }
    if (std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) return "it does not start as a ghost file";
    Reader header{bytes, sizeof MAGIC};
    const auto version = static_cast<std::uint32_t>(header.take(2));
    if (version != FORMAT_VERSION) {
        return "its format version " + std::to_string(version) + " is not this game's (" +
               std::to_string(FORMAT_VERSION) + ")";
    }
    const auto rate = static_cast<std::uint32_t>(header.take(2));
    const std::uint64_t fingerprint = header.take(8);
    const auto missionMilliseconds = static_cast<std::uint32_t>(header.take(4));
    const auto sampleCount = static_cast<std::size_t>(header.take(4));
    const auto deliveryCount = static_cast<std::size_t>(header.take(2));
    // The spare field is skipped whatever it holds, which leaves the reader at the first delivery.
    header.take(2);
    // The counts are limited before they size anything, so a damaged header cannot ask for a huge
    // list.
    if (sampleCount > GhostRun::MAX_SAMPLES || deliveryCount > std::size_t(GhostRun::MAX_DELIVERIES)) {
        return "its header counts " + std::to_string(sampleCount) + " samples and " +
               std::to_string(deliveryCount) + " deliveries, more than a ghost holds";
    }
    const std::size_t expected = bytesFor(deliveryCount, sampleCount);
    // An exact match keeps the unchecked reads of deliveries and samples below inside the buffer.
    if (bytes.size() != expected) {
        return std::string(bytes.size() < expected ? "it is cut short" : "it is longer than its header says") +
               ": " + std::to_string(bytes.size()) + " bytes where its " + std::to_string(sampleCount) +
               " samples make " + std::to_string(expected);
    }
    Reader tail{bytes, bytes.size() - CHECKSUM_BYTES};
    if (tail.take(8) != checksumOf(bytes.data(), bytes.size() - CHECKSUM_BYTES)) return "its checksum is wrong";
    // Asked after the checksum, so that a damaged fingerprint is reported as damage and not as
    // another course.
    if (fingerprint != courseFingerprint) return "it was flown on another course";
    if (rate < MIN_RATE || rate > MAX_RATE) return "its sample rate " + std::to_string(rate) + " is not one a ghost is played at";
    if (sampleCount != GhostRun::samplesFor(missionMilliseconds, rate)) {
        return "its " + std::to_string(sampleCount) + " samples do not span its mission time of " +
               std::to_string(missionMilliseconds) + " ms";
    }
    GhostRun run;
    run.rate = rate;
    run.missionMilliseconds = missionMilliseconds;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < deliveryCount; ++i) {
        const auto at = static_cast<std::uint32_t>(header.take(4));
        // Equal times may follow each other, but 3000 then 2500 is refused, as is a time past the
        // mission's end.
        if (at < previous || at > missionMilliseconds) return "its deliveries are out of order";
        run.addDelivery(previous = at);
    }
    run.samples.resize(sampleCount);
    for (GhostSample& sample : run.samples) {
        for (std::int16_t& coordinate : sample.position) coordinate = static_cast<std::int16_t>(header.take(2));
        sample.orientation = static_cast<std::uint32_t>(header.take(4));
        sample.flags = static_cast<std::uint8_t>(header.take(1));
    }
    into = std::move(run);
    return std::string();
}

GhostFile::Found GhostFile::load(std::uint64_t courseFingerprint, const std::string& recordName, GhostRun& into)
{
    // A new guard for the same path, so each load starts without what an earlier one left in it.
    file = GuardedFile(file.path());
    const std::string& filePath = file.path();
    struct stat status {};
    // Only a file that does not exist counts as no ghost yet; any other failure goes on to the
    // read and ends as a refusal.
    if (::lstat(filePath.c_str(), &status) != 0 && errno == ENOENT) {
        logGhost(filePath + " not found: no ghost yet.");
        return Found::NONE;
    }
    std::string bytes;
    std::string problem = readGhost(filePath, bytes);
    GhostRun run;
    if (problem.empty()) problem = problemWith(bytes, courseFingerprint, run);
    if (!problem.empty()) {
        refuse(problem);
        return Found::REFUSED;
    }
    // A sound ghost that the records do not name is not refused, so it is not put aside and the
    // next save may replace it. An empty record name matches no file.
    if (nameOf(bytes) != recordName) {
        logGhost(filePath + " is not the best time's ghost" +
                 (recordName.empty() ? std::string(" (the records name none)") : " (the records name " + recordName + ")") +
                 ": not shown, and the next best time replaces it.");
        return Found::NOT_NAMED;
    }
    into = std::move(run);
    logGhost(filePath + " read: the best run, " + std::to_string(into.samples.size()) + " samples.");
    return Found::READY;
}

void GhostFile::refuse(const std::string& reason)
{
    const KeptAside kept = file.refuse();
    if (kept.kept) {
        logGhost(path() + " refused (" + reason + "): kept as " + kept.path + "; no ghost.");
        return;
    }
    logGhost(path() + " refused (" + reason + ") and could not be kept as " + path() + REFUSED_FILE_SUFFIX +
             " (" + kept.reason + "): it is left as it is and not written over; no ghost.");
}

std::string GhostFile::save(const GhostRun& run, std::uint64_t courseFingerprint)
{
    // After a refused file could not be put aside, saving stops here, so that file is not
    // overwritten.
    if (!file.mayReplace()) {
        logGhost(path() + " not written: the refused one could not be kept aside.");
        return std::string();
    }
    std::string bytes = encode(run, courseFingerprint);
    // The name is taken before the bytes are moved to the writer.
    const std::string name = nameOf(bytes);
    const std::string samples = std::to_string(run.samples.size());
    if (writer) {
        // The callback owns copies of the path and the count, so it does not depend on this call's
        // locals when it runs.
        writer->hand(path(), std::move(bytes), [path = path(), samples](bool written, const std::string& reason) {
            logWritten(path, samples, written, reason);
        });
        // Here the name tells what was handed over, while the outcome goes to the log; without a
        // writer, an empty name means the write failed.
        return name;
    }
    const bool written = file.replace(bytes);
    logWritten(path(), samples, written, file.reason());
    return written ? name : std::string();
}
