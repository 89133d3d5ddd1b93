// The image scrambling shared with the device's bootloader: every program
// byte is XORed with the key of the write block that carries it.
#pragma once
#include <cstdint>
#include <vector>

namespace orvanel::imagegen {

// ImageKey(x) = (x + keyConstant) mod 256.
std::uint8_t ImageKey(std::uint8_t x, std::uint8_t keyConstant);

// XORs each byte with ImageKey of the low byte of its write block's start
// address in device address units (64-byte blocks of one-byte units on PIC18,
// 256-byte blocks of two-byte units on PIC24/dsPIC33). Applying it twice
// restores the input.
void ScrambleProgram(std::vector<std::uint8_t>& program, bool wide, std::uint8_t keyConstant);

}  // namespace orvanel::imagegen
