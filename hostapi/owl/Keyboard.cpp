/*
 * Keeps one process-wide table of held keys, which GetKeyState reads and the host program sets.
 * Codes outside 0 to 255 read as released and are ignored when set.
 */
#include "hostapi/owl/Keyboard.h"

#include <bitset>

namespace {

std::bitset<256>& Held() {
    static std::bitset<256> held;
    return held;
}

} // namespace

short GetKeyState(int key) {
    return key >= 0 && key < 256 && Held()[std::size_t(key)] ? short(0x8000) : short(0);
}

namespace velmar::owl {

void SetKeyHeld(int key, bool held) {
    if (key >= 0 && key < 256) Held()[std::size_t(key)] = held;
}

void ReleaseKeys() {
    Held().reset();
}

} // namespace velmar::owl
