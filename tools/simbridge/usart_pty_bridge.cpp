#include "usart_pty_bridge.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <gpsim/breakpoints.h>
#include <gpsim/eeprom.h>
#include <gpsim/exports.h>
#include <gpsim/gpsim_time.h>
#include <gpsim/packages.h>
#include <gpsim/pic-processor.h>
#include <gpsim/registers.h>

#include "blank_word.h"
#include "line_timing.h"
#include "protocol/protocol_constants.h"
#include "serial/port_names.h"

namespace orvanel::simbridge {

namespace {

constexpr const char* kControlEnv = "ORVANEL_SIM_CONTROL";
constexpr const char* kComEnv = "ORVANEL_SIM_COM";
constexpr const char* kBitCyclesEnv = "ORVANEL_SIM_BIT_CYCLES";
// gpsim's receiver rounds its sample times down to whole cycles: with a bit
// of 35 cycles it samples a 33-cycle bit. Bytes into the CPU can be given
// that bit time, so that back-to-back bytes stay in step.
constexpr const char* kBitCyclesToCpuEnv = "ORVANEL_SIM_BIT_CYCLES_TO_CPU";
// A simulated CPU far faster than real time shortens the bootloader's
// listen window below what a host can hit: gpsim then holds to real time.
constexpr const char* kRealTimeEnv = "ORVANEL_SIM_REALTIME";
constexpr unsigned kTxPinBit = 6;
constexpr unsigned kConfigBase = 0x300000;  // PIC18 configuration bytes
constexpr unsigned kConfigBytes = 14;  // RC6/TX on the PIC18F2x8
constexpr unsigned kGieBit = 0x80, kPeieBit = 0x40;  // INTCON
constexpr unsigned kRcieBit = 0x20;                 // PIE1 (RC1IE on the K80)

// gpsim 0.31 drives the USART's TX pin only while its TRIS bit is clear; the
// data sheet of the PIC18F2x8 wants TRISC<7:6> set, and so the bootloader
// leaves them. The bridge clears the bit in the model instead, whenever a
// reset has set it again.
void LetModelDriveTx() {
  Processor* cpu = get_active_cpu();
  auto* trisc = cpu ? dynamic_cast<Register*>(cpu->findSymbol("trisc")) : nullptr;
  if (trisc && (trisc->get_value() & (1u << kTxPinBit))) trisc->put(trisc->get_value() & ~(1u << kTxPinBit));
}

void Say(const std::string& text) {
  std::fprintf(stderr, "bridge: %s\n", text.c_str());
  std::fflush(stderr);
}

// Bit times are counted from a fixed start, not from the callback: a
// callback may come a cycle late (two-cycle instructions), and late by a
// cycle every bit adds up to a wrong sample by the end of a byte.
std::uint64_t BreakAt(std::uint64_t cycle, TriggerObject* who) {
  const std::uint64_t now = get_cycles().get();
  get_cycles().set_break(cycle > now ? cycle : now + 1, who);
  return cycle;
}

int EnvNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : 0;
}

}  // namespace

void LineInput::setDrivenState(bool state) {
  IOPIN::setDrivenState(state);
  bridge_->OnLineChange(state);
}

void EdgeCounter::setDrivenState(bool state) {
  IOPIN::setDrivenState(state);
  if (state != last_) ++edges_;
  last_ = state;
}

unsigned long EdgeCounter::Take() {
  const unsigned long edges = edges_;
  edges_ = 0;
  return edges;
}

void Receiver::OnLine(bool high) {
  if (busy_ || high) return;
  busy_ = true;
  bit_ = -1;
  byte_ = 0;
  next_ = BreakAt(get_cycles().get() + bridge_->BitCycles() / 2, this);  // middle of the start bit
}

void Receiver::callback() {
  if (bit_ < 0) {
    // A UART takes a low line for a start bit only if it is still low half a
    // bit later: a pin that dips while a program sets up its port (TRIS
    // cleared a few instructions before SPEN) starts no byte.
    busy_ = !bridge_->LineHigh();
    bit_ = 0;
    if (busy_) next_ = BreakAt(next_ + bridge_->BitCycles(), this);  // middle of data bit 0
    return;
  }
  if (bit_ < kDataBits) {
    if (bridge_->LineHigh()) byte_ |= static_cast<std::uint8_t>(1u << bit_);
    ++bit_;
    next_ = BreakAt(next_ + bridge_->BitCycles(), this);
    return;
  }
  // Middle of the stop bit: a low line here is a framing error, dropped.
  busy_ = false;
  if (bridge_->LineHigh()) bridge_->SendToHost(byte_);
}

void Transmitter::Start() { next_ = BreakAt(get_cycles().get() + kBitsPerIdlePoll * bridge_->BitCyclesToCpu(), this); }

