#!/bin/sh
# Assembles the bootloader for one part and prints its size.
#   build.sh PART IMAGE_KEY BOARD_CODE PREPARATION OUT.hex
# PART is 18f258, 18f248, 18f26k80 or 18f25k80; IMAGE_KEY must equal the
# updater's UPDATER_IMAGE_KEY. Needs gputils (gpasm); its errors (a loader
# that no longer fits, say) are shown, its warnings not.
set -eu
if [ $# -ne 5 ]; then
  echo "usage: $0 18f258|18f248|18f26k80|18f25k80 IMAGE_KEY BOARD_CODE PREPARATION OUT.hex" >&2
  exit 2
fi
part=$1 key=$2 board=$3 prep=$4 out=$5
case "$part" in
  18f258) flash_end=0x8000 family=0x42 ;;
  18f248) flash_end=0x4000 family=0x45 ;;
  18f26k80) flash_end=0x10000 family=0x48 ;;
  18f25k80) flash_end=0x8000 family=0x47 ;;
  *) echo "build.sh: unknown part $part (18f258, 18f248, 18f26k80 or 18f25k80)" >&2; exit 2 ;;
esac
# Identity bytes are not escaped: these values would read as control bytes.
for value in "$board" "$prep"; do
  case $((value)) in
    75|78|82|86) echo "build.sh: $value is 'K', 'N', 'R' or 'V' and cannot be sent in the identity" >&2; exit 2 ;;
  esac
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpasm -w 2 -I "$here/.." -p"$part" -DFLASH_END="$flash_end" -DFAMILY_CODE="$family" -DIMAGE_KEY="$key" \
  -DBOARD_CODE="$board" -DPREPARATION="$prep" -o "$work/bootloader.hex" "$here/bootloader.asm"
cp "$work/bootloader.hex" "$out"
# Size: the data bytes of the HEX records below the configuration words.
size=0
upper=0000
while IFS= read -r record; do
  record=$(printf '%s' "$record" | tr -d '\r')
  type=$(printf '%s' "$record" | cut -c8-9)
  [ "$type" = 04 ] && upper=$(printf '%s' "$record" | cut -c10-13)
  [ "$type" = 00 ] && [ "$upper" = 0000 ] && size=$((size + 0x$(printf '%s' "$record" | cut -c2-3)))
done < "$out"
echo "bootloader PIC$(printf %s "$part" | tr a-z A-Z): $size of 384 bytes, $((384 - size)) free"
