/*
 * Lists Windows waveform-audio output devices. Each device index from 0 up to waveOutGetNumDevs()
 * is asked for its capabilities, and the wide product name is converted to UTF-8 and cut by
 * listedProductName. A device whose query fails is skipped.
 */
#include <windows.h>

#include <mmsystem.h>

#include "spectrum/AudioOutputs.h"

namespace dz {

namespace {

std::string utf8Of(const wchar_t* text)
{
    // With a null buffer the call returns the size needed; passing -1 as the length counts the
    // terminating zero in it.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 means the conversion failed and 1 means only the terminator: both give an empty string.
    if (size <= 1) {
        return std::string();
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

// Windows' waveform-audio output devices, by the product names their drivers give.
class WaveAudioOutputs final : public AudioOutputs {
public:
    std::vector<std::string> productNames() override
    {
        std::vector<std::string> names;
        const UINT count = waveOutGetNumDevs();
        for (UINT device = 0; device < count; ++device) {
            WAVEOUTCAPSW caps{};
            // sizeof caps tells the call how large a structure it may fill.
            if (waveOutGetDevCapsW(device, &caps, sizeof caps) == MMSYSERR_NOERROR) {
                names.push_back(listedProductName(utf8Of(caps.szPname)));
            }
        }
        return names;
    }
};

}  // namespace

std::unique_ptr<AudioOutputs> systemAudioOutputs()
{
    return std::make_unique<WaveAudioOutputs>();
}

}  // namespace dz
