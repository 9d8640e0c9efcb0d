// libsndfile reads the files from the engine's data streams, so the sounds are found through
// resources.cfg like every other medium, installed or in the run folder.
#include "audio/SoundLibrary.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A file held in memory, as libsndfile's virtual input reads it.
struct MemoryFile {
    // Only a reference, so the string must outlive every libsndfile call made through this struct;
    // in readWhole both are locals of the same scope.
    const std::string& bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Any whence other than SEEK_SET or SEEK_CUR counts from the end. The clamp keeps the position
// within 0 to size, so memoryRead never gets a negative remainder: in a 100-byte file, seeking 10
// past the end lands on 100.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->at : size;
    file->at = std::clamp<sf_count_t>(base + offset, 0, size);
    return file->at;
}

// Hands out at most what is left: with 100 bytes and the position at 90, a request for 20 copies
// 10, and the next one returns 0, the end of the file.
sf_count_t memoryRead(void* out, sf_count_t count, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    const sf_count_t taken = std::max<sf_count_t>(0, std::min(count, size - file->at));
    std::memcpy(out, file->bytes.data() + file->at, static_cast<std::size_t>(taken));
    file->at += taken;
    return taken;
}

sf_count_t memoryWrite(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t memoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->at;
}

[[noreturn]] void throwDamaged(const sound::SoundFile& file, const std::string& why)
{
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, std::string("The sound '") + file.file + "' is damaged: " + why,
                "SoundLibrary");
}

// Decodes the file, closes it, and only then judges it, so that no throw leaves the handle open.
// The result holds exactly frameCount(file) samples: 3528 for the 0.08 s tick.
std::vector<short> readWhole(const sound::SoundFile& file)
{
    // A missing file throws here, named by the engine.
    const Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
        file.file, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    const std::string bytes = stream->getAsString();
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!sound) throwDamaged(file, std::string("it is not a sound file libsndfile can read (") + sf_strerror(nullptr) + ").");
    const long expected = sound::frameCount(file);
    // Sized for mono, where a frame is one short. A stereo frame would write two and overrun this
    // buffer, so other channel counts skip the read and are refused below.
    std::vector<short> samples(static_cast<std::size_t>(expected) + 1);
    // One frame more than the file should hold: a longer file is not ours either.
    const sf_count_t read = info.channels == 1 ? sf_readf_short(sound, samples.data(), expected + 1) : 0;
    sf_close(sound);
    if (info.channels != 1) throwDamaged(file, std::to_string(info.channels) + " channels instead of one.");
    if (info.samplerate != sound::SAMPLE_RATE_HZ)
        throwDamaged(file, std::to_string(info.samplerate) + " samples a second instead of " +
                               std::to_string(sound::SAMPLE_RATE_HZ) + ".");
    if (read != expected)
        throwDamaged(file, std::to_string(read) + " samples instead of " + std::to_string(expected) + ".");
    // Drops the spare frame, which was there only to catch a file that is too long.
    samples.resize(static_cast<std::size_t>(expected));
    return samples;
}

}  // namespace

SoundLibrary::SoundLibrary()
{
    // Stored by the Sound value, the same index samples() uses. A throw part way leaves no library
    // object behind.
    for (const sound::SoundFile& file : sound::SOUND_FILES) pcm[static_cast<std::size_t>(file.sound)] = readWhole(file);
}
