#pragma once
#include <cstddef>
#include <string>

// The emulator library trusts a tune's header and commands: a wild clock trips its
// assertions, an offset or a command past the end makes it read outside the file, and a
// loop without waits spins for ever on the music thread. So every tune is walked before it
// is handed over, and only a VGM file of versions 1.00 to 1.71 for one SN76489 is let
// through: its clock in range and every other chip's clock zero; its data at 0x40, or
// (1.50 and later) where the data offset says, inside the file; commands the SN76489 uses
// (PSG and Game Gear stereo writes, waits, data blocks, the end command), each whole; then
// nothing but its GD3 tag, if it has one. The header's sizes must agree with the file and
// its commands: the end offset with the file's size, the total samples with the sum of the
// waits, the loop (if any) pointing at a command and its samples with the waits after it,
// which must not be none.

// The longest tune: one hour in 44.1 kHz samples.
constexpr unsigned long kMaxTuneSamples = 3600ul * 44100;

// Returns an empty text for a tune the library can play safely, else why it is refused.
std::string VgmProblem(const unsigned char* data, std::size_t size);
