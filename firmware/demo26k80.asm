; Demo application for the PIC18F26K80 that the updater carries as its
; default image. It blinks an LED on RC0, greets on UART1 and walks a block
; of waveform tables so the image has the size of a real application.
;
; Layout rules the updater depends on:
;   bytes 0-7   GOTO main + 2 NOPs: the entry code the updater moves into the
;               fix block (the reset vector itself is replaced by a jump into
;               the bootloader)
;   bytes 14-15 board code and preparation, read by the bootloader check;
;               they sit in the high-priority vector after its GOTO, so they
;               are never executed
;
; Assemble with build.sh (gpasm -p18f26k80). -DWITH_EEPROM adds a few bytes
; of data EEPROM for the test image set.

    radix   dec
    #include <p18f26k80.inc>

    #include "demo_tables.inc"

BOARD_CODE      equ 0x02
PREPARATION     equ 0x01

    errorlevel -302, -1301      ; SFRs are reached through the access bank on purpose

    variable k

    cblock 0x00
        delay_lo
        delay_hi
        delay_up
        sum_lo
        sum_hi
    endc

; The last, shorter table (count words): the image does not end on a write
; block boundary.
tail_table macro count
k = 0
    while k < count
    dw (k * 0x3D1 + 0x1234) & 0xFFFF
k = k + 1
    endw
    endm


    org     0x0000
    goto    main
    nop
    nop

    org     0x0008
    goto    isr_high
    nop
    db      BOARD_CODE, PREPARATION

    org     0x0018
    goto    isr_low

isr_high:
    retfie  FAST

isr_low:
    retfie

main:
    movlw   b'01110000'         ; 16 MHz internal oscillator
    movwf   OSCCON
    movlb   0x0F                ; ANCONx lie outside the access bank
    clrf    ANCON0, BANKED
    clrf    ANCON1, BANKED
    bcf     TRISC, 0            ; LED
    bcf     TRISC, 6            ; TX1
    bsf     TRISC, 7            ; RX1
    movlw   25                  ; 9600 baud at 16 MHz, BRGH = 0
    movwf   SPBRG1
    movlw   b'00100000'         ; TXEN, asynchronous
    movwf   TXSTA1
    movlw   b'10010000'         ; SPEN, CREN
    movwf   RCSTA1
    rcall   send_greeting
    rcall   sum_tables

loop:
    btg     LATC, 0
    rcall   delay
    bra     loop

; Sends the zero-terminated greeting through UART1.
send_greeting:
    movlw   upper(greeting)
    movwf   TBLPTRU
    movlw   high(greeting)
    movwf   TBLPTRH
    movlw   low(greeting)
    movwf   TBLPTRL
next_char:
    tblrd*+
    movf    TABLAT, W
    bz      greeting_done
wait_tx:
    btfss   TXSTA1, TRMT
    bra     wait_tx
    movwf   TXREG1
    bra     next_char
greeting_done:
    return

; Adds up every byte of the waveform tables, as a self-test would.
sum_tables:
    clrf    sum_lo
    clrf    sum_hi
    movlw   upper(tables)
    movwf   TBLPTRU
    movlw   high(tables)
    movwf   TBLPTRH
    movlw   low(tables)
    movwf   TBLPTRL
sum_next:
    tblrd*+
    movf    TABLAT, W
    addwf   sum_lo, F
    movlw   0
    addwfc  sum_hi, F
    movlw   low(tables_end)
    cpfseq  TBLPTRL
    bra     sum_next
    movlw   high(tables_end)
    cpfseq  TBLPTRH
    bra     sum_next
    return

; About a quarter of a second at 16 MHz.
delay:
    movlw   4
    movwf   delay_up
delay_outer:
    clrf    delay_hi
delay_mid:
    clrf    delay_lo
delay_inner:
    decfsz  delay_lo, F
    bra     delay_inner
    decfsz  delay_hi, F
    bra     delay_mid
    decfsz  delay_up, F
    bra     delay_outer
    return

greeting:
    db      "Demo 26K80 ready", 0x0D, 0x0A, 0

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
    wave_table 13
    wave_table 14
    wave_table 15
    wave_table 16
    wave_table 17
    wave_table 18
    wave_table 19
    wave_table 20
    wave_table 21
    wave_table 22
    wave_table 23
    wave_table 24
    wave_table 25
    wave_table 26
    wave_table 27
    wave_table 28
    wave_table 29
    wave_table 30
    wave_table 31
    wave_table 32
    wave_table 33
    wave_table 34
    wave_table 35
    wave_table 36
    wave_table 37
    wave_table 38
    wave_table 39
    wave_table 40
    wave_table 41
    wave_table 42
    wave_table 43
    wave_table 44
    wave_table 45
    wave_table 46
    wave_table 47
    wave_table 48
    wave_table 49
    wave_table 50
    wave_table 51
    wave_table 52
    wave_table 53
    wave_table 54
    wave_table 55
    wave_table 56
    wave_table 57
    wave_table 58
    tail_table 185
tables_end:

  ifdef WITH_EEPROM
    org     0xF00000
    de      "DEMO", 0x01, 0x14
  endif

    end