void Transmitter::callback() {
  if (bit_ >= 0 && bit_ < kDataBits + kStopBits) {
    ++bit_;
    const bool high = bit_ > kDataBits || ((byte_ >> (bit_ - 1)) & 1u);
    bridge_->DriveLine(high);
    next_ = BreakAt(next_ + bridge_->BitCyclesToCpu(), this);
    return;
  }
  bit_ = -1;
  LetModelDriveTx();
  if (++idle_polls_ % kPollsPerControlCheck == 0 && bridge_->PollControl()) {
    // A reset drops the simulator's cycle breaks: start both timers afresh.
    bridge_->RestartReceiver();
    get_cycles().clear_break(this);
    queue_.clear();
    Start();
    return;
  }
  if (queue_.empty()) bridge_->TakeFromHost(queue_);
  if (queue_.empty()) {
    next_ = BreakAt(get_cycles().get() + kBitsPerIdlePoll * bridge_->BitCyclesToCpu(), this);
    return;
  }
  byte_ = queue_.front();
  queue_.pop_front();
  bit_ = 0;
  bridge_->DriveLine(false);  // start bit
  next_ = BreakAt(get_cycles().get() + bridge_->BitCyclesToCpu(), this);
}

UsartPtyBridge::UsartPtyBridge(const char* name) : Module(name, "USART to pseudo-terminal bridge") {
  create_pkg(3);
  rx_pin_ = new LineInput((this->name() + ".rxd").c_str(), this);
  addSymbol(rx_pin_);
  assign_pin(1, rx_pin_);
  tx_pin_ = new IO_bi_directional((this->name() + ".txd").c_str());
  addSymbol(tx_pin_);
  assign_pin(2, tx_pin_);
  tx_pin_->update_direction(1, true);
  tx_pin_->putState(true);  // an idle line is high
  led_pin_ = new EdgeCounter((this->name() + ".led").c_str());
  addSymbol(led_pin_);
  assign_pin(3, led_pin_);

  if (EnvNumber(kRealTimeEnv) != 0) EnableRealTimeMode(true);
  if (const int cycles = EnvNumber(kBitCyclesEnv); cycles > 0) bit_cycles_ = bit_cycles_to_cpu_ = cycles;
  if (const int cycles = EnvNumber(kBitCyclesToCpuEnv); cycles > 0) bit_cycles_to_cpu_ = cycles;
  if (const int rc = pty_.Open(); rc != 0) {
    Say(std::string("no pseudo-terminal: ") + std::strerror(-rc));
    return;
  }
  if (const int rc = publisher_.Publish(pty_.SlavePath(), EnvNumber(kComEnv), PortMapDirectory()); rc != 0) {
    Say(std::string("cannot publish the port: ") + std::strerror(-rc));
    return;
  }
  if (const char* path = std::getenv(kControlEnv)) {
    if (const int rc = control_.Open(path); rc != 0) Say(std::string("no control FIFO: ") + std::strerror(-rc));
  }
  LetModelDriveTx();
  Say(publisher_.ComNameText() + " -> " + pty_.SlavePath());
  transmitter_.Start();
}

UsartPtyBridge::~UsartPtyBridge() {
  removeSymbol(rx_pin_);
  removeSymbol(tx_pin_);
  removeSymbol(led_pin_);
}

Module* UsartPtyBridge::Construct(const char* name) { return new UsartPtyBridge(name); }

void UsartPtyBridge::OnLineChange(bool high) { receiver_.OnLine(high); }

bool UsartPtyBridge::LineHigh() const { return rx_pin_->getDrivenState(); }

void UsartPtyBridge::DriveLine(bool high) { tx_pin_->putState(high); }

void UsartPtyBridge::SendToHost(std::uint8_t byte) {
  if (acks_counting_ && acks_wanted_ > 0 && byte == wire::kAck && --acks_wanted_ == 0) Say("acks seen");
  // Nobody on the slave side (EIO) or a full buffer: the byte is lost, as on a cable.
  if (pty_.Master() >= 0) (void)!::write(pty_.Master(), &byte, 1);
}

void UsartPtyBridge::TakeFromHost(std::deque<std::uint8_t>& out) {
  if (pty_.Master() < 0) return;
  std::uint8_t chunk[256];
  const ssize_t got = ::read(pty_.Master(), chunk, sizeof chunk);
  for (ssize_t i = 0; i < got; ++i) {
    std::uint8_t byte = chunk[i];
    if (++host_bytes_ == flip_at_) {
      byte ^= 0x01;
      Say("flipped bit 0 of line byte " + std::to_string(host_bytes_));
    }
    if (byte == wire::kEnterProgramming) acks_counting_ = true;
    out.push_back(byte);
  }
}

bool UsartPtyBridge::PollControl() {
  for (const std::string& line : control_.TakeLines()) RunCommand(line);
  return ResetWhenBetweenInstructions();
}

