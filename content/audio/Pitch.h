#pragma once
#include <cmath>

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float NoteHz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }
