; Serial bootloader for the PIC18F258, PIC18F248, PIC18F26K80 and PIC18F25K80,
; the device side of the updater's wire protocol (bootloader version 9).
;
; Memory (FLASH_END = 0x8000 for the 258 and 25K80, 0x4000 for the 248,
; 0x10000 for the 26K80; the 26K80's fix block is at 0xFE40):
;   0x0000 ... FIX_BLOCK-1   application; its first four bytes are the
;                            updater's jump to BOOT_START
;   FIX_BLOCK (64 bytes)     fix block: the application's own start code in
;                            its last bytes, filler (NOPs) before it
;   BOOT_START ... end       this loader, 384 bytes
;
; After a reset it listens about one second for a search byte (0xC2, 0xC5,
; 0xC6); other bytes do not lengthen that second. Without a search it jumps
; to FIX_BLOCK, which slides through the filler into the application's start
; code. An erased fix block is NOPs too, so a device without a complete
; application comes back here instead of running half an image.
;
; Programming mode (0xCC after a search) takes frames only: search and entry
; bytes in it are frame data. Rows must come in address order from row 0;
; the fix block is taken only after an unbroken run of rows, so a cut or
; garbled update leaves it erased. A bad or stalled frame is answered 'N'
; once the line has been quiet for BYTE_WAIT, so the resend starts in step.
; A second of silence ends programming mode: searches are answered again.
;
; Assembler defines (all numbers), given by the build script:
;   FLASH_END     as above
;   FAMILY_CODE   0x42 'B' (258), 0x45 'E' (248), 0x48 'H' (26K80), 0x47 'G' (25K80)
;   BOARD_CODE, PREPARATION   what the identity reports
;   IMAGE_KEY     the scrambling constant of the updater's image data
; Clock: 9.216 MHz crystal in HS-PLL mode, 36.864 MHz, so that SPBRG 19 with
; BRGH=1 gives exactly 115200 baud. The K80 parts: see their config below.
; EEPROM frames carry the low address byte only: on the K80's 1 KB EEPROM
; the loader counts pages itself, as the frames come in address order.

    radix   dec
    errorlevel -302, -1301

    ifdef __18F258
    #include <p18f258.inc>
    endif
    ifdef __18F248
    #include <p18f248.inc>
    endif
    ifdef __18F26K80
    #include <p18f26k80.inc>
    #define K80
    endif
    ifdef __18F25K80
    #include <p18f25k80.inc>
    #define K80
    endif
    #include "usart.inc"           ; firmware/, shared with the demos

; Brown-out at 4.5 V, the highest level: at 36.864 MHz the core needs about
; 4.2 V, and a loader that writes its own flash must stop before that.
    ifndef K80
    config  OSC = HSPLL, WDT = OFF, LVP = OFF, PWRT = ON, BOR = ON, BORV = 45
    else
; The K80 runs from its 16 MHz internal oscillator, the clock its application
; also expects from these configuration bytes (the updater never writes
; them). Brown-out at 3.0 V, the highest level; RC0/RC1 stay digital.
    config  FOSC = INTIO2, PLLCFG = OFF, XINST = OFF, SOSCSEL = DIG, WDTEN = OFF
    config  PWRTEN = ON, BOREN = SBORDIS, BORV = 0
    endif

BOOT_VERSION    equ 9
BOOT_SIZE       equ 0x180
FIX_BLOCK       equ FLASH_END - BOOT_SIZE - 64
BOOT_START      equ FLASH_END - BOOT_SIZE
ROW_SIZE        equ 64              ; erase row; the updater's block size too
    ifndef K80
WRITE_LATCHES   equ 8               ; holding registers per flash write
BAUD_DIVISOR    equ 19              ; 36.864 MHz / (16 * (19 + 1)) = 115200
; Receive time-outs in units of 256 polls of 5 cycles (139 us at 9.216 MIPS).
STARTUP_WAIT    equ 28              ; x 256 units: about one second
    else
WRITE_LATCHES   equ 64              ; one write per row
BAUD_DIVISOR    equ 34              ; BRG16: 16 MHz / (4 * (34 + 1)) = 114286, -0.8 %
STARTUP_WAIT    equ 12              ; x 256 units of 320 us at 4 MIPS: about one second
    endif
BYTE_WAIT       equ 1               ; x 256 units: 36 ms between frame bytes,
                                    ; and the quiet line before an 'N'

SEARCH_A        equ 0xC2
SEARCH_B        equ 0xC5
SEARCH_C        equ 0xC6
ENTER_PROGRAM   equ 0xCC
EEPROM_FRAME    equ 0x40            ; address byte 2 of an EEPROM frame
    ifndef K80
RECORD_LENGTH   equ 12              ; 8 text bytes, protected start and length
#define RECORD_TEXT "Orvanel "
    else
RECORD_LENGTH   equ 8               ; the K80's extra code leaves 4 text bytes
#define RECORD_TEXT "Orv8"
    endif
ACK             equ 'K'
NAK             equ 'N'

EE_PROGRAM      equ (1 << EEPGD) | (1 << WREN)
EE_ERASE        equ (1 << EEPGD) | (1 << FREE) | (1 << WREN)
EE_DATA         equ (1 << WREN)

    cblock 0x00
        tmo_lo, tmo_hi, poll        ; receive time-out counters
        contacted                   ; an updater has searched since reset
        sum                         ; running frame checksum
        addr_u, len
        key, count, latch
        next_l, next_h              ; the row expected next
    endc
BUFFER          equ 0x100           ; one row of plain bytes; an overlong frame
                                    ; runs on into the rest of bank 1
; A frame's address goes straight into the table pointer.
addr_h          equ TBLPTRH
addr_l          equ TBLPTRL

    org     BOOT_START
boot:
    clrf    INTCON                  ; an application may jump here with interrupts on
    ifdef K80
    movlw   b'01110000'             ; 16 MHz (8 MHz after reset)
    movwf   OSCCON
    bsf     BAUDCON1, BRG16
    endif
    usart_open BAUD_DIVISOR
    clrf    contacted

; Command mode: search bytes and the entry into programming. Silence ends
; the loader only while no updater has searched; other bytes let the
; listen window run on instead of restarting it.
command:
    clrf    TBLPTRU                 ; the identity's last read leaves 0x10000 on the 26K80
    rcall   rx_long
command_wait:
    bc      command_byte
    tstfsz  contacted
    bra     command
    ifdef K80
    bcf     BAUDCON1, BRG16         ; the application expects the reset baud generator
    endif
    bra     FIX_BLOCK
command_byte:
    xorlw   SEARCH_A
    bz      answer_search
    xorlw   SEARCH_A ^ SEARCH_B
    bz      answer_search
    xorlw   SEARCH_B ^ SEARCH_C
    bz      answer_search
    xorlw   SEARCH_C ^ ENTER_PROGRAM
    bnz     command_other
    tstfsz  contacted               ; line noise alone never erases the fix block
    bra     program_mode
command_other:
    rcall   rx_resume
    bra     command_wait

answer_search:
    setf    contacted
    movlw   high(identity)
    movwf   TBLPTRH
    movlw   low(identity)
    movwf   TBLPTRL
    movlw   identity_end - identity
    movwf   count
identity_byte:
    tblrd*+
    movf    TABLAT, w
    rcall   tx
    decfsz  count, f
    bra     identity_byte
    bra     command

; Programming mode. The fix block is erased first: until the update has
; written a new one, a reset brings the device back to this loader.
program_mode:
    clrf    next_l
    clrf    next_h
    ifdef EEADRH
    clrf    EEADRH                  ; EEPROM frames carry the low address byte only
    endif
    movlw   high(FIX_BLOCK)
    movwf   TBLPTRH
    movlw   low(FIX_BLOCK)
    movwf   TBLPTRL
    movlw   EE_ERASE
    rcall   flash_command
accept:
    movlw   ACK
send_answer:
    rcall   tx
frame_start:
    rcall   rx_long
    bnc     command
    movwf   sum
    movwf   addr_u
    rcall   rx_sum
    movwf   addr_h
    rcall   rx_sum
    movwf   addr_l
    addlw   IMAGE_KEY
    movwf   key
    rcall   rx_sum
    movwf   len
    movwf   count                   ; 0 reads 256 bytes: refused by a stall
    ; bytes past the length left erased
    lfsr    0, BUFFER + ROW_SIZE - 1
erased_fill:
    setf    POSTDEC0
    btfsc   FSR0H, 0                ; ends at BUFFER - 1
    bra     erased_fill
data_byte:
    rcall   rx_sum
    xorwf   key, w
    movwf   PREINC0
    decfsz  count, f
    bra     data_byte
    rcall   rx_sum                  ; checksum: the frame now sums to 0
    tstfsz  sum
    bra     refuse

    movf    addr_u, w
    xorlw   EEPROM_FRAME
    bz      eeprom_write
    tstfsz  addr_u
    bra     refuse
    ; 1 to 64 bytes, ending at or below the loader: nothing can overwrite
    ; BOOT_START and up
    decf    len, w
    andlw   0x100 - ROW_SIZE
    bnz     refuse
    movf    addr_l, w
    sublw   low(FIX_BLOCK)
    movwf   latch
    movlw   high(FIX_BLOCK)
    subfwb  addr_h, w
    bnc     refuse
    iorwf   latch, w
    bnz     program_row
    ; the fix block, once row 0 is written (then rows come only in order)
    movf    next_l, w
    iorwf   next_h, w
    bz      refuse
    bra     write_row
; Only the row expected next. This holds because the record reports a
; protected range of 0/0: the updater skips a range only for PIC24/dsPIC33
; columns, so it never leaves out a row this rule would then wait for.
program_row:
    movf    next_l, w
    xorwf   addr_l, w
    bnz     refuse
    movf    next_h, w
    xorwf   addr_h, w
    bnz     refuse
; Erases the row at TBLPTR and writes the buffer into it, eight holding
; registers at a time. Afterwards the next row is expected; after the fix
; block that is BOOT_START, which is refused.
write_row:
    movlw   EE_ERASE
    rcall   flash_command
    tblrd*-
    lfsr    0, BUFFER
    if WRITE_LATCHES < ROW_SIZE
    movlw   ROW_SIZE / WRITE_LATCHES
    movwf   count
    endif
next_latches:
    movlw   WRITE_LATCHES
    movwf   latch
latch_byte:
    movf    POSTINC0, w
    movwf   TABLAT
    tblwt+*
    decfsz  latch, f
    bra     latch_byte
    movlw   EE_PROGRAM
    rcall   flash_command
    if WRITE_LATCHES < ROW_SIZE
    decfsz  count, f
    bra     next_latches
    endif
    tblrd*+
    movff   TBLPTRL, next_l
    movff   TBLPTRH, next_h
    bra     accept

; Whatever is left of a bad frame goes first: the answer then finds the
; line quiet and the resend in step.
refuse:
    rcall   rx_short
    bc      refuse
nak:
    movlw   NAK
    bra     send_answer

eeprom_write:
    decf    len, w                  ; exactly one data byte
    bnz     refuse
    movff   addr_h, EEADR
    movff   addr_l, EEDATA
    movlw   EE_DATA
    rcall   flash_command
eeprom_wait:
    btfsc   EECON1, WR
    bra     eeprom_wait
    ifdef EEADRH
    infsnz  EEADR, w                ; frames come in order: past 0xFF the next page
    incf    EEADRH, f
    endif
    bra     accept

; EECON1 = W, the unlock sequence, WR. The CPU stalls through a flash erase
; or write; a data-EEPROM write goes on after the return.
flash_command:
    movwf   EECON1
    movlw   0x55
    movwf   EECON2
    movlw   0xAA
    movwf   EECON2
    bsf     EECON1, WR
    ifndef K80                      ; the K80 goes on straight after its stall
    nop
    endif
    bcf     EECON1, WREN
    return

; One frame byte into W and into the checksum. A stall is answered 'N': the
; line has already been quiet for longer than a frame takes.
rx_sum:
    rcall   rx_short
    bnc     rx_stall
    addwf   sum, f
    return
rx_stall:
    pop
    bra     nak

; Waits for a byte: C set and the byte in W, or C clear after the time-out.
; rx_resume goes on with the time-out the last wait left.
rx_short:
    movlw   BYTE_WAIT
    bra     rx_wait
rx_long:
    movlw   STARTUP_WAIT
rx_wait:
    movwf   tmo_hi
    clrf    tmo_lo                  ; a count left over would cut the wait short
rx_resume:
    btfss   RCSTA, OERR             ; an overrun stops the receiver until CREN toggles
    bra     rx_poll
    bcf     RCSTA, CREN
    bsf     RCSTA, CREN
rx_poll:
    btfsc   PIR1, RCIF
    bra     rx_take
    decfsz  poll, f
    bra     rx_poll
    decfsz  tmo_lo, f
    bra     rx_poll
    decfsz  tmo_hi, f
    bra     rx_poll
    bcf     STATUS, C
    return
rx_take:
    movf    RCREG, w
    bsf     STATUS, C
    return

tx:
    usart_send

; Extended identity, then the record: text, protected start 0, length 0.
; An even count of bytes: a padding byte would go out after the last 'K'.
identity:
    db      'V', BOOT_VERSION, FAMILY_CODE, BOARD_CODE, PREPARATION, ACK
    db      'R', RECORD_LENGTH, 0, RECORD_TEXT, 0, 0, 0, 0, ACK
identity_end:
    if $ > FLASH_END
        error "the loader does not fit its 384 bytes"
    endif
    end
