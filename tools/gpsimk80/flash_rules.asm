; Exercises the flash and data-EEPROM rules of the module's parts and leaves
; what it read in RAM 0x10-0x15 for check_module.py. Assembled for the
; PIC18F26K80 (64-byte write blocks) and for the PIC18F258 (8-byte blocks):
;   0x10  a byte of a row after its erase                  (0xFF)
;   0x11  0xF0 programmed with 0x3C, no erase between       (0x30)
;   0x12  first byte of a block after two blocks' worth of
;         TBLWT (the holding registers wrap)                (BLOCK)
;   0x13  last byte of that block                           (2 * BLOCK - 1)
;   0x14  EECON1.WR after the program-memory write          (0x00)
;   0x15  data EEPROM 0x300 after 0x000 and 0x300 written   (0x22, K80 only)
    radix   dec
    errorlevel -302, -1301
#ifdef __18F26K80
    #include <p18f26k80.inc>
BLOCK   equ 64
#else
    #include <p18f258.inc>
BLOCK   equ 8
#endif

ROW_A   equ 0x2000
ROW_B   equ ROW_A + 64
    cblock 0x00
        count, wait_lo, wait_hi
    endc

    org     0
    goto    main

    org     0x100
main:
    clrf    INTCON
    ; EEPROM first: on a model whose WR sticks, later EEPROM writes lock.
    clrf    EEADR
#ifdef __18F26K80
    clrf    EEADRH
    movlw   0x11
    rcall   eeprom_write
    movlw   high(0x300)
    movwf   EEADRH
    clrf    EEADR
#endif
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

    ; ROW_A now erased: 0, 1, 2, ... into twice as many holding registers
    ; as there are, then one write at the row's first block.
    clrf    TBLPTRL
    clrf    count
fill_a:
    movff   count, TABLAT
    tblwt*+
    incf    count, f
    movlw   2 * BLOCK
    cpfseq  count
    bra     fill_a
    clrf    TBLPTRL
    movlw   (1 << EEPGD) | (1 << WREN)
    rcall   unlock
    movf    EECON1, w
    andlw   1 << WR
    movwf   0x14
    clrf    TBLPTRL
    tblrd*
    movff   TABLAT, 0x12
    movlw   BLOCK - 1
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
    movlw   low(ROW_B)
    movwf   TBLPTRL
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
