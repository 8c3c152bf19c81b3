// The platform's own sample player. The engine keeps it switched off and plays all audio
// through its audio manager, so no sound library backs this area: switching it on finds no
// library, and every operation does nothing and answers 0, −1 or false.
#include "platform/PGE_Impl.h"

// Logged only: the platform's last error keeps what went wrong with the window or screen.
void PGE_Impl::SampleSoundInit() {
    if (useSound_)
        System_Log("Can't load BASS.DLL");
}

pgeEffect PGE_Impl::Effect_Load(const char*, uint32_t) { return 0; }
void PGE_Impl::Effect_Free(pgeEffect) {}
pgeChannel PGE_Impl::Effect_Play(pgeEffect) { return 0; }
pgeChannel PGE_Impl::Effect_PlayEx(pgeEffect, int, int, float, bool) { return 0; }
pgeMusic PGE_Impl::Music_Load(const char*, uint32_t) { return 0; }
void PGE_Impl::Music_Free(pgeMusic) {}
pgeChannel PGE_Impl::Music_Play(pgeMusic, bool, int, int, int) { return 0; }
void PGE_Impl::Music_SetAmplify(pgeMusic, int) {}
int PGE_Impl::Music_GetAmplify(pgeMusic) { return -1; }
int PGE_Impl::Music_GetLength(pgeMusic) { return -1; }
void PGE_Impl::Music_SetPos(pgeMusic, int, int) {}
bool PGE_Impl::Music_GetPos(pgeMusic, int*, int*) { return false; }
void PGE_Impl::Music_SetInstrVolume(pgeMusic, int, int) {}
int PGE_Impl::Music_GetInstrVolume(pgeMusic, int) { return -1; }
void PGE_Impl::Music_SetChannelVolume(pgeMusic, int, int) {}
int PGE_Impl::Music_GetChannelVolume(pgeMusic, int) { return -1; }
pgeStream PGE_Impl::Stream_Load(const char*, uint32_t) { return 0; }
void PGE_Impl::Stream_Free(pgeStream) {}
pgeChannel PGE_Impl::Stream_Play(pgeStream, bool, int) { return 0; }
void PGE_Impl::Channel_SetPanning(pgeChannel, int) {}
void PGE_Impl::Channel_SetVolume(pgeChannel, int) {}
void PGE_Impl::Channel_SetPitch(pgeChannel, float) {}
void PGE_Impl::Channel_Pause(pgeChannel) {}
void PGE_Impl::Channel_Resume(pgeChannel) {}
void PGE_Impl::Channel_Stop(pgeChannel) {}
void PGE_Impl::Channel_PauseAll() {}
void PGE_Impl::Channel_ResumeAll() {}
void PGE_Impl::Channel_StopAll() {}
bool PGE_Impl::Channel_IsPlaying(pgeChannel) { return false; }
float PGE_Impl::Channel_GetLength(pgeChannel) { return -1.0f; }
float PGE_Impl::Channel_GetPos(pgeChannel) { return -1.0f; }
void PGE_Impl::Channel_SetPos(pgeChannel, float) {}
void PGE_Impl::Channel_SlideTo(pgeChannel, float, int, int, float) {}
bool PGE_Impl::Channel_IsSliding(pgeChannel) { return false; }
