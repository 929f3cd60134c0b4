#pragma once

// Whether the multimedia library could open an audio device. Asked once; without a
// device every sound call fails with an error message (and a playing stream would
// spin on them), so the registry then makes no sound objects at all.
bool AudioDeviceAvailable();