// gpsim stalls a flash erase or write by running the clock inside the
// instruction that set WR; a reset there is undone when that instruction
// then steps its program counter: the CPU goes on at word 1 with an empty
// stack, and the next return resets it for underflow and leaves it idle. On
// the silicon the reset would cut the write short; here it waits the 2 ms
// until the write ends. (A poll that falls on the very cycle a write ends
// could still land inside it; the odds are about one in ten thousand.)
bool UsartPtyBridge::ResetWhenBetweenInstructions() {
  Processor* cpu = get_active_cpu();
  if (!reset_pending_ || !cpu || bp.have_pm_write()) return false;
  reset_pending_ = false;
  cpu->reset(POR_RESET);
  if (interrupts_after_reset_) EnableReceiveInterrupt(cpu);
  interrupts_after_reset_ = false;
  Say("reset #" + std::to_string(++resets_));
  return true;
}

// GIE, PEIE and RCIE set as the reset leaves the CPU at its jump into the
// bootloader: the loader entered the way an application with interrupts on
// would jump to it, so that the first received byte vectors away unless the
// loader switches them off.
void UsartPtyBridge::EnableReceiveInterrupt(Processor* cpu) {
  auto* intcon = dynamic_cast<Register*>(cpu->findSymbol("intcon"));
  auto* pie1 = dynamic_cast<Register*>(cpu->findSymbol("pie1"));
  if (!intcon || !pie1) {
    Say("no intcon or pie1 to set");
    return;
  }
  pie1->put(pie1->get_value() | kRcieBit);
  intcon->put(intcon->get_value() | kGieBit | kPeieBit);
  Say("interrupts on: intcon " + std::to_string(intcon->get_value()) + ", pie1 " + std::to_string(pie1->get_value()));
}

void UsartPtyBridge::RestartReceiver() { receiver_.Restart(); }

void Receiver::Restart() {
  get_cycles().clear_break(this);
  busy_ = false;
}

void UsartPtyBridge::RunCommand(const std::string& line) {
  if (line == "reset" || line == "reset interrupts") {
    reset_pending_ = true;
    interrupts_after_reset_ = line != "reset";
  } else if (line == "led") {
    Say("led edges " + std::to_string(led_pin_->Take()));
  } else if (line.rfind("dump ", 0) == 0) {
    const std::string path = line.substr(5);
    Say((DumpMemories(path) == 0 ? "dumped " : "cannot dump to ") + path);
  } else if (line.rfind("flip ", 0) == 0) {
    flip_at_ = host_bytes_ + std::strtoull(line.c_str() + 5, nullptr, 10);
    Say("will flip line byte " + std::to_string(flip_at_));
  } else if (line.rfind("bit ", 0) == 0) {
    char* rest = nullptr;
    bit_cycles_ = std::strtoull(line.c_str() + 4, &rest, 10);
    const std::uint64_t to_cpu = std::strtoull(rest, nullptr, 10);
    bit_cycles_to_cpu_ = to_cpu ? to_cpu : bit_cycles_;
    Say("bit time " + std::to_string(bit_cycles_) + "/" + std::to_string(bit_cycles_to_cpu_) + " cycles");
  } else if (line.rfind("acks ", 0) == 0) {
    acks_wanted_ = std::strtoul(line.c_str() + 5, nullptr, 10);
    acks_counting_ = false;
  } else {
    Say("unknown command: " + line);
  }
}

// <path>.program: program memory from address 0, as the CPU reads it, a
// word never programmed as blank flash; <path>.eeprom: the data EEPROM;
// <path>.config: the configuration bytes (0xFF where the part has none).
int UsartPtyBridge::DumpMemories(const std::string& path) const {
  auto* pic = dynamic_cast<pic_processor*>(get_active_cpu());
  if (!pic) return -1;
  std::ofstream program(path + ".program", std::ios::binary);
  const unsigned words = pic->program_memory_size();
  for (unsigned w = 0; w < words; ++w) {
    const unsigned word = gpsimk80::ProgramWord(pic, 2 * w);
    program.put(static_cast<char>(word & 0xFF)).put(static_cast<char>((word >> 8) & 0xFF));
  }
  std::ofstream eeprom(path + ".eeprom", std::ios::binary);
  if (EEPROM* ee = pic->get_eeprom()) {
    for (unsigned i = 0; i < ee->get_rom_size(); ++i) eeprom.put(static_cast<char>(ee->get_rom()[i]->get_value()));
  }
  std::ofstream config(path + ".config", std::ios::binary);
  for (unsigned i = 0; i < kConfigBytes; ++i) {
    const unsigned value = pic->get_config_word(kConfigBase + i);
    config.put(static_cast<char>(value > 0xFF ? 0xFF : value));
  }
  return program && eeprom && config ? 0 : -1;
}

}  // namespace orvanel::simbridge

extern "C" {
// gpsim looks the module types up through this table.
Module_Types available_modules[] = {
    {{"orvanel_usart_pty", "orvanel_usart_pty"}, orvanel::simbridge::UsartPtyBridge::Construct},
    {{nullptr, nullptr}, nullptr},
};

Module_Types* get_mod_list() { return available_modules; }
}
