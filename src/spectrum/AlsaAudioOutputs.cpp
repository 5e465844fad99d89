/*
 * Lists ALSA playback devices by walking each sound card, opening its control interface and asking
 * each of its PCM devices for playback information. Every device that answers becomes "card name:
 * device name", cut to length by listedProductName. A card whose control cannot be opened is
 * skipped.
 */
#include <alsa/asoundlib.h>

#include "spectrum/AudioOutputs.h"

namespace dz {

namespace {

// Every playback device of every ALSA card, as the card and the device name it.
class AlsaAudioOutputs final : public AudioOutputs {
public:
    std::vector<std::string> productNames() override;
};

std::vector<std::string> AlsaAudioOutputs::productNames()
{
    std::vector<std::string> names;
    // Starting at -1 makes snd_card_next return the first card; it sets card to -1 when no cards
    // remain, which ends the loop.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) {
            continue;
        }
        snd_ctl_card_info_t* cardInfo = nullptr;
        snd_ctl_card_info_alloca(&cardInfo);
        // When the card information cannot be read, the control name stands in as the card name,
        // e.g. "hw:0".
        const std::string cardName = snd_ctl_card_info(ctl, cardInfo) == 0 ? snd_ctl_card_info_get_name(cardInfo) : hw;
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
            snd_pcm_info_t* pcm = nullptr;
            snd_pcm_info_alloca(&pcm);
            snd_pcm_info_set_device(pcm, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(pcm, 0);
            snd_pcm_info_set_stream(pcm, SND_PCM_STREAM_PLAYBACK);
            // A device that has no playback stream fails this query and is left out of the list.
            if (snd_ctl_pcm_info(ctl, pcm) == 0) {
                names.push_back(listedProductName(cardName + ": " + snd_pcm_info_get_name(pcm)));
            }
        }
        snd_ctl_close(ctl);
    }
    return names;
}

}  // namespace

std::unique_ptr<AudioOutputs> systemAudioOutputs()
{
    return std::make_unique<AlsaAudioOutputs>();
}

}  // namespace dz
