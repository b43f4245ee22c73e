#include "platform/sound/sound.h"

#include "platform/error.h"
#include "platform/rm/rm.h"
#include "platform/sound/wave_length.h"

namespace platform {

// A file cut short is refused as unreadable, whichever back end loads it.
std::shared_ptr<DirectSoundBuffer> DirectSound::CreateSoundBufferFromFile(const std::string& path,
                                                                          DSBUFFERDESC& /*desc*/,
                                                                          WAVEFORMATEX& format) {
  const std::string native = rm::NativePath(path);
  if (std::string why = WhyWaveCutShort(native); !why.empty())
    throw Error("sound file " + native + " is cut short: " + why);
  return device_->LoadBuffer(path, format);
}

}  // namespace platform
