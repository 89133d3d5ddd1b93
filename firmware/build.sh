#!/bin/sh
# Re-assembles the demo firmware and copies the HEX files into the image sets
# that carry them. Needs gputils (gpasm); the build itself uses the committed HEX.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
sets="$here/../imagesets"
cd "$here"
gpasm -q -p18f26k80 -o demo26k80.hex demo26k80.asm
gpasm -q -p18f26k80 -DWITH_EEPROM -o demo26k80_eeprom.hex demo26k80.asm
gpasm -q -p18f258 -o demo258.hex demo258.asm
gpasm -q -p18f248 -o demo248.hex demo258.asm
rm -f demo26k80*.cod demo26k80*.lst demo26k80*.o demo2?8.cod demo2?8.lst demo2?8.o
cp demo26k80.hex "$sets/default/demo26k80.hex"
cp demo26k80_eeprom.hex "$sets/testset/demo26k80_eeprom.hex"
cp demo258.hex demo248.hex "$sets/pic18demo/"
