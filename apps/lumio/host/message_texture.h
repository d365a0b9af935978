#pragma once
// The message boxes' texture (resources/message_texture.bmp, the picture
// LUMIO.SCR has as its resource "MESSAGETEXTURE"), built into the program.
#include <cstdint>
#include <span>

namespace lumio {

std::span<const uint8_t> messageTextureBmp();

} // namespace lumio
