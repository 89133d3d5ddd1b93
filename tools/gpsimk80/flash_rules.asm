; Exercises the flash and data-EEPROM rules of the PIC18F26K80 model and
; leaves what it read in RAM 0x10-0x15 for check_module.py:
;   0x10  a byte of a row after its erase                  (0xFF)
;   0x11  0xF0 programmed with 0x3C, no erase between       (0x30)
;   0x12  first byte of a 64-byte block written at once     (0x00)
;   0x13  last byte of that block                           (0x3F)
;   0x14  EECON1.WR after the program-memory write          (0x00)
;   0x15  data EEPROM 0x300 after 0x000 and 0x300 written   (0x22)
    radix   dec
    errorlevel -302, -1301
    #include <p18f26k80.inc>

ROW_A   equ 0x4000
ROW_B   equ 0x4040
    cblock 0x00
        count, wait_lo, wait_hi
    endc

    org     0
    goto    main

    org     0x100
main:
    clrf    INTCON
    ; EEPROM first: on a model whose WR sticks, later EEPROM writes lock.
    clrf    EEADRH
    clrf    EEADR
    movlw   0x11
    rcall   eeprom_write
    movlw   high(0x300)
    movwf   EEADRH
    clrf    EEADR
    movlw   0x22
    rcall   eeprom_write
    clrf    EECON1
    bsf     EECON1, RD
    movff   EEDATA, 0x15

    movlw   high(ROW_A)
    movwf   TBLPTRH
    clrf    TBLPTRL
    clrf    TBLPTRU
    movlw   (1 << EEPGD) | (1 << FREE) | (1 << WREN)
    rcall   unlock
    tblrd*
    movff   TABLAT, 0x10

    ; ROW_A now erased: bytes 0..63 in one write.
    clrf    TBLPTRL
    clrf    count
fill_a:
    movff   count, TABLAT
    tblwt*+
    incf    count, f
    btfss   count, 6
    bra     fill_a
    tblrd*-
    movlw   (1 << EEPGD) | (1 << WREN)
    rcall   unlock
    movf    EECON1, w
    andlw   1 << WR
    movwf   0x14
    clrf    TBLPTRL
    tblrd*
    movff   TABLAT, 0x12
    movlw   63
    movwf   TBLPTRL
    tblrd*
    movff   TABLAT, 0x13

    ; ROW_B holds 0xF0 from the HEX file: program 0x3C over it.
    movlw   low(ROW_B)
    movwf   TBLPTRL
    movlw   64
    movwf   count
fill_b:
    movlw   0x3C
    movwf   TABLAT
    tblwt*+
    decfsz  count, f
    bra     fill_b
    tblrd*-
    movlw   (1 << EEPGD) | (1 << WREN)
    rcall   unlock
    movlw   low(ROW_B)
    movwf   TBLPTRL
    tblrd*
    movff   TABLAT, 0x11
done:
    bra     done

; W = EECON1 value; the unlock sequence and WR.
unlock:
    movwf   EECON1
    movlw   0x55
    movwf   EECON2
    movlw   0xAA
    movwf   EECON2
    bsf     EECON1, WR
    nop
    bcf     EECON1, WREN
    return

; W into the data EEPROM at EEADRH:EEADR; gives up after about 65k polls.
eeprom_write:
    movwf   EEDATA
    movlw   1 << WREN
    rcall   unlock
    clrf    wait_lo
    clrf    wait_hi
eeprom_wait:
    btfss   EECON1, WR
    return
    decfsz  wait_lo, f
    bra     eeprom_wait
    decfsz  wait_hi, f
    bra     eeprom_wait
    return

    org     ROW_A
    fill    0x1234, 64
    org     ROW_B
    fill    0xF0F0, 64
    end
