; Demo application for the PIC18F258 (and, assembled with -p18f248, the
; PIC18F248) behind the serial bootloader in bootloader/. It greets on the
; USART with a line that ends in its first four data-EEPROM bytes, again and
; again, so a test reading the port sees both that it runs and that the
; EEPROM was written. Tables pad it to several kilobytes, a few hundred
; write blocks.
;
; Layout rules the updater depends on:
;   bytes 0-3   GOTO main: the entry code the updater moves into the fix
;               block (the reset vector itself becomes the jump into the
;               bootloader)
;   bytes 14-15 board code and preparation, after the GOTO of the
;               high-priority vector, never executed
;
; Clock as the bootloader's: 36.864 MHz (9.216 MHz crystal, HS-PLL).

    radix   dec
    errorlevel -302, -1301

    ifdef __18F258
    #include <p18f258.inc>
    endif
    ifdef __18F248
    #include <p18f248.inc>
    endif

    #include "usart.inc"
    #include "demo_tables.inc"

BOARD_CODE      equ 0x02
PREPARATION     equ 0x01
BAUD_DIVISOR    equ 19              ; 115200 baud with BRGH = 1

    cblock 0x00
        delay_lo
        delay_hi
        ee_index
    endc


    org     0x0000
    goto    main

    org     0x0008
    goto    main
    nop
    db      BOARD_CODE, PREPARATION

main:
    usart_open BAUD_DIVISOR
greet:
    clrf    TBLPTRU
    movlw   high(greeting)
    movwf   TBLPTRH
    movlw   low(greeting)
    movwf   TBLPTRL
next_char:
    tblrd*+
    movf    TABLAT, w
    bz      eeprom_bytes
    rcall   send
    bra     next_char
eeprom_bytes:
    clrf    ee_index
next_ee:
    movff   ee_index, EEADR
    clrf    EECON1
    bsf     EECON1, RD
    movf    EEDATA, w
    rcall   send
    incf    ee_index, f
    btfss   ee_index, 2
    bra     next_ee
    movlw   0x0D
    rcall   send
    movlw   0x0A
    rcall   send
    rcall   pause
    bra     greet

send:
    usart_send

; About 18 ms at 9.216 MIPS.
pause:
    clrf    delay_hi
pause_outer:
    clrf    delay_lo
pause_inner:
    nop
    decfsz  delay_lo, f
    bra     pause_inner
    decfsz  delay_hi, f
    bra     pause_outer
    return

greeting:
    db      "Demo 258 running, EEPROM ", 0

tables:
    wave_table 1
    wave_table 2
    wave_table 3
    wave_table 4
    wave_table 5
    wave_table 6
    wave_table 7
    wave_table 8
    wave_table 9
    wave_table 10
    wave_table 11
    wave_table 12

    org     0xF00000
    de      "DEMO", 0x25, 0x08

    end
